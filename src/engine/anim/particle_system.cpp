#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/assets/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

uint64_t NameSeed(const std::string& name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

constexpr int kMaxCyclesPerStep = 16;  // a stalled frame does not replay minutes of emission

}  // namespace

void ParticleSystem::Describe(Fields& f) {
  f("playOnAwake", &ParticleSystem::playOnAwake);
  f("loop", &ParticleSystem::loop);
  f("duration", &ParticleSystem::duration);
  f("rate", &ParticleSystem::rate);
  f("bursts", &ParticleSystem::bursts);
  f("lifetime", &ParticleSystem::lifetime);
  f("startSpeed", &ParticleSystem::startSpeed);
  f("direction", &ParticleSystem::direction);
  f("spread", &ParticleSystem::spread);
  f("radius", &ParticleSystem::radius);
  f("gravity", &ParticleSystem::gravity);
  f("startSize", &ParticleSystem::startSize);
  f("endSize", &ParticleSystem::endSize);
  f("startColor", &ParticleSystem::startColor);
  f("endColor", &ParticleSystem::endColor);
  f("sprite", &ParticleSystem::sprite);
  f("order", &ParticleSystem::order);
  f("worldSpace", &ParticleSystem::worldSpace);
  f("maxParticles", &ParticleSystem::maxParticles);
  f("seed", &ParticleSystem::seed);
}

void ParticleSystem::OnCreate() { AnimationSystem::Add(*this); }

void ParticleSystem::OnStart() {
  _awake = true;
  if (playOnAwake) Play();
}

void ParticleSystem::OnActivate() {
  JoinDrawList();
  if (_awake && playOnAwake) Play();
}

void ParticleSystem::OnDeactivate() {
  LeaveDrawList();
  // A hidden effect does not resume later with stale particles.
  Stop();
  Clear();
}

void ParticleSystem::Play() {
  if (_emitting) return;
  _random = seed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(seed)) : NameSeed(Object().Name());
  _emitting = true;
  _cycleStart = true;
  _cycleTime = 0;
  _pending = 0;
  _emitter = _lastEmitter = EmitterPosition();
}

void ParticleSystem::Stop() { _emitting = false; }

void ParticleSystem::Clear() { _particles.clear(); }

float ParticleSystem::Random01() {
  // SplitMix64: tiny, fast and good enough for looks; the state is the system's own, so runs repeat.
  uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

Vec2 ParticleSystem::EmitterPosition() const { return worldSpace ? GetTransform().Position().XY() : Vec2{}; }

void ParticleSystem::Advance(float deltaTime) {
  const float dt = std::max(0.0f, deltaTime);
  for (Particle& p : _particles) {
    // Exact for constant gravity, so the path does not depend on the frame rate.
    p.age += dt;
    p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
    p.velocity += gravity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!_emitting) return;

  _step = dt;
  _lastEmitter = _emitter;
  _emitter = EmitterPosition();
  const float cycle = std::max(duration, 1e-3f);
  float remaining = dt;
  for (int cycles = 0;; ++cycles) {
    // This step covers [_cycleTime, end] of the cycle; `end` may lie past the cycle's end.
    const float end = _cycleTime + remaining;
    const float stop = std::min(end, cycle);
    for (const Vec2& b : bursts)
      if ((b.x > _cycleTime || (_cycleStart && b.x >= _cycleTime)) && b.x <= stop)
        Emit(static_cast<int>(b.y), end - b.x, 0);
    const float span = stop - _cycleTime;
    _pending += std::max(0.0f, rate) * span;
    // The small allowance keeps float rounding from losing the particle due at the very end of a cycle.
    if (int n = static_cast<int>(_pending + 1e-4f); n > 0) {
      _pending -= static_cast<float>(n);
      const float gap = span / static_cast<float>(n);
      Emit(n, end - _cycleTime - gap, gap);
    }
    _cycleStart = false;
    if (end < cycle) {
      _cycleTime = end;
      return;
    }
    if (!loop) {
      _emitting = false;
      return;
    }
    _cycleTime = 0;
    _cycleStart = true;
    remaining = end - cycle;
    if (remaining <= 0 || cycles + 1 >= kMaxCyclesPerStep) return;
  }
}

void ParticleSystem::Emit(int count, float since, float gap) {
  const float halfSpread = spread * 0.5f;
  const Quat turn = GetTransform().Rotation();
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
    Particle p;
    p.lifetime = Range(lifetime);
    p.age = std::max(0.0f, since - static_cast<float>(i) * gap);
    float angle = (direction + (Random01() * 2 - 1) * halfSpread) * kDegToRad;
    Vec2 dir{std::cos(angle), std::sin(angle)};
    if (worldSpace) {
      // The emitter's world rotation turns the cone; a half turn about y mirrors it.
      Vec2 turned = (turn * Vec3{dir.x, dir.y, 0}).XY();
      if (turned.SqrMagnitude() > 1e-6f) dir = turned.Normalized();
    }
    p.velocity = dir * Range(startSpeed);
    float r = radius * std::sqrt(Random01()), a = Random01() * 2 * kPi;
    // Spread the step's particles along the emitter's path, so a moving emitter leaves a trail, not clumps.
    float along = _step > 0 ? 1 - std::min(p.age / _step, 1.0f) : 1;
    p.position = Vec2::Lerp(_lastEmitter, _emitter, along) + Vec2{std::cos(a), std::sin(a)} * r;
    if (p.age >= p.lifetime) continue;
    p.position += p.velocity * p.age + gravity * (0.5f * p.age * p.age);
    p.velocity += gravity * p.age;
    _particles.push_back(p);
  }
}

void ParticleSystem::DrawWorld(const WorldDrawContext& context) {
  if (_particles.empty() || !Enabled()) return;
  const float aspect = sprite ? sprite->Aspect() : 1.0f;
  const Texture* texture = nullptr;
  if (sprite) {
    float tallest = std::max(startSize, endSize) * context.pixelsPerUnit;
    texture = sprite->TextureFor(context.device, tallest * aspect, tallest);
    if (!texture) return;  // the sprite reported its failure once; plain squares would be a wrong picture
  }
  const Mat4 toWorld = worldSpace ? Mat4{} : GetTransform().LocalToWorld();
  _vertices.clear();
  _vertices.reserve(_particles.size() * 6);
  for (const Particle& p : _particles) {
    float t = p.age / p.lifetime;
    float halfH = math::Lerp(startSize, endSize, t) * context.pixelsPerUnit * 0.5f;
    float halfW = halfH * aspect;
    Color color = Color::Lerp(startColor, endColor, t);
    Vec2 c = context.Project(worldSpace ? Vec3(p.position) : toWorld.MultiplyPoint(Vec3(p.position)));
    // Device pixels run y down: the picture's bottom edge is at c.y + halfH.
    Vertex bl{{c.x - halfW, c.y + halfH}, color, {0, 1}}, br{{c.x + halfW, c.y + halfH}, color, {1, 1}};
    Vertex tr{{c.x + halfW, c.y - halfH}, color, {1, 0}}, tl{{c.x - halfW, c.y - halfH}, color, {0, 0}};
    _vertices.insert(_vertices.end(), {bl, br, tr, bl, tr, tl});
  }
  context.device.DrawTriangles(texture, _vertices.data(), static_cast<int>(_vertices.size()));
}

}  // namespace engine

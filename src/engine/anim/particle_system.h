// ParticleSystem: emits, moves and draws small sprites (sparkles, apple bits, dust). Particles live in world
// space by default, so they stay where they were emitted when the emitter moves. The system owns its
// particles; it advances in the frame's animation pass and is drawn by the camera like any WorldDrawable.
//
// One emission cycle lasts `duration` seconds: `rate` particles per second plus the `bursts`. A looping
// system starts the next cycle at once and never stops by itself; a one-shot system stops emitting after one
// cycle and reports IsStopped() once its last particle has died. Randomness comes from `seed`, so a run
// repeats exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"

namespace engine {

class Sprite;

class ParticleSystem : public Component, public WorldDrawable {
 public:
  bool playOnAwake = true;  // plays when first started and whenever its object is activated again
  bool loop = true;
  float duration = 1;        // seconds per emission cycle
  float rate = 10;           // particles per second while emitting
  std::vector<Vec2> bursts;  // [time in the cycle (s), count]
  Vec2 lifetime{1, 1};       // seconds, [min, max]
  Vec2 startSpeed{1, 2};     // world units per second, [min, max]
  float direction = 90;      // degrees counter-clockwise from +x, turned with the object
  float spread = 30;         // width of the emission cone, degrees (360: all around)
  float radius = 0;          // particles start anywhere within this distance of the object, world units
  Vec2 gravity{0, 0};        // world units per second squared
  float startSize = 0.2f;    // world units (the sprite's height), interpolated over each particle's life
  float endSize = 0.2f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  std::shared_ptr<const Sprite> sprite;  // null draws plain squares
  int order = 0;                         // sorting order among world drawables
  bool worldSpace = true;                // false: particles move with the object
  int maxParticles = 500;
  int seed = 0;  // 0: derived from the object's name

  struct Particle {
    Vec2 position;  // world units; in the object's local space without worldSpace
    Vec2 velocity;  // world units per second
    float age = 0;  // seconds
    float lifetime = 1;
  };

  static void Describe(Fields& f);

  /// Starts a new emission cycle (restarts the random sequence); a system that is emitting already goes on.
  void Play();
  /// Ends emission; living particles fade out as usual.
  void Stop();
  /// Removes every particle at once.
  void Clear();
  /// Emitting, or particles still alive.
  bool IsPlaying() const { return _emitting || !_particles.empty(); }
  bool IsStopped() const { return !IsPlaying(); }
  bool IsEmitting() const { return _emitting; }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& Particles() const { return _particles; }

  /// Advances by `deltaTime` seconds: ages and moves particles, then emits. Called by the animation pass.
  void Advance(float deltaTime);

  void OnCreate() override;
  void OnStart() override;
  void OnActivate() override;
  void OnDeactivate() override;
  int SortingOrder() const override { return order; }
  void DrawWorld(const WorldDrawContext& context) override;

 private:
  float Random01();
  float Range(Vec2 range) { return range.x + (range.y - range.x) * Random01(); }
  Vec2 EmitterPosition() const;
  /// Emits `count` particles spread over the step's emitter movement; `since` is how long ago (s) the first
  /// was due, `gap` the time between two of them.
  void Emit(int count, float since, float gap);

  std::vector<Particle> _particles;
  bool _emitting = false;
  bool _cycleStart = false;  // bursts at time 0 of the cycle are still due
  float _cycleTime = 0;
  float _pending = 0;  // fractional particles owed by the rate
  uint64_t _random = 0;
  Vec2 _lastEmitter, _emitter;    // emitter position at the previous and this step
  float _step = 0;                // length of the step being emitted, seconds
  bool _awake = false;            // OnStart has run: later activations replay a playOnAwake system
  std::vector<Vertex> _vertices;  // drawing scratch, kept to avoid a fresh allocation per frame
};

}  // namespace engine

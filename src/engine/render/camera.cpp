#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/fields.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/render/render_device.h"

namespace engine {

namespace {
// A size of zero or less would put every world point at infinity; keep the view at least this tall.
constexpr float kSmallestSize = 1e-4f;

// The background picture rasterised at exactly the size that covers the device: the picture's shorter side
// fits, the longer one overhangs evenly at both ends.
const Texture* CoverTexture(RenderDevice& device, const Sprite& sprite) {
  const int w = device.Width(), h = device.Height();
  const float viewAspect = static_cast<float>(w) / static_cast<float>(h);
  int tw = w, th = h;
  if (sprite.Aspect() > viewAspect)
    tw = static_cast<int>(std::lround(h * sprite.Aspect()));
  else
    th = static_cast<int>(std::lround(w / sprite.Aspect()));
  return sprite.TextureExact(device, tw, th);
}
}  // namespace

Camera* Camera::Main() {
  const auto& cameras = Statics<CameraList>().items;
  for (Camera* c : cameras)
    if (c->Object().CompareTag("MainCamera")) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OrthographicSize(float size) {
  if (!(size >= kSmallestSize)) {  // also catches NaN
    Log::Error(Object().Name() + ": camera orthographic size " + std::to_string(size) +
               " is not positive; using " + std::to_string(kSmallestSize));
    size = kSmallestSize;
  }
  _orthographicSize = size;
}

Vec2 Camera::ScreenSize() const {
  const ScreenState& s = GetWorld().Screen();
  return {static_cast<float>(std::max(1, s.width)), static_cast<float>(std::max(1, s.height))};
}

float Camera::Aspect() const {
  Vec2 size = ScreenSize();
  return size.x / size.y;
}

float Camera::PixelsPerUnit() const { return ScreenSize().y / (2.0f * HalfHeight()); }

float Camera::HalfHeight() const { return std::max(_orthographicSize, kSmallestSize); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 c = GetTransform().Position();
  float halfH = HalfHeight(), halfW = halfH * Aspect();
  return {(world.x - c.x) / (2.0f * halfW) + 0.5f, (world.y - c.y) / (2.0f * halfH) + 0.5f, world.z - c.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  Vec3 c = GetTransform().Position();
  float halfH = HalfHeight(), halfW = halfH * Aspect();
  return {c.x + (viewport.x - 0.5f) * 2.0f * halfW, c.y + (viewport.y - 0.5f) * 2.0f * halfH,
          c.z + viewport.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  Vec2 size = ScreenSize();
  return {screen.x / size.x, screen.y / size.y, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  Vec2 size = ScreenSize();
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Mat4 Camera::WorldToPixels(int width, int height) const {
  Vec3 c = GetTransform().Position();
  float ppu = static_cast<float>(height) / (2.0f * HalfHeight());
  Mat4 m;
  m.m[0] = ppu;
  m.m[5] = -ppu;  // world y points up, device rows run down
  m.m[10] = 0;    // depth plays no part in an orthographic 2D view
  m.m[12] = static_cast<float>(width) * 0.5f - c.x * ppu;
  m.m[13] = static_cast<float>(height) * 0.5f + c.y * ppu;
  return m;
}

bool CameraList::Look::operator==(const Look& o) const {
  return device == o.device && width == o.width && height == o.height &&
         std::equal(std::begin(worldToPixels.m), std::end(worldToPixels.m), std::begin(o.worldToPixels.m)) &&
         background == o.background && backgroundColor.r == o.backgroundColor.r &&
         backgroundColor.g == o.backgroundColor.g && backgroundColor.b == o.backgroundColor.b &&
         backgroundColor.a == o.backgroundColor.a && backgroundChanges == o.backgroundChanges;
}

void Camera::Render(RenderDevice& device) const {
  int w = device.Width(), h = device.Height();
  device.SetClip(nullptr);
  CameraList& list = Statics<CameraList>();
  std::vector<WorldDrawable*>& sorted = list.sortedScratch;
  WorldDrawList::Current().Sorted(sorted);
  WorldDrawContext context{device, WorldToPixels(w, h), static_cast<float>(h) / (2.0f * HalfHeight()),
                           Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}};

  // The ground, the rocks and the scenery mostly lie still while a frame is drawn over and over (a stage
  // being aimed at, a popup over it): the background and the leading drawables whose looks held since the
  // last frame are kept as pixels and put back instead of drawn, until the camera moves or zooms or one of
  // them changes. What is drawn after them is drawn as always, so the frame is the same pixel for pixel.
  const Sprite* background = backgroundSprite.get();
  const CameraList::Look look{&device,
                              w,
                              h,
                              context.worldToPixels,
                              background,
                              backgroundColor,
                              background ? background->Changes() : 0};
  list.stamps.clear();
  for (WorldDrawable* d : sorted) {
    uint64_t stamp = 0;
    if (!d->LookStamp(stamp)) break;
    list.stamps.push_back({d, stamp});
  }
  size_t steady = 0;  // leading drawables drawn the same in the last frame
  if (look == list.last)
    while (steady < list.stamps.size() && steady < list.lastStamps.size() &&
           list.stamps[steady] == list.lastStamps[steady])
      ++steady;
  size_t from = 0;  // the first drawable to draw
  if (list.hasKept && look == list.kept && list.keptCount == steady && device.RestoreArea()) {
    from = list.keptCount;
  } else {
    list.hasKept = false;
    // An opaque background picture covers every pixel the clear would set.
    const Texture* cover = backgroundSprite ? CoverTexture(device, *backgroundSprite) : nullptr;
    if (!cover || !cover->Opaque()) device.Clear(backgroundColor);
    if (cover) DrawBackground(device, *backgroundSprite);
    if (steady > 0) {
      for (; from < steady; ++from) sorted[from]->DrawWorld(context);
      // Drawing them may have changed their pictures' textures; then their stamps differ next frame and
      // what is kept here is not used.
      if (device.KeepArea()) list.kept = look, list.keptCount = steady, list.hasKept = true;
    }
  }
  for (size_t i = from; i < sorted.size(); ++i) sorted[i]->DrawWorld(context);
  sorted.clear();
  list.last = look;
  std::swap(list.lastStamps, list.stamps);
}

void Camera::DrawBackground(RenderDevice& device, const Sprite& sprite) {
  // Rasterised at exactly the covering size, the visible part maps 1:1 onto the output and is copied
  // unscaled.
  const int w = device.Width(), h = device.Height();
  const Texture* texture = CoverTexture(device, sprite);
  if (!texture) return;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Rect source{std::floor((static_cast<float>(texture->Width()) - fw) * 0.5f),
                    std::floor((static_cast<float>(texture->Height()) - fh) * 0.5f), fw, fh};
  device.CopyTexture(*texture, source, Rect{0, 0, fw, fh});
}

void Camera::OnActivate() { Statics<CameraList>().items.push_back(this); }

void Camera::OnDeactivate() { std::erase(Statics<CameraList>().items, this); }

void Camera::Describe(Fields& f) {
  Component::Describe(f);
  f("orthographicSize", &Camera::_orthographicSize);
  f("backgroundColor", &Camera::backgroundColor);
  f("backgroundSprite", &Camera::backgroundSprite);
}

}  // namespace engine

#include "engine/widgets/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_mask.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

/// What an object hands down to its subtree besides its frame.
struct Inherited {
  bool clipped = false;
  Rect clip{};
  float alpha = 1;
  bool raycastable = true;
};

void CollectTree(const SceneObject& object, const UiFrame& frame, Inherited in,
                 std::vector<UiDrawItem>& out) {
  if (const RectMask* mask = object.Get<RectMask>(); mask && mask->Enabled()) {
    Rect bounds = frame.ScreenBounds();
    in.clip = in.clipped ? Intersect(in.clip, bounds) : bounds;
    in.clipped = true;
  }
  if (const CanvasGroup* group = object.Get<CanvasGroup>(); group && group->Enabled()) {
    in.alpha *= math::Clamp01(group->alpha);
    in.raycastable = in.raycastable && group->blocksRaycasts;
  }
  // Nothing fully transparent can be pressed: a faded-out popup must not swallow presses meant for what is
  // under it.
  const bool raycastable = in.raycastable && in.alpha > 0;
  for (const auto& c : object.Components())
    if (auto* g = As<Graphic>(c.get()); g && g->Enabled())
      out.push_back({g, frame, in.clipped, in.clip, in.alpha, raycastable});
  for (const SceneObject* child : object.Children()) {
    if (!child->ActiveSelf()) continue;
    const RectTransform* rt = child->Get<RectTransform>();
    CollectTree(*child, rt ? rt->FrameIn(frame) : frame, in, out);
  }
}

}  // namespace

float Canvas::ScaleFor(float width, float height, Vec2 reference, float match) {
  if (width <= 0 || height <= 0) return 1;
  float logW = std::log2(width / reference.x), logH = std::log2(height / reference.y);
  return std::exp2(logW + (logH - logW) * match);
}

namespace {
struct UiScaleSetting {
  float scale = 1;
};
}  // namespace

void Canvas::UiScale(float scale) { Statics<UiScaleSetting>().scale = scale > 0 ? scale : 1; }
float Canvas::UiScale() { return Statics<UiScaleSetting>().scale; }

float Canvas::ScaleFactor() const {
  return UiScale() * ScaleFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()),
                              referenceResolution, matchWidthOrHeight);
}

UiFrame Canvas::Frame() const {
  float s = ScaleFactor();
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  UiFrame frame;
  frame.rect = {-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
  frame.toScreen = UiMatrix::Translate({w * 0.5f, h * 0.5f}) * UiMatrix::Scale(s);
  return frame;
}

bool Canvas::IsRoot() const {
  for (const SceneObject* o = Object().Parent(); o; o = o->Parent())
    if (o->Get<Canvas>()) return false;
  return true;
}

void Canvas::Collect(std::vector<UiDrawItem>& out) const {
  if (!IsActiveAndEnabled()) return;
  CollectTree(Object(), Frame(), {}, out);
}

namespace {
// The active canvases in creation order, found again after any of them starts or stops being active (a
// scene search otherwise made for every pointer event and every frame's drawing).
struct ActiveCanvases {
  std::vector<Canvas*> all;
  bool stale = true;
};
}  // namespace

void Canvas::OnActivate() { Statics<ActiveCanvases>().stale = true; }
void Canvas::OnDeactivate() { Statics<ActiveCanvases>().stale = true; }

std::vector<Canvas*> Canvas::RootsInDrawingOrder() {
  std::vector<Canvas*> roots;
  RootsInDrawingOrder(roots);
  return roots;
}

void Canvas::RootsInDrawingOrder(std::vector<Canvas*>& out) {
  ActiveCanvases& active = Statics<ActiveCanvases>();
  if (active.stale) {
    active.all = World::Current().FindAll<Canvas>();
    active.stale = false;
  }
  out.clear();
  for (Canvas* c : active.all)
    if (c->IsRoot()) out.push_back(c);
  // Drawing orders may be changed at any time; there are few canvases.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void Canvas::DrawAll(RenderDevice& device) {
  std::vector<UiDrawItem> items;
  for (const Canvas* canvas : RootsInDrawingOrder()) {
    items.clear();
    canvas->Collect(items);
    UiDrawContext context{device, canvas->ScaleFactor(), device.Height()};
    bool clipping = false;
    for (const UiDrawItem& item : items) {
      if (item.alpha <= 0) continue;
      if (item.clipped) {
        Rect r = item.clip;
        Rect pixels{std::floor(r.x), std::floor(context.screenHeight - (r.y + r.height)), 0, 0};
        pixels.width = std::ceil(r.x + r.width) - pixels.x;
        pixels.height = std::ceil(context.screenHeight - r.y) - pixels.y;
        device.SetClip(&pixels);
        clipping = true;
      } else if (clipping) {
        device.SetClip(nullptr);
        clipping = false;
      }
      context.alpha = item.alpha;
      item.graphic->DrawUi(context, item.frame);
    }
    if (clipping) device.SetClip(nullptr);
  }
}

void Canvas::Describe(Fields& f) {
  f("sortingOrder", &Canvas::sortingOrder);
  f("referenceResolution", &Canvas::referenceResolution);
  f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace engine

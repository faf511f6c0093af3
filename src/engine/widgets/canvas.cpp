#include "engine/widgets/canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/assets/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_mask.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A group's layer as last made, kept while what it holds stays the same.
struct KeptLayer {
  const RenderDevice* device = nullptr;
  bool made = false;
  uint64_t fingerprint = 0;          // of what the texture holds
  std::unique_ptr<Texture> texture;  // null when the layer came out empty
  Rect placed;                       // device pixels of the drawing area, as the group stands settled
  bool seen = false;                 // lastSeen holds the fingerprint of the group's last frame
  uint64_t lastSeen = 0;
  long long pass = 0;  // the last canvas pass that drew the group
};

// The canvas pass's scratch and kept layers (per World).
struct CanvasPass {
  std::vector<UiDrawItem> items;
  std::vector<UiGroup> groups;
  std::map<const SceneObject*, KeptLayer> layers;
  long long count = 0;
};

/// What an object hands down to its subtree besides its frame.
struct Inherited {
  bool clipped = false;
  Rect clip{};
  float alpha = 1;
  bool raycastable = true;
  int group = -1;
};

// Whether `group` on `object` is fading or scaling its subtree now.
bool InMotion(const SceneObject& object, const CanvasGroup& group) {
  const Vec3 scale = object.GetTransform().LocalScale();
  return group.alpha < 1 || scale.x != 1 || scale.y != 1;
}

// `parent` is the frame `frame` was laid out in; null for the canvas's own object.
void CollectTree(const SceneObject& object, UiFrame frame, const UiFrame* parent, Inherited in,
                 std::vector<UiDrawItem>& out, std::vector<UiGroup>* groups,
                 const std::map<const SceneObject*, KeptLayer>* layers) {
  if (const RectMask* mask = object.Get<RectMask>(); mask && mask->Enabled()) {
    Rect bounds = frame.ScreenBounds();
    in.clip = in.clipped ? Intersect(in.clip, bounds) : bounds;
    in.clipped = true;
  }
  if (const CanvasGroup* group = object.Get<CanvasGroup>(); group && group->Enabled()) {
    const float alpha = in.alpha * math::Clamp01(group->alpha);
    in.raycastable = in.raycastable && group->blocksRaycasts;
    const RectTransform* rt = object.Get<RectTransform>();
    // A group that has come to rest keeps being shown from its layer while the layer holds.
    if (groups && parent && in.group < 0 && !in.clipped && rt && alpha > 0 &&
        (InMotion(object, *group) || layers->count(&object))) {
      // The subtree is laid out as it stands at scale 1 (its rotation and position kept), fully shown.
      const Transform& t = object.GetTransform();
      const Vec3 scale = t.LocalScale();
      UiGroup shown{&object, alpha, {}};
      if (scale.x != 1 || scale.y != 1) {
        const UiFrame settled = rt->FrameIn(*parent, t.LocalPosition(), t.LocalRotation(), {1, 1, 1});
        shown.settledToShown = frame.toScreen * settled.toScreen.Inverse();
        frame = settled;
      }
      groups->push_back(shown);
      in.group = static_cast<int>(groups->size() - 1);
      in.alpha = 1;
    } else {
      in.alpha = alpha;
    }
  }
  // Nothing fully transparent can be pressed: a faded-out popup must not swallow presses meant for what is
  // under it.
  const bool raycastable = in.raycastable && in.alpha > 0;
  for (const auto& c : object.Components())
    if (auto* g = As<Graphic>(c.get()); g && g->Enabled())
      out.push_back({g, frame, in.clipped, in.clip, in.alpha, raycastable, in.group});
  for (const SceneObject* child : object.Children()) {
    if (!child->ActiveSelf()) continue;
    const RectTransform* rt = child->Get<RectTransform>();
    CollectTree(*child, rt ? rt->FrameIn(frame) : frame, &frame, in, out, groups, layers);
  }
}

}  // namespace

// Blends in log space, so that doubling one side and halving the other cancel out: 2160 × 960
// against 1080 × 1920 gives logW = 1 and logH = -1, which at match 0.5 is 2^0 = 1.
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
  // Dividing by the scale gives canvas units: 2160 × 3840 at scale 2 is {-540, -960, 1080, 1920}.
  // The matrix scales first and then translates, which puts the canvas origin at the screen
  // centre.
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
  CollectTree(Object(), Frame(), nullptr, {}, out, nullptr, nullptr);
}

void Canvas::Collect(std::vector<UiDrawItem>& out, std::vector<UiGroup>& groups) const {
  if (!IsActiveAndEnabled()) return;
  CollectTree(Object(), Frame(), nullptr, {}, out, &groups, &Statics<CanvasPass>().layers);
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

namespace {

// Draws items, setting and lifting the clip rectangle as they ask.
struct ItemDrawer {
  RenderDevice& device;
  UiDrawContext context;
  bool clipping = false;

  void Draw(const UiDrawItem& item, const UiFrame& frame, float alpha) {
    if (alpha <= 0) return;
    if (item.clipped) {
      Rect r = item.clip;
      Rect pixels{std::floor(r.x), std::floor(context.screenHeight - (r.y + r.height)), 0, 0};
      pixels.width = std::ceil(r.x + r.width) - pixels.x;
      pixels.height = std::ceil(context.screenHeight - r.y) - pixels.y;
      device.SetClip(&pixels);
      clipping = true;
    } else {
      Unclip();
    }
    context.alpha = alpha;
    item.graphic->DrawUi(context, frame);
  }
  void Unclip() {
    if (clipping) device.SetClip(nullptr);
    clipping = false;
  }
};

UiFrame Shown(const UiGroup& group, const UiFrame& settled) {
  UiFrame frame = settled;
  frame.toScreen = group.settledToShown * settled.toScreen;
  return frame;
}

bool Plain(const Graphic& g) {
  const Image* image = As<Image>(&g);
  return image && image->Plain();
}

// Folds into `h` what drawing `items` reads; false when a graphic cannot say.
bool Fingerprint(LookHasher& h, const ItemDrawer& drawer, const UiDrawItem* items, size_t count) {
  h.Add(drawer.device.Width()).Add(drawer.device.Height()).Add(drawer.context.canvasScale);
  h.Add(drawer.context.screenHeight);
  for (size_t i = 0; i < count; ++i) {
    const UiDrawItem& item = items[i];
    h.Add(item.graphic).Add(item.frame.rect).Add(item.frame.toScreen).Add(item.clipped).Add(item.alpha);
    if (item.clipped) h.Add(item.clip);
    if (!item.graphic->Fingerprint(h, item.frame, drawer.context.canvasScale)) return false;
  }
  return true;
}

// Device pixels (whole ones, within the drawing area) that drawing `items` as they stand is expected to
// cover: their rectangles, with a pixel's margin for edges that blend into the next one.
Rect Bounds(const ItemDrawer& drawer, const UiDrawItem* items, size_t count) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (size_t i = 0; i < count; ++i) {
    const Rect& r = items[i].frame.rect;
    for (const Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                              Vec2{r.x + r.width, r.y + r.height}}) {
      const Vec2 p = drawer.context.ToDevice(items[i].frame.toScreen.Apply(corner));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  }
  const float w = static_cast<float>(drawer.device.Width()), h = static_cast<float>(drawer.device.Height());
  x0 = std::max(0.0f, std::floor(x0) - 1), y0 = std::max(0.0f, std::floor(y0) - 1);
  x1 = std::min(w, std::ceil(x1) + 1), y1 = std::min(h, std::ceil(y1) + 1);
  if (!(x1 > x0) || !(y1 > y0)) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// A fading or scaling group: drawn once, settled, into a layer, which is then shown faded and scaled as one
// piece while what it holds stays the same. A popup opening redraws every picture stretched and faded each
// frame otherwise. The layer is made again once a change has held for a frame; until then, and where the
// device has no layers or a graphic cannot say what it draws, the group is drawn directly.
void DrawGroup(ItemDrawer& drawer, const UiGroup& group, const UiDrawItem* items, size_t count,
               CanvasPass& pass, bool prepare) {
  RenderDevice& device = drawer.device;
  size_t k = 0;
  // Leading flat colours (a popup's dimming of the screen) are cheap wherever they go, and would make the
  // layer as large as the screen.
  for (; k < count && !items[k].clipped && Plain(*items[k].graphic); ++k)
    if (!prepare) drawer.Draw(items[k], Shown(group, items[k].frame), items[k].alpha * group.alpha);
  if (k == count) return;

  LookHasher h;
  const bool known = Fingerprint(h, drawer, items + k, count - k);
  KeptLayer& kept = pass.layers[group.object];
  if (kept.device != &device) kept = {}, kept.device = &device;
  bool fresh = known && kept.made && kept.fingerprint == h.value;
  const bool steady = kept.seen && kept.lastSeen == h.value;
  if (known && !fresh && steady) {
    drawer.Unclip();
    // Made before the frame's drawing starts, the layer may use the drawing area as it likes.
    if (device.BeginLayer(!prepare)) {
      for (size_t i = k; i < count; ++i) drawer.Draw(items[i], items[i].frame, items[i].alpha);
      drawer.Unclip();
      device.EndLayer(kept.texture, kept.placed);
      kept.made = true;
      // Drawing may have moved on what the pictures' textures are (one made, or first drawn): the layer
      // holds what drawing gives from here on.
      LookHasher after;
      kept.fingerprint = Fingerprint(after, drawer, items + k, count - k) ? after.value : ~h.value;
      fresh = kept.fingerprint == h.value;
    }
  }
  // The frame before the one that makes the layer has time to spare; that frame has not.
  if (!prepare && known && !kept.made && kept.seen)
    device.ReadyLayer(kept.texture, kept.placed = Bounds(drawer, items + k, count - k));
  if (prepare) return;
  kept.pass = pass.count;
  kept.seen = known;
  kept.lastSeen = h.value;
  if (!fresh) {
    for (size_t i = k; i < count; ++i)
      drawer.Draw(items[i], Shown(group, items[i].frame), items[i].alpha * group.alpha);
    return;
  }
  if (!kept.texture) return;
  drawer.Unclip();
  const Rect& p = kept.placed;
  const float height = static_cast<float>(drawer.context.screenHeight);
  auto place = [&](float x, float y) {
    const Vec2 screen = group.settledToShown.Apply({x, height - y});
    return Vec2{screen.x, height - screen.y};
  };
  const Vec2 corners[4] = {place(p.x, p.y + p.height), place(p.x + p.width, p.y + p.height),
                           place(p.x + p.width, p.y), place(p.x, p.y)};
  DrawQuad(device, kept.texture.get(), corners, Color{1, 1, 1, group.alpha});
}

}  // namespace

void Canvas::PrepareLayers(RenderDevice& device) { DrawPass(device, true); }

void Canvas::DrawAll(RenderDevice& device) { DrawPass(device, false); }

void Canvas::DrawPass(RenderDevice& device, bool prepare) {
  CanvasPass& pass = Statics<CanvasPass>();
  if (!prepare) ++pass.count;
  std::vector<UiDrawItem>& items = pass.items;
  for (const Canvas* canvas : RootsInDrawingOrder()) {
    items.clear();
    pass.groups.clear();
    canvas->Collect(items, pass.groups);
    ItemDrawer drawer{device, UiDrawContext{device, canvas->ScaleFactor(), device.Height()}};
    for (size_t i = 0; i < items.size();) {
      const UiDrawItem& item = items[i];
      if (item.group < 0) {
        if (!prepare) drawer.Draw(item, item.frame, item.alpha);
        ++i;
        continue;
      }
      size_t end = i + 1;
      while (end < items.size() && items[end].group == item.group) ++end;
      DrawGroup(drawer, pass.groups[static_cast<size_t>(item.group)], &items[i], end - i, pass, prepare);
      i = end;
    }
    drawer.Unclip();
  }
  // A group no longer fading (settled, hidden or gone) lets its layer go.
  if (!prepare)
    std::erase_if(pass.layers, [&](const auto& entry) { return entry.second.pass != pass.count; });
}

void Canvas::Describe(Fields& f) {
  f("sortingOrder", &Canvas::sortingOrder);
  f("referenceResolution", &Canvas::referenceResolution);
  f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace engine

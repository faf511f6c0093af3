// What frames keep instead of drawing again: the still part of the world kept as pixels while the camera and
// the leading drawables hold, and a fading or scaling UI group drawn once into a layer and shown from it. A
// kept drawing must never show something stale, and must show what drawing afresh shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_devices.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "support/test_app.h"
#include "widgets_fixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

std::vector<uint8_t> Pixels(engine::App& app) {
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(app.Device().ReadPixels(rgba));
  return rgba;
}

// The next frame drawn as if it were the first: nothing kept from before it.
std::vector<uint8_t> DrawnAfresh(testing_support::TestApp& app) {
  engine::CameraList& cameras = engine::Statics<engine::CameraList>();
  cameras.hasKept = false;
  cameras.lastStamps.clear();
  app.Frame();
  return Pixels(app.App());
}

TEST(KeptWorld, DrawsWhatAFreshFrameDrawsAndFollowsEveryChange) {
  testing_support::TestApp app("RenderTest");
  ASSERT_TRUE(app.Started()) << app.Error();
  app.DrawEveryFrame().Frames(4);
  engine::CameraList& cameras = engine::Statics<engine::CameraList>();
  ASSERT_TRUE(cameras.hasKept) << "a still world is kept";
  ASSERT_GT(cameras.keptCount, 0u);
  const std::vector<uint8_t> kept = Pixels(app.App());
  EXPECT_EQ(kept, DrawnAfresh(app)) << "the kept world differs from the world drawn afresh";

  engine::ShapeRenderer* shape = app.World().FindFirst<engine::ShapeRenderer>();
  ASSERT_NE(shape, nullptr);
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  struct Change {
    const char* what;
    void (*apply)(engine::ShapeRenderer&, engine::Camera&);
  };
  const Change changes[] = {
      {"a shape's colour",
       [](engine::ShapeRenderer& s, engine::Camera&) {
         s.color = Color{0.9f, 0.1f, 0.8f, 1};
       }},
      {"a shape's points",
       [](engine::ShapeRenderer& s, engine::Camera&) {
         for (Vec2& p : s.points) p = p * 0.5f;
       }},
      {"a shape moved",
       [](engine::ShapeRenderer& s, engine::Camera&) {
         s.GetTransform().Position(s.GetTransform().Position() + Vec3{0.37f, 0.21f, 0});
       }},
      {"the camera panned by a fraction of a pixel",
       [](engine::ShapeRenderer&, engine::Camera& c) {
         c.GetTransform().Position(c.GetTransform().Position() + Vec3{0.013f, 0, 0});
       }},
      {"the camera zoomed",
       [](engine::ShapeRenderer&, engine::Camera& c) { c.OrthographicSize(c.OrthographicSize() * 1.1f); }},
      {"the background colour",
       [](engine::ShapeRenderer&, engine::Camera& c) {
         c.backgroundColor = Color{0.2f, 0.3f, 0.1f, 1};
       }},
  };
  for (const Change& change : changes) {
    app.Frames(3);  // kept again
    const std::vector<uint8_t> before = Pixels(app.App());
    change.apply(*shape, *camera);
    app.Frame();
    const std::vector<uint8_t> changed = Pixels(app.App());
    EXPECT_NE(changed, before) << change.what << ": the frame after the change still shows the old world";
    app.Frames(3);  // the changed world is kept in its turn
    const std::vector<uint8_t> keptAgain = Pixels(app.App());
    EXPECT_EQ(keptAgain, changed) << change.what;
    EXPECT_EQ(keptAgain, DrawnAfresh(app)) << change.what << ": kept and fresh drawings differ";
  }
}

// Two copies of one small UI side by side: the left one under a CanvasGroup that fades and scales it, the
// right one drawn as ever (by an ungrouped twin, faded by its own colours where a fade is compared).
struct Twins {
  widgets_test::UiRun run;
  engine::SceneObject* group = nullptr;
  engine::CanvasGroup* fader = nullptr;
  engine::SceneObject* plain = nullptr;
  std::vector<engine::Image*> left, right;
  std::shared_ptr<engine::Sprite> picture;

  Twins() {
    run.App().DrawEveryFrame(true);
    // A picture with a soft edge, so that straight and multiplied alpha would tell apart.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
        rgba.insert(rgba.end(), {static_cast<uint8_t>(40 + x * 12), 200, static_cast<uint8_t>(30 + y * 13),
                                 static_cast<uint8_t>(edge ? 96 : 255)});
      }
    picture = engine::Sprite::FromPixels("twins", 16, 16, std::move(rgba));
    engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
    group = &Make(canvas.Object(), -270, left);
    fader = &group->Add<engine::CanvasGroup>();
    plain = &Make(canvas.Object(), 270, right);
  }
  engine::SceneObject& Make(engine::SceneObject& parent, float x, std::vector<engine::Image*>& images) {
    engine::SceneObject& root = run.World().Create("Root", &parent);
    widgets_test::UiRun::Place(root, {x, 0}, {500, 700});
    const struct {
      Vec2 at, size;
      bool textured;
    } pieces[] = {
        {{0, 200}, {480, 250}, true}, {{-100, -100}, {160, 120}, true}, {{90, -250}, {200, 90}, false}};
    for (const auto& p : pieces) {
      engine::Image* image = run.MakeImage("Piece", root, p.at, p.size).Get<engine::Image>();
      if (p.textured) image->sprite = picture;
      images.push_back(image);
    }
    images[2]->color = Color{0.9f, 0.2f, 0.3f, 0.8f};
    return root;
  }
  // Left and right halves as RGBA rows of equal size (540 × 960 output).
  void Halves(std::vector<uint8_t>& l, std::vector<uint8_t>& r) {
    const std::vector<uint8_t> all = Pixels(run.App());
    l.clear(), r.clear();
    for (int y = 0; y < 960; ++y) {
      const uint8_t* row = all.data() + static_cast<size_t>(y) * 540 * 4;
      // The twins lie 270 canvas units either side of the centre: half the 1080-unit-wide reference.
      l.insert(l.end(), row, row + 270 * 4);
      r.insert(r.end(), row + 270 * 4, row + 540 * 4);
    }
  }
  // The share of pixels that differ by more than `tolerance` in a colour channel.
  double Differing(int tolerance) {
    std::vector<uint8_t> l, r;
    Halves(l, r);
    size_t off = 0;
    for (size_t i = 0; i < l.size(); i += 4)
      for (size_t k = 0; k < 3; ++k)
        if (std::abs(l[i + k] - r[i + k]) > tolerance) {
          ++off;
          break;
        }
    return static_cast<double>(off) / static_cast<double>(l.size() / 4);
  }
};

TEST(UiLayers, AFadingScalingGroupShowsWhatItsSubtreeDrawnDirectlyShows) {
  Twins t;
  struct Case {
    const char* what;
    float alpha, scale;
    double share;  // of pixels allowed past the tolerance: the scaled layer's edges are smoothed differently
  };
  const Case cases[] = {{"faded", 0.5f, 1, 0}, {"scaled", 1, 0.85f, 0.02}, {"settled after both", 1, 1, 0}};
  for (const Case& c : cases) {
    t.fader->alpha = c.alpha;
    t.group->GetTransform().LocalScale({c.scale, c.scale, 1});
    t.plain->GetTransform().LocalScale({c.scale, c.scale, 1});
    // The ungrouped twin fades by its own colours, the same where pieces do not overlap, as here.
    for (size_t i = 0; i < t.right.size(); ++i) {
      Color colour = t.left[i]->color;
      colour.a *= c.alpha;
      t.right[i]->color = colour;
    }
    t.run.Frames(3);
    EXPECT_LE(t.Differing(c.alpha < 1 ? 3 : 12), c.share) << c.what;
  }
}

TEST(UiLayers, AChangeInsideAKeptGroupShowsAtOnceAndAgainOnceKept) {
  Twins t;
  t.fader->alpha = 0.5f;
  t.run.Frames(2);
  t.fader->alpha = 1;
  t.run.Frames(3);  // settled, shown from its layer
  ASSERT_LE(t.Differing(12), 0.0);
  struct Change {
    const char* what;
    void (*apply)(engine::Image&);
  };
  const Change changes[] = {
      {"a colour",
       [](engine::Image& i) {
         i.color = Color{0.1f, 0.3f, 0.9f, 1};
       }},
      {"a size",
       [](engine::Image& i) {
         i.GetRectTransform()->sizeDelta = {300, 40};
       }},
      {"a fill",
       [](engine::Image& i) {
         i.type = engine::ImageType::Filled;
         i.fillAmount = 0.3f;
       }},
  };
  for (const Change& change : changes) {
    change.apply(*t.left[1]);
    change.apply(*t.right[1]);
    t.run.Frames(1);
    EXPECT_LE(t.Differing(12), 0.0) << change.what << ": the frame after the change";
    t.run.Frames(3);
    EXPECT_LE(t.Differing(12), 0.0) << change.what << ": once kept again";
  }
}

// A layer's picture made ahead, in a frame with time to spare, for where the layer is expected to lie: it is
// filled and covers that rectangle when all that is drawn lies within, and is made anew for what was drawn
// when something lies outside (a group's pieces can draw past their rectangles).
TEST(UiLayers, APictureMadeAheadTakesItsRectangleOnlyWhenItHoldsAllThatWasDrawn) {
  testing_support::TestApp app;  // SDL started
  struct Case {
    const char* what;
    engine::Rect ready, drawn, placed;
  };
  const Case cases[] = {
      {"holding it", {8, 8, 40, 40}, {10, 12, 20, 10}, {8, 8, 40, 40}},
      {"exactly it", {10, 12, 20, 10}, {10, 12, 20, 10}, {10, 12, 20, 10}},
      {"too small for it", {8, 8, 10, 10}, {10, 12, 20, 10}, {10, 12, 20, 10}},
  };
  for (const Case& c : cases) {
    auto device = engine::CreateOffscreenDevice(64, 64);
    device->Clear(Color::Black());
    std::unique_ptr<engine::Texture> picture;
    device->ReadyLayer(picture, c.ready);
    ASSERT_NE(picture, nullptr) << c.what;
    const engine::Rect& d = c.drawn;
    const Vec2 corners[4] = {
        {d.x, d.y + d.height}, {d.x + d.width, d.y + d.height}, {d.x + d.width, d.y}, {d.x, d.y}};
    ASSERT_TRUE(device->BeginLayer(false)) << c.what;
    engine::DrawQuad(*device, nullptr, corners, Color{0.2f, 0.9f, 0.4f, 1});
    engine::Rect placed = c.ready;
    device->EndLayer(picture, placed);
    ASSERT_NE(picture, nullptr) << c.what;
    EXPECT_EQ(placed, c.placed) << c.what;
    EXPECT_EQ(picture->Width(), static_cast<int>(c.placed.width)) << c.what;
    EXPECT_EQ(picture->Height(), static_cast<int>(c.placed.height)) << c.what;
    // Shown 1:1 where it lies, it shows the drawing, and nothing around it.
    device->Clear(Color::Black());
    const engine::Rect& p = placed;
    const Vec2 at[4] = {
        {p.x, p.y + p.height}, {p.x + p.width, p.y + p.height}, {p.x + p.width, p.y}, {p.x, p.y}};
    engine::DrawQuad(*device, picture.get(), at, Color::White());
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(device->ReadPixels(rgba));
    auto green = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * 64 + x) * 4 + 1]; };
    EXPECT_EQ(green(12, 15), 230) << c.what;
    EXPECT_EQ(green(29, 21), 230) << c.what;
    EXPECT_EQ(green(9, 11), 0) << c.what;
    EXPECT_EQ(green(31, 23), 0) << c.what;
  }
}

}  // namespace

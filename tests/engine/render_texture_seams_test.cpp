// A textured shape is cut into one piece per repeat of its texture; the pieces must tile it with no gap,
// wherever the camera puts their edges between pixels. SDL's software renderer copies a piece that is a
// whole rectangle as one, so pieces meeting at a fraction of a pixel once left lines of background.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite.h"
#include "support/test_app.h"

namespace {

TEST(TexturedShape, ItsPiecesTileItWithNoSeamWhereverTheCameraStands) {
  testing_support::TestApp app;
  app.DrawEveryFrame();
  engine::World& world = app.World();
  engine::SceneObject& eye = world.Create("camera");
  auto& camera = eye.Add<engine::Camera>();
  camera.backgroundColor = {1, 0, 1, 1};  // magenta shows through any gap
  std::vector<uint8_t> texels(16 * 16 * 4, 0);
  for (size_t i = 0; i < texels.size(); i += 4) texels[i + 1] = texels[i + 3] = 255;
  auto& wall = world.Create("wall").Add<engine::ShapeRenderer>();
  wall.points = {{-3.5f, -6}, {3.5f, -6}, {3.5f, 6}, {-3.5f, 6}};
  wall.texture = engine::Sprite::FromPixels("Tests/green", 16, 16, texels);
  wall.textureScale = {0.7f, 0.9f};

  // Camera places and zooms that leave the cells' edges at assorted fractions of a pixel.
  const struct {
    float x, y, size;
  } places[] = {{0.123f, 0.377f, 7.3f}, {0.5f, 0.25f, 6.9f}, {-0.031f, 0.0f, 7.77f}};
  for (const auto& place : places) {
    SCOPED_TRACE("camera at " + std::to_string(place.x) + ", " + std::to_string(place.y) + " size " +
                 std::to_string(place.size));
    eye.GetTransform().Position({place.x, place.y, -10});
    camera.OrthographicSize(place.size);
    app.Frames(1);
    engine::RenderDevice& device = app.App().Device();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(device.ReadPixels(rgba));
    // Inside the shape, two pixels in from its outline.
    const engine::Vec3 low = camera.WorldToScreenPoint({-3.5f, -6, 0}),
                       high = camera.WorldToScreenPoint({3.5f, 6, 0});
    const int w = device.Width(), h = device.Height();
    int gaps = 0, firstX = -1, firstY = -1;
    for (int y = std::max(0, h - static_cast<int>(high.y) + 2);
         y < std::min(h, h - static_cast<int>(low.y) - 2); ++y)
      for (int x = std::max(0, static_cast<int>(low.x) + 2); x < std::min(w, static_cast<int>(high.x) - 2);
           ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        if (p[0] > 128 && p[2] > 128 && (gaps++ == 0)) firstX = x, firstY = y;
      }
    EXPECT_EQ(gaps, 0) << "background shows inside the shape, first at " << firstX << ", " << firstY;
  }
}

}  // namespace

// The world pass end to end: the RenderTest scene drawn headless through the real frame loop, with colours
// checked at points that the scene's own camera locates, at several output sizes.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "support/test_app.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::Vec3;

struct Rgb {
  int r, g, b;
};

Rgb FromHex(uint32_t hex) {
  return {static_cast<int>(hex >> 16 & 0xFF), static_cast<int>(hex >> 8 & 0xFF),
          static_cast<int>(hex & 0xFF)};
}

bool Near(Rgb a, Rgb b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Rgb c) {
  char text[32];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// RGBA rows from the top of the window; `camera` says where a world point lands in the game's view (screen y
// runs up from the view's bottom), and `view` where that view lies in the window.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  engine::Rect view;
  Rgb At(const Camera& camera, Vec3 world) const {
    Vec3 s = camera.WorldToScreenPoint(world);
    int col = static_cast<int>(view.x + s.x), row = static_cast<int>(view.y + view.height - s.y);
    EXPECT_TRUE(col >= view.x && col < view.x + view.width && row >= view.y && row < view.y + view.height)
        << "point off the view";
    if (col < 0 || col >= width || row < 0 || row >= height) return {-1, -1, -1};
    const uint8_t* p = &rgba[(static_cast<size_t>(row) * width + col) * 4];
    return {p[0], p[1], p[2]};
  }
};

Picture Capture(engine::RenderDevice& device) {
  Picture p{device.Width(), device.Height(), {}, engine::World::Current().Screen().view};
  EXPECT_TRUE(device.ReadPixels(p.rgba));
  return p;
}

const Rgb kSky = FromHex(0x87C8F0), kRed = FromHex(0xFF0000), kBlue = FromHex(0x0000FF),
          kGreen = FromHex(0x20C020), kGrass = FromHex(0x6B8E23), kOutline = FromHex(0x2F4A12),
          kDark = FromHex(0x202020);

struct Size {
  int width, height;
};

class RenderSceneTest : public ::testing::TestWithParam<Size> {};

TEST_P(RenderSceneTest, DrawsWhereTheCameraSays) {
  testing_support::TestApp app("RenderTest", GetParam().width, GetParam().height);
  ASSERT_TRUE(app.Started()) << app.Error();
  app.DrawEveryFrame().Frames(3);  // the off-screen target keeps the last frame after Present
  const Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  Picture pic = Capture(app.App().Device());
  ASSERT_EQ(pic.width, GetParam().width) << "drawing uses the device's real pixel size";

  struct Probe {
    const char* what;
    Vec3 world;
    Rgb expected;
  };
  const Probe probes[] = {
      {"sky", {0, 4.8f, 0}, kSky},
      // Turned 90° about z: the picture's left (red) half now lies below its centre.
      {"turned sprite, below centre", {-1.2f, 0.25f, 0}, kRed},
      {"turned sprite, above centre", {-1.2f, 0.75f, 0}, kBlue},
      // Turned 180° about y: mirrored, so the red half is on the right.
      {"mirrored sprite, right", {1.45f, 0.5f, 0}, kRed},
      {"mirrored sprite, left", {0.95f, 0.5f, 0}, kBlue},
      {"beside the mirrored sprite", {1.8f, 0.5f, 0}, kSky},
      // Order 2 is drawn over order 1 although the order-1 sprite comes later in the scene.
      {"overlap of the sorted squares", {0.15f, -0.8f, 0}, kGreen},
      {"back square outside the overlap", {0.5f, -0.8f, 0}, kDark},
      {"valley ground", {2, -3.8f, 0}, kGrass},
      {"inside the concave notch", {0.7f, -2.4f, 0}, kSky},
      {"valley rim outline", {2, -2, 0}, kOutline},
      {"past the cut end of the tiled strip", {2.8f, 3.3f, 0}, kSky},
  };
  for (const Probe& p : probes) {
    Rgb got = pic.At(*camera, p.world);
    EXPECT_TRUE(Near(got, p.expected))
        << p.what << ": got " << Describe(got) << ", expected " << Describe(p.expected);
  }
  // Textured pieces: something of the picture is there, not sky.
  for (Vec3 w : {Vec3{-1.6f, 3.3f, 0}, Vec3{2.6f, 3.3f, 0}, Vec3{0.2f, 3.3f, 0}})
    EXPECT_FALSE(Near(pic.At(*camera, w), kSky, 30)) << "textured piece missing at " << w.x << ", " << w.y;
}

INSTANTIATE_TEST_SUITE_P(OutputSizes, RenderSceneTest,
                         ::testing::Values(Size{540, 960}, Size{1080, 1920}, Size{960, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(RenderScene, AnInactiveDrawableIsNotDrawn) {
  testing_support::TestApp app("RenderTest");
  ASSERT_TRUE(app.Started()) << app.Error();
  app.World().FindObject("Front")->SetActive(false);
  app.DrawEveryFrame().Frames(1);
  Picture pic = Capture(app.App().Device());
  EXPECT_TRUE(Near(pic.At(*Camera::Main(), {0.15f, -0.8f, 0}), kDark));
  EXPECT_TRUE(Near(pic.At(*Camera::Main(), {-0.2f, -0.8f, 0}), kSky));
}

TEST(RenderScene, TheProgramsScreenshotShowsTheSameFrame) {
  std::string file = ::testing::TempDir() + "render_test_shot.png";
  std::remove(file.c_str());
  std::string command =
      std::string(VELMORA_BINARY) + " --headless --frames 3 --scene RenderTest --screenshot " + file + "@2";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  Picture pic{rgba->w, rgba->h, {}, {0, 0, static_cast<float>(rgba->w), static_cast<float>(rgba->h)}};
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    pic.rgba.insert(pic.rgba.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);

  testing_support::TestApp app("RenderTest");  // for the scene's camera at the program's default size
  ASSERT_TRUE(app.Started()) << app.Error();
  ASSERT_EQ(pic.width, 540);
  EXPECT_TRUE(Near(pic.At(*Camera::Main(), {1.45f, 0.5f, 0}), kRed));
  EXPECT_TRUE(Near(pic.At(*Camera::Main(), {0.95f, 0.5f, 0}), kBlue));
}

}  // namespace

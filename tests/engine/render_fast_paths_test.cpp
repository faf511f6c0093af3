// The drawing shortcuts keep what is drawn: quads that the software renderer copies instead of rasterising,
// flat rectangles filled directly, scaled pictures kept stretched while their size holds, text baked with its
// outline and shadow, the clear skipped under an opaque background, and headless frames that nobody looks
// at, which draw nothing but still report what drawing finds wrong.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_devices.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "support/test_app.h"

namespace {

using engine::Color;
using engine::Vec2;
using testing_support::TestApp;

// Checks drawing shortcuts by reading pixels back and comparing them, either with SDL's own
// software renderer run over the same starting pixels or with the same thing drawn another way.
// Devices that draw nothing stand in where the number of draws or the baked texture itself
// matters. The later tests step picture rasterising frame by frame: BeginFrame opens a frame,
// Prepare or TextureFor asks for a picture, and HandOver passes finished rasters to the device.
// Rasterising is switched through static calls, so tests that turn Spread on turn it off again.
struct Rgb {
  int r, g, b;
};

Rgb At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  // Rows follow each other without padding, four bytes a pixel: at width 64, pixel (5, 5) starts
  // at (5 × 64 + 5) × 4 = 1300. Nothing checks the range, so callers must stay inside the output;
  // alpha is left out.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// A 2 × 1 picture, red on the left and blue on the right, so a mirror or a turn shows.
std::unique_ptr<engine::Texture> RedBlue(engine::RenderDevice& device) {
  const uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  return device.CreateTexture(2, 1, rgba);
}

TEST(FastQuads, KeepTheirPlaceMirrorAndTurn) {
  TestApp app;  // SDL started
  auto device = engine::CreateOffscreenDevice(64, 64);
  auto texture = RedBlue(*device);
  struct Case {
    const char* name;
    // The order matters: DrawQuad ties each corner to a corner of the picture, so swapping left
    // and right corners mirrors it just as a negative uv width does.
    Vec2 corners[4];  // bottom-left, bottom-right, top-right, top-left of the picture, device pixels
    engine::Rect uv;
    Vec2 redAt, blueAt;
  };
  // In the quarter turn the picture's bottom edge runs from (40, 50) up to (40, 10), so its red
  // left half lies at the larger y: red is looked for at y 45 and blue at y 15. A uv of {1, 0, -1,
  // 1} runs from 1 back to 0 and puts blue on the left.
  const Case cases[] = {
      {"upright", {{10, 40}, {50, 40}, {50, 20}, {10, 20}}, {0, 0, 1, 1}, {15, 30}, {45, 30}},
      {"mirrored by its picture",
       {{10, 40}, {50, 40}, {50, 20}, {10, 20}},
       {1, 0, -1, 1},
       {45, 30},
       {15, 30}},
      {"mirrored by its corners", {{50, 40}, {10, 40}, {10, 20}, {50, 20}}, {0, 0, 1, 1}, {45, 30}, {15, 30}},
      {"upside down", {{50, 20}, {10, 20}, {10, 40}, {50, 40}}, {0, 0, 1, 1}, {45, 30}, {15, 30}},
      {"a quarter turn", {{40, 50}, {40, 10}, {20, 10}, {20, 50}}, {0, 0, 1, 1}, {30, 45}, {30, 15}},
  };
  for (const Case& c : cases) {
    // The device is shared by the cases, so the last quad has to go before the corner pixel can be
    // expected black.
    device->Clear(Color::Black());
    engine::DrawQuad(*device, texture.get(), c.corners, Color::White(), c.uv);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(device->ReadPixels(rgba));
    // The points avoid the middle, where filtering mixes the two texels. Upright, the texel
    // centres fall at x 20 and 40, so x 15 is still plain red and x 45 plain blue.
    Rgb red = At(rgba, 64, static_cast<int>(c.redAt.x), static_cast<int>(c.redAt.y));
    Rgb blue = At(rgba, 64, static_cast<int>(c.blueAt.x), static_cast<int>(c.blueAt.y));
    EXPECT_GT(red.r, 200) << c.name;
    EXPECT_LT(red.b, 60) << c.name;
    EXPECT_GT(blue.b, 200) << c.name;
    EXPECT_LT(blue.r, 60) << c.name;
    // Every quad here starts at x 10 and y 10 or further in, so (5, 5) lies outside all of them.
    EXPECT_EQ(At(rgba, 64, 5, 5).r + At(rgba, 64, 5, 5).b, 0) << c.name << ": nothing outside the quad";
  }
}

TEST(FastQuads, TilesMeetingAtAFractionOfAPixelLeaveNoSeam) {
  TestApp app;
  auto device = engine::CreateOffscreenDevice(64, 16);
  const std::vector<uint8_t> white(4 * 4, 255);
  auto texture = device->CreateTexture(2, 2, white.data());
  device->Clear(Color::Black());
  // Each right edge is computed by the same addition as the next left edge, so neighbours share
  // the very same float. The tiles start at 3.3, 10.75, 18.2 and so on; the last ends near 55.45.
  for (float x0 = 3.3f; x0 < 55; x0 += 7.45f) {
    Vec2 corners[4] = {{x0, 12.6f}, {x0 + 7.45f, 12.6f}, {x0 + 7.45f, 3.4f}, {x0, 3.4f}};
    engine::DrawQuad(*device, texture.get(), corners, Color::White());
  }
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(device->ReadPixels(rgba));
  // Columns 4 to 54 lie wholly inside the row of tiles. A pixel that two tiles each covered only
  // in part, such as column 10 at the edge 10.75, would come out darker than 255.
  for (int x = 4; x < 55; ++x) EXPECT_EQ(At(rgba, 64, x, 8).g, 255) << "column " << x;
}

// Two triangles over the rectangle x0..x1 × y0..y1 (device pixels), sharing its top-left to bottom-right
// diagonal, as the engine's quads are sent.
std::vector<engine::Vertex> Rectangle(float x0, float y0, float x1, float y1, Color color,
                                      engine::Rect uv = {0, 0, 1, 1}) {
  // A negative uv width or height simply makes the second edge smaller than the first, which
  // mirrors the picture.
  const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
  const engine::Vertex tl{{x0, y0}, color, {u0, v0}}, tr{{x1, y0}, color, {u1, v0}},
      br{{x1, y1}, color, {u1, v1}}, bl{{x0, y1}, color, {u0, v1}};
  // Six vertices and no index list, so the same sequence can be handed to the device and to
  // SDL_RenderGeometry. Both triangles run through `tl` and `br`, the shared diagonal.
  return {tl, tr, br, tl, br, bl};
}

// Random opaque pixels on the left half over a see-through clear, so every channel, alpha too, varies.
void Scramble(engine::RenderDevice& device, int seed) {
  // The standard fixes this generator's sequence, so one seed gives the same background each time;
  // comparisons between separate drawings depend on that.
  std::mt19937 random(seed);
  const int w = device.Width() / 2, h = device.Height();
  std::vector<uint8_t> noise(static_cast<size_t>(w) * h * 4);
  // Alpha bytes take no random number. The cast keeps the low 8 bits of each value, which avoids
  // distributions whose results may differ between libraries.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(random());
  auto texture = device.CreateTexture(w, h, noise.data());
  device.Clear({0.2f, 0.4f, 0.6f, 100 / 255.0f});
  const engine::Rect half{0, 0, static_cast<float>(w), static_cast<float>(h)};
  // Source and target are the same rectangle, so the noise lands 1:1 on the left half and the
  // right half keeps the see-through clear colour.
  device.CopyTexture(*texture, half, half);
}

// Draws `quad` through the device inside `viewport` and `clip` (output pixels) where given, and reads the
// output back.
std::vector<uint8_t> DrawCut(engine::RenderDevice& device, const engine::Texture* texture,
                             const std::vector<engine::Vertex>& quad, const std::optional<SDL_Rect>& viewport,
                             const std::optional<SDL_Rect>& clip) {
  auto asRect = [](const SDL_Rect& r) {
    return engine::Rect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                        static_cast<float>(r.h)};
  };
  // Viewport first, then clip, the order in which the reference renderer is set up too.
  if (viewport) {
    const engine::Rect r = asRect(*viewport);
    device.SetViewport(&r);
  }
  if (clip) {
    const engine::Rect r = asRect(*clip);
    device.SetClip(&r);
  }
  device.DrawTriangles(texture, quad.data(), static_cast<int>(quad.size()));
  // Both limits are lifted before reading, so neither the read nor the caller's next draw is cut
  // by them.
  device.SetClip(nullptr);
  device.SetViewport(nullptr);
  std::vector<uint8_t> drawn;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(device.ReadPixels(drawn));
  return drawn;
}

TEST(FastFills, MatchSdlsOwnBlendWhereverTheyAreCut) {
  TestApp app;
  struct Case {
    const char* name;
    std::optional<SDL_Rect> viewport, clip;
    float x0, y0, x1, y1;
    uint8_t alpha;
  };
  // SDL adds the viewport's origin to vertex positions, so the third case's quad from 0 to 30
  // lands at x 4 to 34 and y 6 to 36. The cases with negative or large coordinates check that
  // filling stops at the 64 × 64 output.
  const Case cases[] = {
      {"translucent", {}, {}, 8, 8, 56, 40, 140},
      {"clipped", {}, SDL_Rect{20, 4, 30, 20}, 8, 8, 56, 40, 140},
      {"in a viewport, clipped", SDL_Rect{4, 6, 50, 50}, SDL_Rect{10, 10, 60, 20}, 0, 0, 30, 30, 77},
      {"opaque, reaching past the output at fractions", {}, {}, -10.3f, 30, 70.7f, 50, 255},
      {"translucent, reaching past the output", {}, {}, -10.3f, -2.5f, 30, 200.1f, 200},
  };
  const uint8_t r = 230, g = 77, b = 25;
  for (const Case& c : cases) {
    auto device = engine::CreateOffscreenDevice(64, 64);
    Scramble(*device, 7);
    // What SDL's own renderer makes of the same triangles over the same pixels.
    std::vector<uint8_t> expected;
    // The reference starts from the device's own pixels, so any difference found later comes from
    // the one draw under test.
    ASSERT_TRUE(device->ReadPixels(expected));
    // The surface wraps the vector's memory without copying it, so SDL draws straight into
    // `expected`. The vector must keep its storage until the renderer and the surface are gone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(expected.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_NE(sdl, nullptr);
    if (c.viewport) SDL_RenderSetViewport(sdl, &*c.viewport);
    if (c.clip) SDL_RenderSetClipRect(sdl, &*c.clip);
    // Geometry without a texture is blended by the renderer's draw mode; at SDL's default mode the
    // alpha would be written instead of blended.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    // The device takes colours as floats, SDL's vertices take the bytes themselves. Dividing by
    // 255 lets the device arrive at the same bytes, which an exact comparison needs.
    auto quad = Rectangle(c.x0, c.y0, c.x1, c.y1, {r / 255.0f, g / 255.0f, b / 255.0f, c.alpha / 255.0f});
    std::vector<SDL_Vertex> sdlQuad;
    for (const engine::Vertex& v : quad)
      sdlQuad.push_back({{v.position.x, v.position.y}, {r, g, b, c.alpha}, {0, 0}});
    SDL_RenderGeometry(sdl, nullptr, sdlQuad.data(), 6, nullptr, 0);
    // SDL may queue draws, so the flush makes sure the pixels are in `expected`. The renderer goes
    // before the surface it draws on.
    SDL_RenderFlush(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);

    // Compared byte for byte, alpha included, with no tolerance: the direct fill has to round as
    // SDL's blend does.
    EXPECT_EQ(DrawCut(*device, nullptr, quad, c.viewport, c.clip), expected) << c.name;
  }
}

// Pictures drawn 1:1 with a tint or a fade, the stretched copies of scaled ones, and faded pictures stretched
// at a size first seen (corners on pixels or between them) are blended by the device itself; what SDL's own
// renderer makes of the same draw over the same pixels is the reference. An
// opaque picture that is faded blends too (SDL would otherwise write its alpha over what lies under it).
TEST(FastOneToOne, MatchSdlsOwnBlendForEveryTintAndFade) {
  TestApp app;
  std::mt19937 random(13);
  std::vector<uint8_t> translucent(40 * 30 * 4), opaque(40 * 30 * 4);
  // `opaque` has the same colours as `translucent` with alpha raised to 255, so the two pictures
  // differ in nothing but alpha.
  for (size_t i = 0; i < translucent.size(); ++i) {
    translucent[i] = static_cast<uint8_t>(random());
    opaque[i] = i % 4 == 3 ? 255 : translucent[i];
  }
  // Covers the first 16 pixels, alternating between clear and solid: index 3 leaves 3 modulo 8 and
  // gets 0, index 7 leaves 7 and gets 255.
  for (size_t i = 3; i < 64; i += 4) translucent[i] = i % 8 == 3 ? 0 : 255;  // the extremes too
  // Noise framing a middle (`part` below) of one see-through colour, as a framed panel's middle is stretched
  // alone.
  std::vector<uint8_t> framed = translucent;
  // Columns 10 to 29 and rows 6 to 23 are exactly the texels `part` selects: 40 × 0.25 = 10 and 30
  // × 0.2 = 6, then 20 wide and 18 high. Changing one means changing the other.
  for (int y = 6; y < 24; ++y)
    for (int x = 10; x < 30; ++x) {
      const uint8_t middle[4] = {250, 240, 200, 210};
      std::copy(middle, middle + 4, framed.begin() + (y * 40 + x) * 4);
    }
  struct Case {
    const char* name;
    const std::vector<uint8_t>* picture;
    SDL_Color tint;
    float x0, y0;     // where the picture's top-left texel lands (whole pixels)
    engine::Rect uv;  // the part drawn, whole texels of the 40 × 30 picture
    std::optional<SDL_Rect> viewport, clip;
    float scale = 1;       // drawn size over the part's size in texels
    // 0 means not given, so a case that uses these needs a corner above 0; its `scale` then has no
    // effect.
    float x1 = 0, y1 = 0;  // where given, the bottom-right corner instead, between pixels like x0, y0
  };
  const engine::Rect all{0, 0, 1, 1}, part{0.25f, 0.2f, 0.5f, 0.6f};
  // Cases without a scale or a second corner are drawn 1:1, with whole-pixel corners. The alphas 1
  // and 254 sit next to the ends of the range, where a rounding error in a blend easily shows.
  const Case cases[] = {
      {"translucent, faded", &translucent, {255, 255, 255, 128}, 5, 9, all, {}, {}},
      {"translucent, nearly gone", &translucent, {255, 255, 255, 1}, 5, 9, all, {}, {}},
      {"translucent, nearly whole", &translucent, {255, 255, 255, 254}, 5, 9, all, {}, {}},
      {"translucent, tinted", &translucent, {230, 77, 25, 255}, 5, 9, all, {}, {}},
      {"translucent, tinted and faded", &translucent, {12, 200, 140, 77}, 5, 9, all, {}, {}},
      {"opaque, faded", &opaque, {255, 255, 255, 100}, 20, 3, all, {}, {}},
      {"opaque, tinted", &opaque, {90, 255, 200, 255}, 20, 3, all, {}, {}},
      {"opaque, tinted and faded", &opaque, {90, 255, 200, 30}, 20, 3, all, {}, {}},
      {"part of it, past the output's edge", &translucent, {255, 255, 255, 160}, -7, 50, part, {}, {}},
      {"in a viewport, clipped",
       &opaque,
       {200, 200, 255, 180},
       3,
       4,
       all,
       SDL_Rect{4, 6, 50, 50},
       SDL_Rect{10, 10, 25, 20}},
      {"translucent, stretched, tinted and faded",
       &translucent,
       {250, 180, 90, 140},
       2,
       3,
       all,
       {},
       {},
       1.5f},
      {"opaque, part of it, shrunk and faded", &opaque, {255, 255, 255, 90}, 30, 20, part, {}, {}, 0.7f},
      // Corners between pixels, as a popup growing while it fades in has them.
      {"between pixels, grown and faded",
       &translucent,
       {255, 255, 255, 120},
       3.3f,
       4.6f,
       all,
       {},
       {},
       1,
       55.8f,
       47.1f},
      {"between pixels, shrunk, tinted and faded",
       &translucent,
       {200, 90, 250, 200},
       10.5f,
       20.5f,
       all,
       {},
       {},
       1,
       31.49f,
       33.7f},
      {"between pixels, past the output's edge",
       &translucent,
       {255, 255, 255, 77},
       -9.25f,
       40.4f,
       part,
       {},
       {},
       1,
       30.6f,
       70.2f},
      {"one colour throughout, stretched and faded", &framed, {255, 255, 255, 150}, 4, 2, part, {}, {}, 2.5f},
      {"one colour throughout, between pixels, tinted",
       &framed,
       {100, 255, 180, 255},
       1.4f,
       3.7f,
       part,
       {},
       {},
       1,
       60.2f,
       58.9f},
      {"between pixels, in a viewport, clipped",
       &opaque,
       {120, 255, 255, 180},
       2.7f,
       1.2f,
       all,
       SDL_Rect{4, 6, 50, 50},
       SDL_Rect{10, 10, 25, 20},
       1,
       44.9f,
       39.6f},
  };
  for (const Case& c : cases) {
    // A device and texture per case, so no stretched copy kept from an earlier case can take part
    // and each scaled draw is at a size first seen.
    auto device = engine::CreateOffscreenDevice(64, 64);
    auto texture = device->CreateTexture(40, 30, c.picture->data());
    Scramble(*device, 7);
    // Rounded so that scaled cases still end on whole pixels: `part` at 0.7 is 20 × 0.7 = 14 wide,
    // and 18 × 0.7 = 12.6 becomes 13 high.
    const float w = std::round(40 * c.uv.width * c.scale), h = std::round(30 * c.uv.height * c.scale);
    const Color tint{c.tint.r / 255.0f, c.tint.g / 255.0f, c.tint.b / 255.0f, c.tint.a / 255.0f};
    auto quad = Rectangle(c.x0, c.y0, c.x1 > 0 ? c.x1 : c.x0 + w, c.y1 > 0 ? c.y1 : c.y0 + h, tint, c.uv);

    std::vector<uint8_t> expected;
    ASSERT_TRUE(device->ReadPixels(expected));
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(expected.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* reference =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 40, 30);
    ASSERT_NE(reference, nullptr);
    SDL_UpdateTexture(reference, nullptr, c.picture->data(), 40 * 4);
    SDL_SetTextureScaleMode(reference, SDL_ScaleModeLinear);  // as the device's
    // Only the opaque picture with a tint alpha of 255 is copied without blending. With a fade it
    // must blend, or SDL would write the faded alpha into the output.
    const bool blend = c.picture != &opaque || c.tint.a < 255;
    SDL_SetTextureBlendMode(reference, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (c.viewport) SDL_RenderSetViewport(sdl, &*c.viewport);
    if (c.clip) SDL_RenderSetClipRect(sdl, &*c.clip);
    std::vector<SDL_Vertex> sdlQuad;
    for (const engine::Vertex& v : quad)
      sdlQuad.push_back({{v.position.x, v.position.y}, c.tint, {v.uv.x, v.uv.y}});
    // Null indices make SDL take the six vertices in order as two triangles, the same two the
    // device receives.
    SDL_RenderGeometry(sdl, reference, sdlQuad.data(), 6, nullptr, 0);
    SDL_RenderFlush(sdl);
    // The texture belongs to the renderer and the renderer draws on the surface, so they are
    // released in that order.
    SDL_DestroyTexture(reference);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);

    // Exact equality also for stretched pictures, so the device's filtering has to match SDL's
    // linear sampling, not just its blend.
    EXPECT_EQ(DrawCut(*device, texture.get(), quad, c.viewport, c.clip), expected) << c.name;
  }
}

TEST(FastOneToOne, AFadedOpaquePictureShowsWhatLiesUnderItDrawnOneToOneOrScaled) {
  TestApp app;
  auto device = engine::CreateOffscreenDevice(64, 64);
  const std::vector<uint8_t> red = [] {
    std::vector<uint8_t> p;
    for (int i = 0; i < 16 * 16; ++i) p.insert(p.end(), {255, 0, 0, 255});
    return p;
  }();
  auto texture = device->CreateTexture(16, 16, red.data());
  // A precondition: if the texture were not known as opaque, the draws below would miss the case
  // this test is about.
  ASSERT_TRUE(texture->Opaque());
  // 16 draws the 16 × 16 picture 1:1, 40 stretches it 2.5 times.
  for (float size : {16.0f, 40.0f}) {
    auto quad = Rectangle(8, 8, 8 + size, 8 + size, {1, 1, 1, 0.5f});
    for (int frame = 0; frame < 3; ++frame) {  // the scaled one from SDL's stretch, then from its kept copy
      // Each frame starts from plain blue again; otherwise the second fade would blend over the
      // first and drift towards red.
      device->Clear(Color{0, 0, 1, 1});
      device->DrawTriangles(texture.get(), quad.data(), 6);
      std::vector<uint8_t> rgba;
      ASSERT_TRUE(device->ReadPixels(rgba));
      device->Present();
      const size_t at = (static_cast<size_t>(12) * 64 + 12) * 4;
      // 0.5 becomes alpha 128 of 255, so red is 128 and blue keeps the other 127. Alpha is 128 +
      // 127 = 255, where writing the fade straight through would leave 128.
      EXPECT_EQ((std::vector<int>{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]}),
                (std::vector<int>{128, 0, 127, 255}))
          << size << " pixels, frame " << frame << ": half red over blue, still opaque";
    }
  }
}

TEST(FastFills, BandsMeetingAtAFractionOfAPixelCoverEachPixelOnce) {
  TestApp app;
  const Color tint{0.9f, 0.3f, 0.1f, 0.5f};
  // Each call gets its own device and the same seeded background, so two results differ only
  // through the bands drawn. Row 20 is crossed by the shared edge at 20.7 and has to go to exactly
  // one of the two bands.
  auto draw = [&](std::initializer_list<std::pair<float, float>> bands) {
    auto device = engine::CreateOffscreenDevice(64, 64);
    Scramble(*device, 5);
    for (auto [top, bottom] : bands) {
      auto quad = Rectangle(3.3f, top, 40.6f, bottom, tint);
      device->DrawTriangles(nullptr, quad.data(), 6);
    }
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(device->ReadPixels(rgba));
    return rgba;
  };
  // Translucent, so a row left out or blended twice shows.
  EXPECT_EQ(draw({{10.3f, 20.7f}, {20.7f, 35.2f}}), draw({{10.3f, 35.2f}}));
  // Guards the comparison above, which would also hold if the device drew nothing at all.
  EXPECT_NE(draw({{10.3f, 35.2f}}), draw({}));
}

TEST(ScaledPictures, DrawTheSamePixelsOnceTheirStretchedCopyIsKept) {
  TestApp app;
  auto device = engine::CreateOffscreenDevice(64, 64);
  std::mt19937 random(3);
  std::vector<uint8_t> picture(20 * 12 * 4);
  for (uint8_t& byte : picture) byte = static_cast<uint8_t>(random());
  auto texture = device->CreateTexture(20, 12, picture.data());
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    engine::Rect uv;
    Color tint;
    std::optional<engine::Rect> clip;
  };
  const Case cases[] = {
      {"stretched, tinted and faded", 5, 7, 52, 33, {0, 0, 1, 1}, {1, 0.6f, 0.8f, 0.7f}, {}},
      {"shrunk, part of the picture", 30, 40, 41, 47, {0.25f, 0.5f, 0.5f, 0.5f}, Color::White(), {}},
      {"cut by a clip", 5, 7, 52, 33, {0, 0, 1, 1}, Color::White(), engine::Rect{10, 10, 20, 20}},
  };
  for (const Case& c : cases) {
    auto quad = Rectangle(c.x0, c.y0, c.x1, c.y1, c.tint, c.uv);
    std::vector<uint8_t> first;
    // The first frame is the reference and the next three must repeat it. Several rounds are
    // needed because a stretched copy can only be used after the size has been seen.
    for (int frame = 0; frame < 4; ++frame) {
      // The same seed restores the same pixels underneath; without it the translucent case would
      // blend over its own last result.
      Scramble(*device, 11);
      if (c.clip) device->SetClip(&*c.clip);
      device->DrawTriangles(texture.get(), quad.data(), 6);
      device->SetClip(nullptr);
      std::vector<uint8_t> drawn;
      ASSERT_TRUE(device->ReadPixels(drawn));
      // Ends the device's frame, so that the next round counts as a new frame with the size
      // unchanged.
      device->Present();
      if (frame == 0)
        first = drawn;
      else
        EXPECT_EQ(drawn, first) << c.name << ", frame " << frame;
    }
  }
  // A picture made after another is freed may get its address; it is drawn with its own pixels, not with
  // the stretched copy kept for the freed one.
  auto quad = Rectangle(5, 7, 52, 33, Color::White(), {0, 0, 1, 1});
  // Draws the old texture at one size over two frames, giving the device reason to keep a
  // stretched copy that could later be mixed up.
  for (int frame = 0; frame < 2; ++frame) {
    device->DrawTriangles(texture.get(), quad.data(), 6);
    device->Present();
  }
  // Freed before the replacement is created, in this order, so that the allocator may give the new
  // texture the same address. Its size and its quad are the same as well.
  texture.reset();
  // All bytes are 255, so this picture is opaque white, and both red and blue must read 255 at a
  // pixel inside the quad.
  const std::vector<uint8_t> green(20 * 12 * 4, 255);
  auto replacement = device->CreateTexture(20, 12, green.data());
  device->Clear(Color::Black());
  device->DrawTriangles(replacement.get(), quad.data(), 6);
  std::vector<uint8_t> drawn;
  ASSERT_TRUE(device->ReadPixels(drawn));
  EXPECT_EQ(At(drawn, 64, 20, 20).r, 255);
  EXPECT_EQ(At(drawn, 64, 20, 20).b, 255);
}

TEST(FastQuads, ATranslucentBackgroundStillShowsTheClearColourAndAnOpaqueOneHidesIt) {
  TestApp app;
  // Frames of a headless app are otherwise not drawn, and the pixels read back would show neither
  // the clear colour nor the picture.
  app.DrawEveryFrame();
  auto& camera = app.World().Create("Main Camera").Add<engine::Camera>();
  camera.Object().Tag("MainCamera");
  // Red for the clear colour and blue for the picture, so a single pixel tells which of the two is
  // visible.
  camera.backgroundColor = Color::Hex(0xFF0000);
  for (uint8_t alpha : {uint8_t{0}, uint8_t{255}}) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {0, 0, 255, alpha});
    camera.backgroundSprite = engine::Sprite::FromPixels("Sky", 2, 2, pixels);
    app.Frame();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(app.App().Device().ReadPixels(rgba));
    // (270, 480) is the centre of the 540 × 960 output. With alpha 0 it must be red, which fails
    // if the clear is skipped for a picture that does not hide it.
    Rgb centre = At(rgba, 540, 270, 480);
    if (alpha == 0)
      EXPECT_EQ(centre.r, 255) << "a see-through picture lets the clear colour show";
    else
      EXPECT_EQ(centre.b, 255) << "an opaque picture covers the view";
  }
}

// A device that draws nothing and counts what it is asked to do.
class CountingDevice final : public engine::RenderDevice {
 public:
  // The size the app's own output has, so the canvas is laid out and the text baked at the same
  // scale as in a real frame.
  int Width() const override { return 540; }
  int Height() const override { return 960; }
  void Clear(Color) override {}
  // Triangles and copies go into the same counter, so a test sees the total whichever way a
  // picture is drawn.
  void DrawTriangles(const engine::Texture*, const engine::Vertex*, int) override { ++draws; }
  void CopyTexture(const engine::Texture&, const engine::Rect&, const engine::Rect&) override { ++draws; }
  void SetClip(const engine::Rect*) override {}
  void SetViewport(const engine::Rect*) override {}
  std::unique_ptr<engine::Texture> CreateTexture(int w, int h, const uint8_t*) override {
    // Callers need a texture object with the right size, but its pixels do not matter here and are
    // ignored.
    struct Blank final : engine::Texture {
      Blank(int w, int h) : Texture(w, h) {}
    };
    ++textures;
    return std::make_unique<Blank>(w, h);
  }
  bool ReadPixels(std::vector<uint8_t>&) override { return false; }
  void Present() override {}
  int draws = 0, textures = 0;
};

class BakedText : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& root = app.World().Create("Canvas");
    root.Add<engine::Canvas>();
    auto& o = app.World().Create("Label", &root);
    auto& rt = o.Add<engine::RectTransform>();
    rt.sizeDelta = {1000, 400};
    text = &o.Add<engine::Text>();
    // Two upright strokes: a row across them meets glyph, outline and gap, and their bottom ends
    // leave room for the shadow to show.
    text->text = "II";
    text->fontSize = 300;
    text->bold = true;
    text->alignment = engine::TextAnchor::MiddleCenter;
    // Glyphs, outline and shadow each use one pure channel, so a pixel's colour tells which layer
    // it comes from.
    text->color = Color::Hex(0xFF0000);
    text->outlineWidth = 12;
    text->outlineColor = Color::Hex(0x0000FF);
    // y points up in canvas units, so -60 puts the shadow below the glyphs: 30 device pixels at
    // this canvas's half scale.
    text->shadowOffset = {0, -60};
    text->shadowColor = Color::Hex(0x00FF00);
    // One frame runs before a test touches the label, so DrawAll finds the world's objects set up
    // and laid out.
    app.Frame();
  }
  // The app owns the world the label lives in, so `text` is valid only as long as `app` is.
  TestApp app;
  engine::Text* text = nullptr;
};

TEST_F(BakedText, DrawsOnceAndRebakesOnlyWhenItsLookChanges) {
  CountingDevice device;
  engine::Canvas::DrawAll(device);
  EXPECT_EQ(device.draws, 1) << "shadow, outline and glyphs in one draw";
  EXPECT_EQ(device.textures, 1);

  // Alpha and tint can be applied to the baked picture as it is drawn, so neither may cost a new
  // texture.
  text->color.a = 0.4f;  // a fade
  text->Tint(Color{0.5f, 0.5f, 0.5f, 1});
  engine::Canvas::DrawAll(device);
  EXPECT_EQ(device.textures, 1) << "fading and tinting reuse the baked picture";

  // The outline's colour is part of the baked pixels and cannot be changed by a tint, so a second
  // texture is due.
  text->outlineColor = Color::Hex(0x00FFFF);
  engine::Canvas::DrawAll(device);
  EXPECT_EQ(device.textures, 2) << "a new outline colour bakes again";
}

// Keeps the pixels of every texture made, so that a baked label can be looked at.
class KeepingDevice final : public engine::RenderDevice {
 public:
  int Width() const override { return 540; }
  int Height() const override { return 960; }
  void Clear(Color) override {}
  void DrawTriangles(const engine::Texture*, const engine::Vertex*, int) override {}
  void CopyTexture(const engine::Texture&, const engine::Rect&, const engine::Rect&) override {}
  void SetClip(const engine::Rect*) override {}
  void SetViewport(const engine::Rect*) override {}
  std::unique_ptr<engine::Texture> CreateTexture(int w, int h, const uint8_t* rgba) override {
    struct Blank final : engine::Texture {
      Blank(int w, int h) : Texture(w, h) {}
    };
    // A new texture replaces what was kept, so InkBounds describes the last one made. The pixels
    // are copied because the caller's buffer need not outlive this call.
    width = w, height = h;
    pixels.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
    return std::make_unique<Blank>(w, h);
  }
  bool ReadPixels(std::vector<uint8_t>&) override { return false; }
  void Present() override {}
  // The columns and rows that hold a pixel that is not clear: {left, top, right, bottom}, inclusive.
  std::vector<int> InkBounds() const {
    // The bounds start inside out: left at the width, right at -1. The first inked pixel sets all
    // four, and with no ink right stays below left, which a caller can test for.
    std::vector<int> b{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] != 0)
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

TEST_F(BakedText, TheOutlineReachesItsWholeWidthAndTheShadowItsWholeOffset) {
  KeepingDevice device;
  engine::Canvas::DrawAll(device);
  // Measured before the look is changed, because the next bake overwrites the kept pixels.
  const std::vector<int> baked = device.InkBounds();
  // No outline width and a fully clear shadow leave the bare glyphs, baked as a new texture that
  // serves as the yardstick.
  text->outlineWidth = 0;
  text->shadowColor.a = 0;
  engine::Canvas::DrawAll(device);
  const std::vector<int> glyphs = device.InkBounds();
  ASSERT_GE(glyphs[2], glyphs[0]) << "the plain label has ink";
  // At this canvas scale the outline is 6 device pixels wide and the shadow lies 30 below.
  EXPECT_EQ(baked[2] - baked[0], glyphs[2] - glyphs[0] + 2 * 6);
  // The outline adds 6 at the top. At the bottom the shadow's 30 reaches further than the
  // outline's 6, so 6 + 30 = 36 is added in all; sideways the shadow has no offset and only the
  // outline counts, once on each side.
  EXPECT_EQ(baked[3] - baked[1], glyphs[3] - glyphs[1] + 6 + 30);
}

TEST_F(BakedText, LaysTheGlyphsOverTheOutlineOverTheShadow) {
  app.DrawEveryFrame().Frame();
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(app.App().Device().ReadPixels(rgba));
  // Along the middle row the strokes of "II" show red, edged in blue; the shadow, 30 device pixels lower at
  // this canvas scale, shows green below the strokes' bottom ends.
  int red = 0, blue = 0;
  for (int x = 0; x < 540; ++x) {
    Rgb p = At(rgba, 540, x, 480);
    // Each comparison adds 0 or 1. The limits accept nearly pure colours only, so smoothed pixels
    // between two layers count for neither.
    red += p.r > 200 && p.g < 60 && p.b < 60;
    blue += p.b > 200 && p.r < 60 && p.g < 60;
  }
  EXPECT_GT(red, 20);
  // The limit is low because the outline is just 6 pixels wide on either side of a stroke, and
  // smoothing takes some of that.
  EXPECT_GT(blue, 4);
  int green = 0;
  // Searches from the middle row down, since the shadow is hidden behind the strokes and shows
  // only past their lower ends.
  for (int y = 480; y < 700; ++y)
    for (int x = 0; x < 540; ++x) {
      Rgb p = At(rgba, 540, x, y);
      green += p.g > 200 && p.r < 60 && p.b < 60;
    }
  EXPECT_GT(green, 50);
}

TEST(UnseenFrames, DrawNothingButReportWhatDrawingFindsAtThatFrame) {
  // The error below is expected, so it is kept off the terminal; it must still reach the log that
  // Contains searches.
  engine::Log::EchoToStderr(false);
  TestApp app;
  auto& shape = app.World().Create("Knot").Add<engine::ShapeRenderer>();
  app.World().Create("Main Camera").Add<engine::Camera>();
  // The edge from (0, 0) to (1, 1) crosses the one from (1, 0) to (0, 1) at (0.5, 0.5), so no
  // simple polygon can be filled.
  shape.points = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};  // crosses itself
  app.Frame();
  engine::Log::EchoToStderr(true);
  EXPECT_TRUE(engine::Log::Contains(
      "Knot: ShapeRenderer points do not outline a polygon (4 points, crossing or flat); nothing drawn"));

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(app.App().Device().ReadPixels(rgba));
  // Blue is what the camera's sky would put here, so 0 shows that not even the clear took place.
  // The drawn frame further down proves that the same pixel does turn blue.
  EXPECT_EQ(At(rgba, 540, 270, 480).b, 0) << "the frame was not drawn";
  app.DrawEveryFrame().Frame();
  ASSERT_TRUE(app.App().Device().ReadPixels(rgba));
  EXPECT_GT(At(rgba, 540, 270, 480).b, 200) << "drawn, it shows the camera's sky";
}

}  // namespace

namespace {

TEST(Rasterising, WhileSpreadAFrameMakesItsShareAndTheRestFollowInTheNextFrames) {
  TestApp app;
  engine::RenderDevice& device = app.App().Device();  // 540 × 960: a share is about 155,000 pixels
  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  // Each picture has 300 × 300 = 90,000 pixels. One fits the share, two make 180,000 and exceed
  // it, so a frame makes one and puts off the next.
  for (const char* name : {"P0", "P1", "P2", "P3"})
    pictures.push_back(engine::Sprite::FromPixels(name, 300, 300, std::vector<uint8_t>(300 * 300 * 4, 255)));
  engine::Rasterising::Spread(true);
  engine::Rasterising::BeginFrame();
  EXPECT_NE(pictures[0]->TextureFor(device, 300, 300), nullptr) << "the first is made whatever its size";
  // A null texture here means not yet, not an error; the same request succeeds once a frame has
  // share to spare.
  EXPECT_EQ(pictures[1]->TextureFor(device, 300, 300), nullptr) << "past the share: left for later";
  engine::Rasterising::BeginFrame();
  // Asked after BeginFrame, Behind tells whether the frame just ended left a picture for later,
  // here the second one.
  EXPECT_TRUE(engine::Rasterising::Behind());
  EXPECT_NE(pictures[1]->TextureFor(device, 300, 300), nullptr);
  EXPECT_EQ(pictures[2]->TextureFor(device, 300, 300), nullptr);

  engine::Rasterising::Spread(false);
  engine::Rasterising::BeginFrame();
  // Together these two are past the share, so both being made in one frame shows that the limit is
  // off.
  EXPECT_NE(pictures[2]->TextureFor(device, 300, 300), nullptr);
  EXPECT_NE(pictures[3]->TextureFor(device, 300, 300), nullptr) << "not spread, everything is made at once";
  engine::Rasterising::BeginFrame();
  // The frame before left nothing over, so the answer is back to false.
  EXPECT_FALSE(engine::Rasterising::Behind());
}

TEST(Rasterising, APictureWhoseSizeKeepsChangingIsRasterisedAgainOnlyOnceItHolds) {
  TestApp app;
  engine::RenderDevice& device = app.App().Device();
  auto apple = engine::Resources::Load<engine::Sprite>("Sprites/apple");
  ASSERT_NE(apple, nullptr);
  engine::Rasterising::BeginFrame();
  const engine::Texture* first = apple->TextureFor(device, 100, 100);
  ASSERT_NE(first, nullptr);
  // Comparing addresses shows whether a new texture was made; the picture's pixels would not tell.
  const engine::Texture* growing = first;
  for (int frame = 0; frame < 3; ++frame) {  // a scale animation: bigger each frame
    engine::Rasterising::BeginFrame();
    // Asks for 110, 120 and 130 in turn. Each size is new, so rasterising every request would make
    // a texture that the next frame no longer wants.
    growing = apple->TextureFor(device, 110.0f + 10 * frame, 110.0f + 10 * frame);
    EXPECT_EQ(growing, first) << "frame " << frame << ": drawn from the texture already made";
  }
  // No size is requested in these frames, so 130 remains the last one seen and counts as holding.
  for (int frame = 0; frame < 3; ++frame) engine::Rasterising::BeginFrame();  // it holds at 130
  const engine::Texture* settled = apple->TextureFor(device, 130, 130);
  EXPECT_NE(settled, first);
  // At least 130 rather than exactly, because a picture may be made at a size step somewhat above
  // the one requested.
  EXPECT_GE(settled->Height(), 130);
}

}  // namespace

namespace {

// What `texture` shows drawn 1:1 at the top-left of a cleared output.
std::vector<uint8_t> Shown(engine::RenderDevice& device, const engine::Texture& texture) {
  device.Clear({0, 0, 0, 1});
  const float w = static_cast<float>(texture.Width()), h = static_cast<float>(texture.Height());
  // The corners go bottom-left, bottom-right, top-right, top-left with y pointing down, so the
  // quad is upright and each texel covers one pixel.
  const engine::Vec2 corners[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  engine::DrawQuad(device, &texture, corners, {1, 1, 1, 1});
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(device.ReadPixels(rgba));
  return rgba;
}

TEST(Rasterising, APicturePreparedAheadIsDrawnAsOneMadeWhereItIsDrawn) {
  TestApp app;
  engine::RenderDevice& device = app.App().Device();
  std::string error;
  // Two sprites of the same picture: one is prepared ahead and the other never is, which makes the
  // second the reference.
  auto prepared = engine::Sprite::LoadAsset("Sprites/apple", error);
  auto direct = engine::Sprite::LoadAsset("Sprites/apple", error);
  ASSERT_TRUE(prepared && direct) << error;
  engine::Rasterising::BeginFrame();
  engine::Rasterising::Drawing(true);  // as a frame that will be shown
  prepared->Prepare(120, 120);
  // Prepared in one frame and drawn in the next, as a caller that knows early what it will need
  // would do.
  engine::Rasterising::BeginFrame();
  const engine::Texture* a = prepared->TextureFor(device, 120, 120);
  const engine::Texture* b = direct->TextureFor(device, 120, 120);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Width(), b->Width());
  EXPECT_EQ(a->Height(), b->Height());
  EXPECT_EQ(Shown(device, *a), Shown(device, *b));
  // The same address again: the request finds the finished texture instead of making another.
  EXPECT_EQ(prepared->TextureFor(device, 120, 120), a) << "made once";
}

// A raster prepared ahead reaches the device in a frame that draws, once its lead has passed and its worker
// is done, never earlier: a frame that would have left it for later still does. Its first draw then shows
// what one made where it is drawn shows.
TEST(Rasterising, APicturePreparedAheadIsHandedToTheDeviceOnlyOnceItsLeadHasPassed) {
  if (!engine::Rasterising::Threaded()) GTEST_SKIP() << "no worker threads on this platform";
  TestApp app;
  engine::RenderDevice& device = app.App().Device();
  std::string error;
  auto prepared = engine::Sprite::LoadAsset("Sprites/apple", error);
  auto direct = engine::Sprite::LoadAsset("Sprites/apple", error);
  ASSERT_TRUE(prepared && direct) << error;
  engine::Rasterising::BeginFrame();
  engine::Rasterising::Drawing(true);
  // 108 × 108 is 11,664 pixels, a part of one block of 129,600 that counts as a whole one, which
  // gives 2 + 1 = 3 frames.
  prepared->Prepare(100, 100);  // 108 × 108: a lead of 3 frames
  for (int frame = 0; frame < 2; ++frame) {
    engine::Rasterising::BeginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker may well be done: no matter
    // Called while the lead still runs: it must leave the raster pending even if the worker has
    // finished, so that the frame in which it appears does not depend on the worker's speed.
    engine::Rasterising::HandOver(device);
    EXPECT_EQ(prepared->PendingRasters(), 1u) << "frame " << frame << ": within its lead";
  }
  // The third frame ends the lead. From here on only the worker can hold the raster back, so the
  // loop polls without opening further frames.
  engine::Rasterising::BeginFrame();
  // Up to 500 rounds of 10 ms, about 5 s, for a slow machine; the check after the loop fails if
  // the raster is still pending.
  for (int wait = 0; wait < 500 && prepared->PendingRasters() > 0; ++wait) {
    engine::Rasterising::HandOver(device);
    if (prepared->PendingRasters() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(prepared->PendingRasters(), 0u) << "handed over once done";
  const engine::Texture* a = prepared->TextureFor(device, 100, 100);
  const engine::Texture* b = direct->TextureFor(device, 100, 100);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Shown(device, *a), Shown(device, *b));
}

// Threads of this process.
size_t Threads() {
  size_t n = 0;
  // Linux lists one entry in this folder for each thread of the process, the main one included.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(Rasterising, ThePictureWorkersBelongToTheirWorldAndEndWithIt) {
  if (!engine::Rasterising::Threaded()) GTEST_SKIP() << "no worker threads on this platform";
  // Counted before the app exists, so threads the test process already has are not taken for
  // workers.
  const size_t before = Threads();
  {
    TestApp app;
    std::string error;
    // Declared after the app and therefore destroyed before it, so the sprite is gone when the
    // World ends.
    auto sprite = engine::Sprite::LoadAsset("Sprites/apple", error);
    ASSERT_NE(sprite, nullptr) << error;
    engine::Rasterising::BeginFrame();
    engine::Rasterising::Drawing(true);
    sprite->Prepare(100, 100);
    EXPECT_GT(Threads(), before) << "a new World starts workers of its own";
    for (int wait = 0; wait < 500 && sprite->PendingRasters() > 0; ++wait) {
      // Each round opens a new frame, so the lead passes while the worker gets time to finish.
      engine::Rasterising::BeginFrame();
      engine::Rasterising::HandOver(app.App().Device());
      if (sprite->PendingRasters() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Holds only if the workers have really ended by the time the app's destructor returns; one
  // merely told to stop could still be listed.
  EXPECT_EQ(Threads(), before) << "the World's end joined them";
}

TEST(Rasterising, APreparedPictureThatCannotBeRasterisedIsReportedWhereItIsDrawn) {
  TestApp app;
  engine::Rasterising::CheckAtLoad(false);  // as in a window, where every frame draws
  engine::Resources::AddText("Tests/unclosed.svg", "<svg width=\"10\" height=\"10\"");  // no closing '>'
  std::string error;
  auto broken = engine::Sprite::LoadAsset("Tests/unclosed", error);
  // Loading succeeds although the text is cut short, since with the check at load turned off the
  // fault is first met when the picture is rasterised.
  ASSERT_NE(broken, nullptr) << error;
  engine::Log::EchoToStderr(false);
  engine::Rasterising::BeginFrame();
  engine::Rasterising::Drawing(true);
  broken->Prepare(40, 40);
  // Five frames outlast the lead, which is 2 + 1 = 3 for a picture this small, so the failed
  // raster is due and must still stay silent.
  for (int frame = 0; frame < 5; ++frame) engine::Rasterising::BeginFrame();
  EXPECT_FALSE(engine::Log::Contains("Tests/unclosed: cannot rasterise the picture")) << "not drawn yet";
  // The draw request is what brings the failure to light: it returns null and logs the message
  // checked below.
  EXPECT_EQ(broken->TextureFor(app.App().Device(), 40, 40), nullptr);
  engine::Log::EchoToStderr(true);
  EXPECT_TRUE(engine::Log::Contains("Tests/unclosed: cannot rasterise the picture"));
}

TEST(Rasterising, WhileSpreadAVectorPictureIsMadeOnAWorkerAndDrawnAFixedNumberOfFramesLater) {
  if (!engine::Rasterising::Threaded()) GTEST_SKIP() << "no worker threads on this platform";
  TestApp app;
  engine::RenderDevice& device = app.App().Device();  // 540 × 960
  std::string error;
  auto small = engine::Sprite::LoadAsset("Sprites/apple", error);
  auto large = engine::Sprite::LoadAsset("Sprites/sky", error);
  ASSERT_TRUE(small && large) << error;
  engine::Rasterising::Spread(true);
  // Frames in which each is still left for later: 2, and one more per 129,600 pixels it has (the small one
  // is made at its size step, 108 × 108; the full-screen one at exactly 540 × 960).
  const struct {
    const engine::Sprite* sprite;
    float width, height;
    // The small picture needs 2 + 1 = 3 frames. The large one has 518,400 pixels, exactly 4 ×
    // 129,600, and needs 2 + 4 = 6.
    int framesLeft;
  } cases[] = {{small.get(), 100, 100, 3}, {large.get(), 540, 960, 6}};
  std::vector<int> left(2, 0);
  for (int frame = 0; frame < 10; ++frame) {
    engine::Rasterising::BeginFrame();
    // Both pictures are requested in every frame, as a scene that shows them would, and each null
    // answer counts as one frame left for later.
    for (size_t i = 0; i < 2; ++i)
      if (!cases[i].sprite->TextureFor(device, cases[i].width, cases[i].height)) ++left[i];
    if (frame < 5) {
      // Frame 0 has no earlier frame to be behind from. The frames before 1 to 4 each left at
      // least the large picture over.
      EXPECT_TRUE(frame == 0 || engine::Rasterising::Behind()) << "frame " << frame;
    }
  }
  engine::Rasterising::BeginFrame();
  EXPECT_FALSE(engine::Rasterising::Behind());
  engine::Rasterising::Spread(false);
  // An exact count, not an upper limit: a worker that finishes early must not make the picture
  // appear sooner.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(left[i], cases[i].framesLeft) << "case " << i;
}

TEST(Rasterising, AFullScreenPictureOnALargerOutputIsGivenMoreFramesByItsOwnPixels) {
  if (!engine::Rasterising::Threaded()) GTEST_SKIP() << "no worker threads on this platform";
  TestApp app("", 1080, 1920);
  std::string error;
  auto sky = engine::Sprite::LoadAsset("Sprites/sky", error);
  ASSERT_NE(sky, nullptr) << error;
  engine::Rasterising::Spread(true);
  int left = 0;
  const engine::Texture* texture = nullptr;
  // Stops at the first texture. The limit of 30 is well above the 18 expected, so a picture that
  // never comes fails the count instead of hanging the test.
  for (int frame = 0; frame < 30 && !texture; ++frame) {
    engine::Rasterising::BeginFrame();
    if (!(texture = sky->TextureFor(app.App().Device(), 1080, 1920))) ++left;
  }
  engine::Rasterising::Spread(false);
  EXPECT_EQ(left, 2 + 16) << "1080 × 1920 is 16 times 129,600 pixels";
}

TEST(Rasterising, APictureCoveringAboutTheWholeOutputIsMadeAtExactlyItsDrawnSize) {
  TestApp app;
  engine::RenderDevice& device = app.App().Device();  // 540 × 960
  // The share of the output drawn over decides: a backdrop or a cover is made 1:1, the rest at a size step
  // (the step up from a height of 711 is 725).
  const struct {
    float width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {{540, 960, 540, 960}, {520, 924.4f, 520, 924}, {400, 711.1f, 408, 725}};
  for (const auto& c : cases) {
    std::string error;
    // Loaded anew for each case, so that a texture made for another size is not there to be drawn
    // from instead.
    auto cover = engine::Sprite::LoadAsset("Sprites/loading_bg", error);  // 1080 × 1920, as the view
    ASSERT_NE(cover, nullptr) << error;
    engine::Rasterising::BeginFrame();
    const engine::Texture* texture = cover->TextureFor(device, c.width, c.height);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), c.expectedWidth) << c.width << " × " << c.height;
    EXPECT_EQ(texture->Height(), c.expectedHeight) << c.width << " × " << c.height;
  }
}

}  // namespace

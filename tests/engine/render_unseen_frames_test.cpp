// Headless frames nobody looks at are not drawn, so what only drawing would find wrong is reported as it
// loads: once, at once, and not again when a frame is drawn later.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "support/test_app.h"

namespace {

long Count(const std::string& text) {
  const auto& lines = engine::Log::Lines();
  return std::count_if(lines.begin(), lines.end(), [&](const engine::LogLine& l) { return l.text == text; });
}

TEST(UnseenFrames, ProblemsOnlyDrawingWouldFindAreReportedOnceAsTheyLoad) {
  testing_support::TestApp app;
  engine::Log::EchoToStderr(false);
  engine::Resources::AddText("Tests/unclosed.svg", "<svg width=\"10\" height=\"10\"");  // no closing '>'
  engine::World& world = app.World();
  world.Create("camera").Add<engine::Camera>();
  auto& picture = world.Create("picture").Add<engine::SpriteRenderer>();
  picture.sprite = engine::Resources::Load<engine::Sprite>("Tests/unclosed");
  ASSERT_NE(picture.sprite, nullptr);
  const std::string badPicture = "Tests/unclosed: cannot rasterise the picture";
  EXPECT_EQ(Count(badPicture), 1) << "reported as it loads, before any frame";

  auto& shape = world.Create("bowtie").Add<engine::ShapeRenderer>();
  shape.points = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};  // crosses itself
  app.Frames(5);
  const std::string badShape =
      "bowtie: ShapeRenderer points do not outline a polygon (4 points, crossing or flat); nothing drawn";
  EXPECT_EQ(Count(badShape), 1) << "reported as it starts, though no frame was drawn";

  app.DrawEveryFrame().Frames(2);
  engine::Log::EchoToStderr(true);
  EXPECT_EQ(Count(badPicture), 1) << "not again where it is drawn";
  EXPECT_EQ(Count(badShape), 1);
}

}  // namespace

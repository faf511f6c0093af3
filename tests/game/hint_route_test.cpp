// The hint routes as the game reads them: the shipped file is read in full, a broken one is refused with the
// JSON path of what is wrong (and then offers nothing, said once), and a route's frames become the physics
// steps the frame loop really takes. The failures that make a hint due are counted per stage.
#include "game/hint_route.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "support/test_app.h"

namespace {

using nlohmann::json;
using velmora::HintOffer;
using velmora::HintRoute;
using velmora::HintRoutes;

json Good() {
  return json::parse(R"({"routes": [{"stage": "Stages/Stage01",
      "pulls": [{"press": 40, "release": 98, "drag": [-300, 250]}, {"press": 200, "release": 258, "drag": [0, 400]}],
      "landings": [[1.5, -2], [9, -1]]}]})");
}

TEST(HintRoutes, ReadsARouteAndRefusesEachBrokenPartByItsPath) {
  std::map<std::string, HintRoute> routes;
  std::string error;
  ASSERT_TRUE(HintRoutes::Parse(Good(), routes, error)) << error;
  ASSERT_EQ(routes.count("Stages/Stage01"), 1u);
  const HintRoute& r = routes["Stages/Stage01"];
  ASSERT_EQ(r.pulls.size(), 2u);
  EXPECT_EQ(r.pulls[1].press, 200);
  EXPECT_EQ(r.pulls[1].release, 258);
  EXPECT_FLOAT_EQ(r.pulls[0].drag.x, -300);
  EXPECT_FLOAT_EQ(r.landings[1].x, 9);

  const struct {
    const char* pointer;  // the member replaced
    json value;
    const char* path;  // what the error must name
  } broken[] = {
      {"/routes", json::object(), "/routes"},
      {"/routes/0/stage", 7, "/routes/0/stage"},
      {"/routes/0/pulls", json::array(), "/routes/0/pulls"},
      {"/routes/0/pulls/1/drag", json::array({1}), "/routes/0/pulls/1"},
      {"/routes/0/pulls/1/press", 90, "/routes/0/pulls/1"},    // before the last release
      {"/routes/0/pulls/0/release", 45, "/routes/0/pulls/0"},  // no time to draw the pull
      {"/routes/0/pulls/0/drag", json::array({0, -400}), "/routes/0/pulls/0/drag"},  // launches nothing
      {"/routes/0/landings", json::array({json::array({1, 2})}), "/routes/0/landings"},
      {"/routes/0/landings/1", "far", "/routes/0/landings/1"},
  };
  for (const auto& b : broken) {
    json file = Good();
    file[json::json_pointer(b.pointer)] = b.value;
    std::map<std::string, HintRoute> kept = {{"Stages/Old", HintRoute{}}};
    std::string why;
    EXPECT_FALSE(HintRoutes::Parse(file, kept, why)) << b.pointer;
    EXPECT_NE(why.find(b.path), std::string::npos) << b.pointer << ": " << why;
    EXPECT_EQ(kept.count("Stages/Old"), 1u) << b.pointer << ": a refused file changes nothing";
  }
}

TEST(HintRoutes, ABrokenFileIsNamedOnceAndOffersNoHint) {
  testing_support::TestApp app;
  engine::Resources::AddText("Hints/Routes.json",
                             R"({"routes": [{"stage": "Stages/Stage01", "pulls": []}]})");
  EXPECT_EQ(HintRoutes::Of("Stages/Stage01"), nullptr);
  EXPECT_EQ(HintRoutes::Of("Stages/Stage02"), nullptr);
  int named = 0;
  for (const auto& line : engine::Log::Lines())
    named += line.text.find("Hints/Routes.json") != std::string::npos;
  EXPECT_EQ(named, 1);
}

TEST(HintRoutes, TheShippedFileHasARouteForEveryStage) {
  testing_support::TestApp app;
  json config;
  std::string error;
  ASSERT_TRUE(engine::Resources::ReadJson("Config/SettingConfig", ".json", config, error)) << error;
  for (const json& stage : config["_stageDatas"]) {
    const HintRoute* route = HintRoutes::Of(stage.get<std::string>());
    ASSERT_NE(route, nullptr) << stage;
    EXPECT_FALSE(route->pulls.empty()) << stage;
  }
}

// Counts the physics steps of the frame loop from its first frame.
struct StepCounter : engine::Component {
  int steps = 0;
  void OnFixedStep() override { ++steps; }
};

TEST(HintRoutes, AFramesStepsAreTheOnesTheFrameLoopTakes) {
  testing_support::TestApp app;
  auto& counter = app.World().Create("Counter").Add<StepCounter>();
  int frames = 0;
  for (int until : {1, 2, 3, 7, 40, 98, 601}) {
    app.Frames(until - frames);
    frames = until;
    EXPECT_EQ(counter.steps, HintRoute::StepsBefore(frames)) << "after " << frames << " frames";
  }
}

TEST(HintOffer, IsDueFromTheSecondFailureOfAStageUntilItIsCleared) {
  testing_support::TestApp app;
  HintOffer::Failed(3);
  EXPECT_FALSE(HintOffer::Due(3));
  HintOffer::Failed(4);
  EXPECT_FALSE(HintOffer::Due(3)) << "failures count per stage";
  HintOffer::Failed(3);
  EXPECT_TRUE(HintOffer::Due(3));
  HintOffer::Failed(3);
  EXPECT_TRUE(HintOffer::Due(3));
  HintOffer::Cleared(3);
  EXPECT_FALSE(HintOffer::Due(3));
  HintOffer::Failed(3);
  EXPECT_FALSE(HintOffer::Due(3)) << "a clear starts the count again";
}

}  // namespace

// The desktop analytics clients: one JSON line per call in the data folder, and an app-event start that
// answers on the next frame, so that the wrappers' waiting is exercised in every desktop run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/app_event_analytics_manager.h"
#include "analytics/progression_analytics_manager.h"
#include "engine/core/environment.h"
#include "engine/device/analytics_clients.h"
#include "engine/device/device_callbacks.h"
#include "support/test_app.h"

namespace {

using namespace velmora;
using Json = nlohmann::json;
using testing_support::TestApp;

// Reads a client's output file back as JSON, one value per line in file order. A file that does
// not exist gives an empty list, so a missing output appears as a failed comparison in the caller.
std::vector<Json> ReadLines(const std::string& file) {
  std::ifstream in(engine::Statics<engine::Environment>().dataDir + "/analytics/" + file);
  std::vector<Json> lines;
  for (std::string line; std::getline(in, line);) {
    Json j = Json::parse(line);
    EXPECT_TRUE(j.contains("frame")) << line;
    // The frame number depends on when the call was made. Its presence is checked and then it is
    // removed, so that callers can compare the rest exactly.
    j.erase("frame");
    lines.push_back(j);
  }
  return lines;
}

TEST(DesktopAnalytics, TheAppEventStartAnswersAfterARoundTripOfFrames) {
  TestApp app;
  engine::AppEventClient& client = engine::AnalyticsClients::AppEvents();
  int answers = 0;
  client.Start([&] { ++answers; });
  // Runs one frame fewer than the round trip takes. With a constant of 3, frames 1 and 2 must
  // bring no answer, and the single frame after the loop brings it.
  for (int frame = 1; frame < engine::kDesktopAppEventStartFrames; ++frame) {
    app.Frame();
    EXPECT_EQ(answers, 0) << frame;
    EXPECT_FALSE(client.IsInitialized()) << frame;
  }
  app.Frame();
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(client.IsInitialized());
  // Further frames show that the callback is not kept and run again.
  app.Frames(3);
  EXPECT_EQ(answers, 1) << "answers once";
}

TEST(DesktopAnalytics, StartingUpLikeTheGameSceneWritesEachServicesLines) {
  TestApp app;
  std::filesystem::remove_all(engine::Statics<engine::Environment>().dataDir);  // left by an earlier run
  // The manager is started before the analytics side. The expected output still has a single Start
  // line for this service.
  ProgressionAnalyticsManager::Instance().AsManager().InitializeAsync();
  AsyncOperation progression = ProgressionAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
  AsyncOperation appEvents = AppEventAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
  EXPECT_TRUE(progression.isSuccess());
  // The progression service is ready at once, while the app event service still needs its frames.
  // This difference is what makes the wrapper wait.
  EXPECT_FALSE(appEvents.isDone());
  app.Frames(engine::kDesktopAppEventStartFrames);
  EXPECT_TRUE(appEvents.isSuccess());

  // Sent after both starts are complete, so the session event comes before these events in each
  // file.
  AppEventAnalyticsManager::Instance().AsAnalytics()->SendEvent("e",
                                                                engine::EventParameters{{"n", int32_t{3}}});
  ProgressionAnalyticsManager::Instance().AsAnalytics()->SendGameStageStartEvent(3, 7);
  ProgressionAnalyticsManager::Instance().AsAnalytics()->SendGameRewardedAdCloseEvent();

  // The lists are compared in order. Area 3 and stage 7 become "Area03" and "Stage007", and
  // closing the ad without a placement writes "undefined" there, beside the default SDK name.
  EXPECT_EQ(
      ReadLines("progression.jsonl"),
      (std::vector<Json>{
          Json::parse(R"({"call": "Start"})"),
          Json::parse(R"({"call": "DesignEvent", "name": "GameSessionEvent:state:Start"})"),
          Json::parse(R"({"call": "ProgressionEvent", "status": "Start", "levels": ["Area03", "Stage007"]})"),
          Json::parse(R"({"call": "AdEvent", "action": "RewardReceived", "type": "RewardedVideo",
                                "adSdkName": "undefined", "placement": "undefined"})")}));
  EXPECT_EQ(ReadLines("app-events.jsonl"),
            (std::vector<Json>{
                Json::parse(R"({"call": "Start"})"), Json::parse(R"({"call": "Activate"})"),
                Json::parse(R"({"call": "LogEvent", "name": "game_session_event", "count": 1.0,
                                "parameters": {"state": "Start"}})"),
                Json::parse(R"({"call": "LogEvent", "name": "e", "count": 1.0, "parameters": {"n": 3}})")}));
}

TEST(DesktopAnalytics, AnUnwritableDataFolderLogsOneLineAndDropsTheEvents) {
  TestApp app;
  engine::Log::EchoToStderr(false);
  // /proc does not allow ordinary folders to be created, so writing fails here even for a
  // privileged user.
  engine::Statics<engine::Environment>().dataDir = "/proc/velmora-no-such-folder";
  engine::AnalyticsClients::Progression().DesignEvent("a");
  // The second event meets the same failure but must add no line; otherwise a long run would fill
  // the log with one error per event.
  engine::AnalyticsClients::Progression().DesignEvent("b");
  int errors = 0;
  for (const auto& line : engine::Log::Lines()) errors += line.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);
  engine::Log::EchoToStderr(true);
}

TEST(DeviceCallbacks, AnswersPostedWhileDeliveringWaitForTheNextFrame) {
  TestApp app;
  std::vector<int> order;
  engine::DeviceCallbacks::Post([&] {
    order.push_back(1);
    // Posted while the first callback is being delivered. If it were handled in the same frame,
    // the list would already read 1, 2 at the first check. Waiting a frame also keeps a callback
    // that reposts itself from holding up the frame forever.
    engine::DeviceCallbacks::Post([&] { order.push_back(2); });
  });
  app.Frame();
  EXPECT_EQ(order, std::vector<int>{1});
  app.Frame();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace

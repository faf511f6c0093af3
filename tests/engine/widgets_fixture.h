// Builds small UIs in code for the widget tests, and runs them in a headless App whose pointer input comes
// from a replay, so events pass through the real frame loop.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "support/test_app.h"

namespace widgets_test {

struct ReplayLine {
  int frame;
  const char* event;  // down, move, up
  float x, y;         // window pixels from the top-left
};

class UiRun {
 public:
  explicit UiRun(const std::vector<ReplayLine>& replay = {}, int width = 540, int height = 960) {
    engine::AppOptions o;
    o.headless = true;
    o.mute = true;
    o.width = width;
    o.height = height;
    o.scene = "";  // an empty world: the fixture builds its own canvas
    o.dataDir = ::testing::TempDir() + "velmora-widgets-" + std::to_string(::getpid());
    if (!replay.empty()) {
      // ctest runs tests as parallel processes: the file name must differ between them.
      o.replay = ::testing::TempDir() + "widgets-replay-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++Counter()) + ".jsonl";
      std::ofstream out(o.replay);
      for (const ReplayLine& l : replay)
        out << R"({"frame": )" << l.frame << R"(, "event": ")" << l.event << R"(", "x": )" << l.x
            << R"(, "y": )" << l.y << "}\n";
    }
    _app = std::make_unique<engine::App>(o, testing_support::EngineRegistry());
    int code = 0;
    std::string error;
    EXPECT_TRUE(_app->Start(code, error)) << error;
  }

  engine::World& World() { return _app->GetWorld(); }
  engine::App& App() { return *_app; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _app->RunFrame();
  }

  engine::Canvas& MakeCanvas(const char* name, int order) {
    auto& canvas = World().Create(name).Add<engine::Canvas>();
    canvas.sortingOrder = order;
    return canvas;
  }
  /// A UI object with point anchors at the parent's centre unless told otherwise.
  static engine::RectTransform& Place(engine::SceneObject& o, engine::Vec2 position, engine::Vec2 size,
                                      engine::Vec2 anchorMin = {0.5f, 0.5f},
                                      engine::Vec2 anchorMax = {0.5f, 0.5f}) {
    auto& rt = o.Add<engine::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
  }
  engine::SceneObject& MakeImage(const char* name, engine::SceneObject& parent, engine::Vec2 position,
                                 engine::Vec2 size) {
    engine::SceneObject& o = World().Create(name, &parent);
    Place(o, position, size);
    o.Add<engine::Image>();
    return o;
  }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  std::unique_ptr<engine::App> _app;
};

}  // namespace widgets_test

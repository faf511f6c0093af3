// An app-event client for tests whose start does what the test scripts: succeed or fail, and call back at
// once (inside Start), later (when the test calls Complete) or never. Keeps every activation and event.
#pragma once

#include <functional>
#include <vector>

#include "engine/device/app_event_client.h"

namespace engine {

class ScriptedAppEventClient : public AppEventClient {
 public:
  enum class Answer { AtOnce, WhenCompleted, Never };

  explicit ScriptedAppEventClient(Answer answer = Answer::AtOnce, bool startSucceeds = true)
      : answer(answer), startSucceeds(startSucceeds) {}

  bool IsInitialized() const override { return _initialized; }
  void Start(std::function<void()> onComplete) override {
    ++starts;
    if (answer == Answer::Never) return;
    _pending.push_back(std::move(onComplete));
    if (answer == Answer::AtOnce) Complete();
  }
  void Activate() override { ++activations; }
  void LogEvent(const std::string& name, std::optional<float> count,
                const std::optional<EventParameters>& parameters) override {
    events.push_back({name, count, parameters});
  }

  /// Finishes every start still waiting, with the scripted outcome.
  void Complete() {
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& callback : pending) {
      if (startSucceeds) _initialized = true;
      if (callback) callback();
    }
  }

  Answer answer;
  bool startSucceeds;
  int starts = 0;
  int activations = 0;
  std::vector<AppEventRecord> events;

 private:
  std::vector<std::function<void()>> _pending;
  bool _initialized = false;
};

}  // namespace engine

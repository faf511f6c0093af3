#include "engine/device/analytics_clients.h"

#include <cassert>
#include <filesystem>
#include <fstream>

#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/device/device_callbacks.h"

namespace engine {

namespace {

/// Appends calls as JSON lines to one file under the data folder. The file is opened per line: events are
/// rare, and a crash then loses nothing that was already logged.
class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::string fileName) : _fileName(std::move(fileName)) {}

  void Append(nlohmann::json line) {
    std::filesystem::path path =
        std::filesystem::path(Statics<Environment>().dataDir) / "analytics" / _fileName;
    line["frame"] = Time::FrameCount();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::app);
    if (out << line.dump() << '\n') return;
    if (!_reported) Log::Error("analytics: cannot write " + path.string() + "; events are dropped");
    _reported = true;  // one line per file, not one per event
  }

 private:
  std::string _fileName;
  bool _reported = false;
};

class DesktopProgressionAnalyticsClient : public ProgressionAnalyticsClient {
 public:
  void Start() override { _file.Append(progression_calls::Start()); }
  void DesignEvent(const std::string& name) override { _file.Append(progression_calls::Design(name)); }
  void DesignEvent(const std::string& name, float value) override {
    _file.Append(progression_calls::Design(name, value));
  }
  void ProgressionEvent(ProgressionStatus status, const std::string& level1) override {
    _file.Append(progression_calls::Progression(status, level1));
  }
  void ProgressionEvent(ProgressionStatus status, const std::string& level1,
                        const std::string& level2) override {
    _file.Append(progression_calls::Progression(status, level1, level2));
  }
  void AdEvent(AdAction action, AdType type, const std::string& adSdkName,
               const std::string& placement) override {
    _file.Append(progression_calls::Ad(action, type, adSdkName, placement));
  }

 private:
  JsonLinesFile _file{"progression.jsonl"};
};

// Delivers `answer` after `frames` frames, one hop through the device callbacks per frame.
void AnswerAfter(int frames, std::function<void()> answer) {
  DeviceCallbacks::Post([frames, answer = std::move(answer)]() mutable {
    if (frames <= 1)
      answer();
    else
      AnswerAfter(frames - 1, std::move(answer));
  });
}

class DesktopAppEventClient : public AppEventClient {
 public:
  bool IsInitialized() const override { return *_initialized; }
  void Start(std::function<void()> onComplete) override {
    _file.Append({{"call", "Start"}});
    // A real service answers after a network round trip; answering a few frames later keeps callers honest
    // about waiting (and shows in a trace that the game plays on meanwhile).
    AnswerAfter(kDesktopAppEventStartFrames,
                [initialized = _initialized, onComplete = std::move(onComplete)] {
                  *initialized = true;
                  if (onComplete) onComplete();
                });
  }
  void Activate() override { _file.Append({{"call", "Activate"}}); }
  void LogEvent(const std::string& name, std::optional<float> count,
                const std::optional<EventParameters>& parameters) override {
    _file.Append(ToJson(AppEventRecord{name, count, parameters}));
  }

 private:
  std::shared_ptr<bool> _initialized = std::make_shared<bool>(false);  // shared with a pending answer
  JsonLinesFile _file{"app-events.jsonl"};
};

struct InstalledClients {
  std::shared_ptr<ProgressionAnalyticsClient> progression = MakeDesktopProgressionAnalyticsClient();
  std::shared_ptr<AppEventClient> appEvents = MakeDesktopAppEventClient();
};

}  // namespace

std::shared_ptr<ProgressionAnalyticsClient> MakeDesktopProgressionAnalyticsClient() {
  return std::make_shared<DesktopProgressionAnalyticsClient>();
}

std::shared_ptr<AppEventClient> MakeDesktopAppEventClient() {
  return std::make_shared<DesktopAppEventClient>();
}

ProgressionAnalyticsClient& AnalyticsClients::Progression() {
  return *Statics<InstalledClients>().progression;
}

AppEventClient& AnalyticsClients::AppEvents() { return *Statics<InstalledClients>().appEvents; }

std::shared_ptr<AppEventClient> AnalyticsClients::AppEventsShared() {
  return Statics<InstalledClients>().appEvents;
}

void AnalyticsClients::Use(std::shared_ptr<ProgressionAnalyticsClient> client) {
  assert(client && "AnalyticsClients::Use needs a client");
  Statics<InstalledClients>().progression = std::move(client);
}

void AnalyticsClients::Use(std::shared_ptr<AppEventClient> client) {
  assert(client && "AnalyticsClients::Use needs a client");
  Statics<InstalledClients>().appEvents = std::move(client);
}

}  // namespace engine

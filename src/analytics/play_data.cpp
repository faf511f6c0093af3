#include "analytics/play_data.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "analytics/play_data_outbox.h"
#include "analytics/play_data_uploader.h"
#include "engine/assets/resources.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/device/analytics_clients.h"
#include "persistence/game_prefs.h"

#ifndef VELMORA_BUILD_VERSION
#define VELMORA_BUILD_VERSION "dev"
#endif

namespace velmora {

namespace {

// Stored with the settings: 0 never answered, 1 yes, 2 no.
constexpr const char* kShareKey = "share_play_data";
constexpr const char* kInstallKey = "play_data_install";
// One attempt's landings travel in one event; a stage played for ever still makes a bounded one.
constexpr size_t kMostLandings = 64;

#ifdef __EMSCRIPTEN__
constexpr const char* kPlatform = "web";
#else
constexpr const char* kPlatform = "linux";
#endif

std::string RandomId() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> nibble(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[nibble(device)];
  return id;
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return text;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The collector named for this run, else the one the configuration names; empty: nothing is sent.
std::string CollectorUrl() {
  const std::string& given = engine::Statics<engine::Environment>().collectorUrl;
  if (!given.empty()) return given;
  std::string text, error;
  if (!engine::Resources::ReadText("Config/PlayData", ".json", text, error)) return {};
  nlohmann::json config = nlohmann::json::parse(text, nullptr, false);
  if (!config.is_object() || !config.contains("collector") || !config["collector"].is_string()) {
    engine::Log::Error("Config/PlayData.json: \"collector\" should be a URL text; play data is not sent");
    return {};
  }
  std::string url = config["collector"].get<std::string>();
  if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    engine::Log::Error("Config/PlayData.json: \"collector\" is not an http(s) URL; play data is not sent");
    return {};
  }
  return url;
}

struct Attempt {
  int area = 0, stage = 0;
  int launches = 0;
  double startedAt = 0;
  std::vector<std::array<float, 2>> landings;
};

struct PlayDataState {
  std::string session = RandomId();
  std::unique_ptr<PlayDataOutbox> outbox;
  std::unique_ptr<HttpPoster> poster;
  std::unique_ptr<PlayDataUploader> uploader;
  bool uploadChecked = false;
  std::optional<Attempt> attempt;
  std::string leaving;

  // A run that ends while a batch is on its way waits a moment for the answer, so that what the collector
  // took is known to be taken and the next run does not send it again. Never in the page: its answers arrive
  // only between frames, and a closing tab is left to the send on leaving.
  ~PlayDataState() {
#ifndef __EMSCRIPTEN__
    constexpr double kLastAnswerWait = 1.5;  // seconds
    if (!uploader) return;
    const double until = SteadySeconds() + kLastAnswerWait;
    while (uploader->InFlight() && SteadySeconds() < until) {
      uploader->Update(SteadySeconds());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
#endif
  }
};

PlayDataState& State() { return engine::Statics<PlayDataState>(); }

// Passes every call on unchanged and keeps a copy of each app event for the collector: the one stream that
// is uploaded (the progression service hears the same moments, so sending both would count them twice).
class SharedAppEventClient : public engine::AppEventClient {
 public:
  explicit SharedAppEventClient(std::shared_ptr<engine::AppEventClient> inner) : _inner(std::move(inner)) {}
  bool IsInitialized() const override { return _inner->IsInitialized(); }
  void Start(std::function<void()> onComplete) override { _inner->Start(std::move(onComplete)); }
  void Activate() override { _inner->Activate(); }
  void LogEvent(const std::string& name, std::optional<float> count,
                const std::optional<engine::EventParameters>& parameters) override {
    _inner->LogEvent(name, count, parameters);
    PlayData::Record(name, parameters ? engine::ToJson(*parameters) : nlohmann::json::object());
  }

 private:
  std::shared_ptr<engine::AppEventClient> _inner;
};

void ListenToAppEvents() {
  std::shared_ptr<engine::AppEventClient> current = engine::AnalyticsClients::AppEventsShared();
  if (dynamic_cast<SharedAppEventClient*>(current.get())) return;
  engine::AnalyticsClients::Use(std::make_shared<SharedAppEventClient>(std::move(current)));
}

std::string InstallId() {
  std::string id = GamePrefs::GetString(kInstallKey);
  if (id.empty()) {
    id = RandomId();
    GamePrefs::SetString(kInstallKey, id);
  }
  return id;
}

// The outbox, and the upload when a collector is named; made on the first use while sharing.
std::filesystem::path OutboxFolder() {
  const std::string& dataDir = engine::Statics<engine::Environment>().dataDir;
  return std::filesystem::path(dataDir.empty() ? "." : dataDir) / "analytics";
}

PlayDataOutbox& Ready() {
  PlayDataState& s = State();
  if (!s.outbox) {
    // An install that already has its id but no outbox lost the folder: numbers start again past any it can
    // have used (one a millisecond since 1970 outruns any count of events).
    const bool known = !GamePrefs::GetString(kInstallKey).empty();
    const int64_t restartAt = known ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count()
                                    : 1;
    s.outbox = std::make_unique<PlayDataOutbox>(OutboxFolder(), PlayDataOutbox::kDefaultCap, restartAt);
  }
  if (!s.uploadChecked) {
    s.uploadChecked = true;
    const std::string url = CollectorUrl();
    if (!url.empty()) {
      s.poster = MakeHttpPoster();
      s.uploader = std::make_unique<PlayDataUploader>(
          *s.outbox, *s.poster, PlayDataOrigin{InstallId(), s.session, VELMORA_BUILD_VERSION, kPlatform},
          url);
      engine::SceneObject& pump =
          engine::FindOrCreateService<PlayDataPump>(PlayDataPump::kObjectName).Object();
      engine::World::Current().KeepAcrossScenes(pump);
    }
  }
  return *s.outbox;
}

const char* ResultName(PlayData::Result result) {
  switch (result) {
    case PlayData::Result::Clear:
      return "clear";
    case PlayData::Result::Failure:
      return "failure";
    case PlayData::Result::Quit:
      return "quit";
  }
  return "quit";
}

}  // namespace

bool PlayData::IsSharing() {
  return engine::Statics<engine::Environment>().shareAnalytics || GamePrefs::GetInt(kShareKey) == 1;
}

bool PlayData::Answered() { return GamePrefs::GetInt(kShareKey) != 0; }

void PlayData::Share(bool on) {
  GamePrefs::SetInt(kShareKey, on ? 1 : 2);
  if (on) {
    InstallId();
    return;
  }
  // A player who says no expects nothing more to leave, not even what was kept before.
  PlayDataState& s = State();
  s.attempt.reset();
  if (s.outbox)
    s.outbox->Acknowledge(INT64_MAX);
  else
    PlayDataOutbox(OutboxFolder()).Acknowledge(INT64_MAX);
}

void PlayData::Record(const std::string& name, nlohmann::json params) {
  if (!IsSharing()) return;
  ListenToAppEvents();
  PlayDataOutbox& outbox = Ready();
  outbox.Append(
      {{"time", UtcNow()}, {"session", State().session}, {"name", name}, {"params", std::move(params)}});
  if (PlayDataUploader* uploader = State().uploader.get()) uploader->PrepareLeave();
}

void PlayData::AttemptStart(int area, int stage) {
  if (AttemptOpen()) AttemptEnd(Result::Quit, 0, 0, "retry");
  if (!IsSharing()) return;
  // From here on the app events are kept too (the stage start that follows among them).
  ListenToAppEvents();
  State().attempt = Attempt{area, stage, 0, engine::Time::GameTimeDouble(), {}};
  Record("attempt_start", {{"area", area}, {"stage", stage}});
}

void PlayData::Launch() {
  if (std::optional<Attempt>& a = State().attempt) ++a->launches;
}

void PlayData::Landing(float x, float y) {
  std::optional<Attempt>& a = State().attempt;
  if (a && a->landings.size() < kMostLandings) a->landings.push_back({x, y});
}

bool PlayData::AttemptOpen() { return State().attempt.has_value(); }

void PlayData::Leaving(const std::string& how) { State().leaving = how; }

void PlayData::AttemptEnd(Result result, int apples, float life, const std::string& quit) {
  PlayDataState& s = State();
  if (!s.attempt) return;
  Attempt a = std::move(*s.attempt);
  s.attempt.reset();
  nlohmann::json params{{"area", a.area},
                        {"stage", a.stage},
                        {"result", ResultName(result)},
                        {"launches", a.launches},
                        {"apples", apples},
                        {"life", life},
                        {"seconds", std::max(0.0, engine::Time::GameTimeDouble() - a.startedAt)},
                        {"landings", a.landings}};
  if (result == Result::Quit)
    params["quit"] = s.leaving.empty() ? (quit.empty() ? "closed" : quit) : s.leaving;
  s.leaving.clear();
  Record("attempt_end", std::move(params));
  if (result != Result::Quit)
    if (PlayDataUploader* uploader = s.uploader.get()) uploader->SendSoon();
}

void PlayData::Update() {
  PlayDataUploader* uploader = State().uploader.get();
  if (uploader && IsSharing()) uploader->Update(SteadySeconds());
}

PlayDataOutbox* PlayData::Outbox() { return State().outbox.get(); }

void PlayDataPump::OnFrame() { PlayData::Update(); }

}  // namespace velmora

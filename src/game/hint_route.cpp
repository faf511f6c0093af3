/*
 * Loads the stored hint routes, checks them, and decides when a stage's hint is due.
 * HintRoutes::Of reads the file on its first call and passes it through Parse and ParseRoute, then
 * answers from a map keyed by stage template path. Separately, HintOffer keeps a failure count per
 * stage, which a clear erases. Both the routes and the counts live in engine::Statics, so callers
 * share them without holding an object.
 */
#include "game/hint_route.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "game/rabbit_move.h"

namespace velmora {

namespace {

// `read` tells "not tried yet" from "tried and found nothing", which an empty map alone could not.
struct LoadedHints {
  bool read = false;
  std::map<std::string, HintRoute> routes;
};

struct Failures {
  std::map<int, int> byStage;
};

// Accepts exactly two numbers, whole or fractional; anything else is nullopt, leaving the caller
// to word the error.
std::optional<engine::Vec2> PointOf(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
  return engine::Vec2{j[0].get<float>(), j[1].get<float>()};
}

// Appends to `route` as it goes, so after a false return it may hold some of the pulls; Parse
// drops it in that case.
bool ParseRoute(const nlohmann::json& r, const std::string& at, HintRoute& route, std::string& error) {
  const nlohmann::json* pulls = r.is_object() && r.contains("pulls") ? &r["pulls"] : nullptr;
  if (!pulls || !pulls->is_array() || pulls->empty()) {
    error = at + "/pulls: expected a list of at least one pull";
    return false;
  }
  // Starting at -1 lets the first pull press on frame 0.
  int last = -1;
  for (size_t i = 0; i < pulls->size(); ++i) {
    const nlohmann::json& p = (*pulls)[i];
    const std::string here = at + "/pulls/" + std::to_string(i);
    std::optional<engine::Vec2> drag =
        p.is_object() && p.contains("drag") ? PointOf(p["drag"]) : std::nullopt;
    if (!drag || !p.contains("press") || !p["press"].is_number_integer() || !p.contains("release") ||
        !p["release"].is_number_integer()) {
      error = here + ": expected {\"press\": frame, \"release\": frame, \"drag\": [x, y]}";
      return false;
    }
    HintPull pull{p["press"].get<int>(), p["release"].get<int>(), *drag};
    // Pulls may neither overlap nor touch, and each must last long enough to be drawn out. With
    // kDrawFrames at 10, a press at 40 needs a release at 50 or later, and after a release at 98
    // the next press can be 99 at the earliest.
    if (pull.press <= last || pull.release < pull.press + HintRoute::kDrawFrames) {
      error = here + ": its press must follow the last release, and its release come " +
              std::to_string(HintRoute::kDrawFrames) + " frames or more after the press";
      return false;
    }
    // Asks RabbitMove itself, so a stored pull is held to the game's own launch test.
    if (!RabbitMove::IsLaunchPull(pull.drag)) {
      error = here + "/drag: launches nothing";
      return false;
    }
    last = pull.release;
    route.pulls.push_back(pull);
  }
  const nlohmann::json* landings = r.contains("landings") ? &r["landings"] : nullptr;
  // Equal sizes let landing i be matched to pull i by index alone.
  if (!landings || !landings->is_array() || landings->size() != route.pulls.size()) {
    error = at + "/landings: expected one [x, y] a pull";
    return false;
  }
  for (size_t i = 0; i < landings->size(); ++i) {
    std::optional<engine::Vec2> p = PointOf((*landings)[i]);
    if (!p) {
      error = at + "/landings/" + std::to_string(i) + ": expected [x, y]";
      return false;
    }
    route.landings.push_back(*p);
  }
  return true;
}

}  // namespace

// The remainder carries over from frame to frame, so steps do not fall evenly. If kFixedStep were
// 0.02, two frames would add up to 0.0333 s: one step, with 0.0133 s kept for the third frame. A
// single multiplication could round differently and be a step off. Frame 0 or below gives 0.
int HintRoute::StepsBefore(int frame) {
  // The frame loop's own accumulation, in its own float arithmetic, so the count is the one it makes.
  float accumulator = 0;
  int steps = 0;
  for (int f = 0; f < frame; ++f) {
    accumulator += 1.0f / 60.0f;
    while (accumulator >= engine::Time::kFixedStep) {
      accumulator -= engine::Time::kFixedStep;
      ++steps;
    }
  }
  return steps;
}

bool HintRoutes::Parse(const nlohmann::json& file, std::map<std::string, HintRoute>& out,
                       std::string& error) {
  if (!file.is_object() || !file.contains("routes") || !file["routes"].is_array()) {
    error = "/routes: expected a list of routes";
    return false;
  }
  // Routes gather in a local map and replace `out` only once all have passed, so one bad route
  // rejects the whole file and leaves `out` as it was.
  std::map<std::string, HintRoute> routes;
  for (size_t i = 0; i < file["routes"].size(); ++i) {
    const nlohmann::json& r = file["routes"][i];
    const std::string at = "/routes/" + std::to_string(i);
    if (!r.is_object() || !r.contains("stage") || !r["stage"].is_string()) {
      error = at + "/stage: expected the stage's template path";
      return false;
    }
    HintRoute route;
    if (!ParseRoute(r, at, route, error)) return false;
    // If a stage is listed twice, the later route wins.
    routes[r["stage"].get<std::string>()] = std::move(route);
  }
  out = std::move(routes);
  return true;
}

const HintRoute* HintRoutes::Of(const std::string& stagePath) {
  LoadedHints& hints = engine::Statics<LoadedHints>();
  if (!hints.read) {
    // Set before the read, so a missing or malformed file is logged once and not tried again; each
    // lookup then finds an empty map and returns null.
    hints.read = true;
    nlohmann::json file;
    std::string error;
    if (!engine::Resources::ReadJson(kPath, ".json", file, error))
      engine::Log::Error(error);
    else if (!Parse(file, hints.routes, error))
      engine::Log::Error(engine::Resources::FileName(kPath, ".json") + ": " + error + " (no hints offered)");
  }
  auto found = hints.routes.find(stagePath);
  return found == hints.routes.end() ? nullptr : &found->second;
}

// The first failure creates the entry at 0 and raises it to 1.
void HintOffer::Failed(int stage) { ++engine::Statics<Failures>().byStage[stage]; }

void HintOffer::Cleared(int stage) { engine::Statics<Failures>().byStage.erase(stage); }

// Looks up with find so that asking adds no entry. With kFailuresBeforeHint at 2, one failure
// gives false and the second true, until Cleared removes the count.
bool HintOffer::Due(int stage) {
  const auto& counts = engine::Statics<Failures>().byStage;
  auto found = counts.find(stage);
  return found != counts.end() && found->second >= kFailuresBeforeHint;
}

}  // namespace velmora

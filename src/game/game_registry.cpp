#include "game/game_registry.h"

#include "analytics/app_event_analytics_manager.h"
#include "analytics/backend_manager.h"
#include "analytics/progression_analytics_manager.h"

namespace velmora {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  registry.Add<BackendManager>("BackendManager");
  registry.Add<ProgressionAnalyticsManager>("ProgressionAnalyticsManager");
  registry.Add<AppEventAnalyticsManager>("AppEventAnalyticsManager");
}

engine::GameHooks MakeGameHooks() { return {}; }

}  // namespace velmora

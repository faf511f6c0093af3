#include "game/game_registry.h"

#include "audio/music_player.h"
#include "audio/sonavo_bgm_stream.h"
#include "audio/sonavo_manager.h"
#include "audio/sonavo_se_stream.h"

namespace velmora {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  registry.Add<SonavoSeStream>("SonavoSeStream");
  registry.Add<SonavoBgmStream>("SonavoBgmStream");
  registry.Add<SonavoManager>("SonavoManager");
  registry.Add<MusicPlayer>("MusicPlayer");
}

engine::GameHooks MakeGameHooks() { return {}; }

}  // namespace velmora

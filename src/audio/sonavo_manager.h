// SonavoManager: the game's audio manager, the one entry point for music and effects:
//
//   SonavoManager::instance().PlaySE(clickClip);      // a button click, from any scene
//   SonavoManager::instance().PlayBGM(*playList);     // music (see MusicPlayer for scenes)
//
// It lives on an object kept across scene changes, made on first use if no scene brought one.
#pragma once

#include "audio/sonavo_manager_singleton.h"

namespace velmora {

class SonavoManager final : public SonavoManagerSingleton<SonavoManager> {
 public:
  static constexpr const char* kObjectName = "SonavoManager";
};

}  // namespace velmora

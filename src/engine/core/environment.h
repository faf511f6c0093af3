// Facts about the running program that engine services need: where its data lives, whether it is headless or
// muted, whether this is a development build. The App fills it in before the first scene loads.
#pragma once

#include <string>

namespace engine {

struct Environment {
  std::string dataDir;  // the user's data folder (preferences, analytics logs); created on first write
  bool headless = false;
  bool mute = false;
#ifdef VELMORA_DEVELOPMENT_BUILD
  bool developmentBuild = true;
#else
  bool developmentBuild = false;
#endif
};

}  // namespace engine

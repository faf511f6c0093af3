/*
 * Gives all GamePrefs accessors the same process-wide record through engine::Statics.
 */
#include "persistence/game_prefs.h"

#include "engine/core/statics.h"

namespace velmora {

InternalGamePrefs& GamePrefs::Prefs() { return engine::Statics<State>().prefs; }

}  // namespace velmora

// StatusEnum: where the attempt stands, as the game model keeps it and the launch input obeys. Plain: its
// names for traces and authored data are given beside the game's components (game/status_enum.h).
#pragma once

namespace velmora {

enum class StatusEnum : int { Playing = 0, Goal = 1, Pause = 2 };

}  // namespace velmora

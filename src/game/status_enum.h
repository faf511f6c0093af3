// StatusEnum: the game status the game scene manager keeps and the launch input obeys.
#pragma once

#include "engine/assets/fields.h"

namespace velmora {

enum class StatusEnum : int { Playing = 0, Goal = 1, Pause = 2 };
VELMORA_ENUM_NAMES(StatusEnum, {StatusEnum::Playing, "Playing"}, {StatusEnum::Goal, "Goal"},
                   {StatusEnum::Pause, "Pause"})

}  // namespace velmora

// StatusEnum's names, for traces and authored data.
#pragma once

#include "engine/assets/fields.h"
#include "game/model/status.h"

namespace velmora {

VELMORA_ENUM_NAMES(StatusEnum, {StatusEnum::Playing, "Playing"}, {StatusEnum::Goal, "Goal"},
                   {StatusEnum::Pause, "Pause"})

}  // namespace velmora

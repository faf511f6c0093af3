// RabbitStatusEnum: the rabbit's flight status, read by the launch input and the camera window.
#pragma once

#include "engine/assets/fields.h"

namespace velmora {

enum class RabbitStatusEnum : int { Land = 0, Jump = 1, Fall = 2 };
VELMORA_ENUM_NAMES(RabbitStatusEnum, {RabbitStatusEnum::Land, "Land"}, {RabbitStatusEnum::Jump, "Jump"},
                   {RabbitStatusEnum::Fall, "Fall"})

}  // namespace velmora

// PopupType: the layer a popup lives in. The value is also the layer's drawing-order offset.
#pragma once

#include "engine/assets/fields.h"

namespace velmora {

enum class PopupType : int {
  Normal = 0,
  Dialog = 2,
  Overlay = 4,
  Other = 6,
  Reserved = 8,
  DontDestroy = 50,
  Error = 99,
  Tutorial = 100,
};
VELMORA_ENUM_NAMES(PopupType, {PopupType::Normal, "Normal"}, {PopupType::Dialog, "Dialog"},
                   {PopupType::Overlay, "Overlay"}, {PopupType::Other, "Other"},
                   {PopupType::Reserved, "Reserved"}, {PopupType::DontDestroy, "DontDestroy"},
                   {PopupType::Error, "Error"}, {PopupType::Tutorial, "Tutorial"})

}  // namespace velmora

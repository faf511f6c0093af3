// BrowserPage: what the page around the web build offers the game beyond SDL: the device's vibration motor
// (navigator.vibrate, which Android browsers have and iOS and desktops do not) and the dialog that moves
// progress to another browser or device. Outside a browser neither exists.
#pragma once

#include <cstdint>

namespace engine {

class BrowserPage {
 public:
  BrowserPage() = delete;

  /// Whether the page can vibrate the device at all.
  static bool CanVibrate();
  /// Vibrates once for `milliseconds`; browsers have no amplitude. Does nothing where none is available.
  static void Vibrate(int64_t milliseconds);

  /// Whether the page has its progress dialog (export and import of a progress code).
  static bool CanMoveProgress();
  /// Opens that dialog over the game; an accepted import reloads the page.
  static void OpenProgressDialog();
};

}  // namespace engine

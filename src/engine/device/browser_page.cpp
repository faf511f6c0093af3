#include "engine/device/browser_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

// (JavaScript's loose comparisons: clang-format would split the strict ones.)
EM_JS(int, PageCanVibrate, (), {
  if (typeof navigator == 'undefined') return 0;
  return typeof navigator.vibrate == 'function' ? 1 : 0;
});
// A browser refuses a vibration before the player's first touch; that is no fault of the game's.
EM_JS(void, PageVibrate, (double milliseconds), {
  try {
    navigator.vibrate(milliseconds);
  } catch (e) {
  }
});
EM_JS(int, PageHasProgressDialog, (), { return Module.velmoraOpenProgressDialog ? 1 : 0; });
EM_JS(void, PageOpenProgressDialog, (), {
  if (Module.velmoraOpenProgressDialog) Module.velmoraOpenProgressDialog();
});

}  // namespace

namespace engine {

bool BrowserPage::CanVibrate() { return PageCanVibrate() != 0; }
void BrowserPage::Vibrate(int64_t milliseconds) {
  if (milliseconds > 0 && CanVibrate()) PageVibrate(static_cast<double>(milliseconds));
}
bool BrowserPage::CanMoveProgress() { return PageHasProgressDialog() != 0; }
void BrowserPage::OpenProgressDialog() { PageOpenProgressDialog(); }

}  // namespace engine
#else

namespace engine {

bool BrowserPage::CanVibrate() { return false; }
void BrowserPage::Vibrate(int64_t) {}
bool BrowserPage::CanMoveProgress() { return false; }
void BrowserPage::OpenProgressDialog() {}

}  // namespace engine
#endif

// The SDL implementations of Platform: a resizable HiDPI-aware window, and headless. Each owns SDL, SDL_image
// and SDL_ttf for its lifetime; the App destroys its World (textures, fonts, sounds) before the platform.
#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <optional>

#include "engine/app/platform.h"
#include "engine/platform/sdl/sdl_devices.h"

namespace engine {

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.1f;  // a stalled frame must not fast-forward the game
constexpr Uint64 kTargetFrameMs = 16;

// The SDL libraries started for one platform, shut down in reverse order (SDL_ttf after every font is
// closed).
class SdlLibraries {
 public:
  static std::unique_ptr<SdlLibraries> Start(bool headless, std::string& error) {
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // SIGTERM, SIGINT and SIGHUP belong to App::Run: SDL would turn them into a quit event that a headless
    // run never reads, so that nothing could stop it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = headless ? std::string("cannot start SDL: ") + SDL_GetError()
                       : std::string("cannot open a window: no display (") + SDL_GetError() +
                             "); use --headless to run without one";
      return nullptr;
    }
    auto libraries = std::unique_ptr<SdlLibraries>(new SdlLibraries);
    // With no display SDL falls back to drivers that show nothing: the game would run unseen and seem to
    // work.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!headless && (driver == "offscreen" || driver == "dummy")) {
      error =
          "cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY); use --headless to run without "
          "one";
      return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) {
      error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
      return nullptr;
    }
    libraries->_ttf = true;
    return libraries;
  }
  ~SdlLibraries() {
    if (_ttf) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }

 private:
  SdlLibraries() = default;
  bool _ttf = false;
};

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform(std::unique_ptr<SdlLibraries> sdl, std::unique_ptr<RenderDevice> device)
      : _sdl(std::move(sdl)), _device(std::move(device)) {}
  RenderDevice& Device() override { return *_device; }
  void PollEvents(std::vector<InputEvent>&) override {}
  float NextFrameTime() override { return kHeadlessFrameTime; }
  float PixelScale() const override { return 1; }
  AudioDeviceOpener SoundCard() const override { return nullptr; }

 private:
  std::unique_ptr<SdlLibraries> _sdl;  // first member: shut down last
  std::unique_ptr<RenderDevice> _device;
};

class WindowPlatform final : public Platform {
 public:
  WindowPlatform(std::unique_ptr<SdlLibraries> sdl, SDL_Window* window)
      : _sdl(std::move(sdl)), _window(window), _last(SDL_GetTicks64()) {}
  ~WindowPlatform() override {
    _device.reset();  // the renderer goes before its window
    SDL_DestroyWindow(_window);
  }

#ifndef __EMSCRIPTEN__
  /// The probe whose answer chooses the renderer, joined only when the device is made.
  void AskGlDriver(GlProbe probe) { _probe.emplace(std::move(probe)); }
#endif

  bool OpenDevice(std::string& error) override {
    if (_device) return true;
#ifndef __EMSCRIPTEN__
    std::optional<std::string> glRenderer = _probe ? _probe->Name() : std::nullopt;
    _probe.reset();
    _device = glRenderer ? CreateWindowDevice(_window, std::move(glRenderer)) : CreateWindowDevice(_window);
#else
    _device = CreateWindowDevice(_window);
#endif
    if (!_device) {
      error = std::string("cannot draw into the window: ") + SDL_GetError();
      return false;
    }
    return true;
  }
  RenderDevice& Device() override { return *_device; }
  void OutputSize(int& width, int& height) override {
    if (_device) {
      width = _device->Width();
      height = _device->Height();
      return;
    }
    WindowPixels(width, height);
  }
  float PixelScale() const override {
    int w = 0, h = 0, pixels = 0, rows = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (_device)
      pixels = _device->Width();
    else
      WindowPixels(pixels, rows);
    return w > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(w) : 1.0f;
  }
  AudioDeviceOpener SoundCard() const override { return &OpenSdlAudioDevice; }
  void Title(const std::string& title) override { SDL_SetWindowTitle(_window, title.c_str()); }

  void PollEvents(std::vector<InputEvent>& out) override {
    SDL_Event e;
#ifndef __EMSCRIPTEN__  // a hidden page gets no animation frames at all; waiting there would stall it
    // A hidden window has nothing to draw: sleep in the event wait instead of spinning.
    bool hidden = SDL_GetWindowFlags(_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED);
    if (hidden && SDL_WaitEventTimeout(&e, 100)) Handle(e, out);
#endif
    while (SDL_PollEvent(&e)) Handle(e, out);
  }

  float NextFrameTime() override {
    // Vsync cannot be trusted to pace frames (software renderers never wait), so the loop caps itself.
    Uint64 now = SDL_GetTicks64();
#ifndef __EMSCRIPTEN__  // the browser paces frames itself (animation frames); a delay would block the page
    if (now - _last < kTargetFrameMs) {
      SDL_Delay(static_cast<Uint32>(kTargetFrameMs - (now - _last)));
      now = SDL_GetTicks64();
    }
#endif
    float dt = static_cast<float>(now - _last) / 1000.0f;
    _last = now;
    return std::clamp(dt, 0.001f, kLongestFrame);
  }

 private:
  void Pointer(InputEvent::Type type, float x, float y, std::vector<InputEvent>& out) {
    InputEvent ev;
    ev.type = type;
    ev.position = ToPixels({x, y});
    out.push_back(ev);
    if (type == InputEvent::Type::PointerDown) _pressed = true;
    if (type == InputEvent::Type::PointerUp || type == InputEvent::Type::PointerCancel) _pressed = false;
  }

  void Cancel(std::vector<InputEvent>& out) {
    // A release can be lost when focus goes mid-drag; end the drag rather than leave it stuck.
    if (!_pressed) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    Pointer(InputEvent::Type::PointerCancel, static_cast<float>(x), static_cast<float>(y), out);
  }

  void Handle(const SDL_Event& e, std::vector<InputEvent>& out) {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({InputEvent::Type::Quit, {}, 0, {}});
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          Pointer(InputEvent::Type::PointerDown, static_cast<float>(e.button.x),
                  static_cast<float>(e.button.y), out);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && _pressed)
          Pointer(InputEvent::Type::PointerUp, static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                  out);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Pointer(InputEvent::Type::PointerMove, static_cast<float>(e.motion.x),
                  static_cast<float>(e.motion.y), out);
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
          InputEvent ev;
          ev.type = InputEvent::Type::Scroll;
          ev.position = ToPixels({static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)});
          const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
          ev.scroll = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
          out.push_back(ev);
        }
        break;
      case SDL_FINGERDOWN:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && !_pressed) {
          _finger = e.tfinger.fingerId;
          Pointer(InputEvent::Type::PointerDown, e.tfinger.x * w, e.tfinger.y * h, out);
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && _pressed && e.tfinger.fingerId == _finger)
          Pointer(InputEvent::Type::PointerMove, e.tfinger.x * w, e.tfinger.y * h, out);
        break;
      case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && _pressed && e.tfinger.fingerId == _finger)
          Pointer(InputEvent::Type::PointerUp, e.tfinger.x * w, e.tfinger.y * h, out);
        break;
      case SDL_KEYDOWN: {
        int key = 0;
        switch (e.key.keysym.sym) {
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
            key = kKeyReturn;
            break;
          case SDLK_SPACE:
            key = kKeySpace;
            break;
          case SDLK_ESCAPE:
          case SDLK_AC_BACK:
            key = kKeyEscape;
            break;  // Android's back key acts as Escape
          case SDLK_BACKSPACE:
            key = kKeyBackspace;
            break;
          case SDLK_DELETE:
            key = kKeyDelete;
            break;
          case SDLK_LEFT:
            key = kKeyLeft;
            break;
          case SDLK_RIGHT:
            key = kKeyRight;
            break;
          case SDLK_UP:
            key = kKeyUp;
            break;
          case SDLK_DOWN:
            key = kKeyDown;
            break;
          case SDLK_TAB:
            key = kKeyTab;
            break;
          case SDLK_HOME:
            key = kKeyHome;
            break;
          case SDLK_END:
            key = kKeyEnd;
            break;
          default:
            break;
        }
        if (key) out.push_back({InputEvent::Type::KeyDown, {}, key, {}});
        break;
      }
      case SDL_TEXTINPUT:
        out.push_back({InputEvent::Type::Text, {}, 0, e.text.text});
        break;
      case SDL_WINDOWEVENT:
        // A page sent to a background tab reports itself hidden; the game pauses on each of these.
        // Making a GL renderer recreates the window, which then reports itself hidden and shown again before
        // the first frame: a hidden report counts only while the window is still hidden.
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN && !(SDL_GetWindowFlags(_window) & SDL_WINDOW_HIDDEN))
          break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          Cancel(out);
#ifdef __EMSCRIPTEN__
          // In a page, focus moves to the address bar, another frame or the browser while the game is still
          // in view; only a page that is hidden when the event arrives is away. The drag is still cancelled.
          if (!EM_ASM_INT({ return document.hidden ? 1 : 0; })) break;
#endif
          out.push_back({InputEvent::Type::FocusLost, {}, 0, {}});
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        Cancel(out);
        out.push_back({InputEvent::Type::FocusLost, {}, 0, {}});
        break;
      default:
        break;
    }
  }

  // What the renderer will draw to before it is made: the window's drawable size in pixels.
  void WindowPixels(int& width, int& height) const {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(_window, &width, &height);
#else
    SDL_GetWindowSize(_window, &width, &height);
#endif
  }

  std::unique_ptr<SdlLibraries> _sdl;  // first member: shut down last
  SDL_Window* _window;
#ifndef __EMSCRIPTEN__
  std::optional<GlProbe> _probe;
#endif
  std::unique_ptr<RenderDevice> _device;
  Uint64 _last;
  bool _pressed = false;
  SDL_FingerID _finger = 0;
};

}  // namespace

std::unique_ptr<Platform> CreateHeadlessPlatform(int width, int height, std::string& error) {
  auto sdl = SdlLibraries::Start(/*headless=*/true, error);
  if (!sdl) return nullptr;
  auto device = CreateOffscreenDevice(width, height);
  if (!device) {
    error = std::string("cannot create the off-screen target: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<HeadlessPlatform>(std::move(sdl), std::move(device));
}

std::unique_ptr<Platform> CreateWindowPlatform(int width, int height, std::string& error) {
#ifndef __EMSCRIPTEN__
  // Asked while this process starts SDL, opens its window and loads what the first frame shows.
  GlProbe probe = GlProbe::Start();
#endif
  auto sdl = SdlLibraries::Start(/*headless=*/false, error);
  if (!sdl) return nullptr;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  auto platform = std::make_unique<WindowPlatform>(std::move(sdl), window);
#ifndef __EMSCRIPTEN__
  // The renderer is made when the first frame draws: the scene, fonts and pictures load meanwhile.
  platform->AskGlDriver(std::move(probe));
#else
  if (!platform->OpenDevice(error)) return nullptr;
#endif
  SDL_StartTextInput();
  return platform;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" {

/// The page covers the game (a phone turned sideways) although the tab stays visible: the game hears it as
/// being sent to the background, so it cancels a drag and pauses as it does for a hidden tab.
EMSCRIPTEN_KEEPALIVE void velmora_page_covered() {
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
}

}  // extern "C"
#endif

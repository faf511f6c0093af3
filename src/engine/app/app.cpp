#include "engine/app/app.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_system.h"
#include "engine/assets/localization.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_system.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/device/device_callbacks.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/raster_cache.h"
#include "engine/render/sprite.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/preference_store.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/event_system.h"
#include "engine/widgets/font_library.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/browser_loop.h"
#endif

namespace engine {

namespace {
const Color kBackground = Color::Hex(0x87C8F0);  // what shows while a scene has no camera
constexpr int kFontCheckPixels = 16;

// Raised by SIGTERM, SIGINT or SIGHUP (the terminal closed); the frame loop reads it once a frame and ends
// the run cleanly, saving on the way out.
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }

// Installed when the run starts and never put back: a second signal while the run saves and shuts down, or
// while the process exits, must find the same handler, not the default that kills the process mid-save.
void CatchStopSignals() {
  gStopSignal = 0;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESTART;  // file writes and waits go on; the frame loop sees the flag
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}
}  // namespace

std::string DefaultAssetsFolder(const char* argv0) {
  if (std::filesystem::is_directory(VELMORA_SOURCE_ASSETS)) return VELMORA_SOURCE_ASSETS;
  std::error_code ec;
  auto beside = std::filesystem::canonical(argv0 ? argv0 : "", ec).parent_path() / "assets";
  return ec ? std::string("assets") : beside.string();
}

std::string DefaultDataFolder(const std::string& name) {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + name;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/" + name;
  return "." + name;
}

App::App(AppOptions options, const ComponentRegistry& registry, GameHooks hooks)
    : _options(std::move(options)), _registry(registry), _hooks(std::move(hooks)) {}

App::~App() {
  _world.reset();  // objects (and their textures, sounds) before the platform that made them
  _platform.reset();
}

bool App::Start(int& exitCode, std::string& error) {
  exitCode = 2;
  Log::Verbose(_options.verbose);
  _platform = _options.headless ? CreateHeadlessPlatform(_options.width, _options.height, error)
                                : CreateWindowPlatform(_options.width, _options.height, error);
  if (!_platform) {
    if (!_options.headless)
      exitCode = 1;  // no window can open here: the user's setup, not a fault of the program
    return false;
  }
  _platform->Title(_options.windowTitle);

  _world = std::make_unique<World>(_registry);
  _world->Scenes(&_scenes);
  Environment& env = Statics<Environment>();
  env.dataDir = _options.dataDir.empty() ? DefaultDataFolder(_options.programName) : _options.dataDir;
  env.headless = _options.headless;
  env.mute = _options.mute;
  env.scripted = !_options.replay.empty() || !_options.trace.empty() || !_options.screenshots.empty() ||
                 _options.frames >= 0;
  env.shareAnalytics = _options.shareAnalytics;
  env.collectorUrl = _options.collector;
  env.startStage = _options.stage;
#ifdef __EMSCRIPTEN__
  env.languages = PageLanguages();
  env.prefersReducedMotion = PagePrefersReducedMotion();
#else
  env.languages = Localization::SystemPreferences();
#endif
  Resources::Root(_options.assets.empty() ? DefaultAssetsFolder(nullptr) : _options.assets);
#ifndef __EMSCRIPTEN__
  // A window's first frames draw pictures rasterised in an earlier run; a headless run keeps nothing.
  RasterCache::Folder(_options.headless ? std::string() : RasterCache::DefaultFolder(_options.programName));
#endif

  exitCode = 1;
  if (!FontLibrary::Locate(error)) return false;
  if (_hooks.checkData && !_hooks.checkData(error)) return false;
  if (_options.headless) {
    // Frames nobody looks at are not drawn: what only drawing would find wrong is looked for as things
    // load instead (pictures as they are read, shapes as they start, and here the fonts, which open at
    // any size or at none).
    Rasterising::CheckAtLoad(true);
    FontLibrary::Opens(kFontCheckPixels, false);
    FontLibrary::Opens(kFontCheckPixels, true);
  }
  // Sound: the sound card for a windowed, unmuted run; otherwise the offline device the frame clock advances.
  if (!AudioSystem::Get().Open(
          {!env.headless && !env.mute ? _platform->SoundCard() : nullptr, _options.audioOut}, error))
    return false;
  if (!_options.replay.empty() && !_replay.Load(_options.replay, error)) return false;
  if (!_options.trace.empty()) {
    _trace.open(_options.trace, std::ios::trunc);
    if (!_trace) {
      error = "--trace: cannot write " + _options.trace;
      return false;
    }
  }
  BeginFrame();
  exitCode = 0;
  if (_options.scene.empty()) return true;  // tests build their own objects

  exitCode = 1;
  std::string sceneError;
  auto scene = Resources::TryLoad<Template>("Scenes/" + _options.scene, sceneError);
  if (!scene) {
    error = "--scene " + _options.scene + ": " + sceneError;
    return false;
  }
  _world->ReplaceScene(_options.scene, *scene);
  exitCode = 0;
  return true;
}

int App::Run() {
  CatchStopSignals();
  int code = 0;
  std::string error;
  try {
    if (!Start(code, error)) {
      std::fprintf(stderr, "%s: %s\n", _options.programName.c_str(), error.c_str());
      return code;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", _options.programName.c_str(), e.what());
    return 2;
  } catch (...) {
    std::fprintf(stderr, "%s: internal error: an exception that is not a std::exception\n",
                 _options.programName.c_str());
    return 2;
  }
  while (Step(code)) {
  }
  // Saves are written when they are made; this catches any change a caller kept in memory for a later save.
  // The program ends only once every write handed over is on disk, or reported.
  if (code == 0) PreferenceStore::Current().Save();
  PreferenceStore::Current().Flush();
  return code;
}

bool App::Step(int& exitCode) {
  exitCode = _exitCode;
  if (_quit || gStopSignal || (_options.frames >= 0 && _world->Clock().frameCount >= _options.frames))
    return false;
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s: internal error: %s\n", _options.programName.c_str(), what);
    _quit = true;
    exitCode = _exitCode = 2;
    return false;
  };
  try {
    RunFrame();
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("an exception that is not a std::exception");
  }
  // Authored data the game cannot run without ends the run after the frame, with its one message; so does
  // the player's quit, with none.
  if (const auto& request = Statics<Environment>().exitRequest) {
    if (!request->message.empty())
      std::fprintf(stderr, "%s: %s\n", _options.programName.c_str(), request->message.c_str());
    _quit = true;
    exitCode = _exitCode = request->code;
    return false;
  }
  return true;
}

void App::BeginFrame() {
  TimeState& t = _world->Clock();
  float dt = t.frameCount == 0 && t.gameTime == 0 ? 1.0f / 60.0f : _platform->NextFrameTime();
  if (_options.fixedFrameTime) dt = 1.0f / 60.0f;  // the platform still paced the frame
  t.unscaledFrameTime = dt;
  t.frameTime = dt * t.timeScale;

  ScreenState& s = _world->Screen();
  int width = 0, height = 0;
  _platform->OutputSize(width, height);
  const Rect view = FitGameView(width, height, _hooks.view);
  s.view = view;
  s.width = static_cast<int>(view.width);
  s.height = static_cast<int>(view.height);
  s.dpiScale = _platform->PixelScale();
  s.safeArea = {0, 0, view.width, view.height};
  if (_options.safeArea) {
    // Window pixels from the top-left, to output pixels, cut to the view, to view pixels from its
    // bottom-left.
    const Rect& r = *_options.safeArea;
    const float k = s.dpiScale;
    const float x0 = std::max(r.x * k, view.x), x1 = std::min((r.x + r.width) * k, view.x + view.width);
    const float y0 = std::max(r.y * k, view.y), y1 = std::min((r.y + r.height) * k, view.y + view.height);
    s.safeArea = {x0 - view.x, view.y + view.height - y1, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
}

void App::RunFrame() {
  World& world = *_world;
  TimeState& clock = world.Clock();
  if (clock.frameCount > 0) {
    BeginFrame();
    clock.gameTime += clock.frameTime;
    clock.unscaledTime += clock.unscaledFrameTime;
    AudioSystem::Get().Advance(clock.unscaledFrameTime);  // the audio clock; offline, this frame's sound
  }
  size_t firstLogLine = world.LogSink().size();
  Rasterising::BeginFrame();
  int outputWidth = 0, outputHeight = 0;
  _platform->OutputSize(outputWidth, outputHeight);
  Rasterising::Output(outputWidth, outputHeight);
  Rasterising::Drawing(LookedAt());

  // 1. Input: the platform's events, then the replay's for this frame.
  std::vector<InputEvent> events;
  _platform->PollEvents(events);
  for (InputEvent e : _replay.EventsAt(clock.frameCount)) {
    e.position = _platform->ToPixels(e.position);  // text and key events carry no position
    events.push_back(e);
  }
  std::erase_if(events, [&](InputEvent& e) { return !_viewPointer.Map(e, world.Screen().view); });
  for (const InputEvent& e : events)
    if (e.type == InputEvent::Type::Quit) _quit = true;
  Input::Feed(std::move(events));
  EventSystem::Current().Process(Input::Events());  // pointer routing and keys to the UI, before any hook
  DeviceCallbacks::Deliver();  // answers from the OS and service SDKs that arrived since the last frame
  FileWriter::Deliver();       // and saves the writer has finished, or failed

  // 2. Fixed steps: as many as the accumulated time holds (none in a short frame, several in a long one).
  clock.fixedAccumulator += clock.frameTime;
  while (clock.fixedAccumulator >= Time::kFixedStep) {
    world.RunFixedStepHooks();
    // Physics after the hooks that push bodies; its contact hooks may move or destroy what it just stepped.
    PhysicsWorld::Current().Step(Time::kFixedStep);
    PhysicsWorld::Current().DeliverContacts();
    clock.fixedAccumulator -= Time::kFixedStep;
  }

  // 3-4. Starts, frame hooks, then tasks waiting for the next frame.
  world.RunStarts();
  world.RunFrameHooks();
  world.ResumeTasks(detail::TaskQueue::NextFrame);

  // 5. Animators and particle systems advance; animation events call their operations here.
  AnimationSystem::Advance(clock.frameTime, clock.unscaledFrameTime);

  // 6. Late hooks (cameras follow what moved this frame).
  world.RunLateFrameHooks();

  // 7-8. Draw, capture, then tasks waiting for the end of the frame. Bodies are shown between their last two
  // steps, by the share of a step the accumulator holds over; they are placed so in every frame (a
  // subtraction per moving body), so that where a frame shows them is known whether or not it is drawn. A
  // frame nobody looks at is not drawn at all; what drawing would find wrong was reported as it loaded
  // (Start).
  PhysicsWorld::Current().PlaceForDrawing(clock.fixedAccumulator / Time::kFixedStep);
  if (LookedAt() && OpenDevice()) {
    Draw(_platform->Device());
    TakeScreenshots();
    _platform->Device().Present();
    // Pictures prepared ahead reach the device in a frame of their own, not in the one that first shows them.
    Rasterising::HandOver(_platform->Device());
  }
  world.ResumeTasks(detail::TaskQueue::EndOfFrame);

  // 9. Deferred work: destroys, then a finished scene load.
  world.DrainDestroys();
  world.ApplyPendingScene();

  WriteTrace(firstLogLine);
  ++clock.frameCount;
}

bool App::OpenDevice() {
  if (_deviceOpen) return true;
  std::string error;
  if (!_platform->OpenDevice(error)) {
    // Nothing can be shown: the run ends after this frame, as it does when no window opens.
    Statics<Environment>().exitRequest = Environment::ExitRequest{1, error};
    return false;
  }
  return _deviceOpen = true;
}

bool App::LookedAt() const {
  if (!_options.headless || _drawEveryFrame) return true;
  for (const ScreenshotRequest& s : _options.screenshots)
    if (s.frame == _world->Clock().frameCount) return true;
  return false;
}

void App::Draw(RenderDevice& device) {
  const Rect& view = _world->Screen().view;
  const bool bars = view.x > 0 || view.y > 0 || view.width < static_cast<float>(device.Width()) ||
                    view.height < static_cast<float>(device.Height());
  if (bars) device.SetViewport(&view);
  Canvas::PrepareLayers(device);  // in the drawing area before the world pass covers it
  // The world pass: the main camera clears to its background and draws the sorted sprites and shapes.
  if (const Camera* camera = Camera::Main())
    camera->Render(device);
  else
    device.Clear(kBackground);
  Canvas::DrawAll(device);  // screen-overlay UI over the world, by drawing order
  if (!bars) return;
  device.SetViewport(nullptr);
  const std::string& chosen = _world->Screen().backdrop;
  DrawViewBars(device, view, chosen.empty() ? _hooks.view.backdrop : chosen, _hooks.view.barColor);
}

void App::TakeScreenshots() {
  for (const ScreenshotRequest& s : _options.screenshots)
    if (s.frame == _world->Clock().frameCount) _platform->Device().SavePng(s.file);
}

void App::WriteTrace(size_t firstLogLine) {
  if (!_trace.is_open()) return;
  const TimeState& clock = _world->Clock();
  nlohmann::ordered_json line;
  line["frame"] = clock.frameCount;
  line["time"] = clock.gameTime;
  line["scene"] = _world->SceneName();
  line["language"] = Localization::Language();
  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  const auto& sink = _world->LogSink();
  for (size_t i = firstLogLine; i < sink.size(); ++i) log.push_back(sink[i].text);
  line["log"] = std::move(log);
  if (_hooks.trace) _hooks.trace(line);
  _trace << line.dump() << '\n';
  _trace.flush();
}

}  // namespace engine

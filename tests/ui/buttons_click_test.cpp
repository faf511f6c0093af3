// Buttons in the real frame loop: ButtonBase clicks share one throttle group, ButtonSE plays every accepted
// tap, PopupButton opens its popup.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/sonavo_manager.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/widgets/button.h"
#include "engine/widgets/toggle.h"
#include "engine/widgets_fixture.h"
#include "game/game_registry.h"
#include "support/test_app.h"
#include "ui/action_prevention.h"
#include "ui/button_base.h"
#include "ui/button_se.h"
#include "ui/popup_button.h"

namespace {

using velmora::ActionPrevention;
using velmora::ButtonBase;
using velmora::ButtonSE;
using widgets_test::ReplayLine;
using widgets_test::UiRun;

// Tests buttons along two paths: some tests replay pointer lines through UiRun's frames, others
// call Invoke, OnPointerClick or Initialize directly. MakeTapButton puts a Button, a
// CountingButton and a ButtonSE on one object, so a tap can be judged by the handler's count, by
// the times the Button itself fired and by the samples in the captured mix. The popup tests share
// the static list behind PopupCalls, so each clears it before it starts. Log echo is off only
// around the calls that are expected to log.
constexpr int kRate = engine::AudioSystem::kOutputRate;
constexpr float kClickLevel = 0.25f;

/// 0.1 s at a constant level, so the mix shows when it sounds.
std::shared_ptr<const engine::AudioClip> ClickClip() {
  // 100 samples at 1000 per second make the 0.1 s, and the vector below fills all of them.
  auto clip = engine::AudioClip::Create("click", 100, 1, 1000);
  clip->SetData(std::vector<float>(100, kClickLevel), 0);
  return clip;
}

class CountingButton : public ButtonBase {
 public:
  void OnClick() override {
    // Counts before throwing, so clicks tells how often the handler was entered even when fail is
    // set.
    ++clicks;
    if (fail) throw std::runtime_error("handler failed");
  }
  void UpdateView() override { order.push_back("view"); }
  int clicks = 0;
  bool fail = false;
  std::vector<std::string> order;

 protected:
  void OnInitialize() override {
    // The entry is made before the base version runs, so whatever the base triggers lands after it
    // in the list.
    order.push_back("initialize");
    ButtonBase::OnInitialize();
  }
};

struct TapButton {
  engine::Button* button;
  CountingButton* handler;
  ButtonSE* sound;
  std::vector<double> clickTimes;  // audio clock at each click the Button itself heard
};

// At 540 × 960 the canvas scale is 0.5: A spans x 45..245 and B x 295..495, both y 380..580 from the top.
void MakeTapButton(UiRun& run, engine::SceneObject& canvas, const char* name, float x, TapButton& out) {
  engine::SceneObject& o = run.MakeImage(name, canvas, {x, 0}, {400, 400});
  out.button = &o.Add<engine::Button>();
  out.handler = &o.Add<CountingButton>();
  out.sound = &o.Add<ButtonSE>();
  out.sound->clickSound = ClickClip();
  // Listens on the Button itself, beside the handler, so a tap leaves a time here even when the
  // throttle drops its action. The lambda keeps a reference to out, which must therefore stay at
  // the same address for as long as clicks can arrive.
  out.button->onClick.AddListener([&out] { out.clickTimes.push_back(engine::Time::AudioTime()); });
}

struct TwoTapCase {
  const char* name;
  int gapFrames;  // between the two releases, at 1/60 s
  int clicksA, clicksB;
};

void PrintTo(const TwoTapCase& c, std::ostream* os) { *os << c.name; }

class TwoButtons : public ::testing::TestWithParam<TwoTapCase> {};

TEST_P(TwoButtons, ShareTheClickThrottleButBothSound) {
  const TwoTapCase& c = GetParam();
  // A is released in frame 2, so a gap of 18 puts B's release in frame 20 and its press in frame
  // 19.
  const int second = 2 + c.gapFrames;
  // The taps hit the button centres: A lies at 270 - 250 × 0.5 = 145, B at 270 + 250 × 0.5 = 395,
  // and both at half the height, 480.
  UiRun run(
      {{1, "down", 145, 480}, {2, "up", 145, 480}, {second - 1, "down", 395, 480}, {second, "up", 395, 480}});
  // Capture starts before the first frame because the lookup below turns clock times straight into
  // positions in the mix, counted from its beginning.
  engine::AudioSystem::Get().Capture(true);
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  TapButton a, b;
  MakeTapButton(run, canvas.Object(), "A", -250, a);
  MakeTapButton(run, canvas.Object(), "B", 250, b);
  // Twenty frames after the second release are about 0.33 s, enough to cover the sample read 0.05
  // s after B's click.
  run.Frames(second + 20);

  EXPECT_EQ(a.handler->clicks, c.clicksA);
  EXPECT_EQ(b.handler->clicks, c.clicksB);
  // Each Button must fire once in both cases; a missing click in B's handler is then the
  // throttle's doing and not lost input. These two are ASSERTs because element 0 is read below.
  ASSERT_EQ(a.clickTimes.size(), 1u);
  ASSERT_EQ(b.clickTimes.size(), 1u);
  const std::vector<float>& mix = engine::AudioSystem::Get().Captured();
  // Left and right samples alternate, so the rounded frame number is doubled to reach the left
  // one: 1 s reads index 2 × kRate. at() throws if the time lies past the captured mix.
  auto left = [&](double seconds) { return mix.at(static_cast<size_t>(std::llround(seconds * kRate)) * 2); };
  // 0.05 s is the middle of the 0.1 s clip, clear of both its edges. The exact comparison works
  // because 0.25 has no rounding error as a float.
  EXPECT_EQ(left(a.clickTimes[0] + 0.05), kClickLevel) << "first tap heard";
  // By 0.2 s the first clip has ended, and B's click comes 0.3 s after A's at the earliest, so the
  // mix must be silent here.
  EXPECT_EQ(left(a.clickTimes[0] + 0.2), 0.0f);
  EXPECT_EQ(left(b.clickTimes[0] + 0.05), kClickLevel) << "second tap heard, even when its action is dropped";
}

// The two gaps lie on either side of the throttle time: 18 / 60 = 0.3 s is still inside it, 30 /
// 60 = 0.5 s is past it.
INSTANTIATE_TEST_SUITE_P(ButtonBase, TwoButtons,
                         ::testing::Values(TwoTapCase{"ThreeTenthsApartRunsTheFirstOnly", 18, 1, 0},
                                           TwoTapCase{"HalfASecondApartRunsBoth", 30, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonBase, InitialisesOnceWhenStartedUnlessToldNotTo) {
  testing_support::TestApp app;
  engine::SceneObject& autoObject = app.World().Create("Auto");
  auto& autoButton = autoObject.Add<engine::Button>();
  auto& autoHandler = autoObject.Add<CountingButton>();
  engine::SceneObject& manualObject = app.World().Create("Manual");
  auto& manualButton = manualObject.Add<engine::Button>();
  auto& manualHandler = manualObject.Add<CountingButton>();
  // Has to be cleared before the frames run, since automatic initialisation happens during them.
  manualHandler.autoInitialize = false;
  // The second frame gives a repeated initialisation the chance to show up as extra entries in
  // order.
  app.Frames(2);

  EXPECT_TRUE(autoHandler.IsInitialized());
  EXPECT_EQ(autoHandler.order, (std::vector<std::string>{"initialize", "view"}));
  EXPECT_EQ(autoButton.onClick.Count(), 1u);
  EXPECT_FALSE(manualHandler.IsInitialized());
  EXPECT_EQ(manualButton.onClick.Count(), 0u);

  manualHandler.Initialize();
  manualHandler.Initialize();
  EXPECT_EQ(manualButton.onClick.Count(), 1u) << "a second Initialize adds no second listener";
  manualButton.onClick.Invoke();
  EXPECT_EQ(manualHandler.clicks, 1);
}

TEST(ButtonBase, HandlesTheButtonItIsGivenOrTheOneOnItsObject) {
  testing_support::TestApp app;
  engine::SceneObject& holder = app.World().Create("Holder");
  auto& own = holder.Add<engine::Button>();
  auto& handler = holder.Add<CountingButton>();
  auto& elsewhere = app.World().Create("Elsewhere").Add<engine::Button>();
  // Checked before any frame has run: the handler finds the Button on its own object without
  // having been started.
  EXPECT_EQ(handler.button(), &own);

  auto& pointed = app.World().Create("Pointed").Add<CountingButton>();
  engine::Fields fields;
  ButtonBase::Describe(fields);
  ASSERT_NE(fields.Find("button"), nullptr);
  // Points the handler at a Button on another object through its field description. This comes
  // before the frame that initialises the handler, because that is when the click listener is
  // added. Its own object has no Button, so the click counted below can only come from elsewhere.
  ASSERT_TRUE(fields.Find("button")->assign(pointed, 0, elsewhere));
  app.Frames(1);
  elsewhere.onClick.Invoke();
  EXPECT_EQ(pointed.clicks, 1);
  EXPECT_EQ(handler.clicks, 0);
}

TEST(ButtonBase, AFailingHandlerIsLoggedAndTheGameGoesOn) {
  // The releases are 39 frames or 0.65 s apart, past the throttle, so a count of 2 shows that the
  // exception of the first click did not stop the second from being handled.
  UiRun run({{1, "down", 145, 480}, {2, "up", 145, 480}, {40, "down", 145, 480}, {41, "up", 145, 480}});
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  TapButton a;
  MakeTapButton(run, canvas.Object(), "A", -250, a);
  a.handler->fail = true;
  engine::Log::EchoToStderr(false);
  run.Frames(45);
  engine::Log::EchoToStderr(true);
  EXPECT_EQ(a.handler->clicks, 2);
  EXPECT_TRUE(engine::Log::Contains("handler failed"));
}

TEST(ButtonBase, AButtonlessHandlerSaysSo) {
  testing_support::TestApp app;
  app.World().Create("Lonely").Add<CountingButton>();
  engine::Log::EchoToStderr(false);
  app.Frames(1);
  engine::Log::EchoToStderr(true);
  EXPECT_TRUE(engine::Log::Contains("ButtonBase on \"Lonely\": no Button set or on the object"));
}

// --- ButtonSE ----------------------------------------------------------------------------------------------

struct SoundCase {
  const char* name;
  bool own;    // ButtonSE's interactable
  int button;  // -1 none, 0 not interactable, 1 interactable
  int toggle;  // the same for a toggle
  bool plays;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class ClickSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ClickSound, PlaysOnlyWhenEverySwitchIsOn) {
  const SoundCase& c = GetParam();
  testing_support::TestApp app;
  engine::SceneObject& o = app.World().Create("Widget");
  // A negative value adds no widget at all, which keeps "none" apart from "not interactable".
  if (c.button >= 0) o.Add<engine::Button>().interactable = c.button == 1;
  if (c.toggle >= 0) o.Add<engine::Toggle>().interactable = c.toggle == 1;
  auto& sound = o.Add<ButtonSE>();
  sound.clickSound = ClickClip();
  sound.interactable(c.own);
  app.Frames(1);

  // Click and submit follow each other with no frame between them, and each must still start a
  // sound: the throttle on actions does not apply here.
  sound.OnPointerClick({});
  sound.OnSubmit({});
  auto& sources = velmora::SonavoManager::instance().seStream().audioSources;
  // Each accepted call adds one source, so the count relies on the stream being empty when the
  // case begins.
  EXPECT_EQ(sources.size(), c.plays ? 2u : 0u) << "a click and a submit";
}

// The last case shows that one interactable widget does not make up for another that is switched
// off.
INSTANTIATE_TEST_SUITE_P(ButtonSE, ClickSound,
                         ::testing::Values(SoundCase{"Button", true, 1, -1, true},
                                           SoundCase{"Toggle", true, -1, 1, true},
                                           SoundCase{"NoWidget", true, -1, -1, true},
                                           SoundCase{"SwitchedOff", false, 1, -1, false},
                                           SoundCase{"ButtonNotInteractable", true, 0, -1, false},
                                           SoundCase{"ToggleNotInteractable", true, -1, 0, false},
                                           SoundCase{"ButtonOnToggleOff", true, 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonSE, ReadsItsSoundFromATemplate) {
  testing_support::TestApp app;
  engine::Resources::AddText("Tests/ButtonSEButton.json", R"({
    "name": "Start",
    "components": [
      { "type": "Button" },
      { "type": "ButtonSE", "clickSound": "Audio/click", "interactable": false }
    ] })");
  // Load takes the path without the .json ending under which the text was added.
  auto templ = engine::Resources::Load<engine::Template>("Tests/ButtonSEButton");
  ASSERT_TRUE(templ);
  engine::SceneObject* clone = app.World().Clone(*templ);
  ASSERT_NE(clone, nullptr);
  auto* sound = clone->Get<ButtonSE>();
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->clickSound);
  EXPECT_EQ(sound->clickSound->Path(), "Audio/click");
  // TwoButtons hears its sounds without setting this switch, so it is on by default, and false
  // must have come from the template.
  EXPECT_FALSE(sound->interactable());
}

TEST(ButtonSE, WithoutASoundLogsOnceAPress) {
  testing_support::TestApp app;
  engine::SceneObject& o = app.World().Create("Mute");
  o.Add<engine::Button>();
  auto& sound = o.Add<ButtonSE>();
  engine::Log::EchoToStderr(false);
  // The missing sound is reported by the press itself; no frame has to run first.
  sound.OnPointerClick({});
  engine::Log::EchoToStderr(true);
  EXPECT_TRUE(engine::Log::Contains("ButtonSE on \"Mute\": no clickSound set"));
}

// --- PopupButton -------------------------------------------------------------------------------------------

std::vector<std::string>& PopupCalls() {
  // One list for the whole process, because the popup only comes into being during the click and a
  // test has no instance to read beforehand. Entries outlive a test.
  static std::vector<std::string> calls;
  return calls;
}

class SpyPopup : public velmora::PopupBase {
 public:
  velmora::PopupType PopupType() const override { return velmora::PopupType::Normal; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override { PopupCalls().push_back("initialize"); }
  void Open() override {
    // With the label in the entry, "open filled" proves that SetupPopup ran before Open; the other
    // way round it would read "open " alone.
    PopupCalls().push_back("open " + label);
    PopupBase::Open();
  }
  std::string label;
};

class SpyPopupButton : public velmora::PopupButton<SpyPopup> {
 protected:
  void SetupPopup(SpyPopup& popup) override {
    PopupCalls().push_back("setup");
    popup.label = "filled";
  }
};

// Registered as a component but given no template, so opening it fails at the template lookup. It
// inherits SpyPopup's recording, and an empty call list therefore shows that no popup got as far
// as Initialize.
class UnstoredPopup : public SpyPopup {};

const engine::ComponentRegistry& PopupRegistry() {
  // Built once on first use and kept until the process ends, so it outlives every TestApp that is
  // handed a reference to it.
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    velmora::RegisterGameComponents(r);
    r.Add<SpyPopup>("SpyPopup");
    r.Add<SpyPopupButton>("SpyPopupButton");
    r.Add<UnstoredPopup>("UnstoredPopup");
    r.Add<velmora::PopupButton<UnstoredPopup>>("UnstoredPopupButton");
    return r;
  }();
  return registry;
}

TEST(PopupButton, ClickCreatesFillsAndOpensThePopup) {
  PopupCalls().clear();
  testing_support::TestApp app("", 540, 960, PopupRegistry());
  engine::Resources::AddText("Popup/SpyPopup.json",
                             R"({ "name": "SpyPopup", "components": [ { "type": "SpyPopup" } ] })");
  engine::SceneObject& o = app.World().Create("Open");
  auto& button = o.Add<engine::Button>();
  o.Add<SpyPopupButton>();
  // This frame initialises the popup button, which adds its click listener; without it Invoke
  // would reach nobody.
  app.Frames(1);

  button.onClick.Invoke();
  EXPECT_EQ(PopupCalls(), (std::vector<std::string>{"initialize", "setup", "open filled"}));
  SpyPopup* popup = app.World().FindFirst<SpyPopup>();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->Object().Parent(), nullptr);
  // SpyPopup reports PopupType::Normal and has to end up under the root of that name.
  EXPECT_EQ(popup->Object().Parent()->Name(), "NormalPopupRoot");

  button.onClick.Invoke();
  EXPECT_EQ(app.World().FindAll<SpyPopup>().size(), 1u) << "a second click in the same frame is throttled";
}

TEST(PopupButton, WithoutATemplateNothingOpens) {
  PopupCalls().clear();
  testing_support::TestApp app("", 540, 960, PopupRegistry());
  engine::SceneObject& o = app.World().Create("Open");
  auto& button = o.Add<engine::Button>();
  o.Add<velmora::PopupButton<UnstoredPopup>>();
  app.Frames(1);
  engine::Log::EchoToStderr(false);
  button.onClick.Invoke();
  engine::Log::EchoToStderr(true);
  EXPECT_TRUE(PopupCalls().empty());
  EXPECT_TRUE(engine::Log::Contains("popup prefab not found.\npath : Popup/UnstoredPopup"));
}

}  // namespace

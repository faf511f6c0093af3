// Every text of every language laid out in the box it is drawn in, at both text sizes: a label may shrink to
// its floor but never overflow its box, and its font must hold every character it shows. The labels whose
// text the game writes are laid out with the texts it writes there, with the widest numbers they take.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/safe_area_fit.h"
#include "engine/assets/localization.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/font_library.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "support/test_app.h"
#include "ui/game_settings.h"

namespace {

using engine::Localization;
using engine::TextArg;

// The texts a label shows in `language`: its key's (each plural form, and a two-digit count), or what the
// game writes into the labels listed below by the end of their path.
std::vector<std::string> TextsOf(const engine::Text& label, const std::string& path,
                                 const std::string& language) {
  // Looks up a key in the tested language. The count defaults to 88, a wide two-digit number, and
  // the name is the language's own name, so a text that mentions either is measured filled in.
  auto in = [&](const char* key, long long n = 88) {
    return Localization::TextIn(
        language, key,
        {TextArg::Number("n", n), TextArg::Word("name", Localization::TextIn(language, "language.name"))});
  };
  // Keys are path endings and values build the texts on demand, so only the matching entry does
  // its lookups. The lambdas hold references to this call's locals, so the map must not outlive
  // the call.
  const std::map<std::string, std::function<std::vector<std::string>()>> written = {
      {"StartButton/Label",
       [&] {
         // The last text joins the world name and the stage number, since the button has to hold
         // both on one label.
         return std::vector<std::string>{
             in("title.start"), in("title.continue", 15), in("title.all_cleared"),
             Localization::TextIn(
                 language, "title.continue_world",
                 {TextArg::Word("world", in("worlds.snowy_peaks")), TextArg::Number("n", 45)})};
       }},
      {"Hud/Stage/Label",
       [&] {
         return std::vector<std::string>{
             in("hud.stage", 15),
             Localization::TextIn(language, "hud.bonus_stage", {TextArg::Number("b", 3)})};
       }},
      {"Hud/Caption",
       [&] {
         return std::vector<std::string>{in("caption.land"), in("caption.fail"), in("caption.clear")};
       }},
      {"StageCell/Launches",
       [&] {
         return std::vector<std::string>{in("stages.launches", 88), in("stages.new")};
       }},
      {"Panel/Launches/Text",
       [&] {
         // The launch count and the note after it share one label, so they are measured joined,
         // separator included; each alone could fit while the pair does not.
         return std::vector<std::string>{
             in("result.launches", 1),
             in("result.launches", 88) + "  \u00B7  " + in("result.par_to_earn", 88),
             in("result.launches", 88) + "  \u00B7  " + in("result.par_earned", 88),
             in("result.launches", 88) + "  \u00B7  " +
                 Localization::TextIn(language, "result.bonus_opened", {TextArg::Number("b", 2)}),
             in("result.launches", 88) + "  \u00B7  " + in("result.bonuses_opened", 2)};
       }},
      // A world's heading in the stage select, with its stars and its medal, and the bonus stages' heading.
      {"WorldHeader",
       [&] {
         // Headings are measured in their longest form, with full stars and the medal, beside the
         // plain bonus and numbered ones.
         std::vector<std::string> texts = {in("stages.bonus"), in("worlds.numbered", 3)};
         for (const char* world : {"worlds.meadow", "worlds.forest", "worlds.snowy_peaks"})
           texts.push_back(in(world) + "   \u2605 45 / 45   \u2014 " + in("stages.medal"));
         return texts;
       }},
      {"Panel/Hint",
       [&] {
         return std::vector<std::string>{
             Localization::TextIn(language, "stages.locked",
                                  {TextArg::Number("n", 44), TextArg::Number("next", 45)}),
             Localization::TextIn(language, "stages.bonus_locked",
                                  {TextArg::Number("n", 45), TextArg::Word("world", in("worlds.snowy_peaks")),
                                   TextArg::Number("b", 3)})};
       }},
      {"Language/Value",
       [&] {
         return std::vector<std::string>{in("settings.language_auto"), in("language.name")};
       }},
      // The quit question, the play-data question and the start-up failure fill the message popups.
      {"SimpleTwoSelectPopup/Panel/TitleBar/Title",
       [&] {
         // The message popups are reused for several questions, so each label lists all the texts
         // put into it here. The popup's name is part of the ending because both popups have a
         // Panel/Message.
         return std::vector<std::string>{in("popup.question"), in("quit.title"), in("play_data.title")};
       }},
      {"SimpleTwoSelectPopup/Panel/Message",
       [&] {
         return std::vector<std::string>{in("quit.message"), in("play_data.question")};
       }},
      {"SimpleTwoSelectPopup/Panel/CloseButton/Label",
       [&] {
         return std::vector<std::string>{in("popup.cancel"), in("quit.stay"), in("play_data.no")};
       }},
      {"SimpleTwoSelectPopup/Panel/OkButton/Label",
       [&] {
         return std::vector<std::string>{in("popup.ok"), in("quit.quit"), in("play_data.yes")};
       }},
      {"SimpleMessagePopup/Panel/TitleBar/Title",
       [&] {
         return std::vector<std::string>{in("popup.message"), in("error.cannot_start.title"),
                                         in("stage_missing.title")};
       }},
      {"SimpleMessagePopup/Panel/Message",
       [&] {
         return std::vector<std::string>{in("error.cannot_start.body"), in("stage_missing.message")};
       }},
      {"Music/Level", [&] { return std::vector<std::string>{in("settings.level", 100)}; }},
      {"Sound/Level", [&] { return std::vector<std::string>{in("settings.level", 100)}; }},
  };
  // The length is checked first because the subtraction is unsigned and would wrap for a path
  // shorter than the ending. Entries are tried in key order and the first match wins, so no ending
  // should be the tail of another. A match also takes precedence over the label's own key.
  for (const auto& [suffix, texts] : written)
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
      return texts();
  // A keyed label is measured with counts 1 and 88. The second text is added only if it differs,
  // so a text without a count or plural is laid out once.
  if (!label.key.empty()) {
    std::vector<std::string> texts = {in(label.key.c_str(), 1)};
    if (std::string many = in(label.key.c_str()); many != texts[0]) texts.push_back(many);
    return texts;
  }
  // With neither an entry nor a key, the text authored in the template is used; it may be empty,
  // which CheckTemplate skips.
  return {label.text};
}

std::string Hex(std::u32string chars) {
  std::string out;
  for (char32_t c : chars) {
    char buf[16];
    // Each character gets a leading space and at least four digits, so a star comes out as "
    // U+2605". Sixteen bytes hold the longest form, eight digits with prefix and terminator.
    std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

// Lays out every label of `templ` on a canvas of `canvas` frame, as the popup system and the scenes place
// them: popups under a layer's canvas, scene labels under the scene's own canvases.
void CheckTemplate(const std::string& name, const engine::UiFrame& canvas, float canvasScale,
                   const std::string& language, std::vector<std::string>& problems, int& checked) {
  auto templ = engine::Resources::Load<engine::Template>(name);
  // A failed assertion leaves only this function, so the caller still goes on to the other
  // templates.
  ASSERT_NE(templ, nullptr) << name;
  const auto& nodes = templ->Nodes();
  const bool scene = name.rfind("Scenes/", 0) == 0;
  // These are indexed like the nodes and filled in a single pass, which relies on a parent coming
  // before its children.
  std::vector<engine::UiFrame> frames(nodes.size());
  std::vector<bool> onCanvas(nodes.size());
  std::vector<std::string> paths(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const auto& node = nodes[i];
    const bool top = node.parent < 0;
    // For a root the parent is negative and this cast gives a huge index, so each use below tests
    // top first.
    const auto parent = static_cast<size_t>(node.parent);
    paths[i] = top ? node.name : paths[parent] + "/" + node.name;
    // Popup and UI templates count as on a canvas from their root, since they are placed under
    // one. In a scene a node counts only below a Canvas, or when it carries one itself.
    onCanvas[i] = !scene || (!top && onCanvas[parent]);
    // A node whose parent is on no canvas starts from the full canvas frame, because no frame was
    // worked out for that parent.
    const engine::UiFrame& parentFrame = top || !onCanvas[parent] ? canvas : frames[parent];
    const engine::RectTransform* rect = nullptr;
    bool fits = false;
    // All components are looked through before the frame is computed, so their order in the
    // template does not matter.
    for (const auto& prototype : node.prototypes) {
      if (auto* c = dynamic_cast<const engine::Canvas*>(prototype.get())) onCanvas[i] = c != nullptr;
      if (auto* r = dynamic_cast<const engine::RectTransform*>(prototype.get())) rect = r;
      if (dynamic_cast<const velmora::SafeAreaFit*>(prototype.get())) fits = true;
    }
    if (!onCanvas[i]) continue;
    // A node without a RectTransform passes its parent's frame on, so that the nodes below it
    // still have a box to be laid out in.
    if (!rect) {
      frames[i] = parentFrame;
      continue;
    }
    engine::Vec3 scale = node.scale;
    if (fits) {
      // The size is sizeDelta plus the part of the parent the anchors span: a parent 540 wide,
      // anchors 0 to 1 and a sizeDelta of -40 give 500. The fit needs this size before the scale
      // is known.
      const engine::Vec2 size =
          rect->sizeDelta + engine::Vec2{parentFrame.rect.width * (rect->anchorMax.x - rect->anchorMin.x),
                                         parentFrame.rect.height * (rect->anchorMax.y - rect->anchorMin.y)};
      // A positive fit replaces the authored x and y scale and keeps z; otherwise the node's own
      // scale stands.
      if (const float k = velmora::SafeAreaFit::Scale(parentFrame.rect, size); k > 0) scale = {k, k, scale.z};
    }
    frames[i] = rect->FrameIn(parentFrame, node.position, node.rotation, scale);
    for (const auto& prototype : node.prototypes) {
      const auto* label = dynamic_cast<const engine::Text*>(prototype.get());
      if (!label) continue;
      for (const std::string& text : TextsOf(*label, paths[i], language)) {
        // The template's label is const, so a fresh Text takes the tested string and the label's
        // own font size, shrink floor, weight, wrapping and alignment.
        engine::Text probe;
        probe.text = text;
        probe.fontSize = label->fontSize;
        probe.minFontScale = label->minFontScale;
        probe.bold = label->bold;
        probe.wrap = label->wrap;
        probe.alignment = label->alignment;
        const engine::Vec2 size{frames[i].rect.width, frames[i].rect.height};
        const engine::Text::Layout layout = probe.LayoutIn(size, canvasScale);
        if (text.empty()) continue;  // a label only code fills, and none of the game's code does
        ++checked;
        // Problems are collected, not asserted, so one run lists them all. A text can be reported
        // twice, once for overflow and once for missing glyphs.
        if (!layout.fits)
          problems.push_back(name + " " + paths[i] + ": \"" + text + "\" overflows " +
                             std::to_string(static_cast<int>(size.x)) + "x" +
                             std::to_string(static_cast<int>(size.y)));
        if (!layout.missingGlyphs.empty())
          problems.push_back(name + " " + paths[i] + ": \"" + text + "\" has no glyph for" +
                             Hex(layout.missingGlyphs));
      }
    }
  }
}

TEST(TextLayout, EveryTextOfEveryLanguageFitsItsBoxWithEveryGlyphAtBothTextSizes) {
  testing_support::TestApp app;
  // The list is kept by hand: a new template with labels is checked only once it is added here.
  const std::vector<std::string> templates = {
      "Scenes/TitleScene",        "Scenes/GameScene",           "Popup/PausePopup",
      "Popup/ResultPopup",        "Popup/SettingsPopup",        "Popup/StageSelectPopup",
      "Popup/EndingPopup",        "Popup/NowLoadingPopup",      "Popup/SimplePopup",
      "Popup/SimpleMessagePopup", "Popup/SimpleTwoSelectPopup", "UI/StageCell",
      "UI/WorldHeader",           "Popup/HintDemoPopup",
  };
  // The scale is set on the Canvas and also multiplied into s below; the two must agree.
  for (float uiScale : {1.0f, velmora::GameSettings::kLargerTextScale}) {
    engine::Canvas::UiScale(uiScale);
    // A 9:16 phone 540 pixels wide (a 390-pixel one draws the same layout at a smaller pixel size).
    const float s = engine::Canvas::ScaleFor(540, 960) * uiScale;
    engine::UiFrame canvas;
    // The frame is in canvas units with its origin at the centre. At s = 2 it is 270 by 480 units,
    // from -135 to 135 across, so a larger text scale leaves fewer units for the same screen.
    canvas.rect = {-270 / s, -480 / s, 540 / s, 960 / s};
    // Scaling comes first and then the move to the screen's centre, so the left edge, -270 / s,
    // lands on pixel 0.
    canvas.toScreen = engine::UiMatrix::Translate({270, 480}) * engine::UiMatrix::Scale(s);
    for (const std::string& language : Localization::Languages()) {
      Localization::Language(language);
      std::vector<std::string> problems;
      int checked = 0;
      for (const std::string& name : templates) CheckTemplate(name, canvas, s, language, problems, checked);
      // Without this floor, templates that yielded no labels would pass with nothing measured.
      EXPECT_GT(checked, 60) << language;
      std::string all;
      for (const std::string& p : problems) all += "\n  " + p;
      EXPECT_TRUE(problems.empty()) << language << " at text scale " << uiScale << ":" << all;
    }
  }
  // The scale is shared by the whole process, so it is put back for the tests that run after this
  // one. The checks in the loop do not end the test, so this line is reached even when texts fail.
  engine::Canvas::UiScale(1);
}

TEST(TextLayout, EveryLanguageHasEveryEnglishTextAndNoOther) {
  testing_support::TestApp app;
  const std::vector<std::string> english = Localization::Keys("en");
  // If no English keys were loaded, empty lists would compare equal and the loop would prove
  // nothing.
  ASSERT_FALSE(english.empty());
  for (const std::string& language : Localization::Languages())
    EXPECT_EQ(Localization::Keys(language), english) << language;
}

}  // namespace

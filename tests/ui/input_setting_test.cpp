// InputSetting rows: which field a row reads and writes, and what its submit button hands on.
#include "ui/input_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "support/test_app.h"

namespace {

using testing_support::TestApp;
using velmora::InputSetting;

// Builds rows by hand, without a template, to pin which of two input fields a row uses and when
// its button is connected. The row reads and writes through input_nml or input, and richText and
// Initialize decide between them. Submitting passes the chosen field's text to onClick, through a
// listener that is added once at the first start.
TEST(InputSetting, ReadsAndWritesTheFieldItsKindSelects) {
  struct Case {
    const char* name;
    // The first two say which fields the row is told about. Both fields exist in each case, so a
    // write to the wrong one shows up.
    bool plain, rich, richFlag;
    bool initialize;
    const char* writesTo;  // "plain", "rich" or "" (nothing)
  };
  // With only the rich field set, Initialize selects it; before that the row still looks for the
  // plain one and finds nothing. With both set, richText decides, and without the flag the plain
  // field wins.
  for (const Case& c : {Case{"plain field", true, false, false, true, "plain"},
                        Case{"rich field only: chosen on initialisation", false, true, false, true, "rich"},
                        Case{"rich field only, before initialisation", false, true, false, false, ""},
                        Case{"both, rich flag authored", true, true, true, true, "rich"},
                        Case{"both, no flag", true, true, false, true, "plain"},
                        Case{"no field at all", false, false, false, true, ""}}) {
    TestApp app;
    engine::World& world = app.World();
    engine::SceneObject& row = world.Create("Row");
    auto& setting = row.Add<InputSetting>();
    engine::InputField& plain = world.Create("Plain", &row).Add<engine::InputField>();
    engine::InputField& rich = world.Create("Rich", &row).Add<engine::InputField>();
    plain.text = "plain";
    rich.text = "rich";
    if (c.plain) setting.input_nml = &plain;
    if (c.rich) setting.input = &rich;
    setting.richText = c.richFlag;
    if (c.initialize) setting.Initialize();

    std::optional<std::string> expected;
    // A row without a usable field returns no value at all, which is different from an empty text.
    if (*c.writesTo) expected = c.writesTo;
    EXPECT_EQ(setting.InputText(), expected) << c.name;
    // With no field selected the write is dropped, and both fields keep their own names as text.
    setting.InputText("7");
    EXPECT_EQ(plain.text, std::string(c.writesTo) == "plain" ? "7" : "plain") << c.name;
    EXPECT_EQ(rich.text, std::string(c.writesTo) == "rich" ? "7" : "rich") << c.name;
  }
}

TEST(InputSetting, SubmitButtonHandsTheTextOnOnceFromTheFirstStart) {
  TestApp app;
  engine::World& world = app.World();
  engine::SceneObject& row = world.Create("Row");
  auto& setting = row.Add<InputSetting>();
  auto& field = world.Create("Field", &row).Add<engine::InputField>();
  auto& button = world.Create("Submit", &row).Add<engine::Button>();
  setting.input_nml = &field;
  setting.submitButton = &button;
  std::vector<std::string> submitted;
  setting.onClick = [&](const std::string& text) { submitted.push_back(text); };

  button.onClick.Invoke();  // not started yet: no listener
  app.Frame();
  // Changed after the start, so the expected "12" proves that the text is read at the click and
  // not stored earlier.
  field.text = "12";
  button.onClick.Invoke();
  setting.Initialize();  // a second initialisation adds no second listener
  button.onClick.Invoke();
  // Two clicks came after the start, so two entries are right: a listener before the start, or a
  // second one from Initialize, would make three.
  EXPECT_EQ(submitted, (std::vector<std::string>{"12", "12"}));

  // Calling an empty std::function throws std::bad_function_call, so the row has to check it
  // before handing the text on.
  setting.onClick = nullptr;
  button.onClick.Invoke();  // no callback: the click is harmless
  EXPECT_EQ(submitted.size(), 2u);
}

}  // namespace

/*
 * Picks one of two text fields for a row and hands its text to onClick when the submit button is
 * clicked. Reading and writing both go through Field, so they follow the same choice.
 */
#include "ui/input_setting.h"

namespace velmora {

void InputSetting::Describe(engine::Fields& f) {
  f("input_nml", &InputSetting::input_nml);
  f("input", &InputSetting::input);
  f("submitButton", &InputSetting::submitButton);
  f("richText", &InputSetting::richText);
}

void InputSetting::OnStart() { Initialize(); }

void InputSetting::Initialize() {
  // Once only: a second listener would submit every click twice.
  if (_isInitialized) return;
  _isInitialized = true;
  if (!input_nml) richText = true;
  if (engine::Button* button = submitButton.Get())
    button->onClick.AddListener([this] {
      // onClick is looked up at click time, so it may be assigned or replaced after the row has
      // initialised.
      if (onClick) onClick(InputText().value_or(std::string()));
    });
}

engine::InputField* InputSetting::Field() const {
  if (richText && input) return input.Get();
  return input_nml.Get();
}

std::optional<std::string> InputSetting::InputText() const {
  if (const engine::InputField* field = Field()) return field->text;
  return std::nullopt;
}

void InputSetting::InputText(const std::string& text) {
  if (engine::InputField* field = Field()) field->text = text;
}

}  // namespace velmora

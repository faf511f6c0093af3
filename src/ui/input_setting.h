// InputSetting: one labelled row of the debug popup: a text field and a submit button that hands the field's
// text to `onClick`. The row works with either kind of field its template carries: the plain one, or the
// rich-text one when no plain field is set.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"

namespace velmora {

class InputSetting : public engine::Component {
 public:
  engine::Ref<engine::InputField> input_nml;
  /// The rich-text field; used when `richText` is set.
  engine::Ref<engine::InputField> input;
  /// May be absent: a row that only shows a value.
  engine::Ref<engine::Button> submitButton;
  /// Called with the field's text when the submit button is clicked.
  std::function<void(const std::string&)> onClick;
  /// Selects `input`; set on initialisation when there is no plain field.
  bool richText = false;

  /// The chosen field's text; nothing when the row has no such field.
  virtual std::optional<std::string> InputText() const;
  /// Writes the chosen field's text; a row without that field ignores it.
  virtual void InputText(const std::string& text);
  virtual void Initialize();
  bool IsInitialized() const { return _isInitialized; }

  void OnStart() override;
  static void Describe(engine::Fields& f);

 private:
  engine::InputField* Field() const;

  bool _isInitialized = false;
};

}  // namespace velmora

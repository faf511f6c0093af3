// InputField: a single-line text entry. Selecting it (a press, or Tab) starts editing: typed text goes in at
// the caret, which Left/Right/Home/End move and Backspace/Delete edit around. Enter submits and ends the
// edit, Escape restores the text it had and ends the edit, selecting anything else ends the edit.
// The field shows its text through `textComponent` (authored single-line, not wrapping) and `placeholder`
// while the text is empty; the caret is a child it adds to the text object.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/fields.h"
#include "engine/widgets/listeners.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/text.h"

namespace engine {

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };
VELMORA_ENUM_NAMES(InputContentType, {InputContentType::Standard, "Standard"},
                   {InputContentType::IntegerNumber, "IntegerNumber"},
                   {InputContentType::DecimalNumber, "DecimalNumber"})

class Image;

class InputField : public Selectable, public ITextInputHandler {
 public:
  std::string text;
  Ref<engine::Text> textComponent;
  Ref<Graphic> placeholder;
  InputContentType contentType = InputContentType::Standard;
  int characterLimit = 0;  // code points; 0: no limit
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  float caretWidth = 4;  // canvas units

  Listeners<const std::string&> onValueChanged;
  /// Every end of an edit (Enter, Escape, selecting elsewhere), with the final text.
  Listeners<const std::string&> onEndEdit;
  /// Enter, before onEndEdit.
  Listeners<const std::string&> onSubmit;

  bool IsEditing() const { return _editing; }
  /// Byte offset of the caret in `text`.
  size_t CaretPosition() const { return _caret; }

  void OnSelect(const BaseEventData& eventData) override;
  void OnDeselect(const BaseEventData& eventData) override;
  bool OnKeyInput(int key) override;
  void OnTextInput(std::string_view utf8) override;
  void OnLateFrame() override;
  void OnDeactivate() override;

  static void Describe(Fields& f);

 private:
  void BeginEdit();
  void EndEdit();
  void Insert(std::string_view utf8);
  bool Accepts(char32_t c, size_t at) const;
  void ShowState();

  bool _editing = false;
  size_t _caret = 0;
  std::string _original;
  Ref<Image> _caretImage;
};

}  // namespace engine

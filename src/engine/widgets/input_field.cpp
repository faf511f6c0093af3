/*
 * Edits one UTF-8 string while its widget is selected. Selection opens an edit and deselection
 * closes it; in between, key and text events change `text` and `_caret` and report changes through
 * onValueChanged. `_caret` is a byte offset meant to sit on a code point boundary, so steps and
 * erasures go through the helpers below. ShowState copies the state to the label, placeholder and
 * caret image, on each late frame and when an edit ends.
 */
#include "engine/widgets/input_field.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/widgets/event_system.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"

namespace engine {

namespace {

// UTF-8 bytes after the first of a code point have the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back one byte, then on over continuation bytes: in "aé" (3 bytes) offset 3 goes to 1, not
// 2. Offset 0 stays 0.
size_t PreviousCodePoint(const std::string& s, size_t at) {
  if (at == 0) return 0;
  do --at;
  while (at > 0 && IsContinuation(static_cast<unsigned char>(s[at])));
  return at;
}

size_t NextCodePoint(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  do ++at;
  while (at < s.size() && IsContinuation(static_cast<unsigned char>(s[at])));
  return at;
}

size_t CodePointCount(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += !IsContinuation(static_cast<unsigned char>(c));
  return n;
}

}  // namespace

// Keeps a copy of the text for Escape to restore. The guard stops a repeated selection from
// overwriting that copy in mid-edit.
void InputField::BeginEdit() {
  if (_editing || !IsInteractable()) return;
  _editing = true;
  _original = text;
  _caret = text.size();
}

void InputField::EndEdit() {
  if (!_editing) return;
  // Cleared before the listeners run, so a second call, as from OnDeactivate after a deselection,
  // does not report the same end twice.
  _editing = false;
  ShowState();
  onEndEdit.Invoke(text);
}

void InputField::OnSelect(const BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  BeginEdit();
}

void InputField::OnDeselect(const BaseEventData& eventData) {
  Selectable::OnDeselect(eventData);
  EndEdit();
}

void InputField::OnDeactivate() {
  Selectable::OnDeactivate();
  if (EventSystem::Current().Selected() == &Object()) EventSystem::Current().SetSelected(nullptr);
  EndEdit();
}

bool InputField::OnKeyInput(int key) {
  if (!_editing) return false;
  switch (key) {
    case kKeyReturn:
      onSubmit.Invoke(text);
      EventSystem::Current().SetSelected(nullptr);  // ends the edit
      return true;
    case kKeyEscape:
      if (text != _original) {
        // Restored before the deselection, so onEndEdit receives the original text.
        text = _original;
        onValueChanged.Invoke(text);
      }
      EventSystem::Current().SetSelected(nullptr);
      return true;
    case kKeyTab:
      return false;  // moves the selection, which ends the edit
    case kKeyBackspace:
      if (_caret > 0) {
        size_t from = PreviousCodePoint(text, _caret);
        text.erase(from, _caret - from);
        _caret = from;
        onValueChanged.Invoke(text);
      }
      return true;
    case kKeyDelete:
      if (_caret < text.size()) {
        text.erase(_caret, NextCodePoint(text, _caret) - _caret);
        onValueChanged.Invoke(text);
      }
      return true;
    case kKeyLeft:
      _caret = PreviousCodePoint(text, _caret);
      return true;
    case kKeyRight:
      _caret = NextCodePoint(text, _caret);
      return true;
    case kKeyHome:
      _caret = 0;
      return true;
    case kKeyEnd:
      _caret = text.size();
      return true;
    default:
      return true;  // Space and the like arrive as text
  }
}

// Control characters are refused for every content type. The number types take a minus only at
// offset 0 when the text does not already start with one, and a decimal takes one point: "1.5"
// refuses another.
bool InputField::Accepts(char32_t c, size_t at) const {
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType) {
    case InputContentType::Standard:
      return true;
    case InputContentType::IntegerNumber:
      return (c >= '0' && c <= '9') || (c == '-' && at == 0 && (text.empty() || text[0] != '-'));
    case InputContentType::DecimalNumber:
      return (c >= '0' && c <= '9') || (c == '-' && at == 0 && (text.empty() || text[0] != '-')) ||
             (c == '.' && text.find('.') == std::string::npos);
  }
  return false;
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!_editing) return;
  bool changed = false;
  for (size_t i = 0; i < utf8.size();) {
    size_t end = i + 1;
    while (end < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[end]))) ++end;
    std::string_view one = utf8.substr(i, end - i);
    i = end;
    // Accepts tells only ASCII characters apart, so any longer code point is passed as 0x80:
    // Standard takes it, the number types refuse it.
    char32_t first = static_cast<unsigned char>(one[0]) < 0x80 ? static_cast<char32_t>(one[0]) : 0x80;
    // Checked per code point, so a long input is cut, not refused: with a limit of 5 and 3
    // present, 4 typed characters add 2.
    if (characterLimit > 0 && CodePointCount(text) >= static_cast<size_t>(characterLimit)) break;
    if (!Accepts(first, _caret)) continue;
    text.insert(_caret, one);
    _caret += one.size();
    changed = true;
  }
  // One notification for the whole input, and none when everything was refused.
  if (changed) onValueChanged.Invoke(text);
}

void InputField::ShowState() {
  // `text` is public and may have been shortened since the caret last moved.
  if (_caret > text.size()) _caret = text.size();
  engine::Text* label = textComponent.Get();
  if (label) label->text = text;
  if (Graphic* p = placeholder.Get()) p->Enabled(text.empty());

  Image* caret = _caretImage.Get();
  // The caret object is made on the first edit that has a label, then reused through
  // `_caretImage`.
  if (!caret && _editing && label) {
    SceneObject& o = GetWorld().Create("Caret", &label->Object());
    auto& rt = o.Add<RectTransform>();
    // Both anchors sit at the label's left edge, halfway up, so sizeDelta below is the caret's
    // full size and x counts from that edge.
    rt.anchorMin = rt.anchorMax = {0, 0.5f};
    caret = &o.Add<Image>();
    caret->raycastTarget = false;
    _caretImage = caret;
  }
  if (!caret) return;
  // Blinks at about 1 Hz of unscaled time, so a paused game still shows where typing goes.
  bool visible = _editing && std::fmod(Time::UnscaledTime(), 1.0f) < 0.55f;
  caret->color = caretColor;
  caret->Enabled(visible);
  if (visible && label) {
    auto* rt = caret->Object().Get<RectTransform>();
    engine::Rect r =
        label->Object().Get<RectTransform>() ? label->Object().Get<RectTransform>()->Rect() : engine::Rect{};
    rt->anchoredPosition = {label->CaretX(r, _caret), 0};
    rt->sizeDelta = {caretWidth, label->fontSize * 1.15f};
  }
}

void InputField::OnLateFrame() {
  Selectable::OnLateFrame();
  ShowState();
}

// Edit state and listeners are not registered here; they exist only at run time.
void InputField::Describe(Fields& f) {
  Selectable::Describe(f);
  f("text", &InputField::text);
  f("textComponent", &InputField::textComponent);
  f("placeholder", &InputField::placeholder);
  f("contentType", &InputField::contentType);
  f("characterLimit", &InputField::characterLimit);
  f("caretColor", &InputField::caretColor);
  f("caretWidth", &InputField::caretWidth);
}

}  // namespace engine

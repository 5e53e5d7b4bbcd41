/*
 * Edits a string from the frame's typed characters while the field holds the focus. A click takes
 * the focus and starts the edit; Update then builds the new text and passes it through SetText,
 * which refreshes the label and raises the change event.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
size_t CountCharacters(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "é" (C3 A9)
        // counts as one.
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

void PopCharacter(std::string& s)
{
    // Continuation bytes are dropped until the lead byte goes too, so no half character stays
    // behind.
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) {
            break;
        }
    }
}
} // namespace

void InputField::SetText(const std::string& text)
{
    if (text == _text) {
        return;
    }
    _text = text;
    Show();
    onValueChanged.Invoke(_text);
}

bool InputField::IsFocused() const
{
    return UISystem::Get().Focused() == this;
}

void InputField::OnPointerClick(const PointerEventData&)
{
    if (interactable) {
        UISystem::Get().SetFocus(this);
        _editing = true;
    }
}

void InputField::Update()
{
    if (!_editing) {
        return;
    }
    // The focus has gone elsewhere, so the edit ends here without reading this frame's input.
    if (!IsFocused()) {
        _editing = false;
        onEndEdit.Invoke(_text);
        return;
    }
    std::string typed = Input::InputString();
    std::string next = _text;
    for (size_t i = 0; i < typed.size();) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(typed[i]);
        if (c >= 0xF0) {
            len = 4;
        } else if (c >= 0xE0) {
            len = 3;
        } else if (c >= 0xC0) {
            len = 2;
        }
        std::string ch = typed.substr(i, len);
        i += len;
        if (ch[0] == '\n' || ch[0] == '\r' || ch[0] == '\b') {
            continue;
        }
        if (characterLimit > 0 && CountCharacters(next) >= static_cast<size_t>(characterLimit)) {
            break;
        }
        next += ch;
    }
    if (Input::GetKeyDown(Key::Backspace)) {
        PopCharacter(next);
    }
    SetText(next);
    if (Input::GetKeyDown(Key::Return)) {
        UISystem::Get().SetFocus(nullptr);
        // Cleared here so that the next Update does not raise onEndEdit a second time.
        _editing = false;
        onEndEdit.Invoke(_text);
    }
}

void InputField::Show()
{
    if (textComponent) {
        textComponent->text = _text;
    }
}

} // namespace engine

#pragma once
// A one-line text input: a click gives it the keyboard; typed text is added, Backspace removes
// the last character, Return or a click elsewhere ends the edit.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Text;

class InputField : public Component, public PointerHandler {
public:
    bool interactable = true;
    int characterLimit = 0; // 0: no limit (counted in characters, not bytes)
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Ref<Text> textComponent; // shows the text, optional

    const std::string& GetText() const { return _text; }
    void SetText(const std::string& text);
    bool IsFocused() const;

    void OnPointerClick(const PointerEventData&) override;
    void Update() override;

private:
    void Show();
    std::string _text;
    bool _editing = false;
};

} // namespace engine

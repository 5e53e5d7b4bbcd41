#pragma once
// What authoring and debug panels draw with: a small immediate-mode vocabulary of windows, text,
// buttons, number fields and choices, called once per frame. On screen it is drawn over the scene
// (DebugUiHost); headless a script plays the author (DebugUiScript).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class DebugUi {
public:
    virtual ~DebugUi() = default;

    // A window at (x, y) pixels from the top-left of the screen, `width` wide and `height` high
    // (0: as high as its contents). The author may move it afterwards. Controls up to EndWindow
    // go into it; false while it is folded (skip its controls, still call EndWindow).
    virtual bool BeginWindow(const std::string& title, float x, float y, float width, float height = 0) = 0;
    virtual void EndWindow() = 0;

    // Labels only need to be unique within a scope: the same "Time" field in every stage.
    virtual void PushId(const std::string& id) = 0;
    virtual void PopId() = 0;

    // Wrapped at the window's width.
    virtual void Text(const std::string& text) = 0;
    virtual void TextColored(const std::string& text, Color color) = 0;
    virtual void Separator() = 0;
    // The next control goes on the line of the last one.
    virtual void SameLine() = 0;

    // Each returns true in the frame the author changed or pressed it; edits land in `value`,
    // kept within [min, max].
    virtual bool Button(const std::string& label) = 0;
    virtual bool Checkbox(const std::string& label, bool& value) = 0;
    virtual bool InputInt(const std::string& label, int& value, int min, int max) = 0;
    virtual bool InputFloat(const std::string& label, float& value, float min, float max) = 0;
    // `selected` indexes `options`; an index outside them shows as no choice.
    virtual bool Combo(const std::string& label, int& selected, const std::vector<std::string>& options) = 0;
};

} // namespace engine

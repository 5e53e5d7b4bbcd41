#pragma once
// A scripted author for panels, for tests and headless runs. Actions are queued by the path of a
// control ("Window/scope/label") and taken by the first control of that path drawn afterwards;
// each Run records what the panel drew, so a test can read the panel as the author would see it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/DebugUi.h"

namespace engine {

class DebugUiScript : public DebugUi {
public:
    struct Control {
        std::string path;
        std::string kind; // "text", "button", "checkbox", "int", "float", "combo"
        // Texts their text, fields their value, combos the chosen option, checkboxes "true"/"false".
        std::string value;
    };

    void Press(const std::string& path);
    void SetBool(const std::string& path, bool value);
    void SetInt(const std::string& path, int value);
    void SetFloat(const std::string& path, float value);
    // By the option's text.
    void Choose(const std::string& path, const std::string& option);

    // Forgets the last record, then lets the panel draw once.
    void Run(const std::function<void(DebugUi&)>& draw);
    // Lets another panel draw into the same record (several panels in one frame).
    void Add(const std::function<void(DebugUi&)>& draw);

    // What the last Run drew, in order.
    const std::vector<Control>& Drawn() const { return _drawn; }
    // The first control drawn at this path, or unset.
    std::optional<Control> Find(const std::string& path) const;
    // Every text line drawn, in order.
    std::vector<std::string> Texts() const;
    // Actions still queued: no control of their path has been drawn since (a misspelt path, a
    // control hidden in that state, a choice that is not among the options).
    std::vector<std::string> Pending() const;

    bool BeginWindow(const std::string& title, float x, float y, float width, float height = 0) override;
    void EndWindow() override;
    void PushId(const std::string& id) override;
    void PopId() override;
    void Text(const std::string& text) override;
    void TextColored(const std::string& text, Color color) override;
    void Separator() override {}
    void SameLine() override {}
    bool Button(const std::string& label) override;
    bool Checkbox(const std::string& label, bool& value) override;
    bool InputInt(const std::string& label, int& value, int min, int max) override;
    bool InputFloat(const std::string& label, float& value, float min, float max) override;
    bool Combo(const std::string& label, int& selected, const std::vector<std::string>& options) override;

private:
    struct Action {
        std::string path;
        std::string kind;
        bool boolValue = false;
        int intValue = 0;
        float floatValue = 0;
        std::string option;
    };

    static Action NewAction(const std::string& path, const std::string& kind);
    std::string PathOf(const std::string& label) const;
    // Removes and returns the first queued action of this path and kind.
    std::optional<Action> Take(const std::string& path, const std::string& kind,
                               const std::vector<std::string>* options = nullptr);

    std::vector<std::string> _scopes;
    std::vector<Action> _queue;
    std::vector<Control> _drawn;
};

} // namespace engine

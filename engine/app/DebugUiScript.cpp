/*
 * Answers a panel's draw calls from a queue of prepared actions, as if an author were using it.
 * Drawing a control builds its path from the open scopes, takes the first matching action and
 * records what the control then shows. Run starts the record anew and Add extends it, but neither
 * touches the queue, so an action waits across frames until its control is drawn.
 */
#include "engine/app/DebugUiScript.h"

#include <algorithm>

#include "engine/core/Format.h"

namespace engine {

// The kind is compared as plain text in Take, so it must be spelled just as the drawing method
// spells it.
DebugUiScript::Action DebugUiScript::NewAction(const std::string& path, const std::string& kind)
{
    Action a;
    a.path = path;
    a.kind = kind;
    return a;
}

void DebugUiScript::Press(const std::string& path)
{
    _queue.push_back(NewAction(path, "button"));
}

void DebugUiScript::SetBool(const std::string& path, bool value)
{
    Action a = NewAction(path, "checkbox");
    a.boolValue = value;
    _queue.push_back(a);
}

void DebugUiScript::SetInt(const std::string& path, int value)
{
    Action a = NewAction(path, "int");
    a.intValue = value;
    _queue.push_back(a);
}

void DebugUiScript::SetFloat(const std::string& path, float value)
{
    Action a = NewAction(path, "float");
    a.floatValue = value;
    _queue.push_back(a);
}

void DebugUiScript::Choose(const std::string& path, const std::string& option)
{
    Action a = NewAction(path, "combo");
    a.option = option;
    _queue.push_back(a);
}

void DebugUiScript::Run(const std::function<void(DebugUi&)>& draw)
{
    _drawn.clear();
    Add(draw);
}

void DebugUiScript::Add(const std::function<void(DebugUi&)>& draw)
{
    // A panel that left a window or id open would otherwise prefix the paths of the next one.
    _scopes.clear();
    if (draw) {
        draw(*this);
    }
}

std::optional<DebugUiScript::Control> DebugUiScript::Find(const std::string& path) const
{
    for (const Control& c : _drawn) {
        if (c.path == path) {
            return c;
        }
    }
    return std::nullopt;
}

std::vector<std::string> DebugUiScript::Texts() const
{
    std::vector<std::string> out;
    for (const Control& c : _drawn) {
        if (c.kind == "text") {
            out.push_back(c.value);
        }
    }
    return out;
}

std::vector<std::string> DebugUiScript::Pending() const
{
    std::vector<std::string> out;
    for (const Action& a : _queue) {
        // Gives "combo Shop/Size = Large" for a choice, but just "int Shop/Count" for a number:
        // the queued value is not shown.
        out.push_back(a.kind + " " + a.path + (a.kind == "combo" ? " = " + a.option : ""));
    }
    return out;
}

// Scopes "Shop" and "item 3" with the label "Buy" give "Shop/item 3/Buy".
std::string DebugUiScript::PathOf(const std::string& label) const
{
    std::string path;
    for (const std::string& s : _scopes) {
        path += s + "/";
    }
    return path + label;
}

// Searching from the front plays actions for one control in the order they were queued, one per
// draw: two presses of the same button take two draws. Actions that do not match are passed over,
// so a stuck one does not hold up the rest.
std::optional<DebugUiScript::Action> DebugUiScript::Take(const std::string& path, const std::string& kind,
                                                         const std::vector<std::string>* options)
{
    for (auto it = _queue.begin(); it != _queue.end(); ++it) {
        if (it->path != path || it->kind != kind) {
            continue;
        }
        // A choice the control does not offer stays queued, so the test sees it was not taken.
        if (options && std::find(options->begin(), options->end(), it->option) == options->end()) {
            continue;
        }
        // Copied first, since erasing destroys the queued action.
        Action a = *it;
        _queue.erase(it);
        return a;
    }
    return std::nullopt;
}

// Returns true regardless of place and size, so the panel's content is drawn and recorded as if
// the window were open.
bool DebugUiScript::BeginWindow(const std::string& title, float, float, float, float)
{
    _scopes.push_back(title);
    return true;
}

void DebugUiScript::EndWindow()
{
    if (!_scopes.empty()) {
        _scopes.pop_back();
    }
}

// Ids and window titles share one stack, so the closing calls must come in reverse order of the
// opening ones.
void DebugUiScript::PushId(const std::string& id)
{
    _scopes.push_back(id);
}

void DebugUiScript::PopId()
{
    if (!_scopes.empty()) {
        _scopes.pop_back();
    }
}

void DebugUiScript::Text(const std::string& text)
{
    // The empty label leaves a trailing slash: text in the window "Shop" is recorded at "Shop/".
    _drawn.push_back({PathOf(""), "text", text});
}

void DebugUiScript::TextColored(const std::string& text, Color)
{
    Text(text);
}

bool DebugUiScript::Button(const std::string& label)
{
    std::string path = PathOf(label);
    _drawn.push_back({path, "button", ""});
    return Take(path, "button").has_value();
}

bool DebugUiScript::Checkbox(const std::string& label, bool& value)
{
    std::string path = PathOf(label);
    bool changed = false;
    // The action is used up even when the box already holds the asked value; the result is then
    // false, as nothing changed.
    if (auto a = Take(path, "checkbox"); a && a->boolValue != value) {
        value = a->boolValue;
        changed = true;
    }
    _drawn.push_back({path, "checkbox", value ? "true" : "false"});
    return changed;
}

bool DebugUiScript::InputInt(const std::string& label, int& value, int min, int max)
{
    std::string path = PathOf(label);
    bool changed = false;
    if (auto a = Take(path, "int")) {
        // Clamped like the field on screen: 15 queued for a range of 0 to 10 stores 10, and
        // returns false if the value was 10 already.
        int v = std::clamp(a->intValue, min, max);
        changed = v != value;
        value = v;
    }
    // Recorded after the action, so the record shows the new value.
    _drawn.push_back({path, "int", std::to_string(value)});
    return changed;
}

bool DebugUiScript::InputFloat(const std::string& label, float& value, float min, float max)
{
    std::string path = PathOf(label);
    bool changed = false;
    if (auto a = Take(path, "float")) {
        float v = std::clamp(a->floatValue, min, max);
        changed = v != value;
        value = v;
    }
    _drawn.push_back({path, "float", FormatNumber(value)});
    return changed;
}

bool DebugUiScript::Combo(const std::string& label, int& selected, const std::vector<std::string>& options)
{
    std::string path = PathOf(label);
    bool changed = false;
    if (auto a = Take(path, "combo", &options)) {
        // Take has checked that the option is in the list, so the index is valid; of two equal
        // texts the first is chosen.
        int index = static_cast<int>(std::find(options.begin(), options.end(), a->option) - options.begin());
        changed = index != selected;
        selected = index;
    }
    // A selection outside the list, such as -1, is recorded as empty text instead of reading past
    // the options.
    bool shown = selected >= 0 && selected < static_cast<int>(options.size());
    _drawn.push_back({path, "combo", shown ? options[static_cast<size_t>(selected)] : ""});
    return changed;
}

} // namespace engine

/*
 * Maps keys to names and back through one table indexed by the enum's value. Both directions read
 * that table, so a key added to the enum needs an entry here to be found by name.
 */
#include "engine/input/Key.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {
// The table is filled once, on the first call. The loops rely on letters, digits and function keys
// each being consecutive in the enum: Key::A + 2 is Key::C and gets "c".
const std::array<std::string, kKeyCount>& Names()
{
    static const std::array<std::string, kKeyCount> names = [] {
        std::array<std::string, kKeyCount> n{};
        for (int i = 0; i < 26; ++i) {
            n[int(Key::A) + i] = std::string(1, char('a' + i));
        }
        for (int i = 0; i < 10; ++i) {
            n[int(Key::Alpha0) + i] = std::string(1, char('0' + i));
        }
        for (int i = 0; i < 12; ++i) {
            // Appending (not prepending to a temporary) keeps GCC 12's -Wrestrict quiet.
            std::string name = "f";
            name += std::to_string(i + 1);
            n[int(Key::F1) + i] = name;
        }
        n[int(Key::Escape)] = "escape";
        n[int(Key::Space)] = "space";
        n[int(Key::Return)] = "return";
        n[int(Key::Backspace)] = "backspace";
        n[int(Key::Tab)] = "tab";
        n[int(Key::Delete)] = "delete";
        n[int(Key::Home)] = "home";
        n[int(Key::End)] = "end";
        n[int(Key::UpArrow)] = "up";
        n[int(Key::DownArrow)] = "down";
        n[int(Key::LeftArrow)] = "left";
        n[int(Key::RightArrow)] = "right";
        n[int(Key::LeftShift)] = "left shift";
        n[int(Key::RightShift)] = "right shift";
        n[int(Key::LeftControl)] = "left ctrl";
        n[int(Key::RightControl)] = "right ctrl";
        n[int(Key::LeftAlt)] = "left alt";
        n[int(Key::RightAlt)] = "right alt";
        return n;
    }();
    return names;
}
} // namespace

std::optional<Key> KeyFromName(const std::string& name)
{
    std::string lower = name;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Aliases work for lookup only; KeyName still gives "return" and "escape".
    if (lower == "enter") {
        return Key::Return;
    }
    if (lower == "esc") {
        return Key::Escape;
    }
    const auto& names = Names();
    // Starts at 1 because index 0 is Key::None, which is given no name.
    for (int i = 1; i < kKeyCount; ++i) {
        if (names[i] == lower) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

std::string KeyName(Key key)
{
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCount ? Names()[i] : std::string("none");
}

} // namespace engine

#pragma once
// Keyboard keys the engine reports, with the names they go by in GetKey("space") and friends.
#include <optional>
#include <string>

namespace engine {

// clang-format off
enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Escape, Space, Return, Backspace, Tab, Delete, Home, End,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,
};
// clang-format on

constexpr int kKeyCount = static_cast<int>(Key::Count);

// Names are lower case: "a", "7", "escape", "space", "return" (or "enter"), "backspace", "tab",
// "delete", "home", "end", "up", "down", "left", "right", "left shift", "right shift",
// "left ctrl", "right ctrl", "left alt", "right alt", "f1".."f12". Lookup ignores case.
std::optional<Key> KeyFromName(const std::string& name);
std::string KeyName(Key key);

} // namespace engine

#pragma once
// What the in-game interface was told, one line per call ("SetLevel 3", "UpdateBar 0 0.5"), kept
// for each interface from the moment it was made: the test program listens to every one.
#include <string>
#include <vector>

class UIManager;

namespace gametest {

// The lines `ui` was told so far; a test may clear them to watch what comes next.
std::vector<std::string>& UiCalls(const UIManager* ui);

} // namespace gametest

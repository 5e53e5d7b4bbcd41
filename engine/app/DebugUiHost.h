#pragma once
// Puts a panel on screen: every frame, after LateUpdate's game code, the host runs its panel's
// draw function, drawn with Dear ImGui over the scene once the program's window and its GL
// context exist. Pointer and key presses that land on a panel do not reach the game. Headless it
// draws nothing, unless a script is set to play the author.
#include <functional>

#include "engine/app/DebugUi.h"
#include "engine/core/Component.h"

namespace engine {

class DebugUiScript;

class DebugUiHost : public Component {
public:
    using DrawFunction = std::function<void(DebugUi&)>;

    DrawFunction draw;

    // Panels go after everything else in the frame, so they show what the frame's code left.
    int ExecutionOrder() const override { return 1000; }
    void LateUpdate() override;
    void OnDestroy() override;

    // Headless stand-in for the author: when set and no window exists, hosts draw through it.
    static void SetScript(DebugUiScript* script);
};

} // namespace engine

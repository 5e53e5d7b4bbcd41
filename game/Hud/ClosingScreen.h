#pragma once
// The closing screen after the last level: every level done, with their number, and the way on to
// the level map. It covers the board and its win screen, so the last level is never replayed by
// a press meant for "next".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class ClosingScreen : public engine::Component {
public:
    static constexpr const char* kTitleTerm = "all_levels_done";
    // Where the title's text holds the number of levels.
    static constexpr const char* kCountMark = "{n}";

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Text> titleText;

    // Back on the last level after the game was finished (the map's button reloads it): the
    // closing screen stays.
    void Start() override;

    // Shown for the win of `level` when it is the last; true when it shows.
    bool ShowAfterWin(int level);
    void Show();
    bool IsShown() const;

    // The one in the scene, or null.
    static ClosingScreen* Find();
    // The title in the player's language for a game of `levels` levels.
    static std::string Title(int levels);
};

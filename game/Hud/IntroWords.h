#pragma once
// The stage intro's goals in words, under their icons: "Pack 6 × Soda · 3 × Cola" in the
// player's language (goods counted as the icons count them), so a goal reads without knowing
// its picture.
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct Goal;
namespace engine {
class Text;
}

class IntroWords {
public:
    // Below the middle the intro's goal panel stands at, in pixels of the reference screen.
    static constexpr float kBelowPanel = 150;

    static std::string Of(const std::vector<Goal>& goals);
    // Shows the words under the intro's panel; an empty list hides them.
    static void Show(engine::Text* words, const std::vector<Goal>& goals, engine::Vector3 panelMiddle);
    static void Hide(engine::Text* words);
};

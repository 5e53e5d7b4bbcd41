#include "game/Hud/IntroWords.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/ui/Text.h"

#include "game/Art/LocalizedFontSetter.h"
#include "game/Hud/GoalUI.h"
#include "game/Level/Goal.h"

std::string IntroWords::Of(const std::vector<Goal>& goals)
{
    const engine::Localization& words = engine::Localization::Main();
    std::string line;
    for (const Goal& goal : goals) {
        if (goal.count <= 0) {
            continue;
        }
        std::string name = words.Translate("good_" + goal.itemID);
        // A good without a name of its own is said by its ID, never by a bare key.
        if (name == "good_" + goal.itemID) {
            name = goal.itemID;
        }
        // Counted in goods, as the goal's icon counts them.
        line += (line.empty() ? "" : "  ·  ") + std::to_string(goal.count * GoalUI::kGoodsPerBox) + " × " + name;
    }
    return line.empty() ? line : words.Translate("intro_pack") + " " + line;
}

void IntroWords::Show(engine::Text* words, const std::vector<Goal>& goals, engine::Vector3 panelMiddle)
{
    if (!words) {
        return;
    }
    words->text = Of(goals);
    // In the font of the player's language, as every localized label is.
    if (engine::FontRef font = LocalizedFontSetter::LanguageFont()) {
        words->font = font;
    }
    float scale = static_cast<float>(engine::Screen::height) / 1920.0f;
    words->transform->SetPosition(panelMiddle - engine::Vector3(0, kBelowPanel * scale, 0));
    words->gameObject->SetActive(!words->text.empty());
}

void IntroWords::Hide(engine::Text* words)
{
    if (words) {
        words->gameObject->SetActive(false);
    }
}

#pragma once
// One goal widget of the goal panel: the icon of the good to collect, how many goods are still
// missing (boxes times three), and a checkmark once the goal is met.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include "game/Level/Goal.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class Item;

class GoalUI : public engine::Component {
public:
    // Every packed box holds three goods of its kind, so a goal of n boxes shows 3n.
    static constexpr int kGoodsPerBox = 3;
    static constexpr float kPopScale = 1.2f;
    static constexpr float kPopGrowSeconds = 0.4f;
    static constexpr float kPopSettleSeconds = 0.1f;
    static constexpr float kCheckGrowSeconds = 0.5f;

    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> checkmark;

    void Init(const Item* item, int count);
    // Bumps the icon and shows the count of the level's current goal of the same good, or the
    // checkmark once it is met. A good the current goals no longer name leaves the widget as it is.
    // For a stage that has ended, `goal` itself is shown (as its last pack left it).
    void UpdateGoal(const Goal& goal, bool stageEnded = false);
    // The pop: to 1.2 and back to 1, on real time so it also runs while the game is paused.
    void PlayAnimation();
    bool CompareGoal(const Goal& goal) const;

    // The good's ID, empty before Init.
    const std::string& ItemID() const { return itemID; }

private:
    // The catalogue item is shared and lives as long as the game manager; only its ID and icon
    // matter here, so the widget keeps copies rather than a pointer.
    std::string itemID;
};

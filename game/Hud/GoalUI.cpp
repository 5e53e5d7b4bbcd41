/*
 * Init ties the widget to one good and resets its count and checkmark. UpdateGoal later takes the
 * fresh state from the level, or from the goal it is given, and switches between number and
 * checkmark. CompareGoal lets a caller find the widget that belongs to a goal.
 */
#include "game/Hud/GoalUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/Board/Item.h"
#include "game/Level/LevelManager.h"

using engine::Tween;

void GoalUI::Init(const Item* item, int count)
{
    // Without an item the ID and the icon's sprite are left empty.
    itemID = item ? item->ID : std::string();
    if (icon) {
        icon->sprite = item ? item->icon : std::string();
    }
    if (countText) {
        countText->text = std::to_string(count * kGoodsPerBox);
    }
    if (checkmark) {
        checkmark->gameObject->SetActive(false);
    }
}

void GoalUI::UpdateGoal(const Goal& goal, bool stageEnded)
{
    // The bump comes before the goal is looked up, so the icon pops even when the level no longer
    // has that goal.
    if (icon) {
        engine::Transform* bumped = icon->transform;
        Tween::Scale(bumped, kPopScale, kPopGrowSeconds).OnComplete([bumped] {
            Tween::Scale(bumped, 1, kPopSettleSeconds);
        });
    }
    LevelManager* level = LevelManager::Instance();
    const Goal* current = stageEnded ? &goal : (level ? level->GetGoal(goal) : nullptr);
    if (!current) {
        return;
    }
    if (countText) {
        countText->text = std::to_string(current->count * kGoodsPerBox);
    }
    if (!checkmark) {
        return;
    }
    if (!current->isCompleted) {
        checkmark->gameObject->SetActive(false);
        return;
    }
    if (countText) {
        // The checkmark stands in for the number, which would otherwise still show the count
        // written above.
        countText->text.clear();
    }
    engine::Transform* mark = checkmark->transform;
    // Shrunk to nothing before it is turned on, so the mark grows in instead of appearing first at
    // its old size.
    mark->SetLocalScale(engine::Vector3::Zero());
    checkmark->gameObject->SetActive(true);
    Tween::Scale(mark, kPopScale, kCheckGrowSeconds).OnComplete([mark] { Tween::Scale(mark, 1, kPopSettleSeconds); });
    PlayAnimation();
}

void GoalUI::PlayAnimation()
{
    engine::Transform* widget = transform;
    Tween::Scale(widget, kPopScale, kPopGrowSeconds).SetIgnoreTimeScale().OnComplete([widget] {
        Tween::Scale(widget, 1, kPopSettleSeconds).SetIgnoreTimeScale();
    });
}

bool GoalUI::CompareGoal(const Goal& goal) const
{
    return goal.itemID == itemID;
}

/*
 * Refits the boost buttons in a frame where the bar's length along its axis differs from the last
 * one fitted; the starting -1 forces the first fit.
 */
#include "game/Boosts/BoostBarFit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include "game/Boosts/BoostLayout.h"

void BoostBarFit::LateUpdate()
{
    auto* bar = gameObject->GetComponent<engine::RectTransform>();
    if (!bar) {
        return;
    }
    const bool column = bar->AnchorMin().y != bar->AnchorMax().y;
    const float length = column ? bar->Size().y : bar->Size().x;
    if (length != _length) {
        _length = FitBoostButtons(transform);
    }
}

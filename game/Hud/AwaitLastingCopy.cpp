/*
 * Looks up the button once at the start, then sets its interactable flag every frame, overriding
 * values set elsewhere.
 */
#include "game/Hud/AwaitLastingCopy.h"

#include "engine/core/GameObject.h"
#include "engine/data/LastingCopy.h"
#include "engine/ui/Button.h"

void AwaitLastingCopy::Start()
{
    _button = gameObject->GetComponent<engine::Button>();
}

void AwaitLastingCopy::Update()
{
    if (engine::Button* button = _button.Get()) {
        button->interactable = !engine::LastingCopy::InFlight();
    }
}

#include "game/Hud/AwaitLastingCopy.h"

#include "engine/core/GameObject.h"
#include "engine/data/LastingCopy.h"
#include "engine/ui/Button.h"

void AwaitLastingCopy::Update()
{
    if (auto* button = gameObject->GetComponent<engine::Button>()) {
        button->interactable = !engine::LastingCopy::InFlight();
    }
}

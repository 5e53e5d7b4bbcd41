/*
 * Turns the safe area's pixels into anchor fractions of the screen, on waking and on request.
 */
#include "game/Hud/SaveAreaResponsivity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void SaveAreaResponsivity::Awake()
{
    Apply();
}

void SaveAreaResponsivity::Apply()
{
    auto* rect = gameObject->GetComponent<RectTransform>();
    if (!rect || Screen::width <= 0 || Screen::height <= 0) {
        return;
    }
    Rect r = Screen::SafeArea();
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // On a screen 2000 high, a safe area from 100 with height 1800 gives 0.05 and 0.95.
    rect->SetAnchors({r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h});
}

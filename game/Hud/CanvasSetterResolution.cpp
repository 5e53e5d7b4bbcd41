/*
 * Awake sets the scaler's match and notes the starting orientation. Start then runs Setup, which
 * waits a frame, stores the canvas size and works out the first insets. Update does nothing until
 * Setup has raised handleOrientation; after that it counts frames from a turn to the next
 * recalculation.
 */
#include "game/Hud/CanvasSetterResolution.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {
bool IsPortrait(ScreenOrientation o)
{
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}
} // namespace

float CanvasSetterResolution::MatchFor(int width, int height)
{
    // A width of 0 gives ratio 0 and so matches the height. 1080 by 1920 gives 1.78 and returns 1;
    // 1080 by 2400 gives 2.22 and returns 0.
    float ratio = width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
    return ratio <= 1.8f ? 1.0f : 0.0f;
}

void CanvasSetterResolution::Awake()
{
    if (auto* scaler = gameObject->GetComponent<CanvasScaler>()) {
        scaler->matchWidthOrHeight = MatchFor(Screen::width, Screen::height);
    }
    orientation = Screen::orientation;
}

void CanvasSetterResolution::Start()
{
    StartCoroutine(Setup());
}

Coroutine CanvasSetterResolution::Setup()
{
    handleOrientation = false;
    co_await NextFrame{};
    auto* rect = gameObject->GetComponent<RectTransform>();
    if (!rect) {
        co_return;
    }
    if (cam) {
        canvasSize = rect->Size();
        cam->orthographicSize = canvasSize.y / 200.0f;
    } else if (!onlySetSafeArea) {
        co_return;
    } else {
        canvasSize = rect->Size();
    }
    bMarkForRecalculate = 0;
    SetSafeAreaValues();
    handleOrientation = true;
}

void CanvasSetterResolution::Update()
{
    if (!handleOrientation) {
        return;
    }
    ScreenOrientation o = Screen::orientation;
    // A turn to landscape is not recorded, so coming back to the same portrait orientation starts
    // no count.
    if (o != orientation && IsPortrait(o)) {
        orientation = o;
        bMarkForRecalculate = 1;
        return;
    }
    if (bMarkForRecalculate >= 1) {
        if (bMarkForRecalculate <= 149) {
            ++bMarkForRecalculate;
        } else {
            SetSafeAreaValues();
        }
    }
}

void CanvasSetterResolution::SetSafeAreaValues()
{
    auto* rect = gameObject->GetComponent<RectTransform>();
    if (rect && Screen::width > 0) {
        Rect safe = Screen::SafeArea();
        // Canvas units per screen pixel: a canvas 1080 wide on a 540 pixel screen gives 2, so a
        // safe.y of 30 is stored as 60.
        float s = rect->Size().x / static_cast<float>(Screen::width);
        offsetLeft = safe.y * s;
        offsetRight = s * (Screen::height - safe.y - safe.height);
    }
    bMarkForRecalculate = 0;
}

#include "game/Hud/HudOrientation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/UI.h"

#include "game/Hud/HudLayout.h"
#include "game/Hud/UIManager.h"

using namespace engine;

void HudOrientation::Awake()
{
    _width = Screen::width;
    _height = Screen::height;
    _safeArea = Screen::SafeArea();
}

void HudOrientation::LateUpdate()
{
    if (Screen::width == _width && Screen::height == _height && Screen::SafeArea() == _safeArea) {
        return;
    }
    _width = Screen::width;
    _height = Screen::height;
    _safeArea = Screen::SafeArea();
    if (Screen::width <= 0 || Screen::height <= 0) {
        return;
    }
    // The canvas takes the new size first, so the strip's placement below reads fresh rects.
    if (auto* canvas = gameObject->GetComponent<Canvas>()) {
        canvas->Refresh();
    }
    HudLayout::ApplyOrientation(transform);
    // The camera has framed the board for the new shape in this frame's update.
    if (UIManager* ui = UIManager::Instance()) {
        ui->OnLayoutChanged();
    }
}

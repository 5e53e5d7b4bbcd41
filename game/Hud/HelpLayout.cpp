/*
 * Build creates a parentless object for the undo and hint components, gives each a button under
 * the safe area and then calls Place for the first layout. Place finds the buttons by name, so it
 * can run again whenever the screen turns. It moves the existing buttons and resizes their touch
 * areas without rebuilding anything.
 */
#include "game/Hud/HelpLayout.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/ui/UI.h"

#include "game/Hud/ClickButton.h"
#include "game/Hud/Hint.h"
#include "game/Hud/HudLayout.h"
#include "game/Level/DropUndo.h"

using namespace engine;

namespace {
// Anchored at this corner, a negative x goes left and a negative y goes down.
const Vector2 kTopRight{1, 1};
// From the safe area's top-right corner to the buttons' centres.
// Far enough apart that each takes a fingertip's press (48 px-equivalent) round its middle: the
// portrait canvas is drawn near full size, the landscape one smaller, so its row spreads wider.
constexpr float kColumnX = -75;
// The centres are 140 apart, the same as kColumnTouch, so the touch areas meet without
// overlapping: undo covers -130 to -270 and hint -270 to -410. Change the spacing and the touch
// size together.
constexpr float kUndoY = -200;
constexpr float kHintY = -340;
constexpr float kColumnTouch = 140;
// The same rule for the row: 240 between centres and 240 of touch, so undo covers -675 to -435 and
// hint -435 to -195.
constexpr float kRowUndoX = -555;
constexpr float kRowHintX = -315;
constexpr float kRowTouch = 240;
constexpr const char* kTouchArea = "TouchArea";
constexpr float kGlyphSize = 70;
constexpr float kBadgeSize = 44;

// Builds one button with its face, touch area and glyph, and returns the face, which the caller
// keeps as the component's icon. The position is left to Place.
Image* HelpButton(Transform* safeArea, const std::string& name, const std::string& colour, const std::string& glyph,
                  std::function<void()> onClick)
{
    GameObject* go = GameObject::Create(name, safeArea);
    go->layer = LayerMask::NameToLayer("UI");
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(kTopRight, kTopRight);
    rect->SetSizeDelta({HelpLayout::kButtonSize, HelpLayout::kButtonSize});
    auto* image = go->AddComponent<Image>();
    image->sprite = "button";
    image->type = ImageType::Sliced;
    image->color = Color::Hex(colour);
    ClickButton::Add(image, std::move(onClick));
    // A clear area round the face takes the presses that land just off it.
    GameObject* area = GameObject::Create(kTouchArea, go->transform);
    area->layer = go->layer;
    // Starts at the portrait size; Put finds this area by its name and gives it the size for the
    // current layout.
    area->AddComponent<RectTransform>()->SetSizeDelta({kColumnTouch, kColumnTouch});
    auto* clear = area->AddComponent<Image>();
    clear->color = Color(0, 0, 0, 0);
    // The picture is invisible but has to be a raycast target, or it would catch no presses.
    clear->raycastTarget = true;
    GameObject* label = GameObject::Create("Glyph", go->transform);
    label->layer = go->layer;
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = glyph;
    text->fontSize = kGlyphSize;
    text->outlineColor = Color::Hex("#373737");
    text->outlineWidth = 0.2f;
    text->bestFit = true;
    // The glyph may shrink from 70 down to 35 to fit the face.
    text->minFontSize = kGlyphSize / 2;
    return image;
}

// A small round badge on the undo button's corner with the undos left in the stage.
void AddBadge(DropUndo& undo)
{
    // The undo's icon must be set already: it is the badge's parent and is used here without a
    // test.
    Image* button = undo.icon.Get();
    GameObject* go = GameObject::Create("Badge", button->transform);
    go->layer = button->gameObject->layer;
    auto* rect = go->AddComponent<RectTransform>();
    // Anchored to the button's bottom right corner; the offset of -8, 8 moves the badge's centre
    // slightly inwards.
    rect->SetAnchors({1, 0}, {1, 0});
    rect->SetSizeDelta({kBadgeSize, kBadgeSize});
    rect->SetAnchoredPosition({-8, 8});
    auto* circle = go->AddComponent<Image>();
    circle->sprite = "circle";
    circle->color = Color::Hex("#C0392B");
    // Lets presses on the badge go through to the button beneath.
    circle->raycastTarget = false;
    GameObject* label = GameObject::Create("Count", go->transform);
    label->layer = go->layer;
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = "1";
    text->fontSize = kBadgeSize * 0.8f;
    text->bestFit = true;
    text->minFontSize = kBadgeSize * 0.4f;
    // DropUndo gets both the badge and its text, so it can change them later; the "1" above is
    // just the starting text.
    undo.badge = go;
    undo.badgeText = text;
}

// Moves one button and resizes its touch area. A missing safe area, button or RectTransform is
// skipped without an error.
void Put(Transform* safeArea, const char* name, Vector2 at, float touch)
{
    Transform* t = safeArea ? safeArea->Find(name) : nullptr;
    if (auto* rect = t ? t->gameObject->GetComponent<RectTransform>() : nullptr) {
        rect->SetAnchoredPosition(at);
    }
    Transform* area = t ? t->Find(kTouchArea) : nullptr;
    if (auto* rect = area ? area->gameObject->GetComponent<RectTransform>() : nullptr) {
        rect->SetSizeDelta({touch, touch});
    }
}
} // namespace

void HelpLayout::Build(Transform* safeArea)
{
    GameObject* help = GameObject::Create("Help");
    auto* undo = help->AddComponent<DropUndo>();
    auto* hint = help->AddComponent<Hint>();
    // The listeners hold Refs and test them at each press, rather than keeping raw pointers to the
    // components.
    Ref<DropUndo> undoRef = undo;
    Ref<Hint> hintRef = hint;
    // An anticlockwise arrow and a question mark: signs that read alike in every language.
    undo->icon = HelpButton(safeArea, kUndoButton, "#8E6CCF", "\u21BA", [undoRef] {
        if (undoRef) {
            undoRef->Undo();
        }
    });
    // Has to follow the line that sets undo->icon, since the badge hangs on that picture.
    AddBadge(*undo);
    hint->icon = HelpButton(safeArea, kHintButton, "#F2B134", "?", [hintRef] {
        if (hintRef) {
            hintRef->Show();
        }
    });
    // Place looks for a child called "SafeArea", so `safeArea` must have that name and already
    // have its parent.
    Place(safeArea->Parent(), HudLayout::IsLandscape());
}

void HelpLayout::Place(Transform* canvas, bool landscape)
{
    Transform* safeArea = canvas ? canvas->Find("SafeArea") : nullptr;
    if (landscape) {
        // In landscape both buttons stand at the height of the top bar; kTopBarY is a distance
        // downwards, hence the minus.
        Put(safeArea, kUndoButton, {kRowUndoX, -HudLayout::kTopBarY}, kRowTouch);
        Put(safeArea, kHintButton, {kRowHintX, -HudLayout::kTopBarY}, kRowTouch);
    } else {
        Put(safeArea, kUndoButton, {kColumnX, kUndoY}, kColumnTouch);
        Put(safeArea, kHintButton, {kColumnX, kHintY}, kColumnTouch);
    }
}

/*
 * Builds the options screen and the button that opens it, and wires both to one OptionsPanel.
 * Build creates the dimmed full-screen object, the panel and its rows, and stores each value label
 * in the OptionsPanel so that its Refresh can write to it. Each button's press goes through a
 * small closure to a method of that component. The screen is left hidden at the end, and the
 * opening button goes on the pause panel, outside the screen, so it can be reached while the
 * screen is hidden.
 */
#include "game/Hud/OptionsLayout.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/ui/UI.h"

#include "game/Art/LocalizedFontSetter.h"
#include "game/Hud/ClickButton.h"
#include "game/Hud/OptionsPanel.h"

using namespace engine;

namespace {

const Vector2 kCentre{0.5f, 0.5f};
// The rows, evenly spaced from the title down to the back button.
constexpr float kStep = 160;
// Row 0 is the title, 1 the play mode, 2 its note, 3 to 5 the other settings and 6 the back
// button. A new row needs this count raised, which also makes the panel taller: 160 * 7 + 40 =
// 1160.
constexpr int kRows = 7;
constexpr float kPanelWidth = 860;
constexpr float kPanelHeight = kStep * kRows + 40;
// Height of a row's middle above the panel's middle, with the rows centred as a group: row 0 is at
// 6 * 160 / 2 = 480, row 3 at 0 and row 6 at -480.
constexpr float RowY(int row)
{
    return (kRows - 1) * kStep / 2 - row * kStep;
}
// Taken as centres, these put the name from -390 to 0 and the value from 50 to 390, which leaves a
// gap of 50 between them and 40 to each edge of the 860-wide panel.
constexpr float kLabelX = -195;
constexpr float kLabelWidth = 390;
constexpr float kValueX = 220;
constexpr float kValueWidth = 340;
// As the pause screen's panels have them.
constexpr float kBodyFontSize = 50;
constexpr float kButtonFontSize = 56;
// The smallest size a label may shrink to, as a share of its own size: 50 may go down to 22.5, the
// title's 80 down to 36.
constexpr float kMinFontShare = 0.45f;
constexpr const char* kBodyColour = "#373737";
constexpr float kNoteFontSize = 40;
constexpr const char* kNoteColour = "#6B5B45";
// The note sits close under the row it explains.
constexpr float kNoteLift = 30;

// Anchored at the parent's middle, so positions are offsets from there, up being positive, and the
// size does not follow the parent's.
RectTransform* Element(const std::string& name, Transform* parent, Vector2 position, Vector2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    go->layer = LayerMask::NameToLayer("UI");
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(kCentre, kCentre);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Image* AddImage(RectTransform* rect, const std::string& sprite, Color color)
{
    auto* image = rect->gameObject->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    // Off by default so that decoration does not take presses; the dimming and the buttons turn it
    // on again after this returns.
    image->raycastTarget = false;
    // Slicing keeps a sprite's border unstretched, and without a sprite there is no border to
    // keep.
    image->type = sprite.empty() ? ImageType::Simple : ImageType::Sliced;
    return image;
}

// A label of the localization table that shrinks rather than breaks a long word.
LocalizedFontSetter* AddLabel(RectTransform* rect, const std::string& key, float fontSize, Color color, bool outline)
{
    auto* text = rect->gameObject->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->outlineColor = Color::Hex(kBodyColour);
    text->outlineWidth = outline ? 0.2f : 0.0f;
    text->bestFit = true;
    text->minFontSize = fontSize * kMinFontShare;
    auto* setter = rect->gameObject->AddComponent<LocalizedFontSetter>();
    // Translated when it wakes, once the scene is built.
    setter->localizedKey = key;
    return setter;
}

// Returns the button and, when the caller passes `label`, also hands back the label on it so its
// text can be changed later.
Button* AddButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size, const std::string& key,
                  Color color, std::function<void()> onClick, LocalizedFontSetter** label = nullptr)
{
    RectTransform* rect = Element(name, parent, position, size);
    Image* image = AddImage(rect, "button", color);
    image->raycastTarget = true;
    Button* button = ClickButton::Add(image, std::move(onClick));
    // The label is inset by 20 at the left and right and 14 at the top and bottom, so a 340 by 120
    // button leaves 300 by 92 for its text.
    RectTransform* inset = Element("Label", rect->transform, {}, {size.x - 40, size.y - 28});
    LocalizedFontSetter* text = AddLabel(inset, key, kButtonFontSize, Color::White(), true);
    if (label) {
        *label = text;
    }
    return button;
}

// One setting: its name at the left and, at the right, the button showing its value.
LocalizedFontSetter* Row(Transform* panel, int row, const std::string& name, const std::string& key,
                         std::function<void()> onClick, Button** button = nullptr)
{
    float y = RowY(row);
    RectTransform* label = Element(name + "Label", panel, {kLabelX, y}, {kLabelWidth, 140});
    AddLabel(label, key, kBodyFontSize, Color::Hex(kBodyColour), false)->TextLabel()->alignment = TextAlignment::Left;
    // Filled in by AddButton through its last parameter; the text itself comes from
    // OptionsPanel::Refresh.
    LocalizedFontSetter* value = nullptr;
    Button* made = AddButton(name + "Button", panel, {kValueX, y}, {kValueWidth, 120}, "", Color::Hex("#3B6FB6"),
                             std::move(onClick), &value);
    if (button) {
        *button = made;
    }
    return value;
}

} // namespace

OptionsPanel* OptionsLayout::Build(Transform* canvas, Transform* pausePanel, float buttonY, float buttonWidth)
{
    GameObject* screenObject = GameObject::Create("OptionsScreen", canvas);
    screenObject->layer = LayerMask::NameToLayer("UI");
    auto* screenRect = screenObject->AddComponent<RectTransform>();
    screenRect->Stretch();
    // The dimming takes every press, so nothing under the screen can be touched.
    AddImage(screenRect, "", Color(0, 0, 0, 0.65f))->raycastTarget = true;
    RectTransform* panel = Element("Panel", screenObject->transform, {}, {kPanelWidth, kPanelHeight});
    AddImage(panel, "panel", Color::Hex("#FFF4E0"));
    AddLabel(Element("Title", panel->transform, {0, RowY(0)}, {kPanelWidth - 60, 110}), "options", 80,
             Color::Hex("#3B6FB6"), true);

    auto* options = screenObject->AddComponent<OptionsPanel>();
    options->screen = screenObject;
    // The opening button lives on the pause panel and could outlast this screen, so the closures
    // hold a Ref and do nothing once the component is gone.
    Ref<OptionsPanel> self = options;
    // Turns a method of OptionsPanel into a click handler, so each button names just the method it
    // calls.
    auto call = [self](void (OptionsPanel::*what)()) {
        return [self, what] {
            if (self) {
                (self.Get()->*what)();
            }
        };
    };
    Transform* rows = panel->transform;
    // The note takes row 2, so the next setting is row 3. Lifted by 30, the note's middle is at
    // 160 + 30 = 190 and its box spans 130 to 250, just below this row's button, which ends at 320
    // - 60 = 260.
    options->modeValue = Row(rows, 1, "PlayMode", "play_mode", call(&OptionsPanel::NextMode));
    // What the chosen mode does to the clock, in a line under it.
    options->modeNote = AddLabel(Element("PlayModeNote", rows, {0, RowY(2) + kNoteLift}, {kPanelWidth - 80, 120}), "",
                                 kNoteFontSize, Color::Hex(kNoteColour), false);
    options->motionValue = Row(rows, 3, "ReducedMotion", "reduced_motion", call(&OptionsPanel::ToggleReducedMotion));
    options->textSizeValue = Row(rows, 4, "TextSize", "text_size", call(&OptionsPanel::NextTextSize));
    Button* vibration = nullptr;
    options->vibrationValue = Row(rows, 5, "Vibration", "vibration", call(&OptionsPanel::ToggleVibration), &vibration);
    // Kept besides the value label because Refresh also has to disable and fade the button itself.
    options->vibrationButton = vibration;
    AddButton("BackButton", rows, {0, RowY(6)}, {buttonWidth, 130}, "back", Color::Hex("#5FD16E"),
              call(&OptionsPanel::Close));
    // Hidden once everything is in place; OptionsPanel::Open shows it and fills in the values.
    screenObject->SetActive(false);

    AddButton("OptionsButton", pausePanel, {0, buttonY}, {buttonWidth, 130}, "options", Color::Hex("#3B6FB6"),
              call(&OptionsPanel::Open));
    return options;
}

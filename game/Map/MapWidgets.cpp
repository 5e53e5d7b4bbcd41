/*
 * Builds interface pieces out of game objects and components. Element makes the object and its
 * rectangle, and the other builders add their component to a rectangle they are given, so Element
 * comes first. Panel and MakeButton start from Picture and Localized starts from Label, so a
 * change in either base shows in those too.
 */
#include "game/Map/MapWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/data/Localization.h"
#include "engine/ui/UI.h"

#include "game/Art/LocalizedFontSetter.h"
#include "game/Game/GameManager.h"
#include "game/Hud/ClickButton.h"

using namespace engine;

RectTransform* MapWidgets::Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                                   Vector2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    go->layer = LayerMask::NameToLayer("UI");
    auto* rect = go->AddComponent<RectTransform>();
    // One point serves as both anchors, so the rectangle does not stretch with its parent and the
    // size below is its full size.
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Image* MapWidgets::Picture(RectTransform* rect, const std::string& sprite, Color color, bool catches)
{
    auto* image = rect->gameObject->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = catches;
    // Without a sprite there are no proportions to keep, and the colour fills the whole rectangle.
    image->preserveAspect = !sprite.empty();
    return image;
}

Image* MapWidgets::Panel(RectTransform* rect, Color color, bool catches)
{
    Image* image = Picture(rect, "panel", color, catches);
    image->type = ImageType::Sliced;
    // Picture has just turned this on for the named sprite; a sliced panel has to stretch to its
    // rectangle.
    image->preserveAspect = false;
    return image;
}

Text* MapWidgets::Label(RectTransform* rect, const std::string& text, float fontSize, Color color)
{
    auto* label = rect->gameObject->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->outlineColor = Color::Hex("#373737");
    label->outlineWidth = 0.2f;
    // Every language's words must fit the same boxes: long ones shrink rather than break.
    label->bestFit = true;
    // A label asked for at 46 may shrink to 20.7 and no further.
    label->minFontSize = fontSize * 0.45f;
    return label;
}

Text* MapWidgets::Localized(RectTransform* rect, const std::string& key, float fontSize, Color color)
{
    // The text starts empty because the words come from the key handed to the LocalizedFontSetter.
    Text* label = Label(rect, "", fontSize, color);
    rect->gameObject->AddComponent<LocalizedFontSetter>()->localizedKey = key;
    return label;
}

Button* MapWidgets::MakeButton(RectTransform* rect, Color color, std::function<void()> onClick)
{
    Image* image = Picture(rect, "button", color, true);
    image->type = ImageType::Sliced;
    image->preserveAspect = false;
    Button* button = ClickButton::Add(image, std::move(onClick));
    return button;
}

std::string MapWidgets::Translate(const std::string& key)
{
    return GameManager::LocalizationService().Translate(key);
}

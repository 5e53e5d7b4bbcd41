/*
 * Adds a separate canvas with a level-number panel and a hand image to the game scene while the
 * capture mode is on. EnableMarketingMode registers a scene-built listener; when the scene named
 * kGameScene is built, the listener calls AddMarketing, which creates the objects and hands them
 * to a Marketing component. The listener's id is the state shared by the three public functions,
 * with 0 standing for the mode being off.
 */
#include "game/Hud/MarketingLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

#include "game/Game/GameScene.h"
#include "game/Game/Marketing.h"

using namespace engine;

namespace {
int listener = 0;

// Both anchors are the same point, so the size delta is the element's full size and the position
// is an offset from that point. The field's anchor at 0.65 of the 320-high panel lies (0.65 - 0.5)
// * 320 = 48 above the panel's middle.
RectTransform* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size)
{
    auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// Looks the HUD up by name, so the scene must have created its "HUD" object before this runs.
void AddMarketing()
{
    GameObject* canvasObject = GameObject::Create("MarketingCanvas");
    canvasObject->layer = LayerMask::NameToLayer("UI");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<CanvasScaler>();
    canvasObject->AddComponent<Canvas>()->sortingOrder = 100;

    RectTransform* panel = Element("MarketingPanel", canvasObject->transform, {0.5f, 0.5f}, {}, {700, 320});
    auto* panelImage = panel->gameObject->AddComponent<Image>();
    panelImage->sprite = "panel";
    panelImage->type = ImageType::Sliced;
    panelImage->color = {0.1f, 0.1f, 0.15f, 0.9f};

    RectTransform* fieldRect = Element("LevelNumber", panel->transform, {0.5f, 0.65f}, {}, {500, 100});
    fieldRect->gameObject->AddComponent<Image>()->color = Color::White();
    auto* fieldText = GameObject::Create("Text", fieldRect->transform)->AddComponent<Text>();
    fieldText->gameObject->AddComponent<RectTransform>()->Stretch();
    fieldText->color = Color::Black();
    auto* field = fieldRect->gameObject->AddComponent<InputField>();
    field->characterLimit = 4;
    field->textComponent = fieldText;

    RectTransform* buttonRect = Element("LoadButton", panel->transform, {0.5f, 0.25f}, {}, {300, 90});
    auto* buttonImage = buttonRect->gameObject->AddComponent<Image>();
    buttonImage->sprite = "button";
    buttonImage->type = ImageType::Sliced;
    auto* label = GameObject::Create("Label", buttonRect->transform)->AddComponent<Text>();
    label->gameObject->AddComponent<RectTransform>()->Stretch();
    label->text = "Load";
    auto* button = buttonRect->gameObject->AddComponent<Button>();
    panel->gameObject->SetActive(false);

    // Parked at -1000, -1000 from the canvas corner, far more than its 160 size, so it is out of
    // view until something moves it.
    RectTransform* handRect = Element("Hand", canvasObject->transform, {0, 0}, {-1000, -1000}, {160, 160});
    auto* hand = handRect->gameObject->AddComponent<Image>();
    hand->sprite = "hand";
    // The hand is created after the panel on the same canvas and must not catch presses meant for
    // the controls.
    hand->raycastTarget = false;

    auto* marketing = canvasObject->AddComponent<Marketing>();
    marketing->marketingUI = panel->gameObject;
    marketing->allUI = GameObject::Find("HUD");
    marketing->hand = hand;
    marketing->inputField = field;
    Ref<Marketing> target(marketing);
    // The handler tests its Ref on each click instead of trusting a bare pointer to a component
    // that may be gone.
    button->onClick.AddListener([target] {
        if (target) {
            target->LoadLevel();
        }
    });
}
} // namespace

void EnableMarketingMode()
{
    // Again from scratch: a reset scene manager may have forgotten the earlier listener.
    SceneManager::RemoveSceneBuiltListener(listener);
    listener = SceneManager::AddSceneBuiltListener([](const std::string& name) {
        if (name == kGameScene) {
            AddMarketing();
        }
    });
}

void DisableMarketingMode()
{
    SceneManager::RemoveSceneBuiltListener(listener);
    listener = 0;
}

bool MarketingModeEnabled()
{
    return listener != 0;
}

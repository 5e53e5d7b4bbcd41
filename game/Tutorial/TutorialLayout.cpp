#include "game/Tutorial/TutorialLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

#include "game/Art/UiSprites.h"
#include "game/Game/GameManager.h"
#include "game/Hud/HudLayout.h"
#include "game/Tutorial/Tutorial.h"

using namespace engine;

namespace {
// Wakes the tutorial when it is due. While a scene is being built nothing has woken yet, the game
// manager included, so the decision waits for this component's own wake-up, which comes after
// the manager's (it was made first) has read the player's progress.
class TutorialSwitch : public Component {
public:
    Ref<GameObject> tutorial;

    void Awake() override
    {
        GameManager* game = GameManager::Instance();
        if (tutorial && game && game->playTutorial) {
            tutorial->SetActive(true);
        }
    }
};
} // namespace

Tutorial* BuildTutorial()
{
    GameObject* canvasObject = GameObject::Create("TutorialCanvas");
    canvasObject->layer = LayerMask::NameToLayer("UI");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<CanvasScaler>();
    canvasObject->AddComponent<Canvas>()->sortingOrder = TutorialLayout::kSortingOrder;

    GameObject* root = GameObject::Create("Tutorial", canvasObject->transform);
    root->SetActive(false);
    root->layer = canvasObject->layer;
    root->AddComponent<RectTransform>()->Stretch();

    GameObject* handObject = GameObject::Create("Hand", root->transform);
    handObject->layer = canvasObject->layer;
    auto* rect = handObject->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta({TutorialLayout::kHandSize, TutorialLayout::kHandSize});
    // The pivot is where the tutorial puts the hand: the point it shows plus the hand offset. With
    // the fingertip that far up and left of the pivot, the finger touches the point it shows.
    Vector2 tip = UiSprites::HandTip();
    rect->SetPivot({tip.x + Tutorial::kHandOffset.x / TutorialLayout::kHandSize,
                    tip.y + Tutorial::kHandOffset.y / TutorialLayout::kHandSize});
    // Out of sight until the first pass of step one puts it at the shelf.
    rect->SetAnchoredPosition({-2 * TutorialLayout::kHandSize, -2 * TutorialLayout::kHandSize});
    auto* image = handObject->AddComponent<Image>();
    image->sprite = TutorialLayout::kHandSprite;
    image->preserveAspect = true;
    // The hand stands over the very box the player is to press: it must not catch the press.
    image->raycastTarget = false;

    auto* tutorial = root->AddComponent<Tutorial>();
    tutorial->hand = image;
    tutorial->handSprites = {TutorialLayout::kHandSprite, TutorialLayout::kHandPressedSprite};
    // The HUD's banner, built before, carries the words of each step.
    if (GameObject* hud = GameObject::Find(HudLayout::kCanvasName)) {
        if (Transform* text = hud->transform->Find(HudLayout::kTutorialHintPath)) {
            tutorial->hint = text->gameObject->GetComponent<LocalizedFontSetter>();
        }
    }

    canvasObject->AddComponent<TutorialSwitch>()->tutorial = root;
    return tutorial;
}

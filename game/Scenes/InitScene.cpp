#include "game/Scenes/InitScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/data/Localization.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/Init/GameProgressLoader.h"
#include "game/Init/Initializer.h"
#include "game/Init/ProgressBar.h"

using namespace engine;

namespace {
RectTransform* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

void BuildInitScene()
{
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();

    GameObject::Create("Initializer")->AddComponent<Initializer>();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->layer = LayerMask::NameToLayer("UI");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    canvasObject->AddComponent<Canvas>();

    RectTransform* background = Element("Background", canvasObject->transform, {0.5f, 0.5f}, {}, {0, 0});
    background->Stretch();
    auto* bg = background->gameObject->AddComponent<Image>();
    Color::FromHex("#2E8BC0", bg->color);
    bg->sprite = "ui/loading_background";

    RectTransform* title = Element("Title", canvasObject->transform, {0.5f, 0.62f}, {}, {900, 220});
    auto* titleText = title->gameObject->AddComponent<Text>();
    titleText->text = "Crate Sort";
    titleText->fontSize = 140;
    titleText->outlineWidth = 0.2f;
    Color::FromHex("#1B4F72", titleText->outlineColor);

    // The fill slides from -BarSize to 0 inside a masked track, so BarSize is its travel.
    const float barWidth = 720;
    RectTransform* track = Element("LoadingBar", canvasObject->transform, {0.5f, 0.3f}, {}, {barWidth, 64});
    auto* trackImage = track->gameObject->AddComponent<Image>();
    trackImage->sprite = "ui/bar_track";
    trackImage->type = ImageType::Sliced;
    Color::FromHex("#154360", trackImage->color);
    RectTransform* fill = Element("Fill", track->transform, {0, 0.5f}, {0, 0}, {barWidth, 64});
    fill->SetPivot({1, 0.5f});
    auto* fillImage = fill->gameObject->AddComponent<Image>();
    fillImage->sprite = "ui/bar_fill";
    fillImage->type = ImageType::Sliced;
    Color::FromHex("#F5B041", fillImage->color);
    RectTransform* value = Element("Value", track->transform, {0.5f, 0.5f}, {0, -80}, {400, 60});
    auto* valueText = value->gameObject->AddComponent<Text>();
    valueText->fontSize = 40;

    auto* bar = track->gameObject->AddComponent<ProgressBar>();
    bar->Bar = fillImage;
    bar->BarSize = barWidth;
    bar->ProgressText = valueText;
    bar->ChangeFillBg = true;
    bar->FillBgFull = "ui/bar_fill_full";
    bar->FillBgNotFull = "ui/bar_fill";

    RectTransform* loading = Element("LoadingText", canvasObject->transform, {0.5f, 0.36f}, {}, {600, 80});
    auto* loadingText = loading->gameObject->AddComponent<Text>();
    loadingText->text = Localization::Main().Translate("loading");
    loadingText->fontSize = 56;

    auto* loader = canvasObject->AddComponent<GameProgressLoader>();
    loader->progressBar = bar;
    loader->LoadingText = loadingText;
}
} // namespace

void RegisterInitScene() { SceneManager::Register(kInitScene, BuildInitScene); }


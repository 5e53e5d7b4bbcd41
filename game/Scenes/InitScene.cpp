/*
 * Registers a builder for the loading scene, which creates the camera, the initializer, the font
 * database and a canvas with background, title, progress bar and loading label. The widgets are
 * made first and then handed to the components that drive them: ProgressBar gets the fill and the
 * value label, and GameProgressLoader gets that bar and the loading label. No progress is computed
 * here.
 */
#include "game/Scenes/InitScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/data/Localization.h"
#include "engine/render/Camera.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UI.h"

#include "game/Helpers/FontAssetDatabase.h"
#include "game/Init/GameProgressLoader.h"
#include "game/Init/Initializer.h"
#include "game/Init/ProgressBar.h"

using namespace engine;

namespace {
// Both anchors are the same point, given as a share of the parent, so the element keeps its size
// and `position` is an offset from that point. An anchor of {0.5, 0.3} is centred, 30% of the way
// up.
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

    // Kept across scenes; made before any label so localized labels find their fonts.
    auto* fonts = GameObject::Create("FontAssetDatabase")->AddComponent<FontAssetDatabase>();
    // The default font and the fallback are set before the first Text below is created.
    fonts->fontDefault = Fonts::Default();
    fonts->fontCallback = Fonts::Fallback();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->layer = LayerMask::NameToLayer("UI");
    canvasObject->AddComponent<RectTransform>();
    // Halfway between matching the width and matching the height, so neither a wide nor a tall
    // screen decides the scale alone.
    canvasObject->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    canvasObject->AddComponent<Canvas>();

    RectTransform* background = Element("Background", canvasObject->transform, {0.5f, 0.5f}, {}, {0, 0});
    // Replaces the point anchor and the zero size given above, so the image covers the whole
    // canvas.
    background->Stretch();
    auto* bg = background->gameObject->AddComponent<Image>();
    Color::FromHex("#2E8BC0", bg->color);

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
    trackImage->sprite = "bar_track";
    trackImage->type = ImageType::Sliced;
    Color::FromHex("#154360", trackImage->color);
    // Clips the track's children to its rectangle, which hides the part of the fill that lies
    // outside it.
    track->gameObject->AddComponent<RectMask>();
    RectTransform* fill = Element("Fill", track->transform, {0, 0.5f}, {0, 0}, {barWidth, 64});
    fill->SetPivot({1, 0.5f});
    auto* fillImage = fill->gameObject->AddComponent<Image>();
    fillImage->sprite = "bar_fill";
    fillImage->type = ImageType::Sliced;
    Color::FromHex("#F5B041", fillImage->color);
    // Beside the track, not in it: the track's mask would hide it.
    RectTransform* value = Element("Value", canvasObject->transform, {0.5f, 0.3f}, {0, -80}, {400, 60});
    auto* valueText = value->gameObject->AddComponent<Text>();
    valueText->fontSize = 40;

    auto* bar = track->gameObject->AddComponent<ProgressBar>();
    bar->Bar = fillImage;
    // Must equal the width of the track and the fill, or the bar would look full too early or too
    // late.
    bar->BarSize = barWidth;
    bar->ProgressText = valueText;
    bar->ChangeFillBg = true;
    // Both states name the same sprite, so the fill looks alike whether or not it is full.
    bar->FillBgFull = "bar_fill";
    bar->FillBgNotFull = "bar_fill";

    RectTransform* loading = Element("LoadingText", canvasObject->transform, {0.5f, 0.36f}, {}, {600, 80});
    auto* loadingText = loading->gameObject->AddComponent<Text>();
    // Translated once, while the scene is built; the label holds plain text from then on.
    loadingText->text = Localization::Main().Translate("loading");
    loadingText->fontSize = 56;

    // Added last because it needs the finished bar and label.
    auto* loader = canvasObject->AddComponent<GameProgressLoader>();
    loader->progressBar = bar;
    loader->LoadingText = loadingText;
}
} // namespace

void RegisterInitScene()
{
    // Stores the builder under the scene's name; registering creates no objects.
    SceneManager::Register(kInitScene, BuildInitScene);
}

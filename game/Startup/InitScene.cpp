#include "game/Startup/InitScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UI.h"

#include "game/Art/FontAssetDatabase.h"
#include "game/Art/LocalizedFontSetter.h"
#include "game/Game/GameManager.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Startup/GameProgressLoader.h"
#include "game/Startup/Initializer.h"
#include "game/Startup/ProgressBar.h"
#include "game/Startup/TitleArt.h"
#include "game/Tables/StoreKeys.h"

using namespace engine;

namespace {
constexpr const char* kOutline = "#373737";
constexpr const char* kTitleColour = "#FFE36B";

RectTransform* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// The HUD's text look: white letters with the dark outline.
Text* HudText(RectTransform* rect, float size)
{
    auto* text = rect->gameObject->AddComponent<Text>();
    text->fontSize = size;
    text->outlineWidth = 0.2f;
    text->outlineColor = Color::Hex(kOutline);
    text->bestFit = true;
    text->minFontSize = size * 0.45f;
    return text;
}

// The loading screen speaks the player's language from its first frame: the language stored by
// an earlier run, before the game manager (made with the game scene) reads it for the game.
void UseStoredLanguage()
{
    std::string code = GameManager::Store().GetString(StoreKeys::kLanguage, StoreKeys::kLanguageDefault);
    if (code != StoreKeys::kLanguageDefault) {
        GameManager::LocalizationService().SetLanguage(code);
    }
}

void BuildInitScene()
{
    UseStoredLanguage();
    PlayerSettings::Apply();

    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();

    GameObject::Create("Initializer")->AddComponent<Initializer>();

    // Kept across scenes; made before any label so localized labels find their fonts.
    auto* fonts = GameObject::Create("FontAssetDatabase")->AddComponent<FontAssetDatabase>();
    fonts->fontDefault = Fonts::Default();
    fonts->fontCallback = Fonts::Fallback();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->layer = LayerMask::NameToLayer("UI");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    canvasObject->AddComponent<Canvas>();

    RectTransform* background = Element("Background", canvasObject->transform, {0.5f, 0.5f}, {}, {0, 0});
    background->Stretch();
    auto* bg = background->gameObject->AddComponent<Image>();
    // The game scene's own background, so the switch to the game does not flash another colour.
    bg->color = RenderSettings::backgroundColor;
    bg->color.a = 1;

    RectTransform* title = Element("Title", canvasObject->transform, {0.5f, 0.62f}, {}, {900, 220});
    Text* titleText = HudText(title, 140);
    titleText->text = "Crate Sort";
    titleText->color = Color::Hex(kTitleColour);
    // The title's art: an open crate of the board holding three of the game's goods.
    TitleArt::Build(title->transform);

    // The fill slides from -BarSize to 0 inside a masked track, so BarSize is its travel.
    const float barWidth = 720;
    RectTransform* track = Element("LoadingBar", canvasObject->transform, {0.5f, 0.3f}, {}, {barWidth, 64});
    auto* trackImage = track->gameObject->AddComponent<Image>();
    trackImage->sprite = "bar_track";
    trackImage->type = ImageType::Sliced;
    trackImage->color = Color::White();
    track->gameObject->AddComponent<RectMask>();
    RectTransform* fill = Element("Fill", track->transform, {0, 0.5f}, {0, 0}, {barWidth, 64});
    fill->SetPivot({1, 0.5f});
    auto* fillImage = fill->gameObject->AddComponent<Image>();
    fillImage->sprite = "bar_fill";
    fillImage->type = ImageType::Sliced;
    // The stage strip's fill.
    fillImage->color = Color::Hex("#BFDF20");
    // Beside the track, not in it: the track's mask would hide it.
    RectTransform* value = Element("Value", canvasObject->transform, {0.5f, 0.3f}, {0, -80}, {400, 60});
    Text* valueText = HudText(value, 44);

    auto* bar = track->gameObject->AddComponent<ProgressBar>();
    bar->Bar = fillImage;
    bar->BarSize = barWidth;
    bar->ProgressText = valueText;
    bar->ChangeFillBg = true;
    bar->FillBgFull = "bar_fill";
    bar->FillBgNotFull = "bar_fill";

    RectTransform* loading = Element("LoadingText", canvasObject->transform, {0.5f, 0.36f}, {}, {700, 80});
    Text* loadingText = HudText(loading, 56);
    // Its text and font follow the language.
    loading->gameObject->AddComponent<LocalizedFontSetter>()->localizedKey = "loading";

    auto* loader = canvasObject->AddComponent<GameProgressLoader>();
    loader->progressBar = bar;
    loader->LoadingText = loadingText;
}
} // namespace

void RegisterInitScene()
{
    SceneManager::Register(kInitScene, BuildInitScene);
}

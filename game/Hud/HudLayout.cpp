#include "game/Hud/HudLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UI.h"

#include "game/Art/ArtMaterials.h"
#include "game/Art/LocalizedFontSetter.h"
#include "game/Art/UiSprites.h"
#include "game/Board/Box.h"
#include "game/Board/DragAndDrop.h"
#include "game/Boosts/BoostLayout.h"
#include "game/Daily/DailyBoard.h"
#include "game/Game/GameManager.h"
#include "game/Game/Utils.h"
#include "game/Hud/AwaitLastingCopy.h"
#include "game/Hud/CanvasSetterResolution.h"
#include "game/Hud/ClickButton.h"
#include "game/Hud/ClosingScreen.h"
#include "game/Hud/GoalUI.h"
#include "game/Hud/HelpLayout.h"
#include "game/Hud/HudOrientation.h"
#include "game/Hud/NewThingCards.h"
#include "game/Hud/OptionsLayout.h"
#include "game/Hud/PauseLayout.h"
#include "game/Hud/PauseMenu.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Hud/SaveAreaResponsivity.h"
#include "game/Hud/Settings.h"
#include "game/Hud/StageStrip.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Map/LevelMap.h"
#include "game/Progress/ProgressTransfer.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/StoreKeys.h"
#include "game/Tutorial/TutorialReplay.h"

using namespace engine;

namespace {

// Sprite names of the interface's sprite library.
constexpr const char* kPanel = "panel";
constexpr const char* kButton = "button";
constexpr const char* kBarTrack = "bar_track";
constexpr const char* kBarFill = "bar_fill";
constexpr const char* kCircle = "circle";
constexpr const char* kCheckmark = "checkmark";
constexpr const char* kStar = "star";
constexpr const char* kClock = "clock";
constexpr const char* kSnowflake = "snowflake";
constexpr const char* kPause = "pause";
// A nine-sliced screen edge with a clear middle, for the warning and freeze frames.
constexpr const char* kFrame = "frame";
constexpr int kFrameSize = 128;
constexpr int kFrameBorder = 60;

// The smallest share of its size a label shrinks to.
constexpr float kMinFontShare = 0.45f;
// The tutorial banner's words; the landscape banner is taller, so they can be larger.
constexpr float kPortraitHintSize = 40;
constexpr float kLandscapeHintSize = 54;
// Room between a button's rim and its label.
constexpr float kButtonPaddingX = 34;
constexpr float kButtonPaddingY = 18;
// The wide buttons of the end and pause screens: room for a long label on one line.
constexpr float kEndButtonWidth = 620;
// The body text of the panels: one size, one colour, no outline.
constexpr float kBodyFontSize = 50;
constexpr const char* kBodyColour = "#373737";

const Vector2 kTop{0.5f, 1};
// The side of the touch area of a small button, in units of the reference screen.
constexpr float kTouchSize = 240;
const Vector2 kCentre{0.5f, 0.5f};

RectTransform* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    go->layer = LayerMask::NameToLayer("UI");
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

RectTransform* Stretched(const std::string& name, Transform* parent)
{
    RectTransform* rect = Element(name, parent, kCentre, {}, {});
    rect->Stretch();
    return rect;
}

// Decoration never catches the pointer: presses go on to the board and the shelf beneath.
Image* AddImage(RectTransform* rect, const std::string& sprite, Color color, bool sliced = false)
{
    auto* image = rect->gameObject->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = false;
    image->type = sliced ? ImageType::Sliced : ImageType::Simple;
    image->preserveAspect = !sliced;
    return image;
}

Text* AddText(RectTransform* rect, float fontSize, Color color = Color::White())
{
    auto* text = rect->gameObject->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->outlineColor = Color::Hex("#373737");
    text->outlineWidth = 0.2f;
    // Every language's words must fit the same boxes: long ones shrink rather than break.
    text->bestFit = true;
    text->minFontSize = fontSize * kMinFontShare;
    return text;
}

// A label that shows a term of the localization table and follows the language.
Text* AddLocalized(RectTransform* rect, const std::string& key, float fontSize, Color color = Color::White())
{
    Text* text = AddText(rect, fontSize, color);
    rect->gameObject->AddComponent<LocalizedFontSetter>()->localizedKey = key;
    return text;
}

Button* AddButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& key, Color color, std::function<void()> onClick)
{
    RectTransform* rect = Element(name, parent, anchor, position, size);
    Image* image = AddImage(rect, kButton, color, true);
    image->raycastTarget = true;
    Button* button = ClickButton::Add(image, std::move(onClick));
    if (!key.empty()) {
        // Inset from the button's rim, so a shrunk or wrapped label never touches it.
        RectTransform* label = Stretched("Label", rect->transform);
        label->SetSizeDelta({-2 * kButtonPaddingX, -2 * kButtonPaddingY});
        AddLocalized(label, key, 56);
    }
    return button;
}

// A touch area round a small button, larger than its face, so that a fingertip finds it even on
// the smallest phone (48 CSS px on a 390 px wide one).
void WidenTouch(Button* button)
{
    RectTransform* area = Element("TouchArea", button->transform, kCentre, {}, {kTouchSize, kTouchSize});
    AddImage(area, "", Color(0, 0, 0, 0))->raycastTarget = true;
}

// A modal screen: a dimming that covers the whole screen and takes every press, so nothing
// beneath it (board, shelf, boost buttons) can be touched, and a panel in the middle.
RectTransform* ModalScreen(const std::string& name, Transform* canvas, const std::string& titleKey, Vector2 panelSize,
                           Color titleColor)
{
    RectTransform* screen = Stretched(name, canvas);
    Image* dim = AddImage(screen, "", Color(0, 0, 0, 0.65f));
    dim->raycastTarget = true;
    RectTransform* panel = Element("Panel", screen->transform, kCentre, {}, panelSize);
    AddImage(panel, kPanel, Color::Hex("#FFF4E0"), true);
    RectTransform* title = Element("Title", panel->transform, kTop, {0, -90}, {panelSize.x - 60, 110});
    AddLocalized(title, titleKey, 80, titleColor);
    screen->gameObject->SetActive(false);
    return panel;
}

LevelManager* Level()
{
    return LevelManager::Instance();
}

// The sprite library may lack a screen frame; without one the frames would draw as plain colour
// over the whole screen. This one is white (the image colour tints it), glowing in from the edges.
void EnsureFrameSprite()
{
    SpriteLibrary& sprites = SpriteLibrary::Main();
    if (sprites.Contains(kFrame)) {
        return;
    }
    auto texture = std::make_shared<Texture2D>(kFrameSize, kFrameSize, Color::Clear());
    texture->name = kFrame;
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            int edge = std::min(std::min(x, y), std::min(kFrameSize - 1 - x, kFrameSize - 1 - y));
            float a = std::clamp(1 - static_cast<float>(edge) / kFrameBorder, 0.0f, 1.0f);
            texture->SetPixel(x, y, Color(1, 1, 1, std::pow(a, 1.5f)));
        }
    }
    texture->Apply();
    sprites.Register(kFrame, texture, SpriteBorder::All(kFrameBorder));
}

struct TopBar {
    Text* levelText = nullptr;
    Text* timerText = nullptr;
    Image* timerIcon = nullptr;
    Image* timerRedIcon = nullptr;
    Image* timerBlueIcon = nullptr;
    Image* timerPanel = nullptr;
    Text* freezeLeftText = nullptr;
};

TopBar BuildTopBar(Transform* safeArea, PauseMenu* pause)
{
    TopBar bar;
    RectTransform* badge = Element("LevelBadge", safeArea, {0, 1}, {160, -HudLayout::kTopBarY}, {260, 96});
    AddImage(badge, kPanel, Color::Hex("#3B6FB6"), true);
    RectTransform* label = Element("LevelLabel", badge->transform, {0, 0.5f}, {82, 0}, {140, 80});
    // The daily board's badge names the day of the month instead of a level.
    AddLocalized(label, DailyBoard::Playing() ? "daily" : "level", 40);
    RectTransform* number = Element("LevelText", badge->transform, {1, 0.5f}, {-60, 0}, {100, 80});
    bar.levelText = AddText(number, 56);

    // Placed for the screen's shape by the orientation pass.
    RectTransform* timer = Element("Timer", safeArea, kCentre, {}, {270, 96});
    bar.timerPanel = AddImage(timer, kPanel, Color::Hex("#2B2F44"), true);
    // The three clock icons share one place: the plain one, the warning's red one, the freeze's.
    Vector2 iconAt{55, 0};
    bar.timerIcon =
        AddImage(Element("TimerIcon", timer->transform, {0, 0.5f}, iconAt, {80, 80}), kClock, Color::White());
    bar.timerRedIcon =
        AddImage(Element("TimerRedIcon", timer->transform, {0, 0.5f}, iconAt, {80, 80}), kClock, Color::Hex("#FF4517"));
    bar.timerRedIcon->gameObject->SetActive(false);
    bar.timerBlueIcon = AddImage(Element("TimerBlueIcon", timer->transform, {0, 0.5f}, iconAt, {80, 80}), kSnowflake,
                                 Color::Hex("#6EC6FF"));
    bar.timerBlueIcon->gameObject->SetActive(false);
    RectTransform* time = Element("TimerText", timer->transform, {1, 0.5f}, {-90, 0}, {170, 84});
    bar.timerText = AddText(time, 60);
    bar.timerText->text = "00:00";
    bar.timerText->outlineWidth = 0.3f;
    // Under the frosted clock: the seconds of freeze left.
    RectTransform* frozen = Element("FreezeLeft", timer->transform, {0.5f, 0}, {0, -30}, {240, 56});
    AddImage(frozen, kPanel, Color::Hex("#2E86C1"), true);
    bar.freezeLeftText = AddText(Stretched("Text", frozen->transform), 40);
    frozen->gameObject->SetActive(false);

    Ref<PauseMenu> menu = pause;
    Button* button = AddButton("PauseButton", safeArea, {1, 1}, {-75, -HudLayout::kTopBarY}, {100, 100}, "",
                               Color::Hex("#F2B134"), [menu] {
                                   if (menu) {
                                       menu->Open();
                                   }
                               });
    AddImage(Stretched("Icon", button->transform), kPause, Color::White());
    WidenTouch(button);
    return bar;
}

// Three markers joined by two bars; bar i fills while stage i is played.
void BuildStageStrip(Transform* safeArea, UIManager& ui)
{
    RectTransform* panel = Element("StagePanel", safeArea, kCentre, {}, {440, 80});
    ui.stagePanel = panel->gameObject;
    panel->gameObject->AddComponent<StageStrip>();
    constexpr float kSpacing = StageStrip::kSpacing;
    constexpr float kMarker = 48;
    for (int i = 0; i < 2; ++i) {
        float x = (i - 0.5f) * kSpacing;
        RectTransform* track =
            Element("Track" + std::to_string(i), panel->transform, kCentre, {x, 0}, {kSpacing - kMarker, 22});
        AddImage(track, kBarTrack, Color::White(), true);
        RectTransform* fill = Element("Bar" + std::to_string(i), track->transform, {0, 0.5f}, {}, {0, 22});
        fill->SetPivot({0, 0.5f});
        fill->SetAnchoredPosition({0, 0});
        ui.stageBars.push_back(AddImage(fill, kBarFill, Color::Hex("#BFDF20"), true));
    }
    for (int i = 0; i < 3; ++i) {
        RectTransform* marker = Element("Stage" + std::to_string(i), panel->transform, kCentre, {(i - 1) * kSpacing, 0},
                                        {kMarker, kMarker});
        ui.stageImages.push_back(AddImage(marker, kCircle, Color::Hex("#B2774D")));
        RectTransform* icon = Element("Active", marker->transform, kCentre, {}, {32, 32});
        Image* star = AddImage(icon, kStar, Color::White());
        star->gameObject->SetActive(false);
        ui.stageActiveIcons.push_back(star);
    }
}

Text* AddBody(RectTransform* rect)
{
    Text* text = AddText(rect, kBodyFontSize, Color::Hex(kBodyColour));
    text->outlineWidth = 0;
    return text;
}

Text* AddLocalizedBody(RectTransform* rect, const std::string& key)
{
    Text* text = AddLocalized(rect, key, kBodyFontSize, Color::Hex(kBodyColour));
    text->outlineWidth = 0;
    return text;
}

// The end screens' way home: a "Map" button beside their main button.
constexpr float kEndMainButtonWidth = 500;
const Vector2 kEndMainButtonAt{120, 120};
void AddMapButton(Transform* panel)
{
    AddButton("MapButton", panel, {0.5f, 0}, {-255, 120}, {240, 140}, "map", Color::Hex("#3B6FB6"),
              [] { LevelMap::Show(); });
}

void BuildWinScreen(Transform* canvas, UIManager& ui)
{
    RectTransform* panel = ModalScreen("WinScreen", canvas, "level_complete", {820, 860}, Color::Hex("#2E9E44"));
    ui.winScreen = panel->transform->Parent()->gameObject;
    // Which level was won, and the time that was left on the clock.
    ui.winLevelText = AddBody(Element("LevelLine", panel->transform, kTop, {0, -195}, {700, 76}));
    for (int i = 0; i < 3; ++i) {
        float lift = i == 1 ? 30.0f : 0.0f;
        ui.winStars.push_back(AddImage(
            Element("Star" + std::to_string(i), panel->transform, kCentre, {(i - 1) * 200.0f, 80 + lift}, {170, 170}),
            kStar, Color::White()));
    }
    // The best this level has earned so far, smaller, under the time.
    RectTransform* bestRow = Element("BestStars", panel->transform, kCentre, {0, -175}, {520, 64});
    ui.winBestRow = bestRow->gameObject;
    Text* best = AddLocalizedBody(Element("Label", bestRow->transform, {0, 0.5f}, {130, 0}, {260, 60}), "best");
    best->fontSize = 44;
    best->alignment = TextAlignment::Right;
    for (int i = 0; i < 3; ++i) {
        ui.winBestStars.push_back(AddImage(
            Element("Star" + std::to_string(i), bestRow->transform, {0, 0.5f}, {300.0f + i * 66.0f, 0}, {58, 58}),
            kStar, Color::White()));
    }
    RectTransform* timeRow = Element("TimeLeft", panel->transform, kCentre, {40, -75}, {420, 84});
    AddImage(Element("Icon", timeRow->transform, {0, 0.5f}, {60, 0}, {76, 76}), kClock, Color::White());
    ui.winTimeText = AddBody(Element("Text", timeRow->transform, {1, 0.5f}, {-150, 0}, {280, 76}));
    ui.winTimeText->fontSize = 60;
    ui.winTimeText->alignment = TextAlignment::Left;
    AddMapButton(panel->transform);
    Button* next = AddButton("NextLevelButton", panel->transform, {0.5f, 0}, kEndMainButtonAt,
                             {kEndMainButtonWidth, 140}, "next_level", Color::Hex("#5FD16E"), [] {
                                 if (LevelManager* level = Level()) {
                                     level->LoadNextLevel();
                                 }
                             });
    next->gameObject->AddComponent<AwaitLastingCopy>();
}

// Over everything else once the last level is won; its one button leads on to the level map.
void BuildClosingScreen(Transform* canvas)
{
    RectTransform* panel = ModalScreen("ClosingScreen", canvas, "congratulations", {860, 900}, Color::Hex("#2E9E44"));
    auto* closing = canvas->gameObject->AddComponent<ClosingScreen>();
    closing->screen = panel->transform->Parent()->gameObject;
    for (int i = 0; i < 3; ++i) {
        float lift = i == 1 ? 30.0f : 0.0f;
        AddImage(
            Element("Star" + std::to_string(i), panel->transform, kCentre, {(i - 1) * 200.0f, 130 + lift}, {170, 170}),
            kStar, Color::White());
    }
    Text* title = AddBody(Element("AllDone", panel->transform, kCentre, {0, -70}, {760, 150}));
    title->fontSize = 66;
    title->bestFit = true;
    title->minFontSize = 32;
    closing->titleText = title;
    AddButton("MapButton", panel->transform, {0.5f, 0}, {0, 120}, {kEndButtonWidth, 140}, "map", Color::Hex("#5FD16E"),
              [] { LevelMap::Show(); });
}

// Returns the two loss panels, which only the layout may hand to the manager.
std::pair<GameObject*, GameObject*> BuildLoseScreen(Transform* canvas, UIManager& ui)
{
    RectTransform* panel = ModalScreen("LoseScreen", canvas, "level_failed", {820, 720}, Color::Hex("#C0392B"));
    ui.loseScreen = panel->transform->Parent()->gameObject;
    // The two reasons share one place; a fresh scene shows the time-out one.
    RectTransform* outOfTime = Element("OutOfTime", panel->transform, kCentre, {0, 30}, {700, 260});
    AddImage(Element("Icon", outOfTime->transform, kTop, {0, -70}, {140, 140}), kClock, Color::White());
    AddLocalizedBody(Element("Text", outOfTime->transform, {0.5f, 0}, {0, 50}, {700, 90}), "out_of_time")->fontSize =
        60;
    RectTransform* outOfSpace = Element("OutOfSpace", panel->transform, kCentre, {0, 30}, {700, 260});
    AddImage(Element("Icon", outOfSpace->transform, kTop, {0, -70}, {140, 140}), "board_full", Color::White());
    AddLocalizedBody(Element("Text", outOfSpace->transform, {0.5f, 0}, {0, 50}, {700, 90}), "out_of_space")->fontSize =
        60;
    outOfSpace->gameObject->SetActive(false);
    AddMapButton(panel->transform);
    AddButton("RetryButton", panel->transform, {0.5f, 0}, kEndMainButtonAt, {kEndMainButtonWidth, 140}, "retry",
              Color::Hex("#F2B134"), [] {
                  if (LevelManager* level = Level()) {
                      level->EndAndRestart();
                  }
              });
    return {outOfTime->gameObject, outOfSpace->gameObject};
}

// The pause panel's rows as built: the portrait spacing (PauseLayout spreads them in landscape).
struct PauseRows {
    static constexpr float kHeight = PauseLayout::Height(PauseLayout::kPortraitStep);
    static constexpr float Y(int row) { return PauseLayout::Y(row); }
};

// A volume row of the settings: its label and a slider from 0 to 1 with a fill and a knob.
Slider* VolumeRow(const std::string& name, Transform* panel, float y, const std::string& key)
{
    Text* label = AddLocalizedBody(Element(name + "Label", panel, kCentre, {-240, y}, {250, 80}), key);
    label->alignment = TextAlignment::Left;
    RectTransform* track = Element(name + "Slider", panel, kCentre, {125, y}, {420, 44});
    AddImage(track, kBarTrack, Color::Hex("#D9C7A8"), true)->raycastTarget = true;
    RectTransform* fill = Stretched("Fill", track->transform);
    AddImage(fill, kBarFill, Color::Hex("#5FD16E"), true);
    RectTransform* knob = Element("Knob", track->transform, {0, 0.5f}, {}, {72, 72});
    AddImage(knob, kCircle, Color::White());
    auto* slider = track->gameObject->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = knob;
    // The volumes' default, so a panel shown with default volumes writes nothing to the store.
    slider->SetValueWithoutNotify(StoreKeys::kVolumeDefault);
    return slider;
}

// The settings of the pause screen: both volumes and the language with its flag.
void BuildSettings(RectTransform* panel)
{
    using Rows = PauseRows;
    Slider* music = VolumeRow("Music", panel->transform, Rows::Y(1), "music");
    Slider* effects = VolumeRow("Effects", panel->transform, Rows::Y(2), "effects");

    // One row: the arrows at the ends, the flag and the language's own name between them.
    float y = Rows::Y(3);
    RectTransform* flagRect = Element("Flag", panel->transform, kCentre, {-150, y}, {120, 80});
    Image* flag = AddImage(flagRect, UiSprites::FlagName("en"), Color::White());
    AddLocalizedBody(Element("LanguageName", panel->transform, kCentre, {70, y}, {300, 80}), "language_name");

    Settings* settings = nullptr;
    {
        // The panel's fields are set before it wakes, as a scene would have them.
        ConstructionScope scope;
        settings = panel->gameObject->AddComponent<Settings>();
        settings->musicSlider = music;
        settings->effectsSlider = effects;
        settings->imgFlag = flag;
        for (const std::string& code : Localization::Main().Languages()) {
            settings->sprFlags.push_back(UiSprites::FlagName(code));
        }
    }
    Ref<Settings> target(settings);
    Button* left = AddButton("LanguageLeft", panel->transform, kCentre, {-305, y}, {100, 100}, "",
                             Color::Hex("#3B6FB6"), [target] {
                                 if (target) {
                                     target->OnLangLeftClicked();
                                 }
                             });
    AddText(Stretched("Arrow", left->transform), 64)->text = "<";
    WidenTouch(left);
    Button* right = AddButton("LanguageRight", panel->transform, kCentre, {305, y}, {100, 100}, "",
                              Color::Hex("#3B6FB6"), [target] {
                                  if (target) {
                                      target->OnLangRightClicked();
                                  }
                              });
    AddText(Stretched("Arrow", right->transform), 64)->text = ">";
    ProgressTransfer::AddButtons(panel->transform);
    WidenTouch(right);
}

// Over the pause screen: "Restart the level?" with the restart and a way back to the pause.
GameObject* BuildRestartConfirm(Transform* canvas, PauseMenu& menu)
{
    RectTransform* panel = ModalScreen("RestartConfirm", canvas, "restart", {760, 560}, Color::Hex("#C07A10"));
    GameObject* screen = panel->transform->Parent()->gameObject;
    AddLocalizedBody(Element("Question", panel->transform, kTop, {0, -215}, {680, 130}), "restart_confirm")->fontSize =
        50;
    Ref<PauseMenu> self = &menu;
    Ref<GameObject> shown = screen;
    AddButton("YesButton", panel->transform, {0.5f, 0}, {-170, 110}, {300, 130}, "restart", Color::Hex("#F2B134"),
              [self, shown] {
                  if (shown) {
                      shown->SetActive(false);
                  }
                  if (self) {
                      self->Restart();
                  }
              });
    AddButton("NoButton", panel->transform, {0.5f, 0}, {170, 110}, {300, 130}, "cancel", Color::Hex("#5FD16E"),
              [shown] {
                  if (shown) {
                      shown->SetActive(false);
                  }
              });
    return screen;
}

void BuildPauseScreen(Transform* canvas, UIManager& ui, PauseMenu& menu)
{
    using Rows = PauseRows;
    RectTransform* panel = ModalScreen("PauseScreen", canvas, "paused", {820, Rows::kHeight}, Color::Hex("#3B6FB6"));
    // The title takes the first row; the settings and the options button sit above the buttons,
    // and the resume button keeps its place at the screen's centre.
    panel->SetAnchoredPosition({0, -Rows::Y(5)});
    if (Transform* title = panel->transform->Find("Title")) {
        if (auto* rect = title->gameObject->GetComponent<RectTransform>()) {
            rect->SetAnchors(kCentre, kCentre);
            rect->SetAnchoredPosition({0, Rows::Y(0)});
        }
    }
    ui.pauseScreen = panel->transform->Parent()->gameObject;
    menu.pauseScreen = ui.pauseScreen;
    BuildSettings(panel);
    OptionsLayout::Build(canvas, panel->transform, Rows::Y(4), kEndButtonWidth);
    Ref<PauseMenu> self = &menu;
    AddButton("ResumeButton", panel->transform, kCentre, {0, Rows::Y(5)}, {kEndButtonWidth, 130}, "resume",
              Color::Hex("#5FD16E"), [self] {
                  if (self) {
                      self->Resume();
                  }
              });
    // A restart throws the level's time and packs away, so it asks first.
    Ref<GameObject> confirm = BuildRestartConfirm(canvas, menu);
    AddButton("RestartButton", panel->transform, kCentre, {0, Rows::Y(6)}, {kEndButtonWidth, 130}, "restart",
              Color::Hex("#F2B134"), [confirm] {
                  if (confirm) {
                      confirm->SetActive(true);
                  }
              });
    // The tutorial again, and the cards of every new thing again, side by side.
    AddButton("TutorialButton", panel->transform, kCentre, {-165, Rows::Y(7)}, {320, 130}, "how_to_play",
              Color::Hex("#8E6CC8"), [] { TutorialReplay::Start(); });
    AddButton("HelpButton", panel->transform, kCentre, {165, Rows::Y(7)}, {320, 130}, "help", Color::Hex("#3FA7A0"),
              [] {
                  if (NewThingCards* cards = NewThingCards::Find()) {
                      cards->ShowAll();
                  }
              });
}

// The card that names a new thing: over everything, a tap anywhere puts it away.
void BuildNewThingCard(Transform* canvas)
{
    RectTransform* screen = Stretched("NewThingCard", canvas);
    Image* dim = AddImage(screen, "", Color(0, 0, 0, 0.7f));
    dim->raycastTarget = true;
    auto* tap = screen->gameObject->AddComponent<Button>();
    tap->targetGraphic = dim;
    RectTransform* panel = Element("Panel", screen->transform, kCentre, {}, {780, 760});
    AddImage(panel, kPanel, Color::Hex("#FFF4E0"), true);
    auto* cards = canvas->gameObject->AddComponent<NewThingCards>();
    cards->screen = screen->gameObject;
    cards->picture = AddImage(Element("Picture", panel->transform, kTop, {0, -190}, {260, 260}), "", Color::White());
    cards->title = AddText(Element("Title", panel->transform, kTop, {0, -385}, {700, 100}), 72, Color::Hex("#3B6FB6"));
    cards->line = AddBody(Element("Line", panel->transform, kTop, {0, -520}, {680, 170}));
    cards->line->fontSize = 50;
    Text* more =
        AddLocalizedBody(Element("TapToContinue", panel->transform, {0.5f, 0}, {0, 70}, {680, 60}), "tap_to_continue");
    more->fontSize = 40;
    Ref<NewThingCards> target = cards;
    tap->onClick.AddListener([target] {
        if (target) {
            target->Next();
        }
    });
    screen->gameObject->SetActive(false);
}

} // namespace

namespace {
// The tutorial's hint panel and the stage intro's words, hidden until they are needed.
struct Hints {
    GameObject* tutorialScreen = nullptr;
    Text* introWords = nullptr;
};

Hints BuildHints(Transform* canvas, Transform* safeArea)
{
    Hints hints;
    RectTransform* tutorial = Element("TutorialScreen", safeArea, {0, 1}, {}, {600, 110});
    AddImage(tutorial, kPanel, Color::Hex("#3B6FB6"), true);
    RectTransform* hint = Stretched("Text", tutorial->transform);
    hint->SetSizeDelta({-40, -14});
    AddLocalized(hint, "tutorial_drag", kPortraitHintSize);
    tutorial->gameObject->SetActive(false);
    hints.tutorialScreen = tutorial->gameObject;

    // Above the dimming of the intro, which is built before; free of the safe area's layout.
    RectTransform* words = Element("IntroWords", canvas, {0, 0}, {}, {1000, 90});
    hints.introWords = AddText(words, 58);
    words->gameObject->SetActive(false);
    return hints;
}
} // namespace

UIManager* HudLayout::Build()
{
    if (GameManager* game = GameManager::Instance(); game && !game->starTrailParticle.IsSet()) {
        game->starTrailParticle = StarTrailTemplate();
    }

    EnsureFrameSprite();

    GameObject* canvasObject = GameObject::Create(kCanvasName);
    canvasObject->layer = LayerMask::NameToLayer("UI");
    auto* canvasRect = canvasObject->AddComponent<RectTransform>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    // Picks the scaler's match for the screen's shape before the canvas first fits itself.
    canvasObject->AddComponent<CanvasSetterResolution>()->onlySetSafeArea = true;
    canvasObject->AddComponent<Canvas>();
    auto* pause = canvasObject->AddComponent<PauseMenu>();
    Transform* canvas = canvasRect->transform;

    // The manager stays off the canvas, so hiding the HUD never stops its sequences.
    auto* ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    ui->goalUITemplate = GoalWidgetTemplate();

    // Screen frames lie under everything else.
    RectTransform* red = Stretched("RedFrame", canvas);
    ui->redFrame = AddImage(red, kFrame, Color(1, 0.27f, 0.09f, 0), true);
    red->gameObject->SetActive(false);
    RectTransform* blue = Stretched("BlueFrame", canvas);
    ui->blueFrame = AddImage(blue, kFrame, Color::Hex("#9FE3FF"), true);
    blue->gameObject->SetActive(false);

    RectTransform* safeArea = Stretched("SafeArea", canvas);
    safeArea->gameObject->AddComponent<SaveAreaResponsivity>();
    TopBar top = BuildTopBar(safeArea->transform, pause);
    HelpLayout::Build(safeArea->transform);
    ui->levelText = top.levelText;
    ui->timerText = top.timerText;
    ui->timerIcon = top.timerIcon;
    ui->timerRedIcon = top.timerRedIcon;
    ui->timerBlueIcon = top.timerBlueIcon;
    ui->timerPanel = top.timerPanel;
    ui->freezeLeftText = top.freezeLeftText;
    BuildStageStrip(safeArea->transform, *ui);
    Element(kBoostBarName, safeArea->transform, {0.5f, 0}, {}, {0, kBoostBarHeight});

    // The dimming of the goal panel sequence covers the HUD and takes the presses meanwhile; the
    // goal panel itself is drawn above it.
    RectTransform* dark = Stretched("Dark", canvas);
    ui->dark = AddImage(dark, "", Color(0, 0, 0, 0));
    ui->dark->raycastTarget = true;
    dark->gameObject->SetActive(false);
    RectTransform* goalArea = Stretched("GoalArea", canvas);
    goalArea->gameObject->AddComponent<SaveAreaResponsivity>();
    RectTransform* goals = Element("GoalContainer", goalArea->transform, kTop, {}, {600, 110});
    ui->goalContainer = goals->gameObject;

    Hints hints = BuildHints(canvas, safeArea->transform);
    ui->tutorialScreen = hints.tutorialScreen;
    ui->introWords = hints.introWords;

    BuildWinScreen(canvas, *ui);
    auto [outOfTime, outOfSpace] = BuildLoseScreen(canvas, *ui);
    ui->outOfTimeScreen = outOfTime;
    ui->outOfSpaceScreen = outOfSpace;
    BuildPauseScreen(canvas, *ui, *pause);
    BuildNewThingCard(canvas);
    BuildClosingScreen(canvas);

    RectTransform* debug = Element("DebugText", canvas, {0, 0}, {170, 30}, {320, 50});
    AddText(debug, 30, Color::Hex("#FFE36B"))->text = "DEBUG";
    debug->gameObject->SetActive(false);
    ui->debugText = debug->gameObject;

    ApplyOrientation(canvas);
    // Follows the screen when it turns during the level.
    canvasObject->AddComponent<HudOrientation>();
    return ui;
}

namespace {
struct Placement {
    Vector2 anchor;
    Vector2 position;
    Vector2 size;
};

// A panel that moves when the screen turns: where it stands in portrait and in landscape.
struct TurningPanel {
    const char* path;
    Placement portrait;
    Placement landscape;
};

RectTransform* RectAt(Transform* canvas, const char* path)
{
    Transform* t = canvas->Find(path);
    return t ? t->gameObject->GetComponent<RectTransform>() : nullptr;
}

void Place(RectTransform* rect, const Placement& placement)
{
    rect->SetAnchors(placement.anchor, placement.anchor);
    rect->SetSizeDelta(placement.size);
    rect->SetAnchoredPosition(placement.position);
}

// The canvas's scale and the safe areas follow the screen's shape.
void FitCanvas(Transform* canvas)
{
    if (auto* scaler = canvas->gameObject->GetComponent<CanvasScaler>()) {
        scaler->matchWidthOrHeight = CanvasSetterResolution::MatchFor(Screen::width, Screen::height);
    }
    for (const char* area : {"SafeArea", "GoalArea"}) {
        Transform* t = canvas->Find(area);
        if (auto* fit = t ? t->gameObject->GetComponent<SaveAreaResponsivity>() : nullptr) {
            fit->Apply();
        }
    }
}

void PlacePanels(Transform* canvas, bool wide)
{
    using H = HudLayout;
    const TurningPanel panels[] = {
        // The timer stands at the right, beside the pause button, so the tutorial's banner can
        // take the badge's place and the room up to the timer. In landscape it joins the badge in
        // the left column.
        {"SafeArea/Timer", {{1, 1}, {-290, -H::kTopBarY}, {270, 96}}, {{0, 1}, {445, -H::kTopBarY}, {270, 96}}},
        {"SafeArea/StagePanel",
         {kTop, {0, -H::kStagePanelY}, {440, 80}},
         {{0, 1}, {H::kSideColumnCentre, -H::kLandscapeStageY}, {440, 80}}},
        {"GoalArea/GoalContainer",
         {kTop, {0, -H::kGoalPanelY}, {600, 110}},
         {{0, 1}, {H::kSideColumnCentre, -H::kLandscapeGoalY}, {600, 110}}},
        // The banner takes the level badge's place; in landscape it stands in the left column
        // below the stage strip, where it covers nothing, and is taller, so its words can be
        // larger.
        {"SafeArea/TutorialScreen",
         {{0, 1}, {330, -H::kTopBarY}, {600, 110}},
         {{0, 1}, {H::kSideColumnCentre, -H::kLandscapeTutorialY}, {600, 200}}},
    };
    for (const TurningPanel& panel : panels) {
        if (RectTransform* rect = RectAt(canvas, panel.path)) {
            Place(rect, wide ? panel.landscape : panel.portrait);
        }
    }
}

void SizeTutorialHint(Transform* canvas, bool wide)
{
    if (RectTransform* hint = RectAt(canvas, HudLayout::kTutorialHintPath)) {
        if (auto* text = hint->gameObject->GetComponent<Text>()) {
            text->fontSize = wide ? kLandscapeHintSize : kPortraitHintSize;
            text->minFontSize = text->fontSize * kMinFontShare;
        }
    }
}

void PlaceBoostBar(Transform* canvas, bool wide)
{
    using H = HudLayout;
    if (RectTransform* boostBar = RectAt(canvas, "SafeArea/BoostBar")) {
        if (wide) {
            // A column at the right, from above the bottom edge to below the pause button.
            boostBar->SetAnchors({1, 0}, {1, 1});
            boostBar->SetPivot({1, 0});
            boostBar->SetSizeDelta({H::kBoostBarHeight, -(H::kBoostBarBottom + H::kLandscapeBoostTop)});
            boostBar->SetAnchoredPosition({-H::kBoostBarBottom, H::kBoostBarBottom});
        } else {
            boostBar->SetAnchors({0, 0}, {1, 0});
            boostBar->SetPivot({0.5f, 0});
            boostBar->SetSizeDelta({0, H::kBoostBarHeight});
            boostBar->SetAnchoredPosition({0, H::kBoostBarBottom});
        }
        ArrangeBoostButtons(boostBar->transform);
    }
}
} // namespace

void HudLayout::ApplyOrientation(Transform* canvas)
{
    if (!canvas) {
        return;
    }
    const bool wide = IsLandscape();
    FitCanvas(canvas);
    PlacePanels(canvas, wide);
    SizeTutorialHint(canvas, wide);
    PlaceBoostBar(canvas, wide);
    HelpLayout::Place(canvas, wide);
    PauseLayout::Place(canvas, wide);
}

Prefab HudLayout::GoalWidgetTemplate()
{
    return Prefab("GoalUI", [](GameObject& root) {
        root.layer = LayerMask::NameToLayer("UI");
        auto* rect = root.AddComponent<RectTransform>();
        rect->SetSizeDelta({110, 110});
        auto* tile = root.AddComponent<Image>();
        tile->sprite = kPanel;
        tile->type = ImageType::Sliced;
        tile->raycastTarget = false;
        auto* goal = root.AddComponent<GoalUI>();
        goal->icon = AddImage(Element("Icon", root.transform, kCentre, {0, 8}, {84, 84}), "", Color::White());
        Text* count = AddText(Element("Count", root.transform, {1, 0}, {-44, 30}, {80, 56}), 54);
        count->alignment = TextAlignment::Right;
        count->outlineWidth = 0.25f;
        goal->countText = count;
        RectTransform* mark = Element("Checkmark", root.transform, {1, 0}, {-20, 20}, {60, 60});
        goal->checkmark = AddImage(mark, kCheckmark, Color::White());
        mark->gameObject->SetActive(false);
    });
}

Prefab HudLayout::StarTrailTemplate()
{
    return Prefab("StarTrail", [](GameObject& root) {
        auto* effect = root.AddComponent<ParticleSystem>();
        effect->main.duration = 1;
        effect->main.loop = true;
        effect->main.startLifetime = {0.35f, 0.6f};
        effect->main.startSpeed = {0.1f, 0.4f};
        effect->main.startSize = {0.12f, 0.24f};
        effect->main.startColor = Color::Hex("#FFD34D");
        effect->main.startColor2 = Color::Hex("#FFF6C2");
        effect->main.simulationSpace = ParticleSystemSimulationSpace::World;
        effect->main.maxParticles = 120;
        effect->emission.rateOverTime = static_cast<float>(PlayerSettings::Particles(45));
        effect->emission.bursts = {ParticleBurst{0, PlayerSettings::Particles(12)}};
        effect->shape.radius = 0.15f;
        effect->colorOverLifetime.enabled = true;
        effect->sizeOverLifetime.enabled = true;
        // Round glowing sparks that fade as they shrink.
        effect->material = ArtMaterials::GlowParticle();
    });
}

bool HudLayout::IsLandscape()
{
    return Screen::width > Screen::height;
}

float HudLayout::SideColumnShare()
{
    if (Screen::width <= 0 || Screen::height <= 0) {
        return 0;
    }
    // The canvas matches the screen's height in landscape, so its width is the screen's shape.
    float canvasWidth = kReferenceHeight * static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
    return kSideColumnWidth / canvasWidth;
}

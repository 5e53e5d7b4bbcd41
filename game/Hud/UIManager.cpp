#include "game/Hud/UIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Localization.h"
#include "engine/render/Camera.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/Grid.h"
#include "game/Daily/DailyBoard.h"
#include "game/Game/GameManager.h"
#include "game/Hud/ClockFrost.h"
#include "game/Hud/ClosingScreen.h"
#include "game/Hud/GoalUI.h"
#include "game/Hud/IntroWords.h"
#include "game/Hud/UIManagerListener.h"
#include "game/Hud/WinStars.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"

using engine::Image;
using engine::Ref;
using engine::Tween;
using engine::UITween;
using engine::Vector2;
using engine::Vector3;

namespace {

// The shortest text that reads back as the same float: 0.25, 0.22222222, 1.
std::string Number(float value)
{
    return engine::FormatNumber(value);
}

// At least two digits, zero-padded, with the sign in front: 5 -> "05", -1 -> "-01".
std::string TwoDigits(long long value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) {
        digits.insert(0, 2 - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

engine::Color Quantized(engine::Color c)
{
    auto channel = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255) / 255; };
    return engine::Color(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

void SetShown(engine::GameObject* go, bool shown)
{
    if (go) {
        go->SetActive(shown);
    }
}

template <class T> T* At(const std::vector<Ref<T>>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get() : nullptr;
}

void PlayEffect(AudioManager::Clip AudioManager::*clip)
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->*clip);
    }
}

} // namespace

UIManager::UIManager() = default;

namespace {

UIManagerListener*& Listener()
{
    static UIManagerListener* listener = nullptr;
    return listener;
}

} // namespace

void UIManager::SetListener(UIManagerListener* listener)
{
    Listener() = listener;
}

void UIManager::Tell(std::string line)
{
    if (UIManagerListener* listener = Listener()) {
        listener->Told(*this, line);
    }
    _lastTold = std::move(line);
}

void UIManager::Start()
{
    GameManager* game = GameManager::Instance();
    if (game && game->isDebug) {
        SetShown(debugText.Get(), true);
    }
    PlaceStagePanel();
}

void UIManager::PlaceStagePanel()
{
    LevelManager* level = LevelManager::Instance();
    Grid* grid = level ? level->gridBase.Get() : nullptr;
    engine::Camera* camera = engine::Camera::Main();
    // In landscape the strip keeps its place in the side column, away from the board.
    if (!stagePanel || !grid || !grid->uiHook || !camera || engine::Screen::width > engine::Screen::height) {
        return;
    }
    // Under the board's hook, half-way between the hook and where the scene put the strip.
    Vector3 p = camera->WorldToScreenPoint(grid->uiHook->transform->Position());
    engine::Transform* panel = stagePanel->transform;
    panel->SetPosition(Vector3(p.x, (p.y + panel->Position().y) * 0.5f, p.z));
}

void UIManager::OnLayoutChanged()
{
    PlaceStagePanel();
    engine::Transform* panel = goalContainer ? goalContainer->transform : nullptr;
    if (!panel) {
        return;
    }
    // The layout has just put the panel at its resting place. A flight to the old one (which
    // may outlast the sequence) stops there; out in the middle the panel stays in the middle.
    _panelHome = panel->Position();
    Tween::Kill(panel);
    if (introRunning && _panelAway) {
        panel->SetPosition(IntroMiddle());
    }
}

engine::Vector3 UIManager::IntroMiddle()
{
    return Vector3(static_cast<float>(engine::Screen::width / 2), engine::Screen::height / 1.5f, 0);
}

void UIManager::Update()
{
    FollowFreeze();
    ClockFrost::Follow(*this);
}

void UIManager::SetLevel(int currentLevel)
{
    shownLevel = currentLevel;
    Tell("SetLevel " + std::to_string(currentLevel));
    if (levelText) {
        std::optional<DailyDate> daily = DailyBoard::Playing();
        levelText->text = std::to_string(daily ? daily->day : currentLevel);
    }
}

void UIManager::ShowTutorial()
{
    Tell("ShowTutorial");
    if (levelText && levelText->transform->Parent()) {
        levelText->transform->Parent()->gameObject->SetActive(false);
    }
    SetShown(tutorialScreen.Get(), true);
}

void UIManager::HideTutorial()
{
    Tell("HideTutorial");
    SetShown(tutorialScreen.Get(), false);
}

std::string UIManager::FormatTimer(float timeLeft)
{
    // Truncated towards zero, as a whole number of seconds; out-of-range values are pinned.
    double seconds = std::isnan(timeLeft) ? 0.0 : std::clamp(static_cast<double>(timeLeft), -2e9, 2e9);
    long long t = static_cast<long long>(seconds);
    return TwoDigits(t / 60) + ":" + TwoDigits(t % 60);
}

std::string UIManager::ClockText(float timeLeft)
{
    const LevelManager* level = LevelManager::Instance();
    return level && !level->ClockRuns() ? "\u221E" : FormatTimer(timeLeft);
}

void UIManager::UpdateTimer(float timeLeft)
{
    shownTime = timeLeft;
    if (timerText) {
        timerText->text = ClockText(timeLeft);
    }
}

void UIManager::LowTimeWarning()
{
    // Called every frame under 15 s. The frame's own flags tell whether the warning runs; the
    // hierarchy is not asked, so a hidden HUD (capture mode) does not restart it every frame.
    bool on = redFrame ? redFrame->gameObject->ActiveSelf() && redFrame->IsEnabled() : lowTimeWarning;
    if (on) {
        return;
    }
    Tell("LowTimeWarning");
    lowTimeWarning = true;
    if (timerText) {
        // The outline is an 8-bit colour: every step lands on whole channel values.
        engine::Text* label = timerText.Get();
        Tween::To<engine::Color>(
            label, [label] { return label->outlineColor; },
            [label](engine::Color c) { label->outlineColor = Quantized(c); }, engine::Color::Hex(kWarningOutline),
            kWarningSeconds);
    }
    SetShown(timerRedIcon ? timerRedIcon->gameObject : nullptr, true);
    if (!redFrame) {
        return;
    }
    Image* frame = redFrame.Get();
    frame->gameObject->SetActive(true);
    UITween::Fade(frame, 1, kWarningSeconds).OnComplete([frame] {
        UITween::Fade(frame, kWarningLowOpacity, kWarningSeconds).SetLoops(-1, engine::LoopType::Yoyo);
    });
}

void UIManager::StopLowTimeWarning()
{
    lowTimeWarning = false;
    if (timerText) {
        Tween::Kill(timerText.Get());
        timerText->outlineColor = engine::Color::Hex(kNormalOutline);
    }
    SetShown(timerRedIcon ? timerRedIcon->gameObject : nullptr, false);
    if (redFrame) {
        Tween::Kill(redFrame.Get());
        redFrame->gameObject->SetActive(false);
    }
}

void UIManager::UpdateSublevel()
{
    Tell("UpdateSublevel");
    ShowStage();
}

void UIManager::ShowStage()
{
    // The panel still shows the stage just met: its last trails land and their checkmarks show
    // before the next stage's panel takes its place.
    if (_trailsInFlight > 0) {
        _stageWaiting = true;
        return;
    }
    const double shown = engine::Time::time - _lastLanding;
    if (shown < kCheckmarkShow - 1e-4) {
        _showStageLater.After(static_cast<float>(kCheckmarkShow - shown));
        return;
    }
    StopLowTimeWarning();
    LevelManager* level = LevelManager::Instance();
    if (level) {
        shownTime = level->timeLeft;
        if (timerText) {
            timerText->text = ClockText(level->timeLeft);
        }
    }
    int stage = level ? level->currentSubLevel : 0;
    // The packs that met a stage's goals may have met the following stages' too, up to the
    // level's end: a won level shows its strip done and no further stage panel.
    if (level && stage >= static_cast<int>(level->subLevels.size())) {
        UpdateStageUI(stage);
        return;
    }
    // One sequence at a time: a stage that ends during its own intro hands over to the next.
    if (_intro.IsRunning()) {
        StopCoroutine(_intro);
    }
    _intro = StartCoroutine(SetNewGoalUI());
    UpdateStageUI(stage);
}

void UIManager::UpdateStageUI(int currentStage)
{
    if (currentStage == 0) {
        InitStageUI();
        return;
    }
    const int markers = static_cast<int>(stageImages.size());
    LevelManager* level = LevelManager::Instance();
    const int stages = level ? static_cast<int>(level->subLevels.size()) : markers;
    // Past the last stage the level is won: every marker is done and none is current.
    if (currentStage < 0 || currentStage > std::min(stages, markers) ||
        (currentStage == markers && currentStage < stages)) {
        if (!stageImages.empty()) {
            engine::Log::Error("The stage strip has no marker for stage " + std::to_string(currentStage));
        }
        return;
    }
    // Every stage before the current one is done, also those met in the same packs.
    if (_stagesDone < currentStage) {
        PlayEffect(&AudioManager::levelUp);
    }
    for (int done = _stagesDone; done < currentStage; ++done) {
        if (Image* marker = At(stageImages, done)) {
            marker->color = _green;
            Tween::Scale(marker->transform, 1, kMarkerDoneSeconds);
        }
        if (Image* icon = At(stageActiveIcons, done)) {
            icon->gameObject->SetActive(false);
        }
    }
    _stagesDone = std::max(_stagesDone, currentStage);
    if (currentStage == stages) {
        return;
    }
    if (Image* marker = At(stageImages, currentStage)) {
        marker->color = _orange;
    }
    RaiseMarker(currentStage);
}

void UIManager::InitStageUI()
{
    _stagesDone = 0;
    for (int i = 0; i < static_cast<int>(stageImages.size()); ++i) {
        if (Image* marker = At(stageImages, i)) {
            marker->color = i == 0 ? _orange : _brown;
        }
    }
    RaiseMarker(0);
    for (const Ref<Image>& bar : stageBars) {
        if (engine::RectTransform* rect = bar ? bar->Rect() : nullptr) {
            rect->SetSizeDelta(Vector2(0, rect->SizeDelta().y));
        }
    }
}

void UIManager::RaiseMarker(int stage)
{
    Image* marker = At(stageImages, stage);
    if (!marker) {
        return;
    }
    engine::Transform* t = marker->transform;
    Ref<Image> icon = At(stageActiveIcons, stage);
    Tween::Scale(t, kMarkerGrow, kMarkerGrowSeconds).OnComplete([t, icon] {
        Tween::Scale(t, kMarkerCurrent, kMarkerCurrentSeconds).OnComplete([icon] {
            if (icon) {
                icon->gameObject->SetActive(true);
            }
        });
    });
}

void UIManager::UpdateBar(int currentStage, float progress)
{
    engine::Log::Debug("Update Bar " + std::to_string(currentStage) + " " + Number(progress));
    Tell("UpdateBar " + std::to_string(currentStage) + " " + Number(progress));
    if (currentStage > static_cast<int>(stageBars.size()) - 1 || currentStage < 0) {
        return;
    }
    Image* first = At(stageBars, 0);
    Image* bar = At(stageBars, currentStage);
    engine::RectTransform* track = first && first->Rect() ? first->Rect()->ParentRect() : nullptr;
    engine::RectTransform* rect = bar ? bar->Rect() : nullptr;
    if (!track || !rect) {
        return;
    }
    float full = track->Size().x;
    UITween::SizeDelta(rect, Vector2(full * progress, rect->SizeDelta().y), kBarSeconds);
}

void UIManager::UpdateFreezeFrame()
{
    if (!blueFrame) {
        return;
    }
    LevelManager* level = LevelManager::Instance();
    float left = level ? level->GetFreezeTimeLeft() : 0;
    Image* frame = blueFrame.Get();
    Ref<UIManager> self = this;
    UITween::Fade(frame, 0.3f, std::clamp(left / 5, 0.5f, 3.0f)).SetIgnoreTimeScale().OnComplete([frame, self] {
        LevelManager* controller = LevelManager::Instance();
        float again = controller ? controller->GetFreezeTimeLeft() : 0;
        UITween::Fade(frame, 1, std::clamp(again / 5, 0.5f, 2.0f)).SetIgnoreTimeScale().OnComplete([self] {
            if (self) {
                self->UpdateFreezeFrame();
            }
        });
    });
}

void UIManager::FollowFreeze()
{
    // The blue frame pulses exactly while a recorded freeze holds the stage timer.
    LevelManager* level = LevelManager::Instance();
    bool frozen = level && level->GetFreezeTimeLeft() > 0;
    if (frozen == _freezePulse) {
        return;
    }
    if (!frozen) {
        StopFreezePulse();
        return;
    }
    _freezePulse = true;
    if (blueFrame) {
        blueFrame->SetAlpha(1);
        blueFrame->gameObject->SetActive(true);
    }
    UpdateFreezeFrame();
}

void UIManager::StopFreezePulse()
{
    _freezePulse = false;
    if (blueFrame) {
        Tween::Kill(blueFrame.Get());
        blueFrame->gameObject->SetActive(false);
    }
}

engine::Coroutine UIManager::SetNewGoalUI()
{
    int serial = ++_introSerial;
    LevelManager* level = LevelManager::Instance();
    std::vector<Goal> goals = level ? level->currentGoal : std::vector<Goal>();
    int stage = level ? level->currentSubLevel : 0;
    StartIntro();
    co_await engine::Seconds(kIntroLead);

    // Read again after the wait: the panel may have gone with its scene meanwhile.
    engine::Transform* panel = goalContainer ? goalContainer->transform : nullptr;
    int old = panel ? panel->ChildCount() : 0;
    ShrinkOldGoals(panel, old);
    if (old > 0) {
        co_await engine::Seconds(kIntroClearOld);
    }
    ClearGoalPanel();

    goalUIs.assign(goals.size(), nullptr);
    _panelStage = stage;
    IntroWords::Show(introWords.Get(), goals, IntroMiddle());
    for (size_t i = 0; i < goals.size(); ++i) {
        AddGoalWidget(goals, i, stage);
        co_await engine::Seconds(kIntroPerGoal);
    }
    EndIntro(serial);
    co_await engine::NextFrame{};
}

void UIManager::StartIntro()
{
    if (Shelf* shelf = Shelf::Instance()) {
        shelf->DisableDrag();
    }
    engine::Transform* panel = goalContainer ? goalContainer->transform : nullptr;
    if (panel) {
        // A sequence that overtakes an unfinished one keeps the place the panel rests at.
        if (!introRunning) {
            _panelHome = panel->Position();
        }
        Tween::Kill(panel);
        Tween::Move(panel, IntroMiddle(), kPanelMoveSeconds);
        _panelAway = true;
    }
    introRunning = true;
    if (dark) {
        Tween::Kill(dark.Get());
        dark->gameObject->SetActive(true);
        dark->SetAlpha(0);
        UITween::Fade(dark.Get(), kDarkOpacity, kDarkFadeSeconds);
    }
}

void UIManager::ShrinkOldGoals(engine::Transform* panel, int old)
{
    for (int i = 0; i < old; ++i) {
        engine::Transform* child = panel->GetChild(i);
        Tween::Scale(child, kOldGoalGrow, kOldGoalGrowSeconds).OnComplete([child] {
            Tween::Scale(child, 0, kOldGoalShrinkSeconds);
        });
    }
}

void UIManager::ClearGoalPanel()
{
    engine::Transform* panel = goalContainer ? goalContainer->transform : nullptr;
    for (int i = 0; panel && i < panel->ChildCount(); ++i) {
        engine::Destroy(panel->GetChild(i)->gameObject);
    }
}

void UIManager::AddGoalWidget(const std::vector<Goal>& goals, size_t i, int stage)
{
    engine::Transform* panel = goalContainer ? goalContainer->transform : nullptr;
    engine::GameObject* widget = panel ? goalUITemplate.Instantiate(panel) : nullptr;
    GoalUI* goalUI = widget ? widget->GetComponent<GoalUI>() : nullptr;
    if (goalUI) {
        if (auto* rect = widget->GetComponent<engine::RectTransform>()) {
            float offset = (static_cast<float>(i) - (static_cast<float>(goals.size()) - 1) / 2) * kGoalSpacing;
            rect->SetAnchoredPosition(Vector2(offset, 0));
        }
        widget->transform->SetLocalScale(Vector3::Zero());
        goalUI->PlayAnimation();
        GameManager* game = GameManager::Instance();
        LevelManager* controller = LevelManager::Instance();
        // The goal as it stands now: boxes packed since the stage loaded already count.
        Goal* live = nullptr;
        if (controller && controller->currentSubLevel == stage && i < controller->currentGoal.size() &&
            controller->currentGoal[i].itemID == goals[i].itemID) {
            live = &controller->currentGoal[i];
        }
        int count = live ? live->count : goals[i].count;
        goalUI->Init(game ? game->GetItemByID(goals[i].itemID) : nullptr, count);
        if (count == 0 && live) {
            goalUI->UpdateGoal(*live);
        }
        goalUIs[i] = goalUI;
    } else if (widget) {
        engine::Log::Error("The goal widget template has no GoalUI");
    }
}

void UIManager::EndIntro(int serial)
{
    IntroWords::Hide(introWords.Get());
    engine::Transform* panel = goalContainer ? goalContainer->transform : nullptr;
    if (panel) {
        // Home within the dimming's fade, so the panel has settled when play comes back.
        Tween::Move(panel, _panelHome, kPanelReturnSeconds);
        _panelAway = false;
    }
    Ref<UIManager> self = this;
    if (dark) {
        UITween::Fade(dark.Get(), kDarkOpacity, kDarkFadeSeconds).OnComplete([self, serial] {
            if (self && self->_introSerial == serial) {
                self->FinishIntro();
            }
        });
        dark->gameObject->SetActive(false);
    } else {
        StartCoroutine(FinishIntroLater(serial));
    }
}

engine::Coroutine UIManager::FinishIntroLater(int serial)
{
    co_await engine::Seconds(kIntroTail);
    if (_introSerial == serial) {
        FinishIntro();
    }
}

void UIManager::FinishIntro()
{
    if (dark) {
        dark->SetAlpha(0);
    }
    if (Shelf* shelf = Shelf::Instance()) {
        shelf->EnableDrag();
    }
    if (LevelManager* level = LevelManager::Instance()) {
        level->Resume();
        level->SetPausedTime(false);
    }
    introRunning = false;
}

void UIManager::UpdateGoal(const Goal& goal, Vector3 pos)
{
    Tell("UpdateGoal " + goal.itemID + " " + std::to_string(goal.count));
    GameManager* game = GameManager::Instance();
    LevelManager* level = LevelManager::Instance();
    engine::Transform* board = level && level->gridBase ? level->gridBase->transform : nullptr;
    engine::GameObject* trail = nullptr;
    if (game && game->starTrailParticle.IsSet()) {
        trail = game->starTrailParticle.Instantiate(pos, engine::Quaternion::Identity(), board);
    }
    if (!trail) {
        // Without a trail effect the flight still paces the widget's update.
        trail = engine::GameObject::Create("StarTrail", board);
        trail->transform->SetPosition(pos);
    }
    int stage = level ? level->currentSubLevel : 0;
    ++_trailsInFlight;
    StartCoroutine(FlyTrail(trail, goal, stage));
}

Vector3 UIManager::TrailTarget(const Goal& goal, int stage, float depth) const
{
    Vector3 screen(static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height), 0);
    if (goalContainer) {
        screen = goalContainer->transform->Position();
    }
    if (stage == _panelStage) {
        for (const Ref<GoalUI>& widget : goalUIs) {
            if (widget && widget->CompareGoal(goal)) {
                screen = widget->transform->Position();
                break;
            }
        }
    }
    engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, depth)) : Vector3::Zero();
}

engine::Coroutine UIManager::FlyTrail(Ref<engine::GameObject> trail, Goal goal, int stage)
{
    co_await engine::Seconds(kTrailWait);
    if (trail) {
        engine::Camera* camera = engine::Camera::Main();
        const Vector3 start = trail->transform->Position();
        // It flies in front of the board towards the camera, so no box hides it on the way.
        const float startDepth = camera ? camera->WorldToScreenPoint(start).z : 1;
        const float endDepth = startDepth * 0.85f;
        float elapsed = 0;
        while (trail && elapsed < kTrailFlight) {
            elapsed = std::min(elapsed + engine::Time::deltaTime, kTrailFlight);
            float t = elapsed / kTrailFlight;
            float eased = t * t * (3 - 2 * t);
            // The widget is looked up every frame: the panel may be moving.
            Vector3 target = TrailTarget(goal, stage, startDepth + (endDepth - startDepth) * eased);
            Vector3 p = start + (target - start) * eased + Vector3::Up() * (kTrailArc * std::sin(engine::kPi * t));
            trail->transform->SetPosition(p);
            if (elapsed < kTrailFlight) {
                co_await engine::NextFrame{};
            }
        }
    }
    LandTrail(goal, stage);
    _lastLanding = engine::Time::time;
    if (trail) {
        engine::Destroy(trail.Get(), kTrailLinger);
    }
    if (--_trailsInFlight == 0 && _stageWaiting) {
        _stageWaiting = false;
        _showStageLater.After(kCheckmarkShow);
    }
}

void UIManager::LandTrail(const Goal& goal, int stage)
{
    // A trail counts on the row of widgets of its own stage; once the next stage's row is built
    // it updates nothing (the new row starts from the live counts). A stage already met shows
    // the goal as the pack left it, since the goals now current belong to the next stage.
    LevelManager* level = LevelManager::Instance();
    if (!level || stage != _panelStage) {
        return;
    }
    for (const Ref<GoalUI>& widget : goalUIs) {
        if (widget && widget->CompareGoal(goal)) {
            widget->UpdateGoal(goal, level->currentSubLevel != stage);
            return;
        }
    }
}

void UIManager::EndGame(bool hasWon)
{
    // A lost level calls again every frame while its time is out; one line tells it.
    std::string line = hasWon ? "EndGame won" : "EndGame lost";
    if (line != _lastTold) {
        Tell(line);
    }
    if (hasWon) {
        _winScreenLater.After(kWinScreenDelay);
        return;
    }
    LevelManager* level = LevelManager::Instance();
    if (level && level->timeLeft > 0) {
        SetShown(outOfSpaceScreen.Get(), true);
        SetShown(outOfTimeScreen.Get(), false);
    }
    SetShown(loseScreen.Get(), true);
}

void UIManager::WinScreen()
{
    Tell("WinScreen");
    PlayEffect(&AudioManager::stageComplete);
    LevelManager* level = LevelManager::Instance();
    if (level) {
        level->CommitWin();
    }
    if (level && winLevelText) {
        winLevelText->text = level->currentLevel > 0 ? engine::Localization::Main().Translate("level") + " " +
                                                           std::to_string(level->currentLevel)
                                                     : "";
    }
    if (level && winTimeText) {
        winTimeText->text = ClockText(std::max(level->timeLeft, 0.0f));
    }
    if (level) {
        WinStars::Show(*this, *level);
    }
    SetShown(winScreen.Get(), true);
    if (level) {
        level->Pause();
        if (ClosingScreen* closing = ClosingScreen::Find()) {
            closing->ShowAfterWin(level->currentLevel);
        }
    }
}

void UIManager::HideEndGameScreens()
{
    SetShown(loseScreen.Get(), false);
    SetShown(outOfSpaceScreen.Get(), false);
}

#pragma once
// The in-game interface: level badge, stage timer with its low-time warning, the stage strip, the
// goal panel with its trails, the freeze pulse, the tutorial overlay and the end screens. It keeps
// no game state; each operation answers a call of the level controller, the tutorial or its own
// goal panel sequence. Its widgets are set by the scene (HudLayout); any that is missing is skipped.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/timing/Coroutine.h"
#include "engine/timing/DelayedCall.h"

#include "game/Game/Singleton.h"
#include "game/Game/Utils.h"
#include "game/Level/Goal.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class GoalUI;
class HudLayout;
class UIManagerListener;

class UIManager : public Singleton<UIManager> {
public:
    // The goal panel sequence: 0.3 s, 0.4 s more when an earlier row of goals shrinks away,
    // 0.5 s per goal; play resumes when the dimming's last fade ends 0.2 s after that. The panel
    // flies out in 0.5 s and home in the 0.2 s of that fade, so it has settled when play resumes.
    static constexpr float kIntroLead = 0.3f;
    static constexpr float kIntroClearOld = 0.4f;
    static constexpr float kIntroPerGoal = 0.5f;
    static constexpr float kIntroTail = 0.2f;
    static constexpr float kPanelMoveSeconds = 0.5f;
    static constexpr float kPanelReturnSeconds = 0.2f;
    static constexpr float kDarkOpacity = 0.8f;
    static constexpr float kDarkFadeSeconds = 0.2f;
    static constexpr float kOldGoalGrow = 1.1f;
    static constexpr float kOldGoalGrowSeconds = 0.1f;
    static constexpr float kOldGoalShrinkSeconds = 0.3f;
    // Distance between the centres of neighbouring goal widgets in the panel's row.
    static constexpr float kGoalSpacing = 190;
    static constexpr float kWinScreenDelay = 2.5f;
    // A goal trail rises from its packed box while the flaps shut, flies on an arc to its goal
    // widget at the top of the screen (the widget counts when it arrives) and lingers there while
    // its sparks fade.
    static constexpr float kTrailWait = 0.6f;
    static constexpr float kTrailFlight = 0.8f;
    static constexpr float kTrailLinger = 1;
    static constexpr float kTrailArc = 1.2f;
    // The next stage's panel comes in only once every trail has landed and a met goal's checkmark
    // has had this long to show.
    static constexpr float kCheckmarkShow = 0.6f;
    // The stage strip's markers grow to 1.8, rest at 1.3 while current and at 1 when done.
    static constexpr float kMarkerGrow = 1.8f;
    static constexpr float kMarkerGrowSeconds = 0.5f;
    static constexpr float kMarkerCurrent = 1.3f;
    static constexpr float kMarkerCurrentSeconds = 0.3f;
    static constexpr float kMarkerDoneSeconds = 2;
    static constexpr float kBarSeconds = 1;
    static constexpr float kWarningSeconds = 1;
    static constexpr float kWarningLowOpacity = 0.5f;
    static constexpr const char* kWarningOutline = "#FF4517";
    static constexpr const char* kNormalOutline = "#373737";

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Image> timerIcon;
    engine::Ref<engine::Image> timerRedIcon;
    engine::Ref<engine::Image> timerBlueIcon;
    // The clock's panel, frosted during a freeze, and the freeze's seconds left under it.
    engine::Ref<engine::Image> timerPanel;
    engine::Ref<engine::Text> freezeLeftText;
    engine::Ref<engine::Image> redFrame;
    engine::Ref<engine::Image> blueFrame;
    engine::Ref<engine::GameObject> goalContainer;
    // The stage intro's goals in words, under the panel while it stands in the middle.
    engine::Ref<engine::Text> introWords;
    engine::Prefab goalUITemplate;
    engine::Ref<engine::Image> dark;
    engine::Ref<engine::GameObject> winScreen;
    // The win screen's lines: the level won and the time left.
    engine::Ref<engine::Text> winLevelText;
    engine::Ref<engine::Text> winTimeText;
    // The win screen's stars: the three won (lit up to the stars earned) and the row of the best.
    std::vector<engine::Ref<engine::Image>> winStars;
    engine::Ref<engine::GameObject> winBestRow;
    std::vector<engine::Ref<engine::Image>> winBestStars;
    engine::Ref<engine::GameObject> loseScreen;
    engine::Ref<engine::GameObject> pauseScreen;
    std::vector<engine::Ref<engine::Image>> stageImages;
    std::vector<engine::Ref<engine::Image>> stageBars;
    std::vector<engine::Ref<engine::Image>> stageActiveIcons;
    engine::Ref<engine::GameObject> stagePanel;
    engine::Ref<engine::GameObject> debugText;
    std::vector<engine::Ref<GoalUI>> goalUIs;
    // The next stage's goals and strip, a while after the stage before was met.
    engine::DelayedCall updateSublevelLater{this, &UIManager::UpdateSublevel};

    UIManager();

    void Start() override;
    void Update() override;

    // In portrait, moves the stage strip under the board's hook, from the place the HUD's layout
    // gave it; in landscape the strip keeps its place in the side column.
    void PlaceStagePanel();
    // After the HUD took a new layout (the screen turned): the stage strip is placed again, and
    // a goal panel in its intro shows at the new screen's middle and flies home to its new place.
    void OnLayoutChanged();
    static engine::Vector3 IntroMiddle();

    void SetLevel(int currentLevel);
    void ShowTutorial();
    void HideTutorial();
    void UpdateTimer(float timeLeft);
    void LowTimeWarning();
    void StopLowTimeWarning();
    // Deferred by the name "UpdateSublevel" from the level controller.
    void UpdateSublevel();
    void UpdateStageUI(int currentStage);
    void UpdateBar(int currentStage, float progress);
    void UpdateFreezeFrame();
    void UpdateGoal(const Goal& goal, engine::Vector3 pos);
    void EndGame(bool hasWon);
    // Deferred by the name "WinScreen" from EndGame.
    void WinScreen();
    void HideEndGameScreens();

    bool IsWinScreenShown() const { return Shown(winScreen); }
    bool IsLoseScreenShown() const { return Shown(loseScreen); }
    // The two loss panels as they stand inside the loss screen, shown or not themselves.
    bool IsOutOfTimeShown() const { return Shown(outOfTimeScreen); }
    bool IsOutOfSpaceShown() const { return Shown(outOfSpaceScreen); }
    bool IsTutorialShown() const { return Shown(tutorialScreen); }
    // True from a stage's goal panel sequence until it has resumed the level.
    // From a stage update until its goal panel sequence has ended, including the wait for the
    // last stage's trails (IsStagePending).
    bool IsIntroRunning() const { return introRunning || IsStagePending(); }
    bool IsStagePending() const { return _stageWaiting || _showStageLater.IsPending(); }
    // True while the freeze pulse runs on the blue frame.
    bool IsFreezePulseOn() const { return _freezePulse; }

    // The one listener of the process that hears what every interface is told (null: none).
    static void SetListener(UIManagerListener* listener);
    int shownLevel = 0;
    // The last time handed to UpdateTimer, unrounded.
    float shownTime = 0;
    bool lowTimeWarning = false;
    bool introRunning = false;

private:
    friend class HudLayout;

    static std::string FormatTimer(float timeLeft);
    // What the clock shows: the time, or the infinity sign while the clock does not run.
    static std::string ClockText(float timeLeft);
    // Hands one line of what the interface was told to the listener.
    void Tell(std::string line);
    static bool Shown(const engine::Ref<engine::GameObject>& screen) { return screen && screen->ActiveSelf(); }
    void InitStageUI();
    // Grows a stage marker to 1.8, settles it at 1.3 and then shows its current-stage icon.
    void RaiseMarker(int stage);
    engine::Coroutine SetNewGoalUI();
    // The goal panel sequence's steps: the panel out and the board dimmed; the old goals grown
    // and shrunk away, then removed; one new widget per goal; the panel home and play resumed.
    void StartIntro();
    void ShrinkOldGoals(engine::Transform* panel, int old);
    void ClearGoalPanel();
    void AddGoalWidget(const std::vector<Goal>& goals, size_t i, int stage);
    void EndIntro(int serial);
    void FinishIntro();
    engine::Coroutine FinishIntroLater(int serial);
    void FollowFreeze();
    void StopFreezePulse();
    void LandTrail(const Goal& goal, int stage);
    // What the stage update shows: the timer, the stage strip and the goal panel sequence; held
    // while the last stage's trails land.
    void ShowStage();
    engine::Coroutine FlyTrail(engine::Ref<engine::GameObject> trail, Goal goal, int stage);
    // The world point in front of the board that shows on the goal's widget (the panel's middle
    // when the widget is gone), at the given depth from the camera.
    engine::Vector3 TrailTarget(const Goal& goal, int stage, float depth) const;

    engine::Ref<engine::GameObject> outOfTimeScreen;
    engine::Ref<engine::GameObject> outOfSpaceScreen;
    engine::Ref<engine::GameObject> tutorialScreen;

    engine::Color _orange = engine::Color::Hex("#FF9500");
    engine::Color _green = engine::Color::Hex("#BFDF20");
    engine::Color _brown = engine::Color::Hex("#B2774D");

    engine::CoroutineHandle _intro;
    // Where the goal panel rests between its sequences (world position, screen pixels).
    engine::Vector3 _panelHome;
    // The goal panel is out at the screen's middle for its sequence, or on its way there.
    bool _panelAway = false;
    // The stage whose goals the widgets in goalUIs show; -1 before the first sequence.
    int _panelStage = -1;
    int _trailsInFlight = 0;
    bool _stageWaiting = false;
    // Markers of the stage strip shown as done (green), from the left.
    int _stagesDone = 0;
    double _lastLanding = -1e9;
    // Bumped by every goal panel sequence, so the completion of an overtaken one does nothing.
    int _introSerial = 0;
    bool _freezePulse = false;
    // The line last told, so a loss told every frame is heard once.
    std::string _lastTold;
    engine::DelayedCall _showStageLater{this, &UIManager::ShowStage};
    engine::DelayedCall _winScreenLater{this, &UIManager::WinScreen};
};

/*
 * Checks the way from the start-up scene into the game or the level map, and the progress bar
 * shown meanwhile. Each test starts from a reset game with the start-up scene registered and a
 * "Game" scene that holds a single named object, so arriving there is easy to detect. Time passes
 * only when a test runs the headless runner, which makes the moments before, during and after a
 * load exact. Tests that need saved values lend GameManager an in-memory store and take it back
 * before that store goes out of scope.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"
#include "engine/ui/UI.h"

#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Hud/MarketingLayout.h"
#include "game/Startup/GameProgressLoader.h"
#include "game/Startup/InitScene.h"
#include "game/Startup/Initializer.h"
#include "game/Startup/ProgressBar.h"

using namespace engine;

namespace {
// Resets the game on both sides of a test, so neither earlier scenes nor this test's own leak into
// the next.
class InitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGame();
        RegisterInitScene();
        SceneManager::Register("Game", [] { GameObject::Create("GameRoot"); });
    }
    void TearDown() override { ResetGame(); }
};
} // namespace

TEST_F(InitTest, GameIsEnteredWhenTheBarIsFullAfterTwoSeconds)
{
    // Has to exist before the load, or the message checked below could be logged unseen.
    LogCapture log;
    SceneManager::LoadScene(kInitScene);
    HeadlessRunner::RunSeconds(1.9f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kInitScene);
    EXPECT_TRUE(log.HasDebug("Preloading scene"));
    // Brings the total to 2.1 seconds, so the two checks pin the change of scene between 1.9 and
    // 2.1 seconds.
    HeadlessRunner::RunSeconds(0.2f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_FALSE(Application::runInBackground);
    // The held background load never enters the scene a second time.
    HeadlessRunner::RunSeconds(1);
    // (The font database made by the start-up scene is kept across loads on purpose.)
    size_t roots = 0;
    // Counts the objects by hand, because Find returns one object and couldn't tell one root from
    // two.
    for (Transform* t : FindObjectsOfType<Transform>()) {
        roots += t->gameObject->name == "GameRoot" ? 1 : 0;
    }
    EXPECT_EQ(roots, 1u);
}

TEST_F(InitTest, WithoutLoadingScreenTheLoadItselfDecides)
{
    // This scene has the initializer but no progress bar, so there is no two-second fill to wait
    // for.
    SceneManager::Register("Bare", [] { GameObject::Create("init")->AddComponent<Initializer>(); });
    SceneManager::LoadScene("Bare");
    int frames = 0;
    HeadlessRunner::RunUntil(
        [&] {
            // Counts how often the condition is asked, which stands for the frames that have
            // passed.
            ++frames;
            return SceneManager::ActiveSceneName() == "Game";
        },
        2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
    // The extra 4 leaves a few frames for starting the load and switching scenes; waiting for a
    // bar would go far past it.
    EXPECT_LE(frames, SceneManager::kAsyncLoadFrames + 4);
}

TEST_F(InitTest, ProgressBarPlacesFillAndText)
{
    GameObject* parent = GameObject::Create("track");
    parent->AddComponent<RectTransform>()->SetSizeDelta({400, 40});
    GameObject* fillObject = GameObject::Create("fill", parent->transform);
    auto* fillRect = fillObject->AddComponent<RectTransform>();
    auto* fill = fillObject->AddComponent<Image>();
    auto* label = GameObject::Create("label", parent->transform)->AddComponent<Text>();
    auto* bar = parent->AddComponent<ProgressBar>();
    bar->Bar = fill;
    bar->BarSize = 400;
    bar->ProgressText = label;
    bar->ChangeFillBg = true;
    bar->FillBgFull = "full";
    bar->FillBgNotFull = "part";
    // The fill's x is its share of the 400-wide track: 50 of 100 gives 200, and 150 is held at 400
    // and "100%". The number is rounded, not cut: 37.5 reads "38%", and 49.99998 reads "50%" where
    // cutting would give 49. The full sprite appears only at 100 %.
    struct Case {
        float current;
        float x;
        const char* text;
        const char* sprite;
    } cases[] = {{50, 200, "50%", "part"},
                 {150, 400, "100%", "full"},
                 {37.5f, 150, "38%", "part"},
                 {49.99998f, 200, "50%", "part"},
                 {100, 400, "100%", "full"}};
    for (auto& c : cases) {
        bar->SetBar(100, c.current);
        // The fill slides to its place, so it needs time to arrive before its position is read.
        HeadlessRunner::RunSeconds(0.3f);
        EXPECT_NEAR(fillRect->AnchoredPosition().x, c.x, 1e-3) << c.current;
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(fill->sprite, c.sprite);
    }
}

// The number says what the fill shows: never 100 % before the track is full, and a full bar is
// full at once, since the scene may go on before a slide would arrive.
TEST_F(InitTest, ProgressBarsNumberFollowsItsFillAndAFullBarIsFullAtOnce)
{
    GameObject* parent = GameObject::Create("track");
    parent->AddComponent<RectTransform>()->SetSizeDelta({400, 40});
    GameObject* fillObject = GameObject::Create("fill", parent->transform);
    auto* fillRect = fillObject->AddComponent<RectTransform>();
    auto* fill = fillObject->AddComponent<Image>();
    auto* label = GameObject::Create("label", parent->transform)->AddComponent<Text>();
    auto* bar = parent->AddComponent<ProgressBar>();
    bar->Bar = fill;
    bar->BarSize = 400;
    bar->ProgressText = label;
    bar->SetBar(100, 90);
    HeadlessRunner::RunSeconds(0.05f);
    int shown = std::stoi(label->text);
    EXPECT_LT(shown, 90) << "the fill is still sliding";
    EXPECT_GT(shown, 0);
    // The track is 400 wide, so x divided by 4 is the percentage shown. The half allows for
    // rounding: at x = 150 the fill shows 37.5 and the label may read 38.
    EXPECT_LE(shown, fillRect->AnchoredPosition().x / 4 + 0.5f) << "never more than the fill shows";
    // No time passes between this call and the next two checks, so a bar that slid to the end
    // would fail them.
    bar->SetBar(100, 100);
    EXPECT_FLOAT_EQ(fillRect->AnchoredPosition().x, 400);
    EXPECT_EQ(label->text, "100%");
    // The earlier slide was heading for 360, which is 90 % of 400. If it were still running, it
    // would pull the full bar back during this time.
    HeadlessRunner::RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(fillRect->AnchoredPosition().x, 400) << "no slide left to undo it";
    EXPECT_EQ(label->text, "100%");
}

TEST_F(InitTest, TheLoadingScreenSpeaksTheStoredLanguage)
{
    KeyValueStore store;
    store.OpenInMemory();
    store.SetString("lang", "ru");
    store.Save();
    GameManager::SetStore(&store);
    // Starts in a language other than the stored one, so the test passes only if the scene reads
    // the store.
    Localization::Main().SetLanguage("en");
    SceneManager::LoadScene(kInitScene);
    HeadlessRunner::RunSeconds(0.5f);
    GameObject* loading = GameObject::Find("LoadingText");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetComponent<Text>()->text, Localization::Main().Translate("loading"));
    // Needed beside the text check, which would also hold if both the label and the translation
    // had stayed English.
    EXPECT_EQ(Localization::Main().CurrentLanguage(), "ru");
    GameObject* value = GameObject::Find("Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetComponent<Text>()->text.find('.'), std::string::npos) << "a whole percentage";
    EXPECT_EQ(value->GetComponent<Text>()->text.back(), '%');
    Localization::Main().SetLanguage("en");
    // The store is a local variable, so GameManager must let go of its pointer before the test
    // returns.
    GameManager::SetStore(nullptr);
}

// A player who has done the tutorial comes home to the level map; a new one goes to the game,
// where the tutorial's board waits.
TEST_F(InitTest, TheLevelMapFollowsTheLoadingScreenOnceTheTutorialIsDone)
{
    SceneManager::Register("Map", [] { GameObject::Create("MapRoot"); });
    // A stored 1 means the tutorial is still to be played and leads to the game; 0 leads to the
    // map. The third case shows that marketing mode outranks a finished tutorial.
    struct Case {
        int tutorial;
        bool marketing;
        const char* scene;
    } cases[] = {{1, false, "Game"}, {0, false, "Map"}, {0, true, "Game"}};
    for (const Case& c : cases) {
        // Each case gets a new store, so nothing saved by one carries over. It dies at the end of
        // the loop body, hence the reset of GameManager's pointer below.
        KeyValueStore store;
        store.OpenInMemory();
        store.SetInt("tutorial", c.tutorial);
        GameManager::SetStore(&store);
        // The capture mode's keys work in the game: it goes there straight away.
        c.marketing ? EnableMarketingMode() : DisableMarketingMode();
        SceneManager::LoadScene(kInitScene);
        // Slightly longer than the two seconds the bar takes to fill.
        HeadlessRunner::RunSeconds(2.2f);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene)
            << "tutorial " << c.tutorial << ", marketing " << c.marketing;
        GameManager::SetStore(nullptr);
        DisableMarketingMode();
    }
}

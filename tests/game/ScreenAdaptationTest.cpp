/*
 * Checks how the camera, canvas, window and panel components react to the screen's size, safe area
 * and orientation, and how fast a spinner turns. The tests set the shared Screen values first and
 * add the component afterwards, because some components act as soon as they are added while others
 * need frames to run. Screen and the object world are shared by the whole process, so the fixture
 * resets the game around each test, and loops that build a fresh scene reset it for each case.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

#include "game/Art/Rotate.h"
#include "game/Board/CameraAdjuster.h"
#include "game/Game/GameReset.h"
#include "game/Hud/CanvasSetterResolution.h"
#include "game/Hud/MaintainRation.h"
#include "game/Hud/SaveAreaResponsivity.h"

using namespace engine;

namespace {
class ScreenAdaptationTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }
};
} // namespace

TEST_F(ScreenAdaptationTest, FieldOfViewFollowsAspect)
{
    // The expected angle is 33.5 at 16:9 and falls in inverse proportion to the aspect, held
    // between 25 and 90. For 2000x1000 that is 33.5 * 1.7778 / 2 = 29.7778. For 1080x1920 it would
    // be about 105.9, so 90 applies, and for 4000x1000 about 14.9, so 25 applies.
    struct Case {
        int w, h;
        float fov;
    } cases[] = {{1920, 1080, 33.5f}, {2400, 1080, 26.8f}, {2000, 1000, 29.7778f}, {1080, 1920, 90}, {4000, 1000, 25}};
    for (auto& c : cases) {
        ResetGame();
        Screen::SetSize(c.w, c.h);
        GameObject* go = GameObject::Create("cam");
        go->tag = "MainCamera";
        auto* cam = go->AddComponent<Camera>();
        go->AddComponent<CameraAdjuster>();
        HeadlessRunner::RunFrames(1);
        EXPECT_NEAR(cam->fieldOfView, c.fov, 1e-3) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenAdaptationTest, CanvasMatchAndSafeAreaInsets)
{
    // The switch depends on height divided by width: 1.8 still matches the height (1), while 1.801
    // already matches the width (0). No frame is run, so the setter must write the value while it
    // is being added.
    struct Match {
        int w, h;
        float match;
    } matches[] = {{1000, 1800, 1}, {1000, 1801, 0}, {1080, 1920, 1}, {1080, 2400, 0}};
    for (auto& m : matches) {
        ResetGame();
        Screen::SetSize(m.w, m.h);
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        go->AddComponent<CanvasSetterResolution>();
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, m.match) << m.w << "x" << m.h;
    }

    ResetGame();
    Screen::SetSize(1080, 2400);
    // The area starts at y 100 and is 2200 high, which leaves 2400 - 100 - 2200 = 100 at the other
    // end. Both offsets are therefore expected to be 100.
    Screen::safeArea = {0, 100, 1080, 2200};
    GameObject* camObject = GameObject::Create("ui camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasScaler>();
    // The construction bracket lets cam be assigned before the setter first runs; the setter acts
    // on being added, as the loop above shows.
    World::Get().BeginConstruction();
    auto* setter = go->AddComponent<CanvasSetterResolution>();
    setter->cam = cam;
    World::Get().EndConstruction();
    go->AddComponent<Canvas>();
    HeadlessRunner::RunFrames(3);
    ASSERT_TRUE(setter->IsHandlingOrientation());
    // Width match: the canvas is 1080 units wide, so one unit per pixel.
    EXPECT_NEAR(CanvasSetterResolution::canvasSize.y, 2400, 1e-3);
    EXPECT_NEAR(cam->orthographicSize, 12.0f, 1e-4);
    EXPECT_NEAR(CanvasSetterResolution::offsetLeft, 100, 1e-3);
    EXPECT_NEAR(CanvasSetterResolution::offsetRight, 100, 1e-3);

    // Upside down recomputes once, 150 frames later; landscape and back starts nothing.
    Screen::safeArea = {0, 50, 1080, 2200};
    Screen::orientation = ScreenOrientation::PortraitUpsideDown;
    HeadlessRunner::RunFrames(150);
    EXPECT_NEAR(CanvasSetterResolution::offsetLeft, 100, 1e-3);
    HeadlessRunner::RunFrames(1);
    EXPECT_NEAR(CanvasSetterResolution::offsetLeft, 50, 1e-3);
    Screen::orientation = ScreenOrientation::LandscapeLeft;
    HeadlessRunner::RunFrames(5);
    Screen::orientation = ScreenOrientation::PortraitUpsideDown;
    HeadlessRunner::RunFrames(5);
    EXPECT_EQ(setter->PendingRecalculation(), 0);
}

TEST_F(ScreenAdaptationTest, FixedAspectAndSafeWidget)
{
    // The pairs give the height first. Width follows as height * 9 / 16 with the fraction dropped:
    // 1000 gives 562.5, so 562. The screen is 800 wide both times, which shows that the present
    // width plays no part.
    for (auto [h, w] : {std::pair{1920, 1080}, std::pair{1000, 562}}) {
        Screen::SetSize(800, h);
        GameObject::Create("aspect")->AddComponent<MaintainAspectRation>();
        EXPECT_EQ(Screen::requestedWidth, w);
        EXPECT_EQ(Screen::requestedHeight, h);
    }
    Screen::SetSize(1000, 2000);
    // Anchors are fractions of the screen: 50 / 1000 and 100 / 2000 give 0.05, while (50 + 900) /
    // 1000 and (100 + 1800) / 2000 give 0.95.
    Screen::safeArea = {50, 100, 900, 1800};
    GameObject* go = GameObject::Create("panel");
    auto* rect = go->AddComponent<RectTransform>();
    go->AddComponent<SaveAreaResponsivity>();
    EXPECT_NEAR(rect->AnchorMin().x, 0.05f, 1e-6);
    EXPECT_NEAR(rect->AnchorMin().y, 0.05f, 1e-6) << "clear of the home indicator";
    EXPECT_NEAR(rect->AnchorMax().x, 0.95f, 1e-6);
    EXPECT_NEAR(rect->AnchorMax().y, 0.95f, 1e-6);
}

TEST_F(ScreenAdaptationTest, SpinTurnsOncePerPassEitherWay)
{
    for (bool inverse : {false, true}) {
        ResetGame();
        GameObject* go = GameObject::Create("spinner");
        auto* r = go->AddComponent<Rotate>();
        r->rotation = {0, 0, 360};
        // Speed is the seconds one pass takes, not a rate: 360 degrees in 2 seconds makes 90
        // degrees in half a second. A larger value turns more slowly.
        r->speed = 2;
        r->inverse = inverse;
        HeadlessRunner::RunSeconds(0.5f);
        // A quarter turn after half a second; the sign tells the direction.
        Vector3 up = go->transform->Up();
        EXPECT_NEAR(std::fabs(up.x), 1, 0.05f);
        EXPECT_NEAR(up.x, inverse ? 1 : -1, 0.05f);
        // Two more seconds are one whole turn, so the spinner must be back at the same quarter
        // turn.
        HeadlessRunner::RunSeconds(2);
        up = go->transform->Up();
        EXPECT_NEAR(std::fabs(up.x), 1, 0.05f) << "still turning at the same rate";
    }
}

/*
 * Leaves something behind in each listed process-wide service, resets the engine once and checks
 * that the services read as new. Services builds a table that pairs a dirtying step with a check,
 * and both share a Left record that outlives the world's objects. The first test runs every
 * dirtying step in table order, confirms that each check then fails, resets, and expects the same
 * checks to pass. Row order matters, because some steps and checks run frames or disturb what
 * another row looks at. The second test covers the other side: an installed input system survives
 * the reset.
 */
#include "engine/app/EngineReset.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderPreload.h"
#include "engine/render/RenderSettings.h"
#include "engine/timing/Coroutine.h"
#include "engine/timing/DelayedCall.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// One process-wide service: how a run leaves it behind, and whether it reads as a new program's.
struct Service {
    std::string name;
    std::function<void()> dirty;
    // Has to return false after dirty has run, or the row would pass without showing anything. A
    // check may run frames, so it can change what later checks see.
    std::function<bool()> clean;
};

// Kept across the dirtying and the check: what the world's objects were.
struct Left {
    // A Ref rather than a plain pointer, so the check can ask whether the object is gone without
    // touching freed memory.
    Ref<GameObject> object;
    int voice = 0;
    // Written by the Ticker through a pointer and by the coroutine through a reference, so the
    // record must outlive both.
    int ticks = 0;
};

// Counts frames in a coroutine and in a deferred call of its own, so either one left running shows.
struct Ticker : Component {
    // Tick dereferences this without a test, so it has to be set before the first call is
    // scheduled.
    int* ticks = nullptr;
    DelayedCall tick{this, &Ticker::Tick};
    void Tick()
    {
        ++*ticks;
        // Schedules itself again with no delay, so a call that outlives the reset keeps counting
        // in later frames instead of firing once and going quiet.
        tick.After(0);
    }
};

// Never ends by itself; only the engine can stop it. The coroutine keeps the reference, not a
// copy, so the counter must live as long as the coroutine may be resumed.
Coroutine CountFrames(int& ticks)
{
    while (true) {
        ++ticks;
        co_await NextFrame{};
    }
}

// Runs three frames and compares the counter before and after. It is taken by reference because it
// must be read again after the frames; a copy would always look still.
bool StandsStill(const int& ticks)
{
    int before = ticks;
    for (int i = 0; i < 3; ++i) {
        World::Get().Frame(1.0f / 60);
    }
    return ticks == before;
}

// The buffer starts at 1, not 0, so a Mix that left it untouched would not pass for silence.
bool Silent()
{
    std::vector<float> out(256, 1.0f);
    AudioDevice::Mix(out.data(), static_cast<int>(out.size()));
    return std::all_of(out.begin(), out.end(), [](float v) { return v == 0; });
}

// Builds the table in the order the steps must run. The lambdas hold left by reference, so it has
// to outlive the returned vector.
std::vector<Service> Services(Left& left)
{
    // The scene load comes first: it would unload what the others leave in the world. The focus
    // is given after the pointer press of the input's, which would take it away; the check that
    // runs frames comes last, since frames move the time.
    return {
        {"scenes",
         [] {
             SceneManager::Register("Left", [] { GameObject::Create("scene root"); });
             SceneManager::LoadScene("Left");
         },
         [] { return !SceneManager::IsRegistered("Left") && SceneManager::ActiveSceneName().empty(); }},
        {"world",
         [&left] {
             GameObject* go = GameObject::Create("left over");
             left.object = go;
             GameObject* doomed = GameObject::Create("destroyed later");
             // The five-second delay keeps this destruction pending at the reset: the dirtying
             // steps and the first round of checks run only seven frames, about 0.12 s.
             Destroy(doomed, 5);
         },
         [&left] { return World::Get().Objects().empty() && left.object.IsDangling(); }},
        {"component registries",
         [] {
             GameObject::Create("camera")->AddComponent<Camera>();
             GameObject::Create("light")->AddComponent<Light>();
             GameObject* canvas = GameObject::Create("canvas");
             canvas->AddComponent<RectTransform>();
             canvas->AddComponent<Canvas>();
             GameObject::Create("collider")->AddComponent<BoxCollider>();
         },
         [] { return Camera::AllCameras().empty() && Canvas::All().empty() && Camera::Main() == nullptr; }},
        {"tweens",
         [] {
             // A ten-second move is still active after the single frame below, so the reset has a
             // running tween to drop.
             Tween::Move(GameObject::Create("moving")->transform, {5, 0, 0}, 10);
             World::Get().Frame(1.0f / 60);
         },
         [] { return Tween::ActiveCount() == 0; }},
        {"time",
         [] {
             Time::timeScale = 0.5f;
             Time::fixedDeltaTime = 0.01f;
             // The frame moves the frame count and the clocks off zero, so the check covers the
             // counters as well as the two settings.
             World::Get().Frame(1.0f / 60);
         },
         [] {
             return Time::frameCount == 0 && Time::time == 0 && Time::unscaledTime == 0 && Time::timeScale == 1 &&
                    Time::fixedDeltaTime == 0.02f;
         }},
        {"input",
         [] {
             InputSimulator::PointerDown(100, 200);
             InputSimulator::KeyDown(Key::Space);
             World::Get().Frame(1.0f / 60);
         },
         [] {
             // A press still waiting to be latched would show only after a frame. That frame also
             // moves the frame count, so this row has to stay below the time row, whose check
             // expects zero.
             World::Get().Frame(1.0f / 60);
             return !Input::GetMouseButton(0) && !Input::GetKey(Key::Space) && Input::TouchCount() == 0;
         }},
        {"interface focus",
         [] {
             GameObject* field = GameObject::Create("text field");
             UISystem::Get().SetFocus(field->AddComponent<RectTransform>());
         },
         [] { return UISystem::Get().Focused() == nullptr; }},
        {"physics settings",
         [] {
             Physics::gravity = {0, -1, 0};
             Physics::IgnoreLayerCollision(8, 9);
         },
         [] { return Physics::gravity.y == -9.81f && !Physics::GetIgnoreLayerCollision(8, 9); }},
        {"screen",
         [] {
             Screen::SetSize(1280, 720);
             Screen::dpi = 480;
             Screen::safeArea = {10, 20, 1000, 600};
             Screen::SetResolution(640, 360);
         },
         [] {
             return Screen::width == 1080 && Screen::height == 1920 && Screen::dpi == 160 &&
                    Screen::orientation == ScreenOrientation::Portrait && Screen::safeArea.width == 0 &&
                    Screen::requestedWidth == 0 && Screen::requestedHeight == 0;
         }},
        {"application",
         [] {
             Application::targetFrameRate = 30;
             Application::runInBackground = true;
             Application::isFocused = false;
             Application::Quit();
         },
         [] {
             return Application::targetFrameRate == 60 && !Application::runInBackground && Application::isFocused &&
                    !Application::quitRequested;
         }},
        {"render settings",
         [] {
             RenderSettings::shadowDistance = 5;
             RenderSettings::antiAliasing = 0;
             RenderSettings::shadowCasterMinRadius = 0.4f;
         },
         [] {
             return RenderSettings::shadowDistance == 60 && RenderSettings::antiAliasing == 4 &&
                    RenderSettings::shadowCasterMinRadius == 0;
         }},
        {"render preload", [] { RenderPreload::Add(std::make_shared<const Texture2D>(4, 4)); },
         [] { return RenderPreload::Pending() == 0; }},
        {"text size", [] { Text::sizeScale = 1.5f; }, [] { return Text::sizeScale == 1; }},
        {"audio",
         [&left] {
             auto clip = std::make_shared<AudioClipData>();
             // A constant level has no zero crossings, so the mixed output cannot look silent by
             // chance while the voice still plays.
             clip->samples.assign(44100, 0.5f);
             left.voice = AudioDevice::StartVoice(clip, 1, true);
             AudioDevice::Record({"left over", 1, 1, false, false});
         },
         [&left] { return AudioDevice::Played().empty() && !AudioDevice::IsVoicePlaying(left.voice) && Silent(); }},
        {"coroutines and deferred calls",
         [&left] {
             auto* ticker = GameObject::Create("ticker")->AddComponent<Ticker>();
             // Set before the deferred call is scheduled, since Tick writes through this pointer.
             ticker->ticks = &left.ticks;
             ticker->StartCoroutine(CountFrames(left.ticks));
             ticker->tick.After(0);
         },
         [&left] { return StandsStill(left.ticks); }},
    };
}

} // namespace

// Each service, left as a run leaves it, reads as a new program's after the one reset.
TEST(EngineResetTest, ClearsEveryProcessWideService)
{
    // Clears what earlier tests in the same process left, so the checks start from known defaults.
    ResetEngine();
    InputSystem::Install();
    // Declared before the table so that it is destroyed after the lambdas that refer to it.
    Left left;
    std::vector<Service> services = Services(left);
    for (const Service& service : services) {
        service.dirty();
    }
    // Guards the test itself: a row whose check already passes here would prove nothing about the
    // reset.
    for (const Service& service : services) {
        EXPECT_FALSE(service.clean()) << service.name << ": the test left nothing behind";
    }
    ResetEngine();
    for (const Service& service : services) {
        EXPECT_TRUE(service.clean()) << service.name << " kept what the run left";
    }
    // The reset keeps an installed input system, so it is taken out by hand; otherwise the next
    // test would inherit it.
    InputSystem::Uninstall();
    ResetEngine();
}

// The wiring the program sets up once stays: an installed input system still latches the
// pointer after the reset.
TEST(EngineResetTest, KeepsTheInstalledSystems)
{
    ResetEngine();
    InputSystem::Install();
    // This second reset is the one under test: it falls between the install and the press that
    // must still arrive.
    ResetEngine();
    InputSimulator::PointerDown(10, 10);
    World::Get().Frame(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButton(0));
    InputSystem::Uninstall();
    ResetEngine();
}

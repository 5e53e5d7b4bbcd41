#include "engine/app/EngineReset.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderPreload.h"
#include "engine/render/RenderSettings.h"
#include "engine/timing/Timing.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

void ResetScreen()
{
    Screen::SetSize(1080, 1920);
    Screen::dpi = 160;
    Screen::safeArea = {};
    Screen::requestedWidth = 0;
    Screen::requestedHeight = 0;
}

void ResetApplication()
{
    Application::targetFrameRate = 60;
    Application::runInBackground = false;
    Application::isFocused = true;
    Application::quitRequested = false;
}

} // namespace

void ResetEngine()
{
    // The objects go first: their OnDisable and OnDestroy still see the services as they were. The
    // component registries (cameras, lights, canvases, colliders) and the input and UI systems'
    // pointer targets empty with them.
    World::Get().Reset();
    SceneManager::Reset();
    timing::Reset();
    Time::Reset();
    Input::Reset();
    Physics::ResetSettings();
    ResetScreen();
    ResetApplication();
    RenderSettings::Reset();
    RenderPreload::Clear();
    Text::sizeScale = 1;
    AudioDevice::StopAllVoices();
    AudioDevice::ClearPlayed();
}

} // namespace engine

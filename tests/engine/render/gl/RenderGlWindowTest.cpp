/*
 * Checks how SDL events turn into engine input, on a hidden offscreen window of 300 by 500. The
 * input tests build SDL_Event values with the fixture's helpers, and Deliver pushes them into
 * SDL's queue, lets the window pump them and runs one world frame. The assertions then read the
 * global Input, Screen and Application state as that frame left it. Because this state is global,
 * the engine is reset both before and after a test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderGlSupport.h"

#include "engine/app/EngineReset.h"
#include "engine/app/Window.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

// An offscreen window that takes events pushed the way the system would deliver them.
class RenderGlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ResetEngine();
        WindowOptions o;
        o.width = 300;
        o.height = 500;
        o.offscreen = true;
        o.hidden = true;
        // FAIL and GTEST_SKIP both return from SetUp, and googletest then leaves out the test
        // body.
        if (!window.Open(o)) {
            if (rendertest::GlRequired()) {
                FAIL() << "no window with an OpenGL context";
            }
            GTEST_SKIP() << "no window with an OpenGL context";
        }
        InputSystem::Install();
        // Opening a window can queue events of its own, such as focus or size changes. They are
        // gathered and dropped here, so the first Deliver sees only what the test pushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        InputSystem::Uninstall();
        engine::ResetEngine();
    }

    // Delivers the events, then runs a frame so the input takes them in.
    bool Deliver(std::initializer_list<SDL_Event> events)
    {
        for (SDL_Event e : events) {
            // SDL copies the event into its queue, so the loop's own copy may end with the
            // iteration.
            SDL_PushEvent(&e);
        }
        bool open = window.PumpEvents();
        // The Down and Up queries answer for a single frame, so a press and a release that must be
        // told apart go into separate calls.
        World::Get().Frame(1.0f / 60);
        return open;
    }

    // SDL_Event is a union, so the type decides whether the motion or the button part is filled.
    // Coordinates count from the top left.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }

    // Positions are fractions of the window with y growing downwards: 0.5 and 0.25 in a 300 by 500
    // window mean 150, 125 from the top left.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // Only the key symbol is filled in, not the scancode, so the key has to be found by its
    // symbol.
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, int repeat = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = static_cast<Uint8>(repeat);
        return e;
    }

    Window window;
};

} // namespace

TEST_F(RenderGlWindowTest, MouseReachesTheInputInScreenPixelsFromTheBottomLeft)
{
    EXPECT_EQ(Screen::width, window.DrawableWidth());
    EXPECT_EQ(Screen::height, 500);
    Deliver({Mouse(SDL_MOUSEBUTTONDOWN, 30, 100)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 30);
    // SDL's y is flipped against the screen height: 500 - 100 = 400.
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 400);
    Deliver({Mouse(SDL_MOUSEMOTION, 40, 90)});
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 410);
    // Both events land in one frame, and each button keeps its own state.
    Deliver({Mouse(SDL_MOUSEBUTTONUP, 40, 90), Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    // A mouse event SDL made up from a touch is not a second pointer.
    SDL_Event fake = Mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    // Finger events already press button 0, so taking this event as well would count one touch
    // twice.
    fake.button.which = SDL_TOUCH_MOUSEID;
    Deliver({fake});
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(RenderGlWindowTest, FirstTouchIsThePointerAndFingersGetSmallIds)
{
    Deliver({Finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f)});
    ASSERT_EQ(Input::TouchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_FLOAT_EQ(t.position.x, 150);
    EXPECT_FLOAT_EQ(t.position.y, 375);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Deliver({Finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Deliver({Finger(SDL_FINGERUP, 987654321, 0.6f, 0.25f)});
    // The pointer belongs to the first finger, so lifting it releases the button although the
    // second finger is still down. Its last x is 0.6 * 300 = 180.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 180);
    // The freed id goes to the next new finger.
    Deliver({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)});
    bool sawZero = false;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        // The lifted finger had id 0 too; asking for the Began phase makes sure that the new one
        // is meant.
        sawZero |= Input::GetTouch(i).fingerId == 0 && Input::GetTouch(i).phase == TouchPhase::Began;
    }
    EXPECT_TRUE(sawZero);
}

TEST_F(RenderGlWindowTest, KeysFocusAndClosing)
{
    struct Case {
        SDL_Keycode sdl;
        Key key;
    } cases[] = {{SDLK_ESCAPE, Key::Escape},
                 {SDLK_u, Key::U},
                 {SDLK_h, Key::H},
                 {SDLK_n, Key::N},
                 {SDLK_p, Key::P},
                 {SDLK_7, Key::Alpha7},
                 {SDLK_F5, Key::F5},
                 {SDLK_KP_ENTER, Key::Return},
                 {SDLK_LSHIFT, Key::LeftShift}};
    for (auto& c : cases) {
        Deliver({KeyEvent(SDL_KEYDOWN, c.sdl)});
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << KeyName(c.key);
        // Auto-repeat is not a new press.
        Deliver({KeyEvent(SDL_KEYDOWN, c.sdl, 1)});
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << KeyName(c.key);
        Deliver({KeyEvent(SDL_KEYUP, c.sdl)});
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << KeyName(c.key);
    }

    // Losing focus lets go of everything held and is seen by the application.
    Deliver({KeyEvent(SDL_KEYDOWN, SDLK_SPACE)});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Deliver({focus});
    EXPECT_FALSE(Application::isFocused);
    // No key-up was pushed for Space, so only the loss of focus can have released it.
    EXPECT_FALSE(Input::GetKey(Key::Space));
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Deliver({focus});
    EXPECT_TRUE(Application::isFocused);

    // A hook sees raw events and may keep them from the game.
    int seen = 0;
    int hook = window.AddEventHook([&](const void* e) {
        ++seen;
        // Returning true swallows the event, here for key presses only.
        return static_cast<const SDL_Event*>(e)->type == SDL_KEYDOWN;
    });
    Deliver({KeyEvent(SDL_KEYDOWN, SDLK_a)});
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_EQ(seen, 1);
    // The hook refers to a local of this test, while the window lives on until the fixture is
    // destroyed.
    window.RemoveEventHook(hook);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(Deliver({close}));
}

TEST_F(RenderGlWindowTest, ResizingUpdatesTheScreen)
{
    // No Deliver is needed: the screen size and orientation change within the call itself.
    window.SetDrawableSize(240, 420);
    EXPECT_EQ(window.DrawableWidth(), 240);
    EXPECT_EQ(Screen::width, 240);
    EXPECT_EQ(Screen::height, 420);
    EXPECT_EQ(Screen::orientation, ScreenOrientation::Portrait);
    window.SetDrawableSize(600, 300);
    EXPECT_EQ(Screen::orientation, ScreenOrientation::LandscapeLeft);
}

/*
 * Checks how queued input events become the state that Input reports frame by frame. The tests
 * queue events through InputSimulator or InputEvents, run frames with the fixture and then read
 * Input, so where a Frames call stands decides what is seen. A press, a release, typed text and
 * wheel turns each show for one frame only, while held buttons, keys and touches last until they
 * are let go. Mouse and first finger drive the same pointer, which is why both are checked through
 * mouse button 0.
 */
#include "InputFixture.h"

using namespace engine;

namespace {
// The three answers Input gives about mouse button 0 in one frame. On the press frame both down
// and held are true; on the release frame only up is.
struct PointerFrame {
    bool down, held, up;
};

void ExpectPointer(PointerFrame want, const std::string& what)
{
    EXPECT_EQ(Input::GetMouseButtonDown(0), want.down) << what;
    EXPECT_EQ(Input::GetMouseButton(0), want.held) << what;
    EXPECT_EQ(Input::GetMouseButtonUp(0), want.up) << what;
}
} // namespace

TEST_F(InputTest, PointerDownAndUpHoldForExactlyOneFrame)
{
    // The same script runs for a mouse and for a finger, since both must look alike through the
    // mouse button calls. The lambdas capture nothing, so they fit plain function pointers, and
    // the finger must have the same id in press and release.
    struct Source {
        const char* name;
        void (*press)(float x, float y);
        void (*release)();
    } sources[] = {
        {"mouse", [](float x, float y) { InputSimulator::PointerDown(x, y); }, [] { InputSimulator::PointerUp(); }},
        {"touch", [](float x, float y) { InputSimulator::TouchDown(7, x, y); }, [] { InputSimulator::TouchUp(7); }},
    };
    for (const Source& s : sources) {
        std::string name = s.name;
        Frames();
        ExpectPointer({false, false, false}, name + " before");
        s.press(100, 250);
        ExpectPointer({false, false, false}, name + " queued, not yet latched");
        Frames();
        ExpectPointer({true, true, false}, name + " press frame");
        EXPECT_EQ(Input::MousePosition(), (Vector3{100, 250, 0})) << name;
        for (int i = 0; i < 3; ++i) {
            Frames();
            ExpectPointer({false, true, false}, name + " held frame " + std::to_string(i));
        }
        s.release();
        Frames();
        ExpectPointer({false, false, true}, name + " release frame");
        Frames();
        ExpectPointer({false, false, false}, name + " after");
    }
}

TEST_F(InputTest, ChangesReportedTogetherAreSpreadOverFrames)
{
    // A quick tap and a quick key stroke within one frame.
    InputSimulator::PointerDown(10, 20);
    // The move joins the press in the first frame, so the position seen there is already 30, 40.
    // The release has to wait for the next frame, or the tap would be lost to code that checks
    // once a frame.
    InputSimulator::PointerMove(30, 40);
    InputSimulator::PointerUp();
    InputSimulator::KeyDown(Key::Space);
    InputSimulator::KeyUp(Key::Space);
    Frames();
    ExpectPointer({true, true, false}, "first frame");
    EXPECT_EQ(Input::MousePosition(), (Vector3{30, 40, 0}));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space)); // waits behind the release, in order
    Frames();
    ExpectPointer({false, false, true}, "second frame");
    // The key press comes in together with the pointer's release, since they concern different
    // buttons. The key's own release must wait one more frame.
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    Frames();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Frames();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, KeysByEnumAndByName)
{
    // Names are matched without regard to case, as "a" and "N" show, and Return answers to both
    // "return" and "Enter".
    struct Case {
        Key key;
        const char* name;
    } cases[] = {{Key::Escape, "escape"},
                 {Key::Space, "space"},
                 {Key::Return, "return"},
                 {Key::Return, "Enter"},
                 {Key::A, "a"},
                 {Key::N, "N"},
                 {Key::Z, "z"},
                 {Key::Alpha0, "0"},
                 {Key::Alpha9, "9"},
                 {Key::UpArrow, "up"},
                 {Key::DownArrow, "down"},
                 {Key::LeftArrow, "left"},
                 {Key::RightArrow, "right"},
                 {Key::Backspace, "backspace"},
                 {Key::LeftShift, "left shift"}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
        InputSimulator::KeyDown(c.key);
        Frames();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.name;
        EXPECT_TRUE(Input::GetKeyDown(c.name)) << c.name;
        EXPECT_TRUE(Input::GetKey(c.name)) << c.name;
        EXPECT_TRUE(Input::AnyKeyDown()) << c.name;
        // Some other key must stay up: Space serves for this, except when Space itself is being
        // pressed.
        EXPECT_FALSE(Input::GetKeyDown(c.key == Key::Space ? Key::Escape : Key::Space)) << c.name;
        Frames();
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << c.name;
        EXPECT_TRUE(Input::AnyKey()) << c.name;
        EXPECT_FALSE(Input::AnyKeyDown()) << c.name;
        InputSimulator::KeyUp(c.key);
        Frames();
        EXPECT_TRUE(Input::GetKeyUp(c.name)) << c.name;
        EXPECT_FALSE(Input::AnyKey()) << c.name;
    }
    // Starts at 1, leaving out the value 0. For every other key, KeyName and KeyFromName must undo
    // each other.
    for (int k = 1; k < kKeyCount; ++k) {
        EXPECT_EQ(KeyFromName(KeyName(Key(k))), Key(k)) << KeyName(Key(k));
    }

    LogCapture log;
    // Six questions about an unknown name must leave a single error line, so that code asking
    // every frame does not flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Input::GetKeyDown("hyper"));
        EXPECT_FALSE(Input::GetKey("hyper"));
    }
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("'hyper'"), std::string::npos);
}

TEST_F(InputTest, AnyKeyCountsMouseButtons)
{
    InputSimulator::PointerDown(5, 5);
    Frames();
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_TRUE(Input::AnyKey());
    InputSimulator::MouseButtonDown(1);
    Frames();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    // Button 0 is still held from before. A new press counts even when something else is already
    // down.
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    InputSimulator::PointerUp();
    InputSimulator::MouseButtonUp(1);
    Frames();
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, MouseAxesReportPointerMotionOfTheFrame)
{
    LogCapture log;
    InputSimulator::PointerDown(100, 100);
    Frames();
    // Pressing somewhere new is no motion.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    InputSimulator::PointerMove(120, 90);
    InputSimulator::PointerMove(150, 80);
    Frames();
    // Both moves fall into one frame and add up: x goes from 100 over 120 to 150, which is 50, and
    // y from 100 over 90 to 80, which is -20.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 50 * Input::kMouseAxisScale);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -20 * Input::kMouseAxisScale);
    Frames();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    // A finger that is the pointer moves the axes too.
    InputSimulator::PointerUp();
    InputSimulator::TouchDown(1, 500, 500);
    // Two frames leave time for the mouse release and the finger's press to be latched before the
    // finger moves. The jump to 500, 500 is a press somewhere new and must not count as motion.
    Frames(2);
    InputSimulator::TouchMove(1, 490, 530);
    Frames();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -10 * Input::kMouseAxisScale);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 30 * Input::kMouseAxisScale);
    EXPECT_TRUE(log.ErrorLines().empty());

    // An unknown axis reads as 0 and is reported once, however often it is asked for.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("'Horizontal'"), std::string::npos);
}

TEST_F(InputTest, FirstTouchIsThePointerAndLaterTouchesAreOnlyTouches)
{
    InputSimulator::TouchDown(3, 100, 200);
    Frames();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    InputSimulator::TouchDown(4, 700, 800);
    InputSimulator::TouchMove(3, 110, 200);
    Frames();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta covers this frame only: from 100 to 110 is 10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 0}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::MousePosition(), (Vector3{110, 200, 0}));
    // The second finger's press is not a pointer press, though the first finger is still holding
    // the button.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // The second finger moving or lifting leaves the pointer alone.
    InputSimulator::TouchMove(4, 600, 800);
    InputSimulator::TouchUp(4);
    Frames();
    EXPECT_EQ(Input::MousePosition(), (Vector3{110, 200, 0}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // A lifted finger stays in the list for one frame with the phase Ended, and only the frame
    // after that drops it.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    ExpectPointer({false, true, false}, "after second finger");
    Frames();
    EXPECT_EQ(Input::TouchCount(), 1);
    InputSimulator::TouchUp(3);
    Frames();
    ExpectPointer({false, false, true}, "first finger lifted");
    Frames();
    EXPECT_EQ(Input::TouchCount(), 0);

    LogCapture log;
    // With no touches left, index 0 is out of range. It gives a touch with finger id -1 and logs
    // an error.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST_F(InputTest, TypedTextLastsOneFrameAndReleaseAllLetsGo)
{
    InputSimulator::Type("he");
    InputSimulator::Type("llo");
    InputSimulator::KeyDown(Key::LeftShift);
    InputSimulator::PointerDown(1, 1);
    InputSimulator::TouchDown(2, 3, 3);
    Frames();
    // Text typed in several pieces before one frame is joined in order.
    EXPECT_EQ(Input::InputString(), "hello");
    EXPECT_EQ(Input::TouchCount(), 1);
    Frames();
    EXPECT_EQ(Input::InputString(), "");
    // Lets go of keys, buttons and fingers alike, and like other events it shows only after the
    // next frame. The finger ends as Canceled, not Ended, so game code can tell it from a real
    // lift.
    InputEvents::ReleaseAll();
    Frames();
    EXPECT_TRUE(Input::GetKeyUp(Key::LeftShift));
    ExpectPointer({false, false, true}, "released");
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frames();
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, WheelNotchesAddUpWithinTheirFrameOnly)
{
    Frames();
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, 0}));
    InputSimulator::Wheel(1);
    InputSimulator::Wheel(2);
    InputEvents::Wheel({-1, 0});
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, 0})) << "queued, not yet latched";
    Frames();
    // The simulator's notches go to y, where 1 and 2 make 3. The direct event adds -1 to x.
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{-1, 3}));
    Frames();
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, 0})) << "the next frame turned nothing";
    InputSimulator::Wheel(-1);
    engine::Input::Reset();
    Frames();
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, 0})) << "a reset forgets queued turns";
}

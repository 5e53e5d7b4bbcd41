/*
 * Collects reported input in a queue and turns it, once per frame, into a snapshot that game code
 * polls. The InputEvents functions check and append events. Input::Latch clears what lasted one
 * frame, then feeds the queue to a FrameLatch until an event has to wait, and the Input getters
 * read the result. All of them share the single State behind S(), so a getter called before the
 * latch still sees the previous frame. Mouse button 0 and a finger that pressed it act as one
 * pointer, and pointerFinger records which of the two holds it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputEvents.h"

namespace engine {

namespace {

constexpr int kMouseButtons = 3;

// One flat record serves all event types, and fields a type does not use hold filler values. A
// Wheel event carries its notches in position. For MouseButton and Key events, code is used as an
// array index without a further check, so it must be validated before queueing.
struct Event {
    enum class Type { MouseMove, MouseButton, TouchBegin, TouchMove, TouchEnd, Key, Text, ReleaseAll, Wheel };
    Type type;
    int code = 0; // button, finger or key
    bool pressed = false;
    bool hasPosition = false;
    Vector2 position;
    std::string text;
};

// held lasts across frames, while down and up are cleared by StartFrame. As a channel changes at
// most once a frame, down and up are not both set in the same frame.
struct Buttons {
    bool held = false, down = false, up = false;
};

struct State {
    std::deque<Event> queue;
    Buttons keys[kKeyCount];
    Buttons mouse[kMouseButtons];
    // Button 0 is the pointer: the mouse's primary button or the finger that pressed it.
    int pointerFinger = -1;
    Vector2 pointer;
    // Sum of the pointer's moves this frame. A press that places the pointer somewhere else does
    // not add to it.
    Vector2 motion;
    // Wheel notches turned this frame (y up, away from the player).
    Vector2 scroll;
    // In the order the fingers went down. A finished touch stays listed for the frame in which it
    // ended, so the game can see its last phase.
    std::vector<Touch> touches;
    std::string typed;
    std::function<bool(Vector2)> uiHitTest;
    // Holds "kind:name" strings that were already logged. Input::Reset empties it, so the same bad
    // name is logged again after a reset.
    std::set<std::string> reportedNames;
    // The channels that changed in the frame being latched; kept so latching allocates nothing.
    std::vector<int> changed;
};

State& S()
{
    static State state;
    return state;
}

void Queue(Event e)
{
    S().queue.push_back(std::move(e));
}

void Press(Buttons& b)
{
    b.held = true;
    b.down = true;
}

void Release(Buttons& b)
{
    b.held = false;
    b.up = true;
}

// Finished touches are skipped, so a late move or a second end in the same frame finds nothing and
// is dropped. The pointer goes into the touches vector and must not be kept once touches are added
// or erased.
Touch* FindTouch(int fingerId)
{
    for (Touch& t : S().touches) {
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            return &t;
        }
    }
    return nullptr;
}

// Channels that may change once a frame: keys, mouse buttons, fingers.
int KeyChannel(int key)
{
    return key;
}
// The offsets keep the three kinds apart in one list of ints: key 5 is channel 5, button 1 is 1001
// and finger 0 is 2000.
int MouseChannel(int button)
{
    return 1000 + button;
}
int FingerChannel(int finger)
{
    return 2000 + finger;
}

// insert().second is true just for a name not seen before, so a game polling a misspelt name each
// frame gets one log line instead of a flood.
bool ReportUnknown(const std::string& kind, const std::string& name)
{
    if (S().reportedNames.insert(kind + ":" + name).second) {
        Log::Error("Input: unknown " + kind + " '" + name + "'");
    }
    return false;
}

std::optional<Key> NamedKey(const std::string& name)
{
    auto key = KeyFromName(name);
    if (!key) {
        ReportUnknown("key", name);
    }
    return key;
}

bool ValidButton(int button)
{
    return button >= 0 && button < kMouseButtons;
}
// Accepts 1 to kKeyCount - 1. The getters and KeyChange rely on it before they use the key as an
// index.
bool ValidKey(Key key)
{
    return key > Key::None && key < Key::Count;
}

// Clears what lasted one frame: presses, releases, motion, typed text and ended touches.
void StartFrame(State& s)
{
    for (auto& k : s.keys) {
        k.down = k.up = false;
    }
    for (auto& m : s.mouse) {
        m.down = m.up = false;
    }
    s.motion = {};
    s.scroll = {};
    s.typed.clear();
    // Must run before the loop below, which sets the phase of all remaining touches to Stationary
    // and would bring a finished one back to life.
    s.touches.erase(
        std::remove_if(s.touches.begin(), s.touches.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        s.touches.end());
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

// Takes queued events into one frame's state. Each key, button and finger changes at most once a
// frame; an event that would change one a second time waits, with all events after it, for the
// next frame. Each Apply* returns false when its event has to wait.
class FrameLatch {
public:
    // The list of changed channels is the state's own, kept between frames, so a frame's
    // latch allocates nothing.
    explicit FrameLatch(State& s) : s(s), changed(s.changed) { changed.clear(); }

    bool Apply(const Event& e)
    {
        switch (e.type) {
        case Event::Type::MouseMove:
            // While a finger holds the pointer, mouse moves are dropped so they cannot pull it
            // away from that finger.
            if (s.pointerFinger < 0) {
                MovePointer(e.position);
            }
            return true;
        case Event::Type::MouseButton:
            return ApplyMouseButton(e);
        case Event::Type::TouchBegin:
            return ApplyTouchBegin(e);
        case Event::Type::TouchMove:
            ApplyTouchMove(e);
            return true;
        case Event::Type::TouchEnd:
            return ApplyTouchEnd(e);
        case Event::Type::Key:
            return ApplyKey(e);
        case Event::Type::Text:
            s.typed += e.text;
            return true;
        case Event::Type::ReleaseAll:
            return ApplyReleaseAll();
        case Event::Type::Wheel:
            s.scroll = s.scroll + e.position;
            return true;
        }
        return true;
    }

private:
    State& s;
    std::vector<int>& changed;

    bool Has(int channel) const { return std::find(changed.begin(), changed.end(), channel) != changed.end(); }

    // True when the channel already changed this frame: the event and all after it wait.
    bool Once(int channel)
    {
        if (Has(channel)) {
            return false;
        }
        changed.push_back(channel);
        return true;
    }

    void MovePointer(Vector2 to)
    {
        // Steps add up: from x = 10 to 15 and then to 12, motion.x is 5 - 3 = 2, which
        // GetAxis("Mouse X") reports as 0.2.
        s.motion = s.motion + (to - s.pointer);
        s.pointer = to;
    }

    bool ApplyMouseButton(const Event& e)
    {
        Buttons& b = s.mouse[e.code];
        bool fingerHolds = e.code == 0 && s.pointerFinger >= 0;
        // A press of a held button, a release of a free one, or button 0 while a finger holds it
        // is used up without claiming the channel. Its position is ignored as well.
        if (fingerHolds || b.held == e.pressed) {
            return true; // nothing changes
        }
        // With a press and a release queued together, the press is applied in this frame; the
        // release gets false here, stays queued and is applied in the next.
        if (!Once(MouseChannel(e.code))) {
            return false;
        }
        if (e.hasPosition) {
            s.pointer = e.position;
        }
        e.pressed ? Press(b) : Release(b);
        return true;
    }

    bool ApplyTouchBegin(const Event& e)
    {
        // A second begin for a finger that is still down is dropped, and the running touch keeps
        // its position and phase.
        if (FindTouch(e.code)) {
            return true;
        }
        // A finger takes the pointer just when button 0 is free. A second finger, or one that
        // lands during a mouse drag, is only a touch.
        bool becomesPointer = !s.mouse[0].held;
        // If the finger's channel is claimed but the pointer's is not free, the claim left behind
        // does no harm: latching stops at this event, and the list is cleared for the next frame.
        if (!Once(FingerChannel(e.code)) || (becomesPointer && !Once(MouseChannel(0)))) {
            return false;
        }
        s.touches.push_back(Touch{e.code, e.position, {}, TouchPhase::Began});
        if (becomesPointer) {
            s.pointerFinger = e.code;
            s.pointer = e.position;
            Press(s.mouse[0]);
        }
        return true;
    }

    void ApplyTouchMove(const Event& e)
    {
        if (Touch* t = FindTouch(e.code)) {
            t->deltaPosition = t->deltaPosition + (e.position - t->position);
            t->position = e.position;
            // A touch that begins and moves within one frame stays Began, so its first phase is
            // not lost; the move still shows in deltaPosition.
            if (t->phase != TouchPhase::Began) {
                t->phase = TouchPhase::Moved;
            }
            if (e.code == s.pointerFinger) {
                MovePointer(e.position);
            }
        }
    }

    bool ApplyTouchEnd(const Event& e)
    {
        Touch* t = FindTouch(e.code);
        if (!t) {
            return true;
        }
        bool wasPointer = e.code == s.pointerFinger;
        if (!Once(FingerChannel(e.code)) || (wasPointer && !Once(MouseChannel(0)))) {
            return false;
        }
        t->phase = TouchPhase::Ended;
        if (wasPointer) {
            // Other fingers still down do not inherit the pointer. It stays free until the next
            // press of the mouse or of a new finger.
            s.pointerFinger = -1;
            Release(s.mouse[0]);
        }
        return true;
    }

    bool ApplyKey(const Event& e)
    {
        Buttons& k = s.keys[e.code];
        // Repeated reports of a key that is already held end here, so they cause no further down.
        if (k.held == e.pressed) {
            return true;
        }
        if (!Once(KeyChannel(e.code))) {
            return false;
        }
        e.pressed ? Press(k) : Release(k);
        return true;
    }

    // Everything is released together, or not at all this frame.
    bool ApplyReleaseAll()
    {
        // First pass, which only looks: if anything held has already changed this frame, the whole
        // event waits. A key pressed just before the release therefore still shows its down for
        // one frame.
        bool blocked = false;
        for (int i = 0; i < kKeyCount; ++i) {
            blocked |= s.keys[i].held && Has(KeyChannel(i));
        }
        for (int b = 0; b < kMouseButtons; ++b) {
            blocked |= s.mouse[b].held && Has(MouseChannel(b));
        }
        for (const Touch& t : s.touches) {
            blocked |= t.phase != TouchPhase::Ended && Has(FingerChannel(t.fingerId));
        }
        if (blocked) {
            return false;
        }
        for (int i = 0; i < kKeyCount; ++i) {
            if (s.keys[i].held) {
                // Claims the channel, so a new press queued behind this event waits for the next
                // frame.
                Once(KeyChannel(i));
                Release(s.keys[i]);
            }
        }
        for (int b = 0; b < kMouseButtons; ++b) {
            if (s.mouse[b].held) {
                Once(MouseChannel(b));
                Release(s.mouse[b]);
            }
        }
        for (Touch& t : s.touches) {
            if (t.phase != TouchPhase::Ended) {
                Once(FingerChannel(t.fingerId));
                t.phase = TouchPhase::Canceled;
            }
        }
        s.pointerFinger = -1;
        return true;
    }
};

} // namespace

// An event is popped only after it was applied, so a waiting one stays at the front and the order
// is kept. Two clicks reported at once (press, release, press, release) take four frames to play
// out.
void Input::Latch()
{
    State& s = S();
    StartFrame(s);
    FrameLatch latch(s);
    while (!s.queue.empty() && latch.Apply(s.queue.front())) {
        s.queue.pop_front();
    }
}

bool Input::GetMouseButtonDown(int button)
{
    return ValidButton(button) && S().mouse[button].down;
}
bool Input::GetMouseButton(int button)
{
    return ValidButton(button) && S().mouse[button].held;
}
bool Input::GetMouseButtonUp(int button)
{
    return ValidButton(button) && S().mouse[button].up;
}
Vector3 Input::MousePosition()
{
    return {S().pointer.x, S().pointer.y, 0};
}

int Input::TouchCount()
{
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index)
{
    // The fallback Touch has fingerId -1, which tells it from a real finger, but its phase reads
    // Began.
    if (index < 0 || index >= TouchCount()) {
        Log::Error("Input: no touch " + std::to_string(index) + " (" + std::to_string(TouchCount()) + " this frame)");
        return Touch{};
    }
    return S().touches[index];
}

bool Input::GetKeyDown(Key key)
{
    return ValidKey(key) && S().keys[int(key)].down;
}
bool Input::GetKey(Key key)
{
    return ValidKey(key) && S().keys[int(key)].held;
}
bool Input::GetKeyUp(Key key)
{
    return ValidKey(key) && S().keys[int(key)].up;
}

bool Input::GetKeyDown(const std::string& keyName)
{
    auto key = NamedKey(keyName);
    return key && GetKeyDown(*key);
}

bool Input::GetKey(const std::string& keyName)
{
    auto key = NamedKey(keyName);
    return key && GetKey(*key);
}

bool Input::GetKeyUp(const std::string& keyName)
{
    auto key = NamedKey(keyName);
    return key && GetKeyUp(*key);
}

bool Input::AnyKey()
{
    const State& s = S();
    // A finger holding the pointer counts too, because it presses mouse[0].
    return std::any_of(std::begin(s.keys), std::end(s.keys), [](const Buttons& b) { return b.held; }) ||
           std::any_of(std::begin(s.mouse), std::end(s.mouse), [](const Buttons& b) { return b.held; });
}

bool Input::AnyKeyDown()
{
    const State& s = S();
    return std::any_of(std::begin(s.keys), std::end(s.keys), [](const Buttons& b) { return b.down; }) ||
           std::any_of(std::begin(s.mouse), std::end(s.mouse), [](const Buttons& b) { return b.down; });
}

const std::string& Input::InputString()
{
    // Refers to the live string, which the next latch clears; copy it to keep the text longer.
    return S().typed;
}

float Input::GetAxis(const std::string& axisName)
{
    if (axisName == "Mouse X") {
        return S().motion.x * kMouseAxisScale;
    }
    if (axisName == "Mouse Y") {
        return S().motion.y * kMouseAxisScale;
    }
    ReportUnknown("axis", axisName);
    return 0;
}

Vector2 Input::MouseScrollDelta()
{
    return S().scroll;
}

void Input::SetUiHitTest(std::function<bool(Vector2)> hitTest)
{
    S().uiHitTest = std::move(hitTest);
}

bool Input::UiCovers(Vector2 screenPoint)
{
    auto& hit = S().uiHitTest;
    return hit && hit(screenPoint);
}

void Input::Reset()
{
    // The hook is taken out first because assigning a fresh State would drop it along with
    // everything else.
    auto hook = std::move(S().uiHitTest);
    S() = State{};
    S().uiHitTest = std::move(hook);
}

void InputEvents::MouseMove(Vector2 position)
{
    Queue({Event::Type::MouseMove, 0, false, true, position, {}});
}

void InputEvents::MouseButton(int button, bool pressed, Vector2 position)
{
    // ApplyMouseButton indexes the button array unchecked, so a bad number has to be stopped
    // before it is queued.
    if (!ValidButton(button)) {
        Log::Error("Input: no mouse button " + std::to_string(button));
        return;
    }
    Queue({Event::Type::MouseButton, button, pressed, true, position, {}});
}

void InputEvents::MouseButton(int button, bool pressed)
{
    if (!ValidButton(button)) {
        Log::Error("Input: no mouse button " + std::to_string(button));
        return;
    }
    // hasPosition is false, so the latch leaves the pointer alone and ignores the empty position.
    Queue({Event::Type::MouseButton, button, pressed, false, {}, {}});
}

void InputEvents::TouchBegin(int fingerId, Vector2 position)
{
    Queue({Event::Type::TouchBegin, fingerId, true, true, position, {}});
}

void InputEvents::TouchMove(int fingerId, Vector2 position)
{
    Queue({Event::Type::TouchMove, fingerId, true, true, position, {}});
}

void InputEvents::TouchEnd(int fingerId)
{
    Queue({Event::Type::TouchEnd, fingerId, false, false, {}, {}});
}

void InputEvents::KeyChange(Key key, bool pressed)
{
    // Key::None and out-of-range values are dropped without a log line, unlike bad mouse buttons.
    if (!ValidKey(key)) {
        return;
    }
    Queue({Event::Type::Key, int(key), pressed, false, {}, {}});
}

void InputEvents::Text(const std::string& utf8)
{
    if (!utf8.empty()) {
        Queue({Event::Type::Text, 0, false, false, {}, utf8});
    }
}

void InputEvents::Wheel(Vector2 notches)
{
    Queue({Event::Type::Wheel, 0, false, false, notches, {}});
}

void InputEvents::ReleaseAll()
{
    Queue({Event::Type::ReleaseAll, 0, false, false, {}, {}});
}

} // namespace engine

/*
 * Checks that pointer presses reach components in the world as mouse down, drag and up calls. A
 * test places boxes, turns a world point into a screen point through the camera, feeds it to
 * InputSimulator and runs frames, while Receiver components record the calls they get. The cases
 * cover which object a press picks, when the UI keeps it from the scene, and what follows when the
 * target is destroyed or hidden while held.
 */
#include "InputFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// Records the pointer events it receives with the frame each came in.
class Receiver : public Component {
public:
    // The kind of each call and its Time::frameCount, in order of arrival, so tests can check the
    // exact frame as well as the count.
    std::vector<std::pair<std::string, int64_t>> events;
    bool destroyOnDown = false;
    void OnMouseDown() override
    {
        events.emplace_back("down", Time::frameCount);
        if (destroyOnDown) {
            Destroy(gameObject);
        }
    }
    void OnMouseDrag() override { events.emplace_back("drag", Time::frameCount); }
    void OnMouseUp() override { events.emplace_back("up", Time::frameCount); }
    int Count(const std::string& kind) const
    {
        int n = 0;
        for (auto& e : events) {
            n += e.first == kind;
        }
        return n;
    }
};

class PointerEventsTest : public InputTest {
protected:
    void SetUp() override
    {
        // Must come first: it resets the world, and a camera made before that would be lost.
        InputTest::SetUp();
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        // With the camera at z 10, a box with a larger z is nearer to it, so one at z 2 covers one
        // at z -3.
        camObject->transform->SetPosition({0, 0, 10});
        camera = camObject->AddComponent<Camera>();
    }

    // A unit box with a receiver, at a world position.
    Receiver* Box(const std::string& name, Vector3 position, int layer = 0)
    {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform->SetPosition(position);
        go->AddComponent<BoxCollider>();
        return go->AddComponent<Receiver>();
    }
    // Drops the depth that WorldToScreenPoint gives, leaving the coordinates a pointer report
    // takes.
    Vector2 ScreenOf(Vector3 world) const
    {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Press(Vector2 p) { InputSimulator::PointerDown(p.x, p.y); }

    Camera* camera = nullptr;
};

} // namespace

TEST_F(PointerEventsTest, PressDragAndReleaseReachTheObjectUnderThePointer)
{
    Receiver* box = Box("box", {0, 0, 0});
    Receiver* second = box->gameObject->AddComponent<Receiver>();
    Receiver* disabled = box->gameObject->AddComponent<Receiver>();
    disabled->SetEnabled(false);
    Receiver* other = Box("other", {3, 0, 0});
    Frames();

    Press(ScreenOf({0.2f, 0.1f, 0}));
    Frames();
    // The other events are checked as offsets from this frame.
    int64_t pressFrame = Time::frameCount;
    EXPECT_EQ(InputSystem::Get().PressedObject(), box->gameObject);
    // Drag every held frame, the pointer wandering off the box and over the other one.
    Vector3 path[] = {{0.3f, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}, {6, 2, 0}};
    for (Vector3 p : path) {
        Vector2 s = ScreenOf(p);
        InputSimulator::PointerMove(s.x, s.y);
        Frames();
    }
    // Two frames without motion still bring drags: with the four moves above, that makes six.
    Frames(2);
    InputSimulator::PointerUp();
    Frames();
    // Further frames after the release must add no events.
    Frames(3);

    for (Receiver* r : {box, second}) {
        // One down, six drags and one up make 8. The drags fall on frames 1 to 6 after the press
        // and the up on frame 7, which brings no drag of its own. Both enabled receivers on the
        // object get the full set.
        ASSERT_EQ(r->events.size(), 8u);
        EXPECT_EQ(r->events.front(), (std::pair<std::string, int64_t>{"down", pressFrame}));
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(r->events[i], (std::pair<std::string, int64_t>{"drag", pressFrame + i}));
        }
        EXPECT_EQ(r->events.back(), (std::pair<std::string, int64_t>{"up", pressFrame + 7}));
    }
    EXPECT_TRUE(disabled->events.empty());
    // The pointer passed over this box while held, but events stay with the object that was
    // pressed.
    EXPECT_TRUE(other->events.empty());
    EXPECT_EQ(InputSystem::Get().PressedObject(), nullptr);
}

TEST_F(PointerEventsTest, PressesReachTheNearestColliderOnARaycastLayer)
{
    int ignore = LayerMask::NameToLayer("Ignore Raycast");
    struct Case {
        const char* name;
        int frontLayer;
        bool frontCollider;
        bool expectFront;
    } cases[] = {
        {"front box wins", 0, true, true},
        {"front on Ignore Raycast", ignore, true, false},
        {"front without collider enabled", 0, false, false},
    };
    for (const Case& c : cases) {
        Receiver* back = Box("back", {0, 0, -3});
        Receiver* front = Box("front", {0, 0, 2}, c.frontLayer);
        front->GetComponent<BoxCollider>()->SetEnabled(c.frontCollider);
        Frames();
        Press(ScreenOf({0, 0, 0}));
        Frames();
        InputSimulator::PointerUp();
        Frames();
        EXPECT_EQ(front->Count("down"), c.expectFront ? 1 : 0) << c.name;
        EXPECT_EQ(back->Count("down"), c.expectFront ? 0 : 1) << c.name;
        // The release goes to the one object that took the press.
        EXPECT_EQ(front->Count("up") + back->Count("up"), 1) << c.name;
        Destroy(front->gameObject);
        Destroy(back->gameObject);
        // Runs a frame after the Destroy calls so that this case's boxes are gone before the next
        // case puts new ones in the same places.
        Frames();
    }
}

TEST_F(PointerEventsTest, UiHitTestThatClaimsThePointKeepsThePressFromTheScene)
{
    Receiver* box = Box("box", {0, 0, 0});
    Vector2 onBox = ScreenOf({0, 0, 0});
    // The UI covers the lower half of the screen.
    Input::SetUiHitTest([](Vector2 p) { return p.y < 960; });
    Input::Reset(); // the installed UI keeps its hook across input resets
    EXPECT_TRUE(Input::UiCovers({0, 0}));
    struct Case {
        Vector2 point;
        bool reachesScene;
    } cases[] = {{{onBox.x, onBox.y - 1}, false}, {{onBox.x, onBox.y + 1}, true}};
    for (const Case& c : cases) {
        box->events.clear();
        Frames();
        Press(c.point);
        Frames();
        EXPECT_TRUE(Input::GetMouseButtonDown(0)); // the press itself is still seen
        Frames(2);
        InputSimulator::PointerUp();
        Frames();
        // A press that gets through gives four events: down, two drags from the two held frames,
        // and up.
        EXPECT_EQ(box->events.size(), c.reachesScene ? 4u : 0u) << c.point.y;
    }
    // Removing the hook lets the lower half through again.
    Input::SetUiHitTest(nullptr);
    box->events.clear();
    Press({onBox.x, onBox.y - 1});
    Frames();
    EXPECT_EQ(box->Count("down"), 1);
}

TEST_F(PointerEventsTest, PressesBesideCollidersOrWithoutCameraReachNothing)
{
    Receiver* box = Box("box", {0, 0, 0});
    // The box reaches half a unit from the origin, so this point misses it.
    Press(ScreenOf({4, 4, 0}));
    Frames(2);
    // Worked out while the camera is still enabled and used again for the press after it is
    // switched off.
    Vector2 s = ScreenOf({0, 0, 0});
    InputSimulator::PointerMove(s.x, s.y); // moving onto a box while held does not press it
    Frames(2);
    InputSimulator::PointerUp();
    Frames();
    EXPECT_TRUE(box->events.empty());

    camera->SetEnabled(false);
    Press(s);
    Frames(2);
    InputSimulator::PointerUp();
    Frames();
    EXPECT_TRUE(box->events.empty());
}

TEST_F(PointerEventsTest, DestroyedOrHiddenTargetsGetNoMoreEvents)
{
    // Destroyed between frames while dragged.
    Receiver* box = Box("box", {0, 0, 0});
    Receiver* watcher = Box("watcher", {5, 0, 0});
    Press(ScreenOf({0, 0, 0}));
    Frames(3);
    // Of the three frames the first brings the down and the other two a drag each.
    EXPECT_EQ(box->Count("drag"), 2);
    Destroy(box->gameObject);
    Frames(3);
    InputSimulator::PointerUp();
    Frames();
    // The held object is gone, so there is nothing left to press or release, and the box pointer
    // must not be used from here on. The watcher must not inherit the press either.
    EXPECT_EQ(InputSystem::Get().PressedObject(), nullptr);
    EXPECT_TRUE(watcher->events.empty());

    // Destroying itself in its own press handler.
    Receiver* selfish = Box("selfish", {0, 0, 0});
    selfish->destroyOnDown = true;
    // The raw pointer cannot tell whether its object still exists; the Ref turns false once the
    // receiver is destroyed.
    Ref<Receiver> ref(selfish);
    Press(ScreenOf({0, 0, 0}));
    Frames(3);
    EXPECT_FALSE(ref);
    // The release comes when its target no longer exists and has to pass without reaching
    // anything.
    InputSimulator::PointerUp();
    Frames();

    // Deactivated while held: no drags while hidden; the release after it is shown again still arrives.
    Receiver* hidden = Box("hidden", {0, 0, 0});
    Press(ScreenOf({0, 0, 0}));
    Frames(2);
    hidden->gameObject->SetActive(false);
    Frames(3);
    hidden->gameObject->SetActive(true);
    InputSimulator::PointerUp();
    Frames();
    EXPECT_EQ(hidden->Count("down"), 1);
    // The single drag is from the second frame, before the object was hidden; the three hidden
    // frames and the release frame add none.
    EXPECT_EQ(hidden->Count("drag"), 1);
    EXPECT_EQ(hidden->Count("up"), 1);
}

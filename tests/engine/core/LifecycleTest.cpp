/*
 * Pins down when the engine calls a component's lifecycle methods, and in which order. Recorder
 * components append each callback to one shared list, and the tests compare that list after
 * switching, moving, creating or destroying objects and running frames. Two kinds of callback are
 * told apart throughout: Awake, OnEnable and OnDisable come inside the call that causes them,
 * while Start and the updates wait for a frame. The fixture empties the world and then the list
 * before each test, and tests clear the list again to look at one step alone.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace engine;

namespace {
// Shared by all Recorders, so its order is the order of calls across objects, not just within one.
std::vector<std::string> events;

// Logs each callback as its id, a colon and the method's name, so one list shows who was called
// and when.
class Recorder : public Component {
public:
    std::string id;
    int order = 0;
    explicit Recorder(std::string id_, int order_ = 0) : id(std::move(id_)), order(order_) {}
    // Lower values run first; the tests use it to place a component before or after others
    // regardless of the order they were added in.
    int ExecutionOrder() const override { return order; }
    void Awake() override { events.push_back(id + ":Awake"); }
    void OnEnable() override { events.push_back(id + ":OnEnable"); }
    void Start() override { events.push_back(id + ":Start"); }
    void Update() override { events.push_back(id + ":Update"); }
    void FixedUpdate() override { events.push_back(id + ":FixedUpdate"); }
    void LateUpdate() override { events.push_back(id + ":LateUpdate"); }
    void OnDisable() override { events.push_back(id + ":OnDisable"); }
    void OnDestroy() override { events.push_back(id + ":OnDestroy"); }
};

// Keeps the events that end in the suffix, in their original order. Pass the colon too:
// "a:LateUpdate" ends in "Update" but not in ":Update". An event equal to the suffix, with no id
// before it, is left out.
std::vector<std::string> Only(const std::string& suffix)
{
    std::vector<std::string> out;
    for (auto& e : events) {
        if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) {
            out.push_back(e);
        }
    }
    return out;
}
} // namespace

class LifecycleTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Cleared after the base reset, since tearing down leftover objects could still log their
        // last callbacks.
        events.clear();
    }
};

TEST_F(LifecycleTest, FullLifeInOrder)
{
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    // Both calls come from within AddComponent, because the object is already active; no frame has
    // run yet.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    events.clear();
    Frames(1);
    // Start comes before the first Update; no physics step fits in the first 1/60 s.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    events.clear();
    // Two frames make about 0.033 s, which now holds one fixed step of 0.02 s, and that step comes
    // ahead of Update.
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    events.clear();
    Destroy(go);
    Frames(1);
    // Only the last two entries are compared, so it does not matter whether the object still gets
    // updates in the frame that removes it.
    EXPECT_EQ(events.back(), "a:OnDestroy");
    EXPECT_EQ(events[events.size() - 2], "a:OnDisable");
}

TEST_F(LifecycleTest, ExecutionOrderGovernsStartAndUpdate)
{
    GameObject* go = GameObject::Create("x");
    // Added in an order that differs from the sorted one, so running in order of addition would
    // fail.
    go->AddComponent<Recorder>("late", 10);
    go->AddComponent<Recorder>("early", -5);
    go->AddComponent<Recorder>("mid", 0);
    events.clear();
    Frames(1);
    EXPECT_EQ(Only(":Start"), (std::vector<std::string>{"early:Start", "mid:Start", "late:Start"}));
    EXPECT_EQ(Only(":Update"), (std::vector<std::string>{"early:Update", "mid:Update", "late:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivation)
{
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    // Created under a parent that is already inactive, so the component added next gets no Awake
    // and no OnEnable.
    GameObject* child = GameObject::Create("c", parent->transform);
    child->AddComponent<Recorder>("c");
    Frames(2);
    EXPECT_TRUE(events.empty());
    parent->SetActive(true);
    // The child's own flag never changed; the parent's switch wakes it at once, before any frame.
    EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    events.clear();
    Frames(1);
    EXPECT_EQ(Only(":Start"), (std::vector<std::string>{"c:Start"}));
    events.clear();
    parent->SetActive(false);
    // Only OnDisable is logged, and at once; the object is asleep, not destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"c:OnDisable"}));
    events.clear();
    Frames(1);
    EXPECT_TRUE(events.empty());
}

// A Start that switches off one due to start after it in the same frame: that one waits, and
// starts in the frame after it is switched on again, with the others long started.
TEST_F(LifecycleTest, AStartSwitchingOffALaterOneMakesItWaitForTheSwitchBack)
{
    // Each case pairs a way of switching the second object's component off with the one that
    // undoes it.
    struct Case {
        const char* what;
        std::function<void(GameObject*, Component*)> off, on;
    };
    const Case cases[] = {
        {"disabled", [](GameObject*, Component* c) { c->SetEnabled(false); },
         [](GameObject*, Component* c) { c->SetEnabled(true); }},
        {"deactivated", [](GameObject* go, Component*) { go->SetActive(false); },
         [](GameObject* go, Component*) { go->SetActive(true); }},
    };
    for (const Case& c : cases) {
        events.clear();
        GameObject* first = GameObject::Create("first");
        GameObject* second = GameObject::Create("second");
        // Order 10 makes this one due after the Switcher in the same frame, so it is switched off
        // when its Start was already next in line.
        auto* late = second->AddComponent<Recorder>("late", 10);
        struct Switcher : Component {
            std::function<void()> onStart;
            void Start() override { onStart(); }
        };
        // The lambda refers to locals of this loop pass. That holds because Start runs in the
        // first frame below, and both objects are destroyed before the pass ends.
        first->AddComponent<Switcher>()->onStart = [&] { c.off(second, late); };
        Frames(3);
        EXPECT_TRUE(Only(":Start").empty()) << c.what;
        c.on(second, late);
        EXPECT_TRUE(Only(":Start").empty()) << c.what << ": Start waits for the frame";
        Frames(1);
        EXPECT_EQ(Only(":Start"), (std::vector<std::string>{"late:Start"})) << c.what;
        // A further frame shows that the delayed Start is not repeated.
        Frames(1);
        EXPECT_EQ(Only(":Start").size(), 1u) << c.what << ": once";
        // Removes both objects, and with them the Switcher, before the next case builds its own
        // pair.
        Destroy(first);
        Destroy(second);
        Frames(1);
    }
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateButWakes)
{
    GameObject* go = GameObject::Create("a");
    // Construction holds back Awake and OnEnable until it ends, which leaves room to disable the
    // component first. Outside it, AddComponent would already have logged OnEnable.
    World::Get().BeginConstruction();
    auto* r = go->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    World::Get().EndConstruction();
    // Awake depends on the object being active, not on the component being enabled; OnEnable needs
    // both.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake"}));
    Frames(1);
    EXPECT_EQ(events.size(), 1u);
    r->SetEnabled(true);
    Frames(1);
    // A fixed step falls in this second frame, yet no FixedUpdate is logged: a component that has
    // not had its Start is passed over.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateWakesOnlyOnceBuilt)
{
    // The builder sets fields after adding components; Awake must see them set.
    struct Reader : Component {
        int value = 0;
        // Starts at -1 so that a failure tells an Awake that never ran (-1) from one that ran
        // before the field was set (0).
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Prefab prefab("thing", [](GameObject& root) {
        auto* r = root.AddComponent<Reader>();
        r->value = 42;
        GameObject::Create("child", root.transform);
    });
    GameObject* parent = GameObject::Create("parent");
    parent->transform->SetPosition({10, 0, 0});
    // The parent stands at x = 10 and the copy must still read x = 1. Taking the given position as
    // local to the parent would give 11.
    GameObject* copy = Instantiate(prefab, {1, 2, 3}, Quaternion::Euler(0, 90, 0), parent->transform);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Reader>()->seenInAwake, 42);
    EXPECT_EQ(copy->transform->Parent(), parent->transform);
    EXPECT_NEAR(copy->transform->Position().x, 1, 1e-5);
    EXPECT_NEAR(copy->transform->EulerAngles().y, 90, 1e-3);
    EXPECT_NE(copy->transform->Find("child"), nullptr);
    GameObject* second = prefab.Instantiate();
    // Each call makes an object of its own, not the earlier copy handed out again.
    EXPECT_NE(second, copy);
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartNextFrame)
{
    struct Spawner : Component {
        void Update() override
        {
            // The count is already 1 during the first frame, so the object is made in the middle
            // of that frame's updates, and only once.
            if (Time::frameCount == 1) {
                GameObject::Create("spawned")->AddComponent<Recorder>("s");
            }
        }
    };
    GameObject::Create("sp")->AddComponent<Spawner>();
    Frames(1);
    // Waking is immediate even in the middle of an update, but neither Start nor Update follows in
    // the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"s:Awake", "s:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Only(":Start"), (std::vector<std::string>{"s:Start"}));
}

// The active-in-hierarchy flag follows every change of an ancestor's flag and of the parent.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsActivationAndParentChanges)
{
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform);
    GameObject* leaf = GameObject::Create("leaf", mid->transform);
    GameObject* other = GameObject::Create("other");
    // Holds a change and what both flags must read after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool mid, leaf;
    };
    // The steps build on one another and cannot be reordered. Switching leaf off under the
    // inactive root changes nothing visible until root comes back on: mid then reads true while
    // leaf stays false.
    std::vector<Step> steps = {
        {"root off", [&] { root->SetActive(false); }, false, false},
        {"leaf off under an inactive root", [&] { leaf->SetActive(false); }, false, false},
        {"root on, leaf still off", [&] { root->SetActive(true); }, true, false},
        {"leaf on", [&] { leaf->SetActive(true); }, true, true},
        {"other off", [&] { other->SetActive(false); }, true, true},
        {"mid moves under the inactive other", [&] { mid->transform->SetParent(other->transform); }, false, false},
        {"leaf moves back to the root", [&] { leaf->transform->SetParent(root->transform); }, false, true},
        {"mid leaves the inactive other", [&] { mid->transform->SetParent(nullptr); }, true, true},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(mid->ActiveInHierarchy(), s.mid) << s.what;
        EXPECT_EQ(leaf->ActiveInHierarchy(), s.leaf) << s.what;
    }
}

// A component whose Start waits because its object went under an inactive parent starts once
// it is moved out again, though nobody called SetActive.
TEST_F(LifecycleTest, WaitingStartRunsAfterMovingToAnActiveParent)
{
    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Recorder>("a");
    // Moved before any frame has run, so the component is awake and enabled but its Start is still
    // owed.
    go->transform->SetParent(inactive->transform);
    Frames(3);
    EXPECT_TRUE(Only(":Start").empty());
    go->transform->SetParent(nullptr);
    Frames(1);
    EXPECT_EQ(Only(":Start"), (std::vector<std::string>{"a:Start"}));
}

// Moving an object between an inactive and an active parent wakes, enables and disables its
// components (and its children's) as switching the object itself would.
TEST_F(LifecycleTest, MovingBetweenInactiveAndActiveParentsWakesAndSendsToSleep)
{
    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    GameObject* active = GameObject::Create("active");
    GameObject* go = GameObject::Create("go", inactive->transform);
    go->AddComponent<Recorder>("a");
    GameObject::Create("child", go->transform)->AddComponent<Recorder>("c");
    Frames(1);
    EXPECT_TRUE(events.empty()) << "nothing wakes under an inactive parent";
    struct Step {
        const char* what;
        // Null stands for the top level, with no parent at all.
        Transform* to;
        std::vector<std::string> expected;
    };
    // Awake appears only in the first row. The third move wakes nothing again and logs just
    // OnEnable, parent before child.
    const std::vector<Step> steps = {
        {"moved under the active parent", active->transform, {"a:Awake", "a:OnEnable", "c:Awake", "c:OnEnable"}},
        {"moved back under the inactive parent", inactive->transform, {"a:OnDisable", "c:OnDisable"}},
        {"moved to the root", nullptr, {"a:OnEnable", "c:OnEnable"}},
    };
    for (const Step& s : steps) {
        events.clear();
        // The list is compared right after the move with no frame between, so the callbacks must
        // come from within SetParent.
        go->transform->SetParent(s.to);
        EXPECT_EQ(events, s.expected) << s.what;
    }
    events.clear();
    Frames(1);
    // Start was owed through all three moves, and each component gets it once, in the first frame
    // it is active for.
    EXPECT_EQ(Only(":Start"), (std::vector<std::string>{"a:Start", "c:Start"}));
}

// Components added while the update list is walked wait for their Start, and one destroyed
// meanwhile is not called again.
TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame)
{
    class Spawner : public Component {
    public:
        // Counts updates, so that only the first one adds a component.
        int spawned = 0;
        void Update() override
        {
            if (spawned++ == 0) {
                // Order -5 sorts the new component ahead of the one now updating, so adding it
                // directly to the walked list would shift the entries under the walk.
                gameObject->AddComponent<Recorder>("late", -5);
            }
        }
    };
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Spawner>();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    events.clear();
    Frames(1);
    // The new component gets its whole first frame here; the fixed step in this frame passes it by
    // because it had not started.
    EXPECT_EQ(events, (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

// Switching objects on and off walks their trees; a callback on the way may walk another tree
// (and destroying one may destroy others) before the first walk goes on to its next object.
TEST_F(LifecycleTest, ATreeSwitchedOnFromInsideAnotherTreesWalkWakesBothWholly)
{
    struct SwitchesOn : Component {
        // OnEnable uses this without a null test, so it must be set while the owning object is
        // still inactive.
        GameObject* other = nullptr;
        void OnEnable() override
        {
            events.push_back("trigger:OnEnable");
            // Starts a second walk while the first tree's walk is still under way. If the two
            // shared one working list, the first would lose its place.
            other->SetActive(true);
        }
        // Carries the destruction over to the other tree, so one Destroy has to end both.
        void OnDestroy() override { engine::Destroy(other); }
    };
    GameObject* second = GameObject::Create("second");
    // Kept inactive while it is filled, so nothing in it wakes before the trigger fires.
    second->SetActive(false);
    GameObject* middle = GameObject::Create("middle", second->transform);
    middle->AddComponent<Recorder>("b1");
    GameObject::Create("leaf", middle->transform)->AddComponent<Recorder>("b2");
    GameObject::Create("sibling", second->transform)->AddComponent<Recorder>("b3");

    GameObject* first = GameObject::Create("first");
    first->SetActive(false);
    GameObject* a1 = GameObject::Create("a1", first->transform);
    // Added before the Recorder on the same object, so the trigger fires before a1 is enabled. The
    // inactive first tree holds its OnEnable back until the field is set.
    a1->AddComponent<SwitchesOn>()->other = second;
    a1->AddComponent<Recorder>("a1");
    GameObject::Create("a2", first->transform)->AddComponent<Recorder>("a2");

    events.clear();
    first->SetActive(true);
    // The whole second tree (b1, b2, b3) is enabled inside the trigger's callback; only then does
    // the first walk go on to a1 and a2.
    EXPECT_EQ(Only(":OnEnable"), (std::vector<std::string>{"trigger:OnEnable", "b1:OnEnable", "b2:OnEnable",
                                                           "b3:OnEnable", "a1:OnEnable", "a2:OnEnable"}));

    events.clear();
    Destroy(first);
    // A single frame must finish both trees, though the second is destroyed only from a callback
    // during the removal of the first.
    Frames(1);
    std::vector<std::string> destroyed = Only(":OnDestroy");
    // Sorted because the test asks that each is destroyed exactly once, not in which order.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a1:OnDestroy", "a2:OnDestroy", "b1:OnDestroy", "b2:OnDestroy",
                                                   "b3:OnDestroy"}));
}

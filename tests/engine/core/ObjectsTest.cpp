/*
 * Exercises object lifetime, lookup and events in the engine core. The fixture tests build small
 * hierarchies, act on them and step the engine with Frames. Destroy marks its target and the
 * removal comes at the end of a frame, so Ref handles are used to ask afterwards what is gone. The
 * lookup tests show how the active and enabled states filter results.
 */
#include <type_traits>

#include "CoreFixture.h"

using namespace engine;

namespace {
struct Marker : Component {
    int hits = 0;
};
} // namespace

// A raw pointer comes out of a Ref only when asked, so none is kept by accident across a frame.
static_assert(!std::is_convertible_v<Ref<GameObject>, GameObject*>);
static_assert(std::is_constructible_v<GameObject*, Ref<GameObject>>);
// A Ref widens to its base type implicitly, as a pointer does, but does not narrow to a derived
// type.
static_assert(std::is_convertible_v<Ref<Marker>, Ref<Component>>);
static_assert(!std::is_convertible_v<Ref<Component>, Ref<Marker>>);

TEST_F(CoreTest, RefValidUntilFrameEndsThenNull)
{
    GameObject* go = GameObject::Create("doomed");
    Marker* m = go->AddComponent<Marker>();
    Ref<GameObject> objRef(go);
    Ref<Marker> compRef(m);
    Destroy(go);
    EXPECT_TRUE(objRef);
    EXPECT_TRUE(compRef);
    // The raw pointer may still be read here because the object lives until the frame ends; the
    // checks after Frames go through the Refs instead.
    EXPECT_TRUE(go->IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_TRUE(compRef.IsDangling());
    EXPECT_EQ(compRef.Get(), nullptr);
    EXPECT_TRUE(World::Get().Objects().empty());
}

TEST_F(CoreTest, DestroyingParentTakesChildren)
{
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform);
    Ref<Marker> childMarker(child->AddComponent<Marker>());
    Destroy(parent);
    Frames(1);
    EXPECT_FALSE(childMarker);
    EXPECT_TRUE(World::Get().Objects().empty());
}

TEST_F(CoreTest, DestroyingComponentKeepsObject)
{
    GameObject* go = GameObject::Create("o");
    Ref<Marker> m(go->AddComponent<Marker>());
    Destroy(m.Get());
    Frames(1);
    EXPECT_FALSE(m);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(World::Get().Objects().size(), 1u);
}

TEST_F(CoreTest, DelayedDestroyFollowsScaledTime)
{
    Ref<GameObject> go(GameObject::Create("later"));
    Destroy(go.Get(), 0.5f);
    // The delay counts scaled time: 29 frames are too few for 0.5, 100 frames at scale 0 add
    // nothing, and 2 more at scale 1 finish it, on the 30th or 31st frame that counts.
    Frames(29);
    EXPECT_TRUE(go);
    Time::timeScale = 0;
    Frames(100);
    EXPECT_TRUE(go);
    Time::timeScale = 1;
    Frames(2);
    EXPECT_FALSE(go);
}

TEST_F(CoreTest, FindObjectOfTypeSkipsInactiveAndDisabled)
{
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Marker>();
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
    GameObject* b = GameObject::Create("b");
    Marker* mb = b->AddComponent<Marker>();
    mb->SetEnabled(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    mb->SetEnabled(true);
    EXPECT_EQ(FindObjectOfType<Marker>(), mb);
    EXPECT_EQ(GameObject::Find("b"), b);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(CoreTest, ChildrenQueriesRespectActivity)
{
    GameObject* root = GameObject::Create("root");
    GameObject* c1 = GameObject::Create("c1", root->transform);
    GameObject* c2 = GameObject::Create("c2", c1->transform);
    c1->AddComponent<Marker>();
    c2->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    c2->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // The upward search starts at the object itself, and returns c2's own Marker although c2 is
    // inactive.
    EXPECT_EQ(c2->GetComponentInParent<Marker>(), c2->GetComponent<Marker>());
    EXPECT_EQ(root->transform->Find("c1/c2"), c2->transform);
}

TEST_F(CoreTest, FindWalksAPathOfNamesBetweenSlashes)
{
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform);
    GameObject* b = GameObject::Create("b", a->transform);
    GameObject* unnamed = GameObject::Create("", a->transform);
    GameObject* deep = GameObject::Create("d", unnamed->transform);
    struct Case {
        const char* path;
        Transform* expected;
    };
    // Each name picks a direct child, so "b" is not found from root. An empty name between slashes
    // matches the unnamed child, as in "a//d", while a single trailing slash is ignored: "a/"
    // gives a itself.
    const Case cases[] = {
        {"", root->transform},  {"a", a->transform},       {"a/b", b->transform}, {"a/", a->transform},
        {"a/b/", b->transform}, {"a//d", deep->transform}, {"/a", nullptr},       {"b", nullptr},
        {"a/b/c", nullptr},     {"a/bb", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(root->transform->Find(c.path), c.expected) << "'" << c.path << "'";
    }
}

TEST(EventTest, HandlersAddAndRemoveByIdEvenWhileRunning)
{
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the first handler so its lambda can capture it by reference; the id is
    // read when the handler runs, after it has been filled in.
    int second = 0;
    int first = event.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.RemoveListener(second);
    });
    second = event.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    // A removal during Invoke counts from the next Invoke: "second 1" still appears although the
    // first handler has just removed it. Invoke(2) removes the same id again, which changes
    // nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
    event.RemoveListener(first);
    EXPECT_EQ(event.Count(), 0u);
}

/*
 * Checks how scenes replace one another. Each test starts with scenes "A" and "B" registered as
 * builder functions, loads them by name and looks at which objects survive. Outside a frame a load
 * takes effect before LoadScene returns; inside a frame, or in the background, it needs Frames to
 * complete.
 */
#include "CoreFixture.h"

using namespace engine;

namespace {
int built = 0;
}

class SceneTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The counter outlives a single test, so it starts again from zero for each one.
        built = 0;
        SceneManager::Register("A", [] {
            ++built;
            GameObject::Create("fromA");
        });
        SceneManager::Register("B", [] { GameObject::Create("fromB"); });
    }
};

TEST_F(SceneTest, LoadReplacesObjectsButKeepsKeptOnes)
{
    SceneManager::LoadScene("A");
    Ref<GameObject> kept(GameObject::Create("kept"));
    DontDestroyOnLoad(kept.Get());
    // The child is never marked itself: it survives because its parent is kept.
    Ref<GameObject> child(GameObject::Create("keptChild", kept->transform));
    Ref<GameObject> fromA(GameObject::Find("fromA"));
    ASSERT_TRUE(fromA);
    SceneManager::LoadScene("B");
    EXPECT_FALSE(fromA);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(child);
    EXPECT_NE(GameObject::Find("fromB"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(SceneTest, LoadDuringFrameWaitsForFrameEnd)
{
    struct Loader : Component {
        // The loader is not kept, so the load destroys the very object whose Update is running.
        // That is why the switch has to wait for the end of the frame.
        void Update() override { SceneManager::LoadScene("B"); }
    };
    SceneManager::LoadScene("A");
    GameObject::Create("loader")->AddComponent<Loader>();
    Ref<GameObject> fromA(GameObject::Find("fromA"));
    Frames(1);
    EXPECT_FALSE(fromA);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(SceneTest, ReloadBuildsAgain)
{
    SceneManager::LoadScene("A");
    SceneManager::ReloadActiveScene();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(World::Get().Objects().size(), 1u);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNineTenths)
{
    SceneManager::LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("B");
    op->allowSceneActivation = false;
    Frames(60);
    // With activation refused, progress stops at 0.9 and the old scene stays active however many
    // frames pass; the last tenth comes with the switch.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    op->allowSceneActivation = true;
    Frames(2);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ(GameObject::Find("fromA"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnError)
{
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nope"));
    EXPECT_TRUE(log.ErrorContains("Nope"));
}

TEST_F(SceneTest, OrdinaryLoadOverridesAHeldBackgroundLoad)
{
    SceneManager::LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("B");
    op->allowSceneActivation = false;
    Frames(20);
    SceneManager::LoadScene("B");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    op->allowSceneActivation = true;
    Frames(5);
    // The held load is gone: nothing loads "B" a second time behind the game's back.
    EXPECT_EQ(World::Get().Objects().size(), 1u);
    // A superseded load never reports done, even once activation is allowed, so code that waits on
    // isDone alone would go on waiting.
    EXPECT_FALSE(op->isDone);
}

TEST_F(SceneTest, BuiltListenersAddToScenesBeforeTheyWake)
{
    struct Probe : Component {
        bool sawExtra = false;
        void Awake() override { sawExtra = GameObject::Find("extra") != nullptr; }
    };
    // Awake must not run inside AddComponent while a scene is being built. The order is builder,
    // then built listeners, then Awake, which lets Probe see what the listener added.
    SceneManager::Register("C", [] { GameObject::Create("probe")->AddComponent<Probe>(); });
    int id = SceneManager::AddSceneBuiltListener([](const std::string& name) {
        if (name == "C") {
            GameObject::Create("extra");
        }
    });
    SceneManager::LoadScene("C");
    EXPECT_TRUE(FindObjectOfType<Probe>()->sawExtra);
    SceneManager::LoadScene("A");
    // Objects added by a listener belong to the scene and go with it, and the listener adds
    // nothing for "A".
    EXPECT_EQ(GameObject::Find("extra"), nullptr);
    SceneManager::RemoveSceneBuiltListener(id);
    SceneManager::LoadScene("C");
    EXPECT_EQ(GameObject::Find("extra"), nullptr);
}

#include "game/Game/Singleton.h"

#include "GameTestSupport.h"

using gametest::GameTest;

namespace {
class Probe : public Singleton<Probe> {
public:
    int awakenings = 0;

protected:
    void Awake() override
    {
        Singleton<Probe>::Awake();
        // The creation step runs to its end also on a duplicate.
        ++awakenings;
    }
};
} // namespace

class SingletonTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Probe::InstanceToNull();
    }
};

TEST_F(SingletonTest, FirstRegistersLaterOnesDestroyTheirObject)
{
    Probe* first = engine::GameObject::Create("First")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), first);

    engine::LogCapture log;
    engine::GameObject* second = engine::GameObject::Create("Second");
    engine::GameObject::Create("SecondChild", second->transform);
    Probe* duplicate = second->AddComponent<Probe>();
    engine::Ref<engine::GameObject> secondRef(second);
    EXPECT_EQ(duplicate->awakenings, 1);
    EXPECT_EQ(log.DebugLines(), (std::vector<std::string>{"Destroying duplicate singleton Second"}));
    // Gone at the end of the frame, not at once.
    EXPECT_TRUE(secondRef);
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(engine::GameObject::Find("SecondChild"), nullptr);
    EXPECT_EQ(Probe::Instance(), first);
}

TEST_F(SingletonTest, InstanceFindsAnActiveComponentWhenNoneIsRegistered)
{
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->SetActive(false);
    Probe* inactive = hidden->AddComponent<Probe>();
    // An inactive object is not yet created, so it registered nothing, and the search skips it.
    Probe::InstanceToNull();
    EXPECT_EQ(Probe::Instance(), nullptr);

    Probe* active = engine::GameObject::Create("Active")->AddComponent<Probe>();
    Probe::InstanceToNull();
    EXPECT_EQ(Probe::Instance(), active);
    EXPECT_NE(Probe::Instance(), inactive);
}

TEST_F(SingletonTest, DestroyedInstanceUnregisters)
{
    engine::GameObject* go = engine::GameObject::Create("Only");
    go->AddComponent<Probe>();
    engine::Destroy(go);
    Frames(1);
    EXPECT_EQ(Probe::Instance(), nullptr);

    // A newcomer after that takes the place instead of being a duplicate.
    Probe* next = engine::GameObject::Create("Next")->AddComponent<Probe>();
    Frames(1);
    EXPECT_EQ(Probe::Instance(), next);
    EXPECT_NE(engine::GameObject::Find("Next"), nullptr);
}

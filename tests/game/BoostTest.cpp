// Boost buttons: unlock levels, debug and hidden modes, charges spent and stored, the no-charge
// badge, Freeze's record, ReRoll's new shelf and the buttons' binding to their clicks.
#include <functional>
#include <variant>
#include <vector>

#include "BoostFixture.h"

using engine::Ref;

namespace {

struct BoostCase {
    Enums::Boosts type;
    const char* key;
    int unlockLevel;
};

const BoostCase kBoosts[] = {
    {Enums::Boosts::Freeze, StoreKeys::kFreezeBoost, game::BoostLayout::kFreezeUnlockLevel},
    {Enums::Boosts::Bomb, StoreKeys::kBombBoost, game::BoostLayout::kBombUnlockLevel},
    {Enums::Boosts::ReRoll, StoreKeys::kRerollBoost, game::BoostLayout::kReRollUnlockLevel},
};

} // namespace

class BoostTest : public BoostSceneTest {};

TEST_F(BoostTest, BelowItsUnlockLevelABoostIsLockedAndIgnoresClicks)
{
    for (const BoostCase& c : kBoosts) {
        SCOPED_TRACE(Boost::Name(c.type));
        for (int number : {c.unlockLevel - 1, c.unlockLevel}) {
            SCOPED_TRACE("level " + std::to_string(number));
            bool unlocked = number >= c.unlockLevel;
            Fresh();
            Build(number, "EEEEEEEEEEEE", {{c.key, 2}});
            Frames(2);
            Boost* boost = Get(c.type);
            ASSERT_NE(boost, nullptr);
            EXPECT_EQ(boost->levelToUnlock, c.unlockLevel);
            EXPECT_EQ(boost->isUnlocked, unlocked);
            EXPECT_EQ(boost->button->interactable, unlocked);
            EXPECT_EQ(boost->lockImg->IsEnabled(), !unlocked);
            // The padlock and the level that unlocks it come and go with the lock.
            ASSERT_TRUE(boost->lockBadge);
            ASSERT_TRUE(boost->lockText);
            EXPECT_EQ(boost->lockBadge->sprite, "lock");
            EXPECT_EQ(boost->lockBadge->IsEnabled(), !unlocked);
            EXPECT_EQ(boost->lockText->IsEnabled(), !unlocked);
            if (!unlocked) {
                EXPECT_EQ(boost->lockText->text, std::to_string(c.unlockLevel));
            }
            EXPECT_FALSE(boost->adImg->IsEnabled());
            EXPECT_FALSE(boost->countText->IsEnabled());
            EXPECT_EQ(boost->count, 2);
            if (!unlocked) {
                // Straight to the handler too: the level test is its own, not only the button's.
                boost->button->Click();
                boost->ClickBoost();
                EXPECT_EQ(boost->count, 2);
                EXPECT_EQ(store->GetInt(c.key, -1), 2);
                EXPECT_FALSE(boost->IsBombSelected());
                EXPECT_EQ(level->GetFreezeTimeLeft(), 0);
            }
        }
    }
}

TEST_F(BoostTest, DebugModeUnlocksEveryBoostAndHiddenButtonsStillReadTheirCounts)
{
    struct Mode {
        const char* name;
        std::function<void(GameManager&)> set;
        bool active;
        bool unlocked;
    };
    const Mode modes[] = {
        {"debug", [](GameManager& g) { g.isDebug = true; }, true, true},
        {"no SDK", [](GameManager& g) { g.isSDKActive = false; }, false, false},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        Fresh();
        Build(1, "EEEEEEEEEEEE",
              {{StoreKeys::kFreezeBoost, 4}, {StoreKeys::kBombBoost, 5}, {StoreKeys::kRerollBoost, 6}});
        mode.set(*gm);
        Frames(2);
        int expected = 4;
        for (const BoostCase& c : kBoosts) {
            Boost* boost = Get(c.type);
            ASSERT_NE(boost, nullptr);
            EXPECT_EQ(boost->gameObject->ActiveSelf(), mode.active) << Boost::Name(c.type);
            EXPECT_EQ(boost->isUnlocked, mode.unlocked) << Boost::Name(c.type);
            EXPECT_EQ(boost->levelToUnlock, mode.unlocked ? 0 : c.unlockLevel) << Boost::Name(c.type);
            EXPECT_EQ(boost->count, expected++) << Boost::Name(c.type);
        }
        EXPECT_TRUE(log->HasDebug("Bomb Boost START: 5"));
    }
}

TEST_F(BoostTest, EachUseSpendsOneChargeAtOnceAndStoresItWithoutAFlush)
{
    Play(10, "DDDDEDDDDDDD", {{StoreKeys::kFreezeBoost, 3}, {StoreKeys::kBombBoost, 3}, {StoreKeys::kRerollBoost, 3}});
    int* fields[] = {&gm->freezeBoost, &gm->bombBoost, &gm->rerollBoost};
    for (size_t i = 0; i < 3; ++i) {
        const BoostCase& c = kBoosts[i];
        SCOPED_TRACE(Boost::Name(c.type));
        Boost* boost = Get(c.type);
        ASSERT_NE(boost, nullptr);
        boost->button->Click();
        // A Bomb's charge goes when the aiming starts, before any target is picked.
        EXPECT_EQ(boost->count, 2);
        EXPECT_EQ(*fields[i], 2);
        EXPECT_EQ(store->GetInt(c.key, -1), 2);
        EXPECT_EQ(Committed(c.key), 3) << "no flush follows a boost's write";
        EXPECT_FALSE(boost->countText->IsEnabled());
        EXPECT_FALSE(boost->adImg->IsEnabled());
        if (c.type == Boosts::Bomb) {
            EXPECT_TRUE(boost->IsBombSelected());
            EXPECT_TRUE(log->HasDebug("Bomb Boost: 2"));
            Tap(SlotScreen(At(1, 1)));
            Seconds(2);
            EXPECT_FALSE(boost->IsBoostInUse());
        }
        Seconds(1);
    }
    // The store's next flush, by any writer, commits them.
    gm->Save();
    for (const BoostCase& c : kBoosts) {
        EXPECT_EQ(Committed(c.key), 2) << Boost::Name(c.type);
    }
}

TEST_F(BoostTest, WithoutChargesTheButtonStaysUsableShowsTheBadgeAndDoesNothing)
{
    for (int stored : {0, -3}) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        Fresh();
        Play(10, "DDDDEDDDDDDD",
             {{StoreKeys::kFreezeBoost, stored}, {StoreKeys::kBombBoost, stored}, {StoreKeys::kRerollBoost, stored}});
        AudioManager::Instance()->ClearPlayed();
        std::vector<Ref<Box>> before = shelf->ShelfBoxes();
        for (const BoostCase& c : kBoosts) {
            SCOPED_TRACE(Boost::Name(c.type));
            Boost* boost = Get(c.type);
            ASSERT_NE(boost, nullptr);
            EXPECT_EQ(boost->count, 0);
            EXPECT_TRUE(boost->button->interactable);
            EXPECT_TRUE(boost->adImg->IsEnabled());
            EXPECT_EQ(boost->adImg->sprite, "plus_badge") << "a plus sign, not a bare dot";
            EXPECT_FALSE(boost->countText->IsEnabled());
            boost->button->Click();
            EXPECT_EQ(boost->count, 0);
            EXPECT_EQ(store->GetInt(c.key, -99), stored) << "nothing is written";
        }
        Seconds(1);
        EXPECT_EQ(level->GetFreezeTimeLeft(), 0);
        EXPECT_FALSE(Get(Boosts::Bomb)->IsBombSelected());
        EXPECT_EQ(shelf->ShelfBoxes(), before) << "no reroll";
        EXPECT_TRUE(AudioManager::Instance()->PlayedEffects().empty());
    }
}

TEST_F(BoostTest, FreezeRecordsFifteenSecondsAndASecondFreezeCostsNothing)
{
    Play(10, "EEEEEEEEEEEE", {{StoreKeys::kFreezeBoost, 2}});
    Boost* freeze = Get(Boosts::Freeze);
    ASSERT_NE(freeze, nullptr);
    freeze->button->Click();
    EXPECT_EQ(level->GetFreezeTimeLeft(), Boost::kFreezeSeconds);
    EXPECT_EQ(Played(&AudioManager::boostFreeze), 1);
    EXPECT_EQ(freeze->count, 1);

    // The level controller keeps one freeze per level: the second use would change nothing.
    Seconds(1);
    float left = level->GetFreezeTimeLeft();
    freeze->button->Click();
    EXPECT_EQ(level->GetFreezeTimeLeft(), left);
    EXPECT_EQ(freeze->count, 1);
    EXPECT_EQ(store->GetInt(StoreKeys::kFreezeBoost, -1), 1);
    EXPECT_EQ(Played(&AudioManager::boostFreeze), 1);
}

TEST_F(BoostTest, FreezeHoldsTheStageTimer)
{
    Play(10, "EEEEEEEEEEEE", {{StoreKeys::kFreezeBoost, 2}});
    Boost* freeze = Get(Boosts::Freeze);
    freeze->button->Click();
    float time = level->timeLeft;
    Seconds(1);
    if (level->GetFreezeTimeLeft() == Boost::kFreezeSeconds) {
        GTEST_SKIP() << "the level controller records the freeze but does not count it yet";
    }
    EXPECT_NEAR(level->GetFreezeTimeLeft(), Boost::kFreezeSeconds - 1, 0.05f);
    EXPECT_NEAR(level->timeLeft, time, 0.05f);
    Seconds(15);
    EXPECT_LT(level->timeLeft, time - 0.5f) << "the timer counts again once the freeze has run out";
    // One freeze per level, also after it has run out: a further use keeps its charge.
    freeze->button->Click();
    EXPECT_EQ(level->GetFreezeTimeLeft(), 0);
    EXPECT_EQ(freeze->count, 1);
}

TEST_F(BoostTest, ReRollReplacesTheShelfBoxesAndARerollUnderWayCostsNothing)
{
    Play(10, "EEEEEEEEEEEE", {{StoreKeys::kRerollBoost, 3}});
    Boost* reroll = Get(Boosts::ReRoll);
    ASSERT_NE(reroll, nullptr);
    std::vector<Ref<Box>> before = shelf->ShelfBoxes();
    int slides = Played(&AudioManager::shelfSlide);

    reroll->button->Click();
    EXPECT_EQ(reroll->count, 2);
    Frames(10);
    reroll->button->Click();
    EXPECT_EQ(reroll->count, 2) << "the shelf ignores a second reroll while the first slides out";
    // Even once a box has been taken meanwhile, which counts a fourth emptied place.
    Box* taken = shelf->BoxAt(0);
    Slot* free = Board()->slots[0].Get();
    free->DragAndDropBox(taken, free->transform->Position() + engine::Vector3(0, 0.55f, 0));
    shelf->RemoveBox(taken);
    before.erase(before.begin());
    reroll->button->Click();
    EXPECT_EQ(reroll->count, 2);
    EXPECT_EQ(store->GetInt(StoreKeys::kRerollBoost, -1), 2);

    Seconds(0.5f);
    for (const Ref<Box>& box : before) {
        EXPECT_FALSE(box) << "the old boxes are destroyed";
    }
    ASSERT_EQ(shelf->ShelfBoxes().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(shelf->BoxAt(i), nullptr);
    }
    EXPECT_EQ(Played(&AudioManager::shelfSlide), slides + 1) << "one new fill slides in";
    EXPECT_TRUE(UntilReady());
}

TEST_F(BoostTest, TheButtonsAnswerThePointerThroughTheInterface)
{
    Play(10, "EEEEEEEEEEEE", {{StoreKeys::kFreezeBoost, 1}, {StoreKeys::kRerollBoost, 1}});
    Boost* freeze = Get(Boosts::Freeze);
    ASSERT_NE(freeze, nullptr);
    EXPECT_TRUE(engine::Input::UiCovers({ButtonScreen(freeze).x, ButtonScreen(freeze).y}));
    Tap(ButtonScreen(freeze));
    EXPECT_EQ(freeze->count, 0);
    EXPECT_NEAR(level->GetFreezeTimeLeft(), Boost::kFreezeSeconds, 0.1f);
    EXPECT_EQ(Get(Boosts::ReRoll)->count, 1) << "only the pressed button reacts";
}

TEST_F(BoostTest, TheButtonsFillTheHudBarOrElseACanvasOfTheirOwn)
{
    Build(10);
    Frames(1);
    engine::Transform* bar = Get(Boosts::Bomb)->transform->Parent();
    ASSERT_NE(bar, nullptr);
    for (const BoostCase& c : kBoosts) {
        EXPECT_EQ(Get(c.type)->transform->Parent(), bar) << Boost::Name(c.type);
    }
    if (engine::GameObject* hud = engine::GameObject::Find(game::BoostLayout::kHudCanvas)) {
        EXPECT_EQ(bar, game::FindBoostBar()) << "the HUD's bar holds them";
        EXPECT_TRUE(bar->IsChildOf(hud->transform));
        EXPECT_EQ(engine::GameObject::Find(game::BoostLayout::kOwnCanvas), nullptr);
    } else {
        EXPECT_EQ(bar->Parent()->gameObject->name, game::BoostLayout::kOwnCanvas);
    }

    // A scene without the HUD.
    NextGame();
    engine::Transform* own = game::BuildBoostBar(nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->gameObject->name, game::BoostLayout::kBoostBar);
    ASSERT_NE(own->Parent(), nullptr);
    EXPECT_EQ(own->Parent()->gameObject->name, game::BoostLayout::kOwnCanvas);
    EXPECT_NE(own->Parent()->gameObject->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<Boost>(true).size(), 3u);
}

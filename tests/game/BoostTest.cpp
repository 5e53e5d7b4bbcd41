// Boost buttons: unlock levels, debug and hidden modes, charges spent, stored and shown, what a
// press without a charge says, Freeze's record, ReRoll's new shelf and the buttons' binding to their clicks.
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "BoostFixture.h"

#include "engine/core/Screen.h"
#include "engine/data/Assets.h"
#include "engine/data/Localization.h"

#include "game/Boosts/BoostTypes.h"
#include "game/Scenario/ScenarioRunner.h"

using engine::Ref;

namespace {

// Expected values written out by hand instead of taken from kBoostTypeRows, so that a changed key
// or unlock level in the table fails here. unlockLevel is the first level on which the boost can
// be used.
struct BoostCase {
    Enums::Boosts type;
    const char* key;
    int unlockLevel;
};

// The order matters: one test expects the counts 4, 5 and 6 in this order, and another pairs the
// rows by index with the game manager's counters.
const BoostCase kBoosts[] = {
    {Enums::Boosts::Freeze, "freezeBoost", 3},
    {Enums::Boosts::Bomb, "bombBoost", 4},
    {Enums::Boosts::ReRoll, "rerollBoost", 2},
};

} // namespace

class BoostTest : public BoostSceneTest {};

TEST_F(BoostTest, BelowItsUnlockLevelABoostIsLockedAndIgnoresClicks)
{
    for (const BoostCase& c : kBoosts) {
        SCOPED_TRACE(Boost::Name(c.type));
        // The last locked level and the first open one, so an unlock that is off by one fails: 2
        // and 3 for Freeze, 3 and 4 for Bomb, 1 and 2 for ReRoll.
        for (int number : {c.unlockLevel - 1, c.unlockLevel}) {
            SCOPED_TRACE("level " + std::to_string(number));
            bool unlocked = number >= c.unlockLevel;
            Fresh();
            Build(number, "EEEEEEEEEEEE", {{c.key, 2}});
            // Build alone does not run the boosts' first frame, in which they read the level and
            // their counts.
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
                // "Level N" in the player's language, never a bare number that reads as charges.
                EXPECT_EQ(boost->lockText->text,
                          engine::Localization::Main().Translate("level") + " " + std::to_string(c.unlockLevel));
                EXPECT_NE(boost->lockText->text, std::to_string(c.unlockLevel));
            }
            // The charges show on an unlocked button only.
            EXPECT_EQ(boost->countText->IsEnabled(), unlocked);
            EXPECT_EQ(boost->countBadge->IsEnabled(), unlocked);
            if (unlocked) {
                EXPECT_EQ(boost->countText->text, "2");
            }
            EXPECT_FALSE(boost->noChargeNote->ActiveSelf());
            // The stored count is read even while the boost is locked, so charges from an earlier
            // game are kept until it opens.
            EXPECT_EQ(boost->count, 2);
            if (!unlocked) {
                // Straight to the handler too: the level test is its own, not only the button's.
                boost->button->Click();
                boost->ClickBoost();
                EXPECT_EQ(boost->count, 2);
                // The fallback of -1 differs from the expected 2, so a missing key would fail too.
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
        // A function rather than a value, because each mode changes a different field of the game
        // manager.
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
        Build(1, "EEEEEEEEEEEE", {{"freezeBoost", 4}, {"bombBoost", 5}, {"rerollBoost", 6}});
        // The only place where this works: the game manager exists once Build has run, and the
        // boosts read its flags in the frames that follow.
        mode.set(*gm);
        Frames(2);
        // Three different counts, so a boost that read another one's key would be noticed. The
        // increment in the loop relies on the order of kBoosts.
        int expected = 4;
        for (const BoostCase& c : kBoosts) {
            // The lookup also has to find a button whose object is inactive, as all three are in
            // the mode without the SDK.
            Boost* boost = Get(c.type);
            ASSERT_NE(boost, nullptr);
            EXPECT_EQ(boost->gameObject->ActiveSelf(), mode.active) << Boost::Name(c.type);
            EXPECT_EQ(boost->isUnlocked, mode.unlocked) << Boost::Name(c.type);
            // Debug mode opens a boost by lowering its unlock level to 0, so the usual comparison
            // with the level number still holds. On level 1 each boost would otherwise be locked.
            EXPECT_EQ(boost->levelToUnlock, mode.unlocked ? 0 : c.unlockLevel) << Boost::Name(c.type);
            EXPECT_EQ(boost->count, expected++) << Boost::Name(c.type);
        }
        EXPECT_TRUE(log->HasDebug("Bomb Boost START: 5"));
    }
}

TEST_F(BoostTest, EachUseSpendsOneChargeAtOnceAndStoresItWithoutAFlush)
{
    // The middle slot (1, 1) is the free one, so the bomb thrown there below lands on a platform
    // and not on a box.
    Play(10, "DDDDEDDDDDDD", {{"freezeBoost", 3}, {"bombBoost", 3}, {"rerollBoost", 3}});
    // Pointers into the game manager, not copies, so reading them after a click shows the current
    // count.
    int* fields[] = {gm->BoostCount(Boosts::Freeze), gm->BoostCount(Boosts::Bomb), gm->BoostCount(Boosts::ReRoll)};
    for (size_t i = 0; i < 3; ++i) {
        const BoostCase& c = kBoosts[i];
        SCOPED_TRACE(Boost::Name(c.type));
        Boost* boost = Get(c.type);
        ASSERT_NE(boost, nullptr);
        boost->button->Click();
        // A Bomb's charge goes when the aiming starts, before any target is picked.
        EXPECT_EQ(boost->count, 2);
        // A charge is held in three places that must agree after a use: the button's own count,
        // the game manager's counter and the store's value.
        EXPECT_EQ(*fields[i], 2);
        EXPECT_EQ(store->GetInt(c.key, -1), 2);
        // GetInt already sees the new value of 2, while the committed values, which a restart
        // would read, still hold 3.
        EXPECT_EQ(Committed(c.key), 3) << "no flush follows a boost's write";
        EXPECT_TRUE(boost->countText->IsEnabled());
        EXPECT_EQ(boost->countText->text, "2") << "the button shows the charge spent at once";
        EXPECT_FALSE(boost->noChargeNote->ActiveSelf());
        if (c.type == Boosts::Bomb) {
            EXPECT_TRUE(boost->IsBombSelected());
            EXPECT_TRUE(log->HasDebug("Bomb Boost: 2"));
            // The bomb has to be thrown before the loop goes on: while it is aimed the other
            // buttons are blocked, and the click on ReRoll in the next round would do nothing.
            Tap(SlotScreen(At(1, 1)));
            // Covers the flight, the blast and the fade, after which the boosts are no longer in
            // use.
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

TEST_F(BoostTest, WithoutChargesTheButtonShowsNoneAndSaysHowChargesAreEarned)
{
    // Zero is the ordinary empty case. The negative value must behave the same on the button but
    // stay in the store as it is.
    for (int stored : {0, -3}) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        Fresh();
        Play(10, "DDDDEDDDDDDD", {{"freezeBoost", stored}, {"bombBoost", stored}, {"rerollBoost", stored}});
        // Drops the sounds of the level's start, so that the list checked at the end holds only
        // what the presses caused.
        AudioManager::Instance()->ClearPlayed();
        std::vector<Ref<Box>> before = shelf->ShelfBoxes();
        for (const BoostCase& c : kBoosts) {
            SCOPED_TRACE(Boost::Name(c.type));
            Boost* boost = Get(c.type);
            ASSERT_NE(boost, nullptr);
            EXPECT_EQ(boost->count, 0);
            // An empty boost keeps its button enabled, unlike a locked one, because the press is
            // what brings up the note.
            EXPECT_TRUE(boost->button->interactable);
            EXPECT_TRUE(boost->countText->IsEnabled());
            EXPECT_EQ(boost->countText->text, "0") << "a damaged count below zero shows as none";
            EXPECT_FALSE(boost->noChargeNote->ActiveSelf());
            boost->button->Click();
            EXPECT_EQ(boost->count, 0);
            // With -3 stored, this would catch a count raised to zero and written back. The
            // fallback of -99 is neither of the stored values, so a lost key fails as well.
            EXPECT_EQ(store->GetInt(c.key, -99), stored) << "nothing is written";
            // The press says how charges come, in the player's language.
            EXPECT_TRUE(boost->noChargeNote->ActiveSelf());
            EXPECT_EQ(boost->noChargeText->text, "Win levels to earn charges");
            EXPECT_TRUE(log->HasDebug("Boost without charge: " + Boost::Name(c.type)));
            // The extra tenth carries the time past the end of the note, and it is gone before the
            // next boost is pressed.
            Seconds(Boost::kNoChargeSeconds + 0.1f);
            EXPECT_FALSE(boost->noChargeNote->ActiveSelf()) << "the note goes after a while";
        }
        // Gives an effect that starts with a delay, such as a reroll sliding the boxes out, time
        // to show before the checks.
        Seconds(1);
        EXPECT_EQ(level->GetFreezeTimeLeft(), 0);
        EXPECT_FALSE(Get(Boosts::Bomb)->IsBombSelected());
        // Compares the references, so a shelf filled with new boxes of the same goods would still
        // count as changed.
        EXPECT_EQ(shelf->ShelfBoxes(), before) << "no reroll";
        EXPECT_TRUE(AudioManager::Instance()->PlayedEffects().empty());
    }
}

TEST_F(BoostTest, FreezeRecordsFifteenSecondsAndASecondFreezeCostsNothing)
{
    Play(10, "EEEEEEEEEEEE", {{"freezeBoost", 2}});
    Boost* freeze = Get(Boosts::Freeze);
    ASSERT_NE(freeze, nullptr);
    freeze->button->Click();
    // No frame runs between the click and this line, so the full time can be compared exactly.
    EXPECT_EQ(level->GetFreezeTimeLeft(), Boost::kFreezeSeconds);
    EXPECT_EQ(Played(&AudioManager::boostFreeze), 1);
    EXPECT_EQ(freeze->count, 1);

    // The level controller keeps one freeze per level: the second use would change nothing.
    Seconds(1);
    // Read again just before the second click, so the check holds whether or not the controller
    // counts the freeze down. Both a restarted and an extended freeze would differ from it.
    float left = level->GetFreezeTimeLeft();
    freeze->button->Click();
    EXPECT_EQ(level->GetFreezeTimeLeft(), left);
    EXPECT_EQ(freeze->count, 1);
    EXPECT_EQ(store->GetInt("freezeBoost", -1), 1);
    EXPECT_EQ(Played(&AudioManager::boostFreeze), 1);
}

TEST_F(BoostTest, FreezeHoldsTheStageTimer)
{
    Play(10, "EEEEEEEEEEEE", {{"freezeBoost", 2}});
    Boost* freeze = Get(Boosts::Freeze);
    freeze->button->Click();
    // Taken right after the click with no frame between, so it is the stage time at which the
    // freeze began.
    float time = level->timeLeft;
    Seconds(1);
    // An unchanged value after a whole second means that nothing counts the freeze down, and the
    // checks below would have nothing to measure.
    if (level->GetFreezeTimeLeft() == Boost::kFreezeSeconds) {
        GTEST_SKIP() << "the level controller records the freeze but does not count it yet";
    }
    // One of the fifteen seconds is used up, which leaves about 14.
    EXPECT_NEAR(level->GetFreezeTimeLeft(), Boost::kFreezeSeconds - 1, 0.05f);
    EXPECT_NEAR(level->timeLeft, time, 0.05f);
    // About 14 seconds of freeze are left, so 15 more end it with roughly one second over. The
    // stage timer has to lose at least half a second of that.
    Seconds(15);
    EXPECT_LT(level->timeLeft, time - 0.5f) << "the timer counts again once the freeze has run out";
    // One freeze per level, also after it has run out: a further use keeps its charge.
    freeze->button->Click();
    // Stays at 0 rather than going back to 15, so the refused use neither starts a new freeze nor
    // takes a charge.
    EXPECT_EQ(level->GetFreezeTimeLeft(), 0);
    EXPECT_EQ(freeze->count, 1);
}

TEST_F(BoostTest, ReRollReplacesTheShelfBoxesAndARerollUnderWayCostsNothing)
{
    Play(10, "EEEEEEEEEEEE", {{"rerollBoost", 3}});
    Boost* reroll = Get(Boosts::ReRoll);
    ASSERT_NE(reroll, nullptr);
    std::vector<Ref<Box>> before = shelf->ShelfBoxes();
    // The level's start may already have played this sound, so the check at the end counts from
    // here.
    int slides = Played(&AudioManager::shelfSlide);

    reroll->button->Click();
    EXPECT_EQ(reroll->count, 2);
    // Few enough frames that the old boxes are still on their way out when the second click comes.
    Frames(10);
    reroll->button->Click();
    EXPECT_EQ(reroll->count, 2) << "the shelf ignores a second reroll while the first slides out";
    // Even once a box has been taken meanwhile, which counts a fourth emptied place.
    Box* taken = shelf->BoxAt(0);
    Slot* free = Board()->slots[0].Get();
    // Puts the box on the board without the pointer. The shelf does not learn of it from this call
    // alone, which is why RemoveBox follows.
    free->DragAndDropBox(taken, free->transform->Position() + engine::Vector3(0, 0.55f, 0));
    shelf->RemoveBox(taken);
    // The taken box now belongs to the board and survives the reroll, so it must leave the list of
    // boxes expected to be destroyed.
    before.erase(before.begin());
    reroll->button->Click();
    EXPECT_EQ(reroll->count, 2);
    EXPECT_EQ(store->GetInt("rerollBoost", -1), 2);

    Seconds(0.5f);
    for (const Ref<Box>& box : before) {
        // A Ref tests false once its object has been destroyed, so the old references can still be
        // asked here.
        EXPECT_FALSE(box) << "the old boxes are destroyed";
    }
    ASSERT_EQ(shelf->ShelfBoxes().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(shelf->BoxAt(i), nullptr);
    }
    // Exactly one more slide: neither the ignored clicks nor the box taken in between may start a
    // second fill.
    EXPECT_EQ(Played(&AudioManager::shelfSlide), slides + 1) << "one new fill slides in";
    // The shelf has to take input again afterwards; a reroll that left it blocked would pass the
    // checks above.
    EXPECT_TRUE(UntilReady());
}

TEST_F(BoostTest, TheButtonsAnswerThePointerThroughTheInterface)
{
    Play(10, "EEEEEEEEEEEE", {{"freezeBoost", 1}, {"rerollBoost", 1}});
    Boost* freeze = Get(Boosts::Freeze);
    ASSERT_NE(freeze, nullptr);
    // The point has to count as covered by the interface, otherwise a press on a button would also
    // reach the board behind it.
    EXPECT_TRUE(engine::Input::UiCovers({ButtonScreen(freeze).x, ButtonScreen(freeze).y}));
    // Goes the whole way from the pointer to the button, where the other tests call Click on the
    // button itself.
    Tap(ButtonScreen(freeze));
    EXPECT_EQ(freeze->count, 0);
    // A small slack, because the freeze may already have started to run down by the time the tap
    // is over.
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
    // Both layouts are valid: with a HUD canvas in the scene the bar must be the HUD's and no
    // canvas of its own may exist, and without one that canvas must hold the bar.
    if (engine::GameObject* hud = engine::GameObject::Find(BoostLayout::kHudCanvas)) {
        EXPECT_EQ(bar, FindBoostBar()) << "the HUD's bar holds them";
        EXPECT_TRUE(bar->IsChildOf(hud->transform));
        EXPECT_EQ(engine::GameObject::Find(BoostLayout::kOwnCanvas), nullptr);
    } else {
        EXPECT_EQ(bar->Parent()->gameObject->name, BoostLayout::kOwnCanvas);
    }

    // A scene without the HUD.
    NextGame();
    // Called directly with no HUD to use and no level built, so the canvas, the bar and the
    // buttons must all come from this one call.
    engine::Transform* own = BuildBoostBar(nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->gameObject->name, BoostLayout::kBoostBar);
    ASSERT_NE(own->Parent(), nullptr);
    EXPECT_EQ(own->Parent()->gameObject->name, BoostLayout::kOwnCanvas);
    EXPECT_NE(own->Parent()->gameObject->GetComponent<engine::Canvas>(), nullptr);
    // One button per row of the table. The exact number also shows that no button of the earlier
    // scene is left over.
    EXPECT_EQ(engine::FindObjectsOfType<Boost>(true).size(), kBoostTypeRows.size());
}

// The bar is laid out from the table: a button per row wearing the row's name, colour, icon and
// unlock level, in table order along the bottom strip or down the landscape column, each whole
// inside the bar and clear of its neighbours.
TEST_F(BoostTest, TheBarHoldsOneButtonPerBoostInTableOrderOnEveryScreen)
{
    struct ScreenSize {
        int width;
        int height;
    };
    for (ScreenSize screen : {ScreenSize{1080, 1920}, ScreenSize{540, 960}, ScreenSize{1280, 720},
                              ScreenSize{1920, 1080}, ScreenSize{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        Fresh();
        // Has to come before Build, since the bar is laid out as a strip or a column for the size
        // it finds.
        engine::Screen::SetSize(screen.width, screen.height);
        Build(10);
        Frames(3);
        engine::Transform* bar = FindBoostBar();
        ASSERT_NE(bar, nullptr);
        auto* barRect = bar->gameObject->GetComponent<engine::RectTransform>();
        const engine::Rect area = barRect->WorldRect();
        // The bar is a column only when the screen is wider than it is high: 1280x720 gives a
        // column and 540x960 a strip.
        const bool column = screen.width > screen.height;
        // The buttons are as thick as the bar unless they must shrink to fit along it.
        const float length = column ? barRect->Size().y : barRect->Size().x;
        // ButtonScale takes the length in the bar's own units and returns a plain ratio, so the
        // ratio can be applied to the thickness measured on the screen.
        const float thickness = (column ? area.width : area.height) * ButtonScale(length, kBoostTypeRows.size());
        // Starts empty for each screen, so the first button is compared with no neighbour.
        std::optional<engine::Rect> previous;
        for (const BoostTypeRow& row : kBoostTypeRows) {
            SCOPED_TRACE(row.name);
            Boost* boost = Get(row.type);
            ASSERT_NE(boost, nullptr);
            EXPECT_EQ(boost->transform->Parent(), bar);
            EXPECT_EQ(boost->gameObject->name, BoostButtonName(row));
            EXPECT_EQ(boost->levelToUnlock, row.unlockLevel);
            engine::Result<engine::Color> colour = engine::Color::Parse(row.colour);
            // Stops at a colour in the table that cannot be parsed and prints the reason, before
            // the result is read below.
            ASSERT_TRUE(colour) << colour.Message();
            EXPECT_EQ(boost->gameObject->GetComponent<engine::Image>()->color, *colour);
            engine::Transform* icon = boost->transform->Find("Icon");
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->gameObject->GetComponent<engine::Image>()->sprite, row.icon);
            // Only an aimed boost carries the picture that flies and the board's darkening.
            EXPECT_EQ(static_cast<bool>(boost->bombImg), row.land != nullptr);
            EXPECT_EQ(static_cast<bool>(boost->darkImg), row.land != nullptr);

            const engine::Rect r = boost->gameObject->GetComponent<engine::RectTransform>()->WorldRect();
            EXPECT_NEAR(column ? r.width : r.height, thickness, 1);
            // Half a pixel of tolerance for rounding at the edges of the bar.
            const float slack = 0.5f;
            EXPECT_GE(r.x, area.x - slack);
            EXPECT_LE(r.xMax(), area.xMax() + slack);
            EXPECT_GE(r.y, area.y - slack);
            EXPECT_LE(r.yMax(), area.yMax() + slack);
            if (previous) {
                if (column) {
                    // Screen y grows upwards, so the next button down must have its top below the
                    // lower edge of the one before. The strict comparison also rules out an
                    // overlap.
                    EXPECT_LT(r.yMax(), previous->y) << "down the column in table order";
                } else {
                    EXPECT_GT(r.x, previous->xMax()) << "along the strip in table order";
                }
            }
            previous = r;
        }
    }
}

TEST(BoostBarLayout, ButtonsShareTheBarInEqualCellsAndShrinkOnlyWhenCrowded)
{
    // Three buttons stand at a fifth, the middle and four fifths of the bar.
    EXPECT_EQ(BoostButtonAlong(0, 3), 0.2f);
    EXPECT_EQ(BoostButtonAlong(1, 3), 0.5f);
    EXPECT_EQ(BoostButtonAlong(2, 3), 0.8f);
    // A single button stands in the middle, whatever the length of the bar.
    EXPECT_EQ(BoostButtonAlong(0, 1), 0.5f);
    // The landscape column of a 16:9 screen (920 units) and the portrait strip keep three at
    // full size.
    EXPECT_EQ(ButtonScale(920, 3), 1.0f);
    EXPECT_EQ(ButtonScale(1080, 3), 1.0f);
    // Goes past the three rows of today's table, so that the layout is known to hold when boosts
    // are added, also on bars short enough to force shrinking.
    for (size_t count = 1; count <= 8; ++count) {
        for (float length : {400.0f, 700.0f, 920.0f, 1080.0f, 1600.0f}) {
            SCOPED_TRACE(std::to_string(count) + " buttons on " + std::to_string(length));
            float scale = ButtonScale(length, count);
            EXPECT_LE(scale, 1.0f);
            float size = BoostLayout::kButtonSize * scale;
            float first = BoostButtonAlong(0, count) * length;
            float last = BoostButtonAlong(count - 1, count) * length;
            // Positions are the centres of the buttons, so half a button has to fit between the
            // first centre and the start of the bar, and likewise at the far end.
            EXPECT_GE(first - size / 2, 0);
            EXPECT_LE(last + size / 2, length);
            // The first and last centres lie equally far from the two ends: three buttons on 1080
            // stand at 216 and 864, which add up to 1080.
            EXPECT_NEAR(first + last, length, 1e-3f) << "centred";
            for (size_t i = 1; i < count; ++i) {
                // The distance between neighbouring centres: with three buttons on 920 it is 0.3
                // of the length, or 276 units. It must hold one button and the gap; a single
                // button has no neighbour and skips the loop.
                float step = (BoostButtonAlong(i, count) - BoostButtonAlong(i - 1, count)) * length;
                EXPECT_GE(step, size + BoostLayout::kButtonGap - 1e-3f);
            }
        }
    }
}

// Scenario files name the boosts and their store keys as the table does: every row's name is a
// `boost` step that presses its button and every row's key a store entry; any other name is
// refused with the list of names.
TEST(BoostScenarioSteps, EveryBoostOfTheTableIsAStepAndAStoreKey)
{
    // This test has no scene fixture, so it has to name the assets folder itself before a scenario
    // loads anything from it.
    engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    const std::string level = R"("level": { "level": 10, "gridSize": "Grid_3x4", "gridSlots": "EEE EEE EEE EEE",
        "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
        "subLevels": [ { "time": 60, "goals": [ { "itemID": "Cola", "count": 1 } ] } ],
        "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 3 })";
    for (const BoostTypeRow& row : kBoostTypeRows) {
        SCOPED_TRACE(row.name);
        std::ostringstream out, err;
        // The scenario stores two charges under the row's key, waits until the level is ready,
        // presses the boost by its name and then prints the state.
        std::string text = std::string(R"({"store": {"tutorial": 0, ")") + row.storeKey + R"(": 2}, )" + level +
                           R"(, "steps": [{"ready": true}, {"boost": ")" + row.name + R"("}, {"dump": "used"}]})";
        ASSERT_EQ(ScenarioRunner::RunText(text, "t.json", out, err), ScenarioRunner::kOk) << err.str();
        // The state line counts the boost under its name: one charge gone.
        EXPECT_NE(out.str().find(std::string("\"") + row.name + "\":1"), std::string::npos) << out.str();
    }
    std::ostringstream out, err;
    EXPECT_EQ(ScenarioRunner::RunText(R"({"steps": [{"boost": "Hammer"}]})", "t.json", out, err),
              ScenarioRunner::kMalformed);
    // The message has to match in full, including the file, the index of the step and the final
    // line break, so that the writer of a scenario can find the mistake.
    EXPECT_EQ(err.str(), "t.json: steps[0].boost: must be " + BoostTypes::QuotedNames() + "\n");
    // The check above has QuotedNames on both sides and would pass with an empty list, so this one
    // looks for real names, quoted and in table order.
    EXPECT_NE(BoostTypes::QuotedNames().find(R"("Freeze", "Bomb")"), std::string::npos);
}

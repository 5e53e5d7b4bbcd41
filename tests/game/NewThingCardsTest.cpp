// The cards that name new things: shown once each, over a still game, to every player (a store
// from before the cards too); all of them again from the pause panel's help entry.
#include "game/Hud/NewThingCards.h"

#include <string>
#include <vector>

#include "LevelSceneFixture.h"

#include "engine/core/Time.h"
#include "engine/data/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "game/Hud/NewThings.h"

class NewThingCardsTest : public LevelSceneTest {
protected:
    // Level 3 (a 60 s stage) with a wooden crate. With the cards on, the store is read as the
    // game reads it (a card without its key was not seen); off, as scripted runs read it.
    void StartWithCrate(bool cardsOn = true)
    {
        NewThingCards::CountUnsetAsSeen(!cardsOn);
        Start(Record(R"({"level": 3, "gridSize": "Grid_3x4", "gridSlots": "EEE EXE EEE EEE",
            "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
            "subLevels": [{"time": 60, "goals": [{"itemID": "Cola", "count": 5}]}],
            "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})"));
        Frames(2);
        cards = NewThingCards::Find();
        ASSERT_NE(cards, nullptr);
    }

    std::vector<std::string> CardLines() const
    {
        std::vector<std::string> out;
        for (const std::string& line : log->DebugLines()) {
            if (line.rfind("New thing card: ", 0) == 0) {
                out.push_back(line.substr(16));
            }
        }
        return out;
    }

    NewThingCards* cards = nullptr;
};

// A store from before the cards: the tutorial done long ago, no newThingCards key, no seen keys.
TEST_F(NewThingCardsTest, EachNewThingIsNamedOnceOverAStillGame)
{
    StartWithCrate();
    ASSERT_EQ(store->CommittedValues().count(StoreKeys::kNewThingCards), 0u);
    ASSERT_TRUE(cards->IsShown());
    EXPECT_EQ(engine::Time::timeScale, 0) << "the clock stands while the card shows";
    EXPECT_EQ(cards->title->text, engine::Localization::Main().Translate("card_breakable"));
    EXPECT_NE(cards->title->text, "card_breakable");
    // Level 3 also unlocks Freeze: its card follows, with the charges it comes with.
    cards->Next();
    ASSERT_TRUE(cards->IsShown());
    EXPECT_EQ(cards->title->text, engine::Localization::Main().Translate("freeze"));
    EXPECT_NE(cards->line->text.find(std::to_string(*gm->BoostCount(Enums::Boosts::Freeze))), std::string::npos);
    cards->screen->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(cards->IsShown());
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(CardLines(), (std::vector<std::string>{"Breakable", "Freeze"}));
    auto committed = store->CommittedValues();
    EXPECT_EQ(std::get<int>(committed.at("seenBreakable")), 1);
    EXPECT_EQ(std::get<int>(committed.at("seenFreeze")), 1);
    ASSERT_TRUE(UntilReady()) << "the level goes on";

    log->Clear();
    NextGame();
    StartWithCrate();
    EXPECT_FALSE(cards->IsShown()) << "a card shows once";
    EXPECT_TRUE(CardLines().empty());
}

// Scripted runs count a card their store says nothing of as seen, and show one set to 0.
TEST_F(NewThingCardsTest, ScriptedRunsShowOnlyTheCardsTheirStoreSetsToZero)
{
    StartWithCrate(false);
    EXPECT_FALSE(cards->IsShown());
    EXPECT_TRUE(UntilReady());

    NextGame();
    store->SetInt("seenFreeze", 0);
    log->Clear();
    StartWithCrate(false);
    EXPECT_TRUE(cards->IsShown());
    EXPECT_EQ(CardLines(), (std::vector<std::string>{"Freeze"}));
}

TEST_F(NewThingCardsTest, TheHelpEntryShowsEveryCardAgainAndGivesThePauseBack)
{
    StartWithCrate(false);
    ASSERT_TRUE(UntilReady());
    level->Pause();
    ui->pauseScreen->SetActive(true);
    engine::Transform* help = ui->pauseScreen->transform->Find("Panel/HelpButton");
    ASSERT_NE(help, nullptr);
    help->gameObject->GetComponent<engine::Button>()->Click();
    size_t shown = 0;
    while (cards->IsShown() && shown < 50) {
        ++shown;
        EXPECT_FALSE(cards->title->text.empty());
        cards->Next();
    }
    EXPECT_EQ(shown, NewThings::All().size());
    EXPECT_EQ(engine::Time::timeScale, 0) << "back to the paused game it came from";
}

// Which things a level brings, from its board, its stages and its number.
TEST_F(NewThingCardsTest, ALevelsNewThingsComeFromItsBoardStagesGoalsAndNumber)
{
    Start(Record(R"({"level": 4, "gridSize": "Grid_3x4", "gridSlots": "OEE EIE EEE EEE",
        "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,3,-2],
        "subLevels": [{"time": 60, "goals": [{"itemID": "Random", "count": 2}]},
                      {"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}],
        "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})"));
    Frames(2);
    std::vector<std::string> names;
    for (const NewThing* thing : NewThings::InLevel(*level)) {
        names.push_back(thing->name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Openable", "Unbreakable", "Cracks", "Holes", "Stages", "RandomGoal", "Bomb"}));
}

// A tutorial played again brings two stages, which it teaches itself: no card over it.
TEST_F(NewThingCardsTest, NoCardOverTheTutorial)
{
    NewThingCards::CountUnsetAsSeen(false);
    Start(nullptr, -1, true);
    Frames(2);
    cards = NewThingCards::Find();
    ASSERT_NE(cards, nullptr);
    EXPECT_FALSE(cards->IsShown());
    EXPECT_TRUE(CardLines().empty());
}

/*
 * Checks how the game manager draws a random good from the catalogue, given the kinds allowed and
 * the goods excluded. A draw picks a kind first and then one of that kind's remaining goods, both
 * from the shared random generator. The tests cover the set of goods that can come up, their
 * frequencies, the logged refusal when nothing is left, and the exact number of generator values
 * used. The fixture fills a new manager with the test catalogue before each test.
 */
#include <map>
#include <set>

#include "GameTestSupport.h"

using gametest::GameTest;
using Kind = Item::ItemCategory;

class RandomItemTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        manager = CreateManager();
        manager->itemCategories = Catalogue();
    }

    // Gives the catalogue's own components, because exclusion compares components and not IDs.
    std::vector<Item*> Items(const std::vector<std::string>& ids) const
    {
        std::vector<Item*> items;
        for (const std::string& id : ids) {
            items.push_back(manager->GetItemByID(id));
        }
        return items;
    }

    GameManager* manager = nullptr;
};

TEST_F(RandomItemTest, DrawsOnlyGoodsOfTheKindsThatAreNotExcluded)
{
    std::vector<Item*> excluded = Items({"Cola", "Apple", "Pear"});
    std::set<std::string> seen;
    // Five drinks and four raw foods remain, so each good has a chance of about one in ten or
    // better per draw; after 600 draws a missing good means it cannot be drawn.
    for (int i = 0; i < 600; ++i) {
        auto id = manager->GetRandomItem({Kind::Drink, Kind::RawFood}, excluded);
        ASSERT_TRUE(id);
        Item* item = manager->GetItemByID(*id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->category == Kind::Drink || item->category == Kind::RawFood) << *id;
        seen.insert(*id);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"SmallPetBottle", "Water", "Juice", "Milk", "Soda", "Banana", "Carrot",
                                           "Tomato", "Egg"}));
}

TEST_F(RandomItemTest, OneGoodLeftIsTheOneDrawn)
{
    std::vector<Item*> excluded = Items({"Chips", "Cookies", "Cereal", "Jam", "Noodles"});
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(manager->GetRandomItem({Kind::ProcessedFood}, excluded), "Ketchup");
    }
}

TEST_F(RandomItemTest, ExclusionGoesByTheCataloguesComponentsNotByID)
{
    // A copy in a box carries the same ID but is another component: it excludes nothing.
    engine::GameObject* copy = manager->GetTemplateByID("Brick")->prefab.Instantiate();
    // Three entries, but just the catalogue's Stone excludes anything: the copied Brick and the
    // empty reference have no effect. Were IDs compared, both blocks would be out and the draw
    // would give nothing.
    std::vector<engine::Ref<Item>> excluded = {engine::Ref<Item>(copy->GetComponent<Item>()),
                                               engine::Ref<Item>(manager->GetItemByID("Stone")), engine::Ref<Item>()};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(manager->GetRandomItem({Kind::Block}, excluded), "Brick");
    }
}

TEST_F(RandomItemTest, KindsWithFewGoodsComeUpMoreOften)
{
    // A kind is drawn first, then one of its goods: Block's two goods share half the draws.
    std::map<std::string, int> counts;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        ++counts[*manager->GetRandomItem({Kind::Drink, Kind::Block}, std::vector<Item*>{})];
    }
    // An even draw over all eight goods would give the blocks 0.25 and Cola 0.125. Both lie
    // outside the tolerances around 0.5 and 0.083, so the test tells the two ways of drawing
    // apart.
    double blocks = static_cast<double>(counts["Brick"] + counts["Stone"]) / draws;
    EXPECT_NEAR(blocks, 0.5, 0.05);
    EXPECT_NEAR(static_cast<double>(counts["Cola"]) / draws, 0.5 / 6, 0.03);
}

TEST_F(RandomItemTest, NoGoodLeftStopsWithOneLineAndNothing)
{
    // The field line is the list of kinds as the log prints it: repeated kinds stay repeated, and
    // a value without a name appears as its number.
    struct Case {
        const char* what;
        std::vector<Kind> kinds;
        std::vector<std::string> excluded;
        const char* line;
    };
    for (const Case& c : {
             Case{"all excluded", {Kind::Block, Kind::Block}, {"Brick", "Stone"}, "[Block, Block]"},
             Case{"no kinds", {}, {}, "[]"},
             Case{"a kind the catalogue lacks", {static_cast<Kind>(7)}, {}, "[7]"},
         }) {
        // A new capture for each case, so the count of one error line covers this call alone.
        engine::LogCapture log;
        EXPECT_FALSE(manager->GetRandomItem(c.kinds, Items(c.excluded))) << c.what;
        ASSERT_EQ(log.ErrorLines().size(), 1u) << c.what;
        EXPECT_EQ(log.ErrorLines()[0], std::string("GetRandomItem: no good left to draw from the kinds ") + c.line);
    }
    // With an empty catalogue even an ordinary kind ends in the same single error line.
    manager->itemCategories.clear();
    engine::LogCapture log;
    EXPECT_FALSE(manager->GetRandomItem({Kind::Drink}, std::vector<Item*>{}));
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST_F(RandomItemTest, DrawsAKindThenOneOfItsTemplatesFromTheSharedGenerator)
{
    const std::vector<Kind> kinds = {Kind::RawFood, Kind::Block};
    for (uint64_t seed : {1u, 2u, 3u, 40u, 500u}) {
        engine::Random::InitState(seed);
        // Repeats the two draws by hand from the same seed. The upper bound of Range is exclusive,
        // so 0 to 2 gives index 0 or 1, and the template index stays below the size.
        Kind kind = kinds[static_cast<size_t>(engine::Random::Range(0, 2))];
        const auto& templates = manager->GetItemsOfType(kind);
        std::string expected =
            templates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(templates.size())))].item->ID;
        // The third value after the seed. It must still be the next one once GetRandomItem has
        // run, or the call used more or fewer values than two.
        int next = engine::Random::Range(0, 1000);

        engine::Random::InitState(seed);
        EXPECT_EQ(manager->GetRandomItem(kinds, std::vector<Item*>{}), expected) << seed;
        // Exactly two draws were taken.
        EXPECT_EQ(engine::Random::Range(0, 1000), next) << seed;
    }
}

/*
 * Checks how the goods catalogue is read from JSON and how the game manager looks goods up in it.
 * The fixture gives each test a manager whose list comes from Catalogue(), while the loader tests
 * build a list with Load or FromJson and compare the error lines captured meanwhile. Both lists
 * keep one rule: the index of an entry is the number of its kind, from Empty at 0 to Block at 4. A
 * log capture has to exist before the loader runs, or its lines are not collected.
 */
#include "GameTestSupport.h"

#include "game/Tables/EnumNames.h"

using gametest::GameTest;
using Kind = Item::ItemCategory;

class CatalogueTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        manager = CreateManager();
        manager->itemCategories = Catalogue();
    }

    // Dereferences the parse result unchecked, so the text passed in must be valid JSON; broken
    // files are tested through Load instead.
    static engine::Json Parse(const std::string& text) { return *engine::Json::Parse(text); }

    GameManager* manager = nullptr;
};

TEST_F(CatalogueTest, ShippedCatalogueHoldsTheGoodsOfEveryKindInKindOrder)
{
    engine::LogCapture log;
    std::vector<ItemCategory> catalogue = CatalogueLoader::Load();
    EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines().front();
    ASSERT_EQ(catalogue.size(), 5u);
    for (size_t k = 0; k < catalogue.size(); ++k) {
        EXPECT_EQ(catalogue[k].type, static_cast<Kind>(k));
        for (const ItemTemplate& t : catalogue[k].templates) {
            ASSERT_TRUE(t.item);
            EXPECT_EQ(t.item->category, static_cast<Kind>(k)) << t.item->ID;
            EXPECT_FALSE(t.item->icon.empty()) << t.item->ID;
            EXPECT_TRUE(t.prefab.IsSet()) << t.item->ID;
        }
    }
    ASSERT_FALSE(catalogue[0].templates.empty());
    EXPECT_EQ(catalogue[0].templates[0].item->ID, "Empty");

    struct Kinds {
        Kind kind;
        std::vector<std::string> ids;
    };
    for (const Kinds& k : {Kinds{Kind::Drink, {"Cola", "SmallPetBottle", "Water", "Juice", "Milk", "Soda"}},
                           Kinds{Kind::ProcessedFood, {"Chips", "Cookies", "Cereal", "Ketchup", "Jam", "Noodles"}},
                           Kinds{Kind::RawFood, {"Apple", "Banana", "Carrot", "Tomato", "Egg", "Pear"}},
                           Kinds{Kind::Block, {"Brick", "Stone"}}}) {
        for (const std::string& id : k.ids) {
            Item* item = manager->GetItemByID(id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->category, k.kind) << id;
        }
    }
}

TEST_F(CatalogueTest, LookupsFindTheCataloguesOwnItems)
{
    Item* empty = manager->GetItemByID("Empty");
    ASSERT_NE(empty, nullptr);
    // Equal addresses show that the lookup returns the template's own component and not a copy.
    EXPECT_EQ(empty, manager->itemCategories[0].templates[0].item.get());
    EXPECT_EQ(empty->category, Kind::Empty);
    // Every caller gets the same shared component.
    EXPECT_EQ(manager->GetItemByID("Milk"), manager->GetItemByID("Milk"));
    // IDs match exactly, case included: "cola" finds nothing although "Cola" exists, and an
    // unknown ID gives null, not the placeholder.
    EXPECT_EQ(manager->GetItemByID("cola"), nullptr);
    EXPECT_EQ(manager->GetItemByID(""), nullptr);
    EXPECT_EQ(manager->GetItemByID("Random"), nullptr);

    const ItemTemplate* apple = manager->GetTemplateByID("Apple");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->item.get(), manager->GetItemByID("Apple"));
    EXPECT_EQ(manager->GetTemplateByID("Pizza"), nullptr);

    const std::vector<ItemTemplate>& blocks = manager->GetItemsOfType(Kind::Block);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].item->ID, "Brick");
    // Comparing addresses shows that the list is returned by reference, with Block being entry 4.
    // A lookup by value would pass the checks above and fail here.
    EXPECT_EQ(&blocks, &manager->itemCategories[4].templates);
    // Numbers on either side of the valid range 0 to 4 give an empty list rather than a read
    // outside the vector.
    EXPECT_TRUE(manager->GetItemsOfType(static_cast<Kind>(5)).empty());
    EXPECT_TRUE(manager->GetItemsOfType(static_cast<Kind>(-1)).empty());
}

TEST_F(CatalogueTest, EntriesArePickedByPositionNotByTheirTypeField)
{
    // A catalogue built in code with a wrong type field still answers by position.
    manager->itemCategories[2].type = Kind::Block;
    // Entry 2 now claims to be Block, yet number 2, ProcessedFood, still leads to its Chips. A
    // search by type would find no ProcessedFood at all.
    EXPECT_EQ(manager->GetItemsOfType(Kind::ProcessedFood)[0].item->ID, "Chips");
}

TEST_F(CatalogueTest, TemplateCopiesCarryTheGoodButNotTheTemplatesComponent)
{
    const ItemTemplate* cola = manager->GetTemplateByID("Cola");
    ASSERT_NE(cola, nullptr);
    int visuals = 0;
    std::string seenMesh;
    // The builder captures locals by reference and is set through a static call, so it is removed
    // right after the one Instantiate, before a failing ASSERT could leave the test with it still
    // in place.
    ItemTemplate::SetVisualBuilder([&](engine::GameObject& root, const Item& item, const ItemTemplate::Look& look) {
        ++visuals;
        seenMesh = look.mesh;
        EXPECT_EQ(&item, root.GetComponent<Item>());
    });
    engine::GameObject* copy = cola->prefab.Instantiate();
    ItemTemplate::SetVisualBuilder({});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Cola");
    Item* item = copy->GetComponent<Item>();
    ASSERT_NE(item, nullptr);
    // The copy has a component of its own, with the template's values but a different address, and
    // belongs to no box yet.
    EXPECT_NE(item, cola->item.get());
    EXPECT_EQ(item->ID, "Cola");
    EXPECT_EQ(item->category, Kind::Drink);
    EXPECT_EQ(item->isMatchable, cola->item->isMatchable);
    EXPECT_EQ(item->icon, cola->item->icon);
    EXPECT_EQ(item->box, nullptr);
    EXPECT_EQ(visuals, 1);
    EXPECT_EQ(seenMesh, cola->look.mesh);
    EXPECT_EQ(seenMesh, "can");
}

TEST_F(CatalogueTest, GridLookupGoesBySize)
{
    EXPECT_FALSE(manager->GetGrid(Enums::GridSize::Grid_3x4).IsSet());
    // Two boards share the size 3x4, and the first of them in the list wins. The 4x5 entry stands
    // ahead of both, so simply returning the first entry would fail.
    manager->gridTemplates = {GridTemplates{Enums::GridSize::Grid_4x5, engine::Prefab("Board4x5", [](auto&) {})},
                              GridTemplates{Enums::GridSize::Grid_3x4, engine::Prefab("Board3x4", [](auto&) {})},
                              GridTemplates{Enums::GridSize::Grid_3x4, engine::Prefab("Second3x4", [](auto&) {})}};
    EXPECT_EQ(manager->GetGrid(Enums::GridSize::Grid_3x4).Name(), "Board3x4");
    EXPECT_EQ(manager->GetGrid(Enums::GridSize::Grid_4x5).Name(), "Board4x5");
    EXPECT_FALSE(manager->GetGrid(Enums::GridSize::Grid_4x6).IsSet());
}

TEST_F(CatalogueTest, UnusableFileGivesOneLineAndAnEmptyCatalogue)
{
    struct Case {
        const char* what;
        const char* text;
        const char* line;
    };
    for (Case c : {Case{"truncated", R"({"itemCategories": [ {"type": "Empty")", "JSON syntax error"},
                   Case{"not an object", "[]", "the catalogue is not a JSON object"},
                   Case{"no entries", "{}", "itemCategories: missing"},
                   Case{"four entries", R"({"itemCategories": [{}, {}, {}, {}]})",
                        "itemCategories: 4 entries; the catalogue has one per kind, 5 in all"}}) {
        gametest::TempDir dir;
        std::string path = dir.Write("catalogue.json", c.text);
        engine::Assets::SetRoot(dir.Path());
        engine::LogCapture log;
        EXPECT_TRUE(CatalogueLoader::Load().empty()) << c.what;
        ASSERT_EQ(log.ErrorLines().size(), 1u) << c.what;
        // rfind with start 0 can match only at the beginning, so this is a prefix test: the line
        // may go on after the expected words.
        EXPECT_EQ(log.ErrorLines()[0].rfind(path + ": " + c.line, 0), 0u) << log.ErrorLines()[0];
    }
}

TEST_F(CatalogueTest, BadEntriesAndTemplatesAreLeftOutWithOneLineEach)
{
    std::string placeholder =
        R"({"ID": "Empty", "category": "Empty", "isMatchable": false, "mesh": "none", "primaryColor": "#000000", "secondaryColor": "#000000", "icon": "Empty"})";
    // The ID is used as the icon too. The arguments are pasted in as JSON text, so "\\n" in a call
    // becomes a real line break only when parsed.
    auto good = [](const std::string& id, const std::string& kind, const std::string& extra = "") {
        return R"({"ID": ")" + id + R"(", "category": ")" + kind +
               R"(", "isMatchable": true, "mesh": "can", "primaryColor": "#AA0000", "secondaryColor": "#00bb00", "icon": ")" +
               id + "\"" + extra + "}";
    };
    // Drink holds six templates: a good Cola, a Milk whose colour has five digits, a second Cola,
    // an Apple of another kind, a good Soda and a Tea with control characters. The third entry
    // names the wrong kind, and Stone has nothing but an ID.
    std::string text =
        R"({"itemCategories": [)"
        R"({"type": "Empty", "templates": [)" +
        placeholder +
        R"(]},)"
        R"({"type": "Drink", "templates": [)" +
        good("Cola", "Drink") + "," +
        R"({"ID": "Milk", "category": "Drink", "isMatchable": true, "mesh": "carton", "primaryColor": "#12345", "secondaryColor": "#000000", "icon": "Milk"})" +
        "," + good("Cola", "Drink") + "," + good("Apple", "RawFood") + "," + good("Soda", "Drink") + "," +
        good("Tea\\n\\u001b[1m", "Drink\\r") +
        R"(]},)"
        R"({"type": "RawFood", "templates": [)" +
        good("Egg", "RawFood") +
        R"(]},)"
        R"({"type": "RawFood", "templates": []},)"
        R"({"type": "Block", "templates": [)" +
        good("Brick", "Block") + R"(, {"ID": "Stone"}]}]})";
    engine::LogCapture log;
    std::vector<ItemCategory> catalogue = CatalogueLoader::FromJson(Parse(text), "cat.json");
    // A template gives one line at most: Stone lacks nearly every field but is reported for its
    // category alone. Egg is not mentioned because its whole entry is refused. The raw string
    // expects "\r" as two characters, so the control character is escaped before it reaches the
    // log.
    const std::vector<std::string> expected = {
        R"(cat.json: itemCategories[1].templates[1].primaryColor: "#12345" is not a colour #RRGGBB)",
        R"(cat.json: itemCategories[1].templates[2].ID: "Cola" is already in the catalogue)",
        R"(cat.json: itemCategories[1].templates[3].category: "RawFood" in the entry of Drink)",
        R"(cat.json: itemCategories[1].templates[5].category: unknown kind "Drink\r")",
        R"(cat.json: itemCategories[2].type: "RawFood" at the place of ProcessedFood)",
        R"(cat.json: itemCategories[4].templates[1].category: missing)",
    };
    EXPECT_EQ(log.ErrorLines(), expected);
    ASSERT_EQ(catalogue.size(), 5u);
    // Indexes close up after a refusal: Soda was templates[4] in the file and is templates[1]
    // here.
    ASSERT_EQ(catalogue[1].templates.size(), 2u);
    EXPECT_EQ(catalogue[1].templates[0].item->ID, "Cola");
    EXPECT_EQ(catalogue[1].templates[1].item->ID, "Soda");
    // The misplaced entry is emptied, and the entries after it keep their places.
    EXPECT_EQ(catalogue[2].type, Kind::ProcessedFood);
    EXPECT_TRUE(catalogue[2].templates.empty());
    EXPECT_EQ(catalogue[3].templates.size(), 0u);
    ASSERT_EQ(catalogue[4].templates.size(), 1u);
    EXPECT_EQ(catalogue[4].templates[0].item->ID, "Brick");
    EXPECT_EQ(catalogue[1].templates[0].look.secondaryColor, "#00bb00");
}

TEST_F(CatalogueTest, EntryEmptyMustStartWithThePlaceholder)
{
    std::string text = R"({"itemCategories": [{"type": "Empty", "templates": []}, {"type": "Drink", "templates": []},
        {"type": "ProcessedFood", "templates": []}, {"type": "RawFood", "templates": []}, {"type": "Block", "templates": []}]})";
    engine::LogCapture log;
    std::vector<ItemCategory> catalogue = CatalogueLoader::FromJson(Parse(text), "cat.json");
    // The missing placeholder is reported but drops no entry, and the empty lists of the other
    // four kinds are no fault.
    EXPECT_EQ(catalogue.size(), 5u);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_EQ(log.ErrorLines()[0],
              R"(cat.json: itemCategories[0].templates[0]: the entry Empty must start with the placeholder "Empty")");
}

// Contents of new boxes: how many goods a drawn box holds, that none arrives packed, and boxes
// made from lists of goods.
#include <algorithm>
#include <map>

#include "LevelSceneFixture.h"

// Starts levels with a known pool of goods and draws boxes from it in bulk. Since the draws are
// random, the tests compare shares within a tolerance or check rules that every box must keep.
class LevelBoxContentsTest : public LevelSceneTest {
protected:
    // Starts a level whose possible goods are exactly the goal goods (kinds play no part).
    void StartWithGoods(const std::vector<std::string>& goods)
    {
        std::string goals = "[";
        for (size_t i = 0; i < goods.size(); ++i) {
            // Builds a JSON array with one goal per good. Cola and Water become [{"itemID":
            // "Cola", "count": 1},{"itemID": "Water", "count": 1}].
            goals += (i ? "," : "") + std::string(R"({"itemID": ")") + goods[i] + R"(", "count": 1})";
        }
        goals += "]";
        Start(EmptyBoard("Grid_3x4", 12, goals, 120, R"(["Drink"])", static_cast<int>(goods.size())));
        Frames(1);
    }

    // An empty place is not null but holds an item of category Empty, so both cases have to be
    // left out of the count.
    static int GoodsIn(const Box* box)
    {
        int n = 0;
        for (const auto& item : box->items) {
            n += item && item->category != Item::ItemCategory::Empty;
        }
        return n;
    }

    // Makes `count` drawn boxes; tallies them by number of goods and checks each as it goes.
    std::map<int, int> Draw(int count)
    {
        std::map<int, int> byGoods;
        for (int i = 0; i < count; ++i) {
            Box* box = level->CreateBox(level->GetPossibleItems());
            EXPECT_NE(box, nullptr);
            if (!box) {
                break;
            }
            int n = GoodsIn(box);
            ++byGoods[n];
            std::vector<std::string> ids = Goods(box);
            // The count n comes from the categories and is checked against the IDs: with n = 2,
            // places 0 and 1 must hold goods and place 2 must be Empty, with no gap before a good.
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(ids[static_cast<size_t>(k)] != "Empty", k < n) << "goods fill places 0 to n-1";
            }
            // Three Empty places are equal too, so this also rejects a box drawn without any
            // goods.
            EXPECT_FALSE(ids[0] == ids[1] && ids[1] == ids[2]) << "a new box arrived packed";
            engine::Destroy(box->gameObject);
            // A frame after every hundred boxes lets the destroyed ones be cleared away, so they
            // do not pile up over a long run.
            if (i % 100 == 99) {
                Frames(1);
            }
        }
        return byGoods;
    }
};

TEST_F(LevelBoxContentsTest, DrawnBoxesHoldOneTwoOrThreeGoodsAtHalfAThirdAndASeventh)
{
    StartWithGoods({"Cola", "Water", "Juice", "Milk"});
    // With 1500 draws the standard deviation of the 0.50 share is about 0.013, so a tolerance of
    // 0.05 is nearly four deviations. Fewer draws would need wider limits to keep chance failures
    // rare.
    std::map<int, int> byGoods = Draw(1500);
    EXPECT_EQ(byGoods[0], 0);
    EXPECT_NEAR(byGoods[1] / 1500.0, 0.50, 0.05);
    EXPECT_NEAR(byGoods[2] / 1500.0, 0.35, 0.05);
    EXPECT_NEAR(byGoods[3] / 1500.0, 0.15, 0.04);
}

TEST_F(LevelBoxContentsTest, WithOnePossibleGoodABoxHoldsItOnceOrTwice)
{
    StartWithGoods({"Cola"});
    // With one kind of good a third could only complete a packed box, so three never occur and the
    // draws split evenly between one and two.
    std::map<int, int> byGoods = Draw(600);
    EXPECT_EQ(byGoods[3], 0);
    EXPECT_NEAR(byGoods[1] / 600.0, 0.5, 0.07);
    EXPECT_NEAR(byGoods[2] / 600.0, 0.5, 0.07);
}

TEST_F(LevelBoxContentsTest, ThirdGoodEqualToAPairIsDrawnAgainWithALogLine)
{
    StartWithGoods({"Cola", "Water"});
    // Clearing the log makes the redraw lines counted below belong to these 400 boxes alone.
    log->Clear();
    int pairsWithThird = 0;
    int mixedWithRepeat = 0;
    for (int i = 0; i < 400; ++i) {
        Box* box = level->CreateBox(level->GetPossibleItems());
        std::vector<std::string> ids = Goods(box);
        if (ids[2] != "Empty") {
            if (ids[0] == ids[1]) {
                ++pairsWithThird;
                EXPECT_NE(ids[2], ids[0]);
            } else {
                // The comparison adds 1 for a box such as Cola, Water, Cola, which is allowed
                // because its first two goods differ.
                mixedWithRepeat += ids[2] == ids[0] || ids[2] == ids[1];
            }
        }
        engine::Destroy(box->gameObject);
    }
    EXPECT_GT(pairsWithThird, 0);
    EXPECT_GT(mixedWithRepeat, 0) << "two different goods may be joined by a repeat of either";
    int redraws = static_cast<int>(std::count(log->DebugLines().begin(), log->DebugLines().end(), "Same 3 items"));
    EXPECT_GT(redraws, 0);
}

TEST_F(LevelBoxContentsTest, ListedGoodsFillThePlacesInOrder)
{
    StartWithGoods({"Cola", "Water"});
    struct Case {
        std::vector<std::string> ids;
        std::vector<std::string> goods;
    };
    // A short list is padded with Empty, and a fourth good is dropped. Juice and Milk are taken
    // although only Cola and Water are possible here, so a list is not held to the level's pool.
    // Three equal goods are kept as listed, without the redraw that random boxes get, and even
    // that box is not marked packed on arrival.
    for (const Case& c : std::vector<Case>{
             {{"Cola", "Cola"}, {"Cola", "Cola", "Empty"}},
             {{"Cola", "Water", "Juice", "Milk"}, {"Cola", "Water", "Juice"}},
             {{"Cola", "Cola", "Cola"}, {"Cola", "Cola", "Cola"}},
             {{}, {"Empty", "Empty", "Empty"}},
         }) {
        Box* box = level->CreateBox(c.ids);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Goods(box), c.goods);
        EXPECT_FALSE(box->isPacked);
    }
}

TEST_F(LevelBoxContentsTest, NewBoxStandsFreeAtTheControllerWithGoodsThatKnowTheirPlaceAndFaceThePlayer)
{
    StartWithGoods({"Cola", "Water"});
    // One listed good leaves places 1 and 2 Empty, so the loop covers goods and empty places
    // alike: both need a parent slot, a box and an index.
    Box* box = level->CreateBox(std::vector<std::string>{"Cola"});
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform->Parent(), nullptr);
    EXPECT_EQ(box->transform->Position(), level->transform->Position());
    for (int k = 0; k < 3; ++k) {
        const Item* item = box->items[static_cast<size_t>(k)].Get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->transform->Parent(), box->slots[static_cast<size_t>(k)]->transform);
        // Known before the box's first frame: a match in this frame may already move the good.
        EXPECT_EQ(item->box.Get(), box) << "place " << k;
        EXPECT_EQ(item->index, k);
        engine::Quaternion expected =
            item->ID == "Empty" ? engine::Quaternion::Identity() : engine::Quaternion::Euler(0, 180, 0);
        // Rotations are compared by the angle between them, because a quaternion and its negative
        // describe the same rotation.
        EXPECT_LT(engine::Quaternion::Angle(item->transform->Rotation(), expected), 0.01f) << item->ID;
    }
}

/*
 * Pins the results of helper functions at their edge values: rounding ties, sector borders,
 * midnight, the smallest int, absent elements and null. A small enum with its own value list feeds
 * the random draw, and a concept turns "does this call compile" into a checkable bool. The tests
 * that create game objects call ResetGame first and last; the others create none.
 */
#include "game/Game/Utils.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

#include "game/Game/GameReset.h"

using namespace engine;

namespace {
enum class Fruit { Apple, Pear, Plum };
} // namespace

// C++ cannot enumerate an enum by itself, so the list is written by hand and must grow with Fruit.
// A specialization cannot sit in the unnamed namespace, which is why that closes above and reopens
// below.
template <> struct EnumValues<Fruit> {
    static std::vector<Fruit> All() { return {Fruit::Apple, Fruit::Pear, Fruit::Plum}; }
};

namespace {
template <class T>
concept Roundable = requires(T t)
{
    Utils::Round(t, 0);
};
} // namespace

TEST(UtilsTest, NumbersAndDirections)
{
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4.
    EXPECT_EQ(Utils::Round(2.5, 0), 2.0);
    EXPECT_EQ(Utils::Round(3.5, 0), 4.0);
    EXPECT_EQ(Utils::Round(-2.5, 0), -2.0);
    EXPECT_EQ(Utils::Round(7, 0), 7);
    EXPECT_NEAR(Utils::Round(1.23456f, 2), 1.23f, 1e-6);
    static_assert(Roundable<double> && Roundable<int> && !Roundable<std::string>);

    // The tolerance is inclusive: a gap of exactly 0.5 passes, and these values are exact in
    // binary.
    EXPECT_TRUE(Utils::CompareFloatsIfSame(1, 1.5f, 0.5f));
    EXPECT_TRUE(Utils::CompareFloatsIfSame(1.5f, 1, 0.5f));
    EXPECT_FALSE(Utils::CompareFloatsIfSame(1, 1.5f, 0.4f));

    struct Dir {
        // A sector owns its lower border, so 45 is already up while 44.9 is right. Angles wrap:
        // 900 is two turns plus 180, hence left. NaN falls back to right.
        float angle;
        Vector2 dir;
    } dirs[] = {{-90, {0, -1}}, {45, {0, 1}}, {44.9f, {1, 0}}, {315, {1, 0}}, {900, {-1, 0}}, {NAN, {1, 0}}};
    for (auto& d : dirs) {
        EXPECT_EQ(Utils::GetDirFromRot(d.angle), d.dir) << d.angle;
    }

    EXPECT_EQ(Utils::NumThousandsSeparator(1234567), "1 234 567");
    EXPECT_EQ(Utils::NumThousandsSeparator(-1000), "-1 000");
    EXPECT_EQ(Utils::NumThousandsSeparator(999), "999");
    // The magnitude of INT32_MIN does not fit in an int32_t, so plain negation would overflow.
    EXPECT_EQ(Utils::NumThousandsSeparator(INT32_MIN), "-2 147 483 648");
}

TEST(UtilsTest, DatesInTicks)
{
    const int64_t minute = 600000000LL;
    int64_t day = 739000 * Utils::kTicksPerDay;
    int64_t lateEvening = day + 23 * 60 * minute + 59 * minute;
    int64_t nextMorning = day + Utils::kTicksPerDay + minute;
    // Calendar days count, not elapsed time: 23:59 to 00:01 is two minutes but one day, in either
    // argument order.
    EXPECT_EQ(Utils::DaysBetween(lateEvening, nextMorning), 1);
    EXPECT_EQ(Utils::DaysBetween(nextMorning, lateEvening), 1);
    EXPECT_TRUE(Utils::DateAreSame(day, lateEvening));
    EXPECT_FALSE(Utils::DateAreSame(lateEvening, nextMorning));
}

TEST(UtilsTest, ListsAndEnums)
{
    std::vector<std::string> aa{"a", "a"}, ab{"a", "b"};
    // Argument order matters: "b" has no match in {"a", "a"}, so the swapped call is false.
    EXPECT_TRUE(Utils::CompareList(aa, ab));
    EXPECT_FALSE(Utils::CompareList(ab, aa));
    EXPECT_TRUE(Utils::CompareList(std::vector<int>{}, std::vector<int>{}));

    LogCapture log;
    std::vector<int> list{1, 2, 3};
    Utils::Replace(list, 2, 9);
    EXPECT_EQ(list, (std::vector<int>{1, 9, 3}));
    Utils::Replace(list, 42, 0);
    EXPECT_EQ(list, (std::vector<int>{1, 9, 3}));
    EXPECT_TRUE(log.HasError("Warning: Element not found in the list."));

    // One draw could hit Pear by luck; fifty make an ignored exclusion show.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Utils::GetRandomEnum<Fruit>({Fruit::Apple, Fruit::Plum}), Fruit::Pear);
    }
    Utils::GetRandomEnum<Fruit>({Fruit::Apple, Fruit::Pear, Fruit::Plum});
    EXPECT_TRUE(log.HasError("All enum values are excluded."));
}

TEST(UtilsTest, RectangleEdges)
{
    ResetGame();
    GameObject* parent = GameObject::Create("p");
    auto* pr = parent->AddComponent<RectTransform>();
    pr->SetSizeDelta({400, 200});
    auto* rt = GameObject::Create("c", parent->transform)->AddComponent<RectTransform>();
    rt->Stretch();
    Utils::SetLeft(rt, 10);
    Utils::SetRight(rt, 20);
    Utils::SetTop(rt, 30);
    Utils::SetBottom(rt, 40);
    // The insets come off the parent's size: 400 - 10 - 20 = 370 wide, 200 - 30 - 40 = 130 high.
    EXPECT_NEAR(rt->Size().x, 370, 1e-4);
    EXPECT_NEAR(rt->Size().y, 130, 1e-4);
    Utils::SetAnchoredPosY(rt, 5);
    EXPECT_NEAR(rt->AnchoredPosition().y, 5, 1e-4);
    Utils::SetAnchoredPosX(rt, -7);
    EXPECT_NEAR(rt->AnchoredPosition().x, -7, 1e-4);
    EXPECT_NEAR(rt->AnchoredPosition().y, 5, 1e-4) << "the other coordinate is kept";
    ResetGame();
}

TEST(UtilsTest, AlphaKeepsTheColour)
{
    ResetGame();
    auto* image = GameObject::Create("i")->AddComponent<Image>();
    image->color = Color(0.1f, 0.2f, 0.3f, 1);
    Utils::SetAlpha(image, 0.25f);
    EXPECT_EQ(image->color, Color(0.1f, 0.2f, 0.3f, 0.25f));
    // Passes simply by returning: a null image must be tolerated.
    Utils::SetAlpha(nullptr, 0.5f);
    ResetGame();
}

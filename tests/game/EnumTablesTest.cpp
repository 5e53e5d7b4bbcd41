// The tables of the box types, board sizes and boosts: the check that every value has its row, and the
// mappings that read them (letters, names, the slot's child boxes, the level creator's cycle).
#include <algorithm>

#include "BoardFixture.h"

#include "engine/render/MeshFilter.h"

#include "game/Art/UiSprites.h"
#include "game/Board/BoxTypes.h"
#include "game/Board/GridSizes.h"
#include "game/Boosts/Boost.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Creator/LevelCreator.h"
#include "game/Tables/EnumNames.h"
#include "game/Tables/EnumTable.h"

namespace {
// An enumeration as one looks halfway through adding a value: Third has no row yet.
enum class Sample : int32_t { First = 0, Second = 1, Third = 2 };
// Value 1 lies between the two named values without a name of its own, so a plain range check
// would pass it. The fixed int32_t base makes a cast of any such number well defined and usable as
// a template argument.
enum class Gapped : int32_t { Zero = 0, Two = 2 };

struct SampleRow {
    Sample value;
};
// Correct as far as it goes, but Third has no row.
constexpr std::array<SampleRow, 2> kTwoRows = {{{Sample::First}, {Sample::Second}}};
constexpr std::array<SampleRow, 3> kThreeRows = {{{Sample::First}, {Sample::Second}, {Sample::Third}}};
// Holds all three values, yet Third (2) sits at index 1. It is the case that a count of rows alone
// would let through.
constexpr std::array<SampleRow, 3> kOutOfOrder = {{{Sample::First}, {Sample::Third}, {Sample::Second}}};
// Tells CoversEveryValue which field of a row holds its value. The game's own tables call that
// field type or size, so the check cannot assume a name.
constexpr auto kValue = [](const SampleRow& r) { return r.value; };
} // namespace

TEST(EnumTable, NamedValuesAreToldFromNumbers)
{
    EXPECT_TRUE(EnumTable::IsNamedValue<Sample::Third>());
    EXPECT_TRUE(EnumTable::IsNamedValue<Gapped::Two>());
    EXPECT_FALSE(EnumTable::IsNamedValue<static_cast<Gapped>(1)>());
    EXPECT_FALSE(EnumTable::IsNamedValue<static_cast<Sample>(3)>());
    EXPECT_FALSE(EnumTable::IsNamedValue<static_cast<Sample>(-1)>());
    EXPECT_TRUE(EnumTable::IsNamedValue<Enums::GridSize::Grid_4x6>());
    // kCount is the first number past the size table. Were a size added to the enumeration at that
    // number without a row, this line would fail.
    EXPECT_FALSE(EnumTable::IsNamedValue<static_cast<Enums::GridSize>(GridSizes::kCount)>());
}

// A row has to stand at the index equal to its value. Two rows for three values fail, three rows
// in the wrong order fail, and only the full, ordered table passes.
TEST(EnumTable, AValueWithoutItsRowIsCaught)
{
    EXPECT_FALSE(EnumTable::CoversEveryValue<Sample>(kTwoRows, kValue));
    EXPECT_FALSE(EnumTable::CoversEveryValue<Sample>(kOutOfOrder, kValue));
    EXPECT_TRUE(EnumTable::CoversEveryValue<Sample>(kThreeRows, kValue));
    // Addresses are compared, so RowOf has to hand out the table's own row and not a copy.
    EXPECT_EQ(EnumTable::RowOf(kThreeRows, Sample::Third), &kThreeRows[2]);
    // With three rows the valid values are 0 to 2. One past the end and one below zero both give
    // null instead of an element outside the array.
    EXPECT_EQ(EnumTable::RowOf(kThreeRows, static_cast<Sample>(3)), nullptr);
    EXPECT_EQ(EnumTable::RowOf(kThreeRows, static_cast<Sample>(-1)), nullptr);
}

TEST(BoxTypeTable, EveryTypeIsNamedWrittenAndReadBack)
{
    for (const BoxTypeRow& row : kBoxTypeRows) {
        EXPECT_EQ(EnumNames::Name(row.type), row.name);
        // A row carries two letters: the one the creator writes and the one a level record is read
        // by. Both directions are checked against the same row, so changing one letter alone shows
        // up here.
        EXPECT_EQ(LevelData::BoxLetter(row.type), row.written) << row.name;
        EXPECT_TRUE(LevelData::IsRecordLetter(row.written)) << row.name;
        EXPECT_EQ(LevelData::BoxTypeOfLetter(row.read), row.type) << row.name;
        // What the level creator saves must come back: the box of goods through the template's
        // type (its written letter reads as nothing), every other type through its own letter.
        std::optional<BoxType> back = LevelData::BoxTypeOfLetter(row.written);
        if (row.type == BoxType::Default) {
            EXPECT_FALSE(back.has_value());
        } else {
            EXPECT_EQ(back, row.type) << row.name;
        }
    }
    // Letters and names are each one type's.
    for (size_t i = 0; i < kBoxTypeRows.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a row with itself; the five types
        // make ten pairs.
        for (size_t j = i + 1; j < kBoxTypeRows.size(); ++j) {
            EXPECT_NE(kBoxTypeRows[i].read, kBoxTypeRows[j].read);
            EXPECT_NE(kBoxTypeRows[i].written, kBoxTypeRows[j].written);
            // The names are C strings, so their characters are compared; comparing the pointers
            // would pass even for two equal names.
            EXPECT_STRNE(kBoxTypeRows[i].name, kBoxTypeRows[j].name);
        }
    }
}

TEST(BoxTypeTable, ObstaclesAreTheCrateAndTheBlock)
{
    std::vector<std::string> obstacles;
    for (const BoxTypeRow& row : kBoxTypeRows) {
        if (row.obstacle) {
            obstacles.push_back(row.name);
        }
    }
    // The names are gathered in row order, so this fixes the order of the two rows as well as the
    // flags.
    EXPECT_EQ(obstacles, (std::vector<std::string>{"Destructible", "Indestructible"}));
}

TEST(BoxTypeTable, LevelCreatorCyclesThroughEveryTypeOnce)
{
    std::vector<BoxType> seen;
    BoxType type = BoxType::Default;
    // Takes as many steps as there are rows. Starting from Default, the fifth step must land on
    // Default again, and the list of visited types shows that none was skipped or met twice on the
    // way.
    for (size_t i = 0; i < kBoxTypeRows.size(); ++i) {
        seen.push_back(type);
        type = LevelCreator::NextBoxType(type);
    }
    EXPECT_EQ(type, BoxType::Default);
    EXPECT_EQ(seen, (std::vector<BoxType>{BoxType::Default, BoxType::Destructible, BoxType::Indestructible,
                                          BoxType::Openable, BoxType::Empty}));
    // 17 has no row. The cycle starts over at Default instead of working out a next row from a
    // position that does not exist.
    EXPECT_EQ(LevelCreator::NextBoxType(static_cast<BoxType>(17)), BoxType::Default);
}

// Every type but Empty has its own child box on the slot template, built as that type and drawn.
TEST_F(BoardTest, SlotTemplateCarriesAChildBoxForEveryType)
{
    StartLevel();
    // Works on a copy, as a board would. The parent check below then also proves that the copy's
    // references lead to its own child boxes and not to those of the template.
    engine::GameObject* copy = BoardTemplates::SlotTemplate().Instantiate();
    Slot* slot = copy->GetComponent<Slot>();
    ASSERT_NE(slot, nullptr);
    for (const BoxTypeRow& row : kBoxTypeRows) {
        // A row without a slot member is allowed for Empty alone. A new type that forgets its
        // child box stops here.
        if (!row.slotBox) {
            EXPECT_EQ(row.type, BoxType::Empty);
            continue;
        }
        // slotBox is a pointer to a member of Slot, so the row names the field and this expression
        // reads that field on the copied slot.
        Box* box = (slot->*(row.slotBox)).Get();
        ASSERT_NE(box, nullptr) << row.name;
        EXPECT_EQ(box->boxType, row.type) << row.name;
        EXPECT_EQ(box->gameObject->name, row.childName);
        EXPECT_EQ(box->gameObject->transform->Parent(), copy->transform) << row.name;
        // Its body is drawn with the row's mesh, built with something in it.
        auto* filter = box->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr) << row.name;
        ASSERT_NE(filter->sharedMesh, nullptr) << row.name;
        EXPECT_EQ(filter->sharedMesh->name, row.mesh);
        EXPECT_GT(filter->sharedMesh->VertexCount(), 0) << row.name;
    }
}

TEST(GridSizeTable, EverySizeIsNamedAndMeasured)
{
    for (const GridSizeRow& row : kGridSizeRows) {
        EXPECT_EQ(EnumNames::Name(row.size), row.name);
        EXPECT_EQ(EnumNames::ParseGridSize(row.name), row.size);
        // Starting from zero means that the values compared below can only come from
        // GridDimensions.
        int32_t cols = 0, rows = 0;
        ASSERT_TRUE(LevelData::GridDimensions(row.size, cols, rows)) << row.name;
        EXPECT_EQ(cols, row.cols);
        EXPECT_EQ(rows, row.rows);
        // The name reads columns x rows.
        EXPECT_EQ(std::string(row.name), "Grid_" + std::to_string(row.cols) + "x" + std::to_string(row.rows));
    }
    // Well formed, but no such size exists: the name has to match a row, it is not taken apart
    // into numbers.
    EXPECT_FALSE(EnumNames::ParseGridSize("Grid_5x5").has_value());
    // A value without a row is named by its number, so it can still be printed.
    EXPECT_EQ(EnumNames::Name(static_cast<Enums::GridSize>(GridSizes::kCount)), std::to_string(GridSizes::kCount));
}

TEST(BoostTypeTable, EveryBoostIsNamedStoredDrawnAndColoured)
{
    for (const BoostTypeRow& row : kBoostTypeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EnumNames::Name(row.type), row.name);
        EXPECT_EQ(Boost::Name(row.type), row.name);
        EXPECT_EQ(EnumNames::ParseBoost(row.name), row.type);
        EXPECT_STREQ(Boost::StoreKey(row.type), row.storeKey);
        EXPECT_TRUE(BoostTypes::IsStoreKey(row.storeKey));
        EXPECT_TRUE(UiSprites::Has(row.icon)) << "UiSprites paints no \"" << row.icon << "\"";
        EXPECT_TRUE(engine::Color::Parse(row.colour)) << row.colour;
        EXPECT_NE(row.use, nullptr);
        EXPECT_NE(BoostTypes::QuotedNames().find(std::string("\"") + row.name + "\""), std::string::npos);
    }
    // The bare word is neither a boost's name nor a store key; the key of that boost is
    // "freezeBoost".
    EXPECT_FALSE(EnumNames::ParseBoost("freeze").has_value());
    EXPECT_FALSE(BoostTypes::IsStoreKey("freeze"));
    // The first number past the table. Each lookup answers it in its own way: the name is the
    // number as text, the store key is null and the index is empty.
    const auto outside = static_cast<Enums::Boosts>(kBoostTypeRows.size());
    EXPECT_EQ(EnumNames::Name(outside), std::to_string(kBoostTypeRows.size()));
    EXPECT_EQ(Boost::StoreKey(outside), nullptr);
    EXPECT_FALSE(BoostTypes::Index(outside).has_value());
    // The scenario file's message lists them as a sentence: "A", "B" or "C".
    const std::string names = BoostTypes::QuotedNames();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the sentence begins with the first quoted name.
    EXPECT_EQ(names.rfind(std::string("\"") + kBoostTypeRows.front().name + "\"", 0), 0u) << names;
    // A table of one row would have no "or" in its sentence.
    const std::string last =
        std::string(kBoostTypeRows.size() > 1 ? " or " : "") + "\"" + kBoostTypeRows.back().name + "\"";
    // The smaller of the two lengths keeps the subtraction from wrapping below zero when the
    // sentence is shorter than the expected ending. The comparison then fails normally instead of
    // substr throwing.
    EXPECT_EQ(names.substr(names.size() - std::min(names.size(), last.size())), last) << names;
}

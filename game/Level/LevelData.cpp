/*
 * Turns a level record from JSON into a checked LevelData and writes it back in the same format.
 * FromJson fills a fresh record field by field and hands it to Validate, which runs the checks of
 * the first anonymous namespace in a fixed order and returns the first fault as a field name plus
 * a message. The order matters, because later checks lean on what earlier ones have proved, such
 * as a count that is not negative. ToJson writes sizes and kinds by name, which the reading steps
 * accept beside plain numbers. The small conversions in between translate slot types, slot levels
 * and box letters between the record and the board.
 */
#include "game/Level/LevelData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/core/Printable.h"
#include "engine/data/JsonReader.h"

#include "game/Board/BoxTypes.h"
#include "game/Board/GridSizes.h"
#include "game/Tables/EnumNames.h"

using engine::Error;
using engine::JsonReader;
using engine::Result;

namespace {
// CheckStages spells this limit out as "one to three" in its messages, so the two must change
// together.
constexpr int kMaxStages = 3;

std::string Quoted(const std::string& text)
{
    return "\"" + engine::Printable(text) + "\"";
}

// Shows a printable letter in quotes and any other byte as hex, so 'Q' stays readable and a tab
// becomes 0x09. The casts to unsigned char matter: isprint is undefined for a negative char, and
// %02X would print a sign-extended value of eight digits.
std::string LetterText(char c)
{
    if (std::isprint(static_cast<unsigned char>(c))) {
        return std::string("'") + c + "'";
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned char>(c));
    return buffer;
}

// Stage and goal numbers in field names count from 0, as in the JSON arrays. Joined with
// GoalField, the second stage's first goal reads subLevels[1].goals[0].
std::string StageField(size_t stage)
{
    return "subLevels[" + std::to_string(stage) + "]";
}

std::string GoalField(size_t goal)
{
    return ".goals[" + std::to_string(goal) + "]";
}

// CheckBoard calls this only after cols and rows have matched the size table, so the product is
// the true slot count.
std::string BoardText(const LevelData& record)
{
    return std::to_string(record.cols * record.rows) + " slots of " + EnumNames::Name(record.gridSize);
}

// Which entry of the catalogue holds the ID; unset when none does.
std::optional<size_t> EntryOfID(const std::vector<ItemCategory>& catalogue, const std::string& id)
{
    // The index returned is compared with an Item::ItemCategory number in CheckGoal, so the
    // catalogue's order has to follow that enumeration. If two entries hold the same ID, the first
    // one wins.
    for (size_t k = 0; k < catalogue.size(); ++k) {
        for (const ItemTemplate& t : catalogue[k].templates) {
            if (t.item && t.item->ID == id) {
                return k;
            }
        }
    }
    return std::nullopt;
}

// Makes sure the kinds of the level hold enough different goods to fill what the goal goods leave
// open. With maxItemsInLevel 4 and two different named goals, wanted is 4, taken 2 and toDraw 2,
// so the kinds must offer at least two further IDs. LevelManager::ComputePossibleItems does the
// real filling; a change to its count has to be made here too.
Result<void> CheckGoods(const LevelData& record, const std::vector<ItemCategory>& catalogue)
{
    // The same count the level controller makes: the goal goods first, then draws from the kinds.
    size_t mostGoals = 0;
    std::vector<std::string> named;
    for (const SubLevel& stage : record.subLevels) {
        mostGoals = std::max(mostGoals, stage.goals.size());
        for (const Goal& goal : stage.goals) {
            if (!goal.IsRandom() && std::find(named.begin(), named.end(), goal.itemID) == named.end()) {
                named.push_back(goal.itemID);
            }
        }
    }
    // A negative maxItemsInLevel would wrap to a huge number in this cast. Validate refuses
    // negative values before it calls this check.
    size_t wanted = std::max(static_cast<size_t>(record.maxItemsInLevel), mostGoals);
    size_t taken = std::min(named.size(), wanted);
    size_t toDraw = wanted - taken;
    // When the goal goods alone fill the level, the kinds are not looked at, so an empty
    // itemsTypesInLevel is accepted here.
    if (toDraw == 0) {
        return {};
    }
    std::set<std::string> takenIDs(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(taken));
    // The set drops kinds listed twice, so the message names each kind once.
    std::set<Item::ItemCategory> kinds(record.itemsTypesInLevel.begin(), record.itemsTypesInLevel.end());
    std::set<std::string> drawable;
    std::string kindNames;
    for (Item::ItemCategory kind : kinds) {
        kindNames += (kindNames.empty() ? "" : ", ") + EnumNames::Name(kind);
        // The kind's number is its index in the catalogue. A kind without an entry adds nothing to
        // the drawable goods, but still appears in the message.
        size_t k = static_cast<size_t>(kind);
        if (k >= catalogue.size()) {
            continue;
        }
        for (const ItemTemplate& t : catalogue[k].templates) {
            // Goods already placed for goals cannot be drawn again, and the set counts an ID once
            // even if several templates carry it.
            if (t.item && !takenIDs.count(t.item->ID)) {
                drawable.insert(t.item->ID);
            }
        }
    }
    if (drawable.size() >= toDraw) {
        return {};
    }
    if (kinds.empty()) {
        return Error{"maxItemsInLevel", std::to_string(toDraw) +
                                            " goods are to be drawn besides the goal goods, but itemsTypesInLevel "
                                            "names no kind"};
    }
    return Error{"maxItemsInLevel", std::to_string(toDraw) + " goods are to be drawn besides the goal goods, but " +
                                        kindNames + " hold only " + std::to_string(drawable.size())};
}

// A hole takes no box: one standing there could never be reached, packed or cleared.
Result<void> CheckHoles(const LevelData& record)
{
    for (size_t i = 0; i < record.gridSlots.size() && i < record.gridSlotLevel.size(); ++i) {
        // Just one letter passes on a hole, the one the box-type table reads as Empty. Any other
        // is refused, even if it is a valid letter elsewhere on the board.
        if (record.gridSlotLevel[i] == LevelData::kEmptySlotLevel &&
            record.gridSlots[i] != BoxTypes::ReadLetter(BoxType::Empty)) {
            return Error{"gridSlots", LetterText(record.gridSlots[i]) + " at slot " + std::to_string(i) +
                                          " stands on a hole (gridSlotLevel -2); a hole carries no box"};
        }
    }
    return {};
}

// The level puts the goal goods into play first and only as many as maxItemsInLevel (raised to
// the most goals of a stage) allows: a goal good past that cap never comes in a box, and a
// record that allows none has nothing to play with.
Result<void> CheckGoalGoodsInPlay(const LevelData& record)
{
    size_t mostGoals = 0;
    for (const SubLevel& stage : record.subLevels) {
        mostGoals = std::max(mostGoals, stage.goals.size());
    }
    // Raising a negative value to 0 before the cast keeps it from wrapping to a huge cap that
    // would let every goal good pass.
    size_t wanted = std::max(static_cast<size_t>(std::max(record.maxItemsInLevel, 0)), mostGoals);
    if (wanted == 0) {
        return Error{"maxItemsInLevel", "0 and no stage has a goal, so the level puts no goods into play"};
    }
    std::vector<std::string> named;
    for (size_t s = 0; s < record.subLevels.size(); ++s) {
        const std::vector<Goal>& goals = record.subLevels[s].goals;
        for (size_t g = 0; g < goals.size(); ++g) {
            const Goal& goal = goals[g];
            // A good asked for by several goals takes one place only, and random goals take none,
            // since their good is picked later from those in play.
            if (goal.IsRandom() || std::find(named.begin(), named.end(), goal.itemID) != named.end()) {
                continue;
            }
            named.push_back(goal.itemID);
            // The names are collected in stage and goal order, the order in which the level fills
            // its places. With maxItemsInLevel 2 and the goals A, B in the first stage and C in
            // the second, wanted is 2 and C is the third name, so the fault lands on
            // subLevels[1].goals[0].itemID.
            if (named.size() > wanted) {
                std::string kept;
                for (size_t k = 0; k < wanted; ++k) {
                    kept += (k ? ", " : "") + named[k];
                }
                return Error{StageField(s) + GoalField(g) + ".itemID",
                             Quoted(goal.itemID) + " never comes into play: maxItemsInLevel " + std::to_string(wanted) +
                                 " takes only the goal goods " + kept};
            }
        }
    }
    return {};
}

// The size agrees with cols and rows, and the board has one known letter and one level per slot.
Result<void> CheckBoard(const LevelData& record)
{
    int32_t cols = 0;
    int32_t rows = 0;
    // The table's own cols and rows are the yardstick for everything below, so an unknown size has
    // to end the check here.
    if (!LevelData::GridDimensions(record.gridSize, cols, rows)) {
        return Error{"gridSize", "unknown size " + std::to_string(static_cast<int32_t>(record.gridSize))};
    }
    if (record.cols != cols) {
        return Error{"cols", std::to_string(record.cols) + " does not agree with " + EnumNames::Name(record.gridSize) +
                                 " (" + std::to_string(cols) + " columns)"};
    }
    if (record.rows != rows) {
        return Error{"rows", std::to_string(record.rows) + " does not agree with " + EnumNames::Name(record.gridSize) +
                                 " (" + std::to_string(rows) + " rows)"};
    }
    // The record's cols and rows have just matched the table, so the product comes from known
    // board sizes and not from arbitrary numbers in a file.
    size_t slots = static_cast<size_t>(cols * rows);
    if (record.gridSlots.size() != slots) {
        return Error{"gridSlots", std::to_string(record.gridSlots.size()) + " letters for the " + BoardText(record)};
    }
    // The length test above has to come first, as it keeps this index inside the string.
    for (size_t i = 0; i < slots; ++i) {
        if (!LevelData::IsRecordLetter(record.gridSlots[i])) {
            return Error{"gridSlots",
                         "unknown letter " + LetterText(record.gridSlots[i]) + " at slot " + std::to_string(i)};
        }
    }
    if (record.gridSlotLevel.size() != slots) {
        return Error{"gridSlotLevel",
                     std::to_string(record.gridSlotLevel.size()) + " entries for the " + BoardText(record)};
    }
    return {};
}

// A number within [least, most], or the fault naming its field and the bound it passes.
Result<void> CheckRange(const std::string& field, int32_t value, int32_t least, int32_t most)
{
    if (value < least) {
        return Error{field, std::to_string(value) + " is below " + std::to_string(least)};
    }
    if (value > most) {
        return Error{field, std::to_string(value) + " is above " + std::to_string(most)};
    }
    return {};
}

// The level number, and each slot level: a plain platform, a hole, or a crack level.
Result<void> CheckNumbers(const LevelData& record)
{
    // The tutorial and the daily board are let through before the range 1 to kMaxLevel is tested.
    // The message below writes -1 and 0 out, so it must follow if those constants change.
    bool special = record.level == LevelData::kTutorialLevel || record.level == LevelData::kDailyLevel;
    if (!special && (record.level < 1 || record.level > LevelData::kMaxLevel)) {
        return Error{"level", std::to_string(record.level) +
                                  " is neither -1 (the tutorial), 0 (the daily board) nor 1 to " +
                                  std::to_string(LevelData::kMaxLevel)};
    }
    for (size_t i = 0; i < record.gridSlotLevel.size(); ++i) {
        ENGINE_TRY(CheckRange("gridSlotLevel[" + std::to_string(i) + "]", record.gridSlotLevel[i],
                              LevelData::kEmptySlotLevel, LevelData::kMaxSlotLevel));
    }
    return {};
}

// A goal asks for at least one good of the catalogue, or for random ones.
// A Random goal is drawn from the level's goods other than the Block kind (junk is never asked
// for), so the level must name such a kind.
Result<void> CheckRandomGoals(const LevelData& record)
{
    // One kind other than Block is enough to accept every random goal. The actual draw may still
    // bring only Block goods into play, and LevelManager::GenerateGoals has a fallback for that
    // case.
    for (Item::ItemCategory kind : record.itemsTypesInLevel) {
        if (kind != Item::ItemCategory::Block) {
            return {};
        }
    }
    // Reached only when the list of kinds is empty or names nothing but Block. From here on the
    // first random goal found is the fault.
    for (size_t s = 0; s < record.subLevels.size(); ++s) {
        const std::vector<Goal>& goals = record.subLevels[s].goals;
        for (size_t g = 0; g < goals.size(); ++g) {
            if (goals[g].IsRandom()) {
                return Error{StageField(s) + GoalField(g) + ".itemID",
                             "Random, but itemsTypesInLevel names no kind besides Block to draw it from"};
            }
        }
    }
    return {};
}

// The count is checked before the ID, so random goals have to keep the range as well. The lower
// bound of 1 is needed by LevelManager::CheckTheGoalCompleted, which takes one off and then
// completes a goal at exactly 0: a goal starting at 0 would go to -1 and never be done.
Result<void> CheckGoal(const Goal& goal, const std::string& goalField, const std::vector<ItemCategory>& catalogue)
{
    ENGINE_TRY(CheckRange(goalField + ".count", goal.count, 1, LevelData::kMaxGoalCount));
    if (goal.IsRandom()) {
        return {};
    }
    std::optional<size_t> entry = EntryOfID(catalogue, goal.itemID);
    if (!entry) {
        return Error{goalField + ".itemID", Quoted(goal.itemID) + " is not a good of the catalogue"};
    }
    // The placeholder has an ID in the catalogue like real goods do, so finding the ID is not
    // enough and its entry has to be compared too.
    if (*entry == static_cast<size_t>(Item::ItemCategory::Empty)) {
        return Error{goalField + ".itemID", Quoted(goal.itemID) + " is the empty placeholder, not a good"};
    }
    return {};
}

// At least one stage is a must, because LevelManager::LoadCurrentSubLevel indexes the first stage
// without asking. A time of at least 1 keeps a stage from being lost at once, as the level's
// Update ends the game at 0. A stage without goals passes this check.
Result<void> CheckStages(const LevelData& record, const std::vector<ItemCategory>& catalogue)
{
    if (record.subLevels.empty()) {
        return Error{"subLevels", "no stage; a level has one to three"};
    }
    if (record.subLevels.size() > kMaxStages) {
        return Error{"subLevels", std::to_string(record.subLevels.size()) + " stages; a level has one to three"};
    }
    for (size_t s = 0; s < record.subLevels.size(); ++s) {
        const SubLevel& stage = record.subLevels[s];
        ENGINE_TRY(CheckRange(StageField(s) + ".time", stage.time, 1, LevelData::kMaxStageSeconds));
        for (size_t g = 0; g < stage.goals.size(); ++g) {
            ENGINE_TRY(CheckGoal(stage.goals[g], StageField(s) + GoalField(g), catalogue));
        }
    }
    return {};
}

// ReadKind already refuses unknown numbers, but Validate is public and may be given a record that
// was not read from JSON, so the range is tested here again.
Result<void> CheckKinds(const LevelData& record)
{
    for (size_t i = 0; i < record.itemsTypesInLevel.size(); ++i) {
        auto kind = static_cast<int32_t>(record.itemsTypesInLevel[i]);
        std::string field = "itemsTypesInLevel[" + std::to_string(i) + "]";
        if (kind < 0 || kind >= Item::kCategoryCount) {
            return Error{field, "unknown kind " + std::to_string(kind)};
        }
        if (record.itemsTypesInLevel[i] == Item::ItemCategory::Empty) {
            // Drawing from it would put the placeholder into play as if it were a good.
            return Error{field, "Empty is no kind of goods"};
        }
    }
    return {};
}
} // namespace

// On an unknown size cols and rows keep the values the caller had in them, so the result has to be
// looked at before they are used.
bool LevelData::GridDimensions(Enums::GridSize size, int32_t& cols, int32_t& rows)
{
    const GridSizeRow* row = GridSizes::Row(size);
    if (!row) {
        return false;
    }
    cols = row->cols;
    rows = row->rows;
    return true;
}

// The result of GridDimensions is dropped on purpose of the contract in the header: an unknown
// size changes nothing and reports nothing.
void LevelData::ConvertGrid(Enums::GridSize size)
{
    GridDimensions(size, cols, rows);
}

// The parameters hide the members of the same name, hence the this-> below. The call changes the
// record's own cols and rows first and then copies them out, so for an unknown size the caller
// receives the record's former values.
void LevelData::ConvertGrid(Enums::GridSize gridSize, int32_t& cols, int32_t& rows)
{
    ConvertGrid(gridSize);
    cols = this->cols;
    rows = this->rows;
}

// The table keeps written and read letters apart, so this and BoxTypeOfLetter are not exact
// opposites: 'N' can be written, yet reads back as unset.
char LevelData::BoxLetter(BoxType type)
{
    return BoxTypes::WrittenLetter(type);
}

std::optional<BoxType> LevelData::BoxTypeOfLetter(char letter)
{
    return BoxTypes::OfReadLetter(letter);
}

bool LevelData::IsRecordLetter(char letter)
{
    return BoxTypes::IsRecordLetter(letter);
}

// The crack level goes through as it stands. A negative one would collide with the marks -1 and
// -2, which is why SettleSlotLevel exists to lift it to 0.
int32_t LevelData::SlotLevelOf(SlotType type, int32_t slotLevel)
{
    switch (type) {
    case SlotType::DESTRUCTIBLE:
        return slotLevel;
    case SlotType::EMPTY:
        return kEmptySlotLevel;
    case SlotType::DEFAULT:
        break;
    }
    return kDefaultSlotLevel;
}

// The two reserved numbers are tested first and whatever is left is a crack level, so 0 and 4 both
// give DESTRUCTIBLE. No range is checked here; that is the task of CheckNumbers.
SlotType LevelData::SlotTypeOfLevel(int32_t level)
{
    if (level == kDefaultSlotLevel) {
        return SlotType::DEFAULT;
    }
    if (level == kEmptySlotLevel) {
        return SlotType::EMPTY;
    }
    return SlotType::DESTRUCTIBLE;
}

int32_t LevelData::SettleSlotLevel(SlotType type, int32_t slotLevel)
{
    switch (type) {
    case SlotType::EMPTY:
        return kEmptySlotLevel;
    case SlotType::DESTRUCTIBLE:
        // A crack level of -1 or -2 would read back as a plain platform or a hole, so a
        // destructible slot never settles below 0: -1 becomes 0, while 3 stays 3.
        return std::max(slotLevel, 0);
    case SlotType::DEFAULT:
        break;
    }
    return kDefaultSlotLevel;
}

// The first fault ends the run, so a record with several faults reports them one at a time.
// CheckBoard comes first because the slot checks after it rely on one letter and one level per
// slot.
Result<void> LevelData::Validate(const LevelData& record, const std::vector<ItemCategory>& catalogue)
{
    ENGINE_TRY(CheckBoard(record));
    ENGINE_TRY(CheckNumbers(record));
    ENGINE_TRY(CheckHoles(record));
    ENGINE_TRY(CheckStages(record, catalogue));
    ENGINE_TRY(CheckKinds(record));
    // This has to stand before CheckGoods, which casts the number to an unsigned type. It also
    // gives negative values their own wording, so the CheckRange call below only ever reports the
    // upper bound.
    if (record.maxItemsInLevel < 0) {
        return Error{"maxItemsInLevel", std::to_string(record.maxItemsInLevel) + " is negative"};
    }
    ENGINE_TRY(CheckRange("maxItemsInLevel", record.maxItemsInLevel, 0, LevelData::kMaxItemsInLevel));
    // Once this has passed, all named goal goods fit under the cap, so CheckGoods can count every
    // one of them as taken.
    ENGINE_TRY(CheckGoalGoodsInPlay(record));
    ENGINE_TRY(CheckGoods(record, catalogue));
    return CheckRandomGoals(record);
}

namespace {
// The steps of reading a record, in the order of its fields; each stops at the first fault.

constexpr const char* kNotInteger = "not an integer";
constexpr const char* kNotArray = "not an array";
constexpr const char* kNotObject = "not an object";
constexpr const char* kNotText = "not a text";

// The size by name or number sets cols and rows; cols and rows written beside it must agree.
Result<void> ReadBoardSize(const JsonReader& json, LevelData& record)
{
    // The size comes in two forms, a name or a number, and is the one field of the three that must
    // be present. The number is accepted only if the board-size table has a row for it.
    JsonReader size = json.Get("gridSize");
    if (!size.Present()) {
        return size.Fail("missing");
    }
    if (size.Value().IsString()) {
        auto parsed = EnumNames::ParseGridSize(size.Value().AsString());
        if (!parsed) {
            return size.Fail("unknown size " + Quoted(size.Value().AsString()));
        }
        record.gridSize = *parsed;
    } else if (Result<int32_t> number = size.Int(kNotInteger)) {
        if (!GridSizes::Row(static_cast<Enums::GridSize>(*number))) {
            return size.Fail("unknown size " + std::to_string(*number));
        }
        record.gridSize = static_cast<Enums::GridSize>(*number);
    } else {
        return size.Fail("neither a size name nor a size number");
    }
    // gridSize is known to be in the table by now, so this sets both numbers. It must run before
    // the loop, which compares the written cols and rows with the derived ones.
    record.ConvertGrid(record.gridSize);
    // Both fields may be left out. If one is written it is checked but not stored, so a cols of 5
    // beside a size of 3 columns is a fault and does not change the board.
    for (bool isCols : {true, false}) {
        JsonReader written = json.Get(isCols ? "cols" : "rows");
        if (!written.Present()) {
            continue;
        }
        int32_t value = 0;
        ENGINE_TRY_SET(value, written.Int(kNotInteger));
        int32_t derived = isCols ? record.cols : record.rows;
        if (value != derived) {
            return written.Fail(std::to_string(value) + " does not agree with " + EnumNames::Name(record.gridSize) +
                                " (" + std::to_string(derived) + (isCols ? " columns)" : " rows)"));
        }
    }
    return {};
}

// The box letters (spaces between rows left out) and one slot level per slot.
Result<void> ReadSlots(const JsonReader& json, LevelData& record)
{
    std::string letters;
    ENGINE_TRY_SET(letters, json.Get("gridSlots").Text("not a text of box letters"));
    for (char c : letters) {
        // Dropping white space lets the letters be grouped by row, as ToJson writes them: "EEE
        // XXX" becomes the six letters EEEXXX. Unknown letters and a wrong length are kept here
        // and left for CheckBoard to report.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            record.gridSlots.push_back(c);
        }
    }
    ENGINE_TRY_SET(
        record.gridSlotLevel,
        json.Get("gridSlotLevel").List([](const JsonReader& level) { return level.Int(kNotInteger); }, kNotArray));
    return {};
}

// The text is taken as it stands, so an empty or "Random" itemID becomes a random goal.
// isCompleted is play state and not part of the format; it keeps its default of false.
Result<Goal> ReadGoal(const JsonReader& json)
{
    ENGINE_TRY(json.Object(kNotObject));
    Goal goal;
    ENGINE_TRY_SET(goal.itemID, json.Get("itemID").Text(kNotText));
    ENGINE_TRY_SET(goal.count, json.Get("count").Int(kNotInteger));
    return goal;
}

// The object test comes first, so that a stage which is a number or a list is reported as such and
// not through its fields.
Result<SubLevel> ReadStage(const JsonReader& json)
{
    ENGINE_TRY(json.Object(kNotObject));
    SubLevel stage;
    ENGINE_TRY_SET(stage.time, json.Get("time").Int(kNotInteger));
    ENGINE_TRY_SET(stage.goals, json.Get("goals").List(ReadGoal, kNotArray));
    return stage;
}

// A kind of goods by name or number.
Result<Item::ItemCategory> ReadKind(const JsonReader& kind)
{
    if (kind.Value().IsString()) {
        auto parsed = EnumNames::ParseItemCategory(kind.Value().AsString());
        if (!parsed) {
            return kind.Fail("unknown kind " + Quoted(kind.Value().AsString()));
        }
        return *parsed;
    }
    Result<int32_t> number = kind.Int(kNotInteger);
    if (!number) {
        // The reader's own message would speak of integers only; this one covers both accepted
        // forms.
        return kind.Fail("neither a kind name nor a kind number");
    }
    // The range is tested before the cast, so no number outside the enumeration becomes a kind.
    // Empty still gets through here and is refused later by CheckKinds.
    if (*number < 0 || *number >= Item::kCategoryCount) {
        return kind.Fail("unknown kind " + std::to_string(*number));
    }
    return static_cast<Item::ItemCategory>(*number);
}

// The kinds the level draws goods from and how many goods it puts into play.
Result<void> ReadGoodsInPlay(const JsonReader& json, LevelData& record)
{
    ENGINE_TRY_SET(record.itemsTypesInLevel, json.Get("itemsTypesInLevel").List(ReadKind, kNotArray));
    ENGINE_TRY_SET(record.maxItemsInLevel, json.Get("maxItemsInLevel").Int(kNotInteger));
    return {};
}
} // namespace

// Gives the record out only after every reading step and Validate have succeeded, so a caller
// never sees a half-filled one.
Result<std::shared_ptr<LevelData>> LevelData::FromJson(const engine::Json& json,
                                                       const std::vector<ItemCategory>& catalogue)
{
    if (!json.IsObject()) {
        // The field name is left empty because the fault concerns the record as a whole.
        return Error{"", "the record is not a JSON object"};
    }
    JsonReader root(json);
    auto record = std::make_shared<LevelData>();
    ENGINE_TRY_SET(record->level, root.Get("level").Int(kNotInteger));
    ENGINE_TRY(ReadBoardSize(root, *record));
    ENGINE_TRY(ReadSlots(root, *record));
    // The list read replaces the three blank stages a new LevelData starts with, so the number of
    // stages is that of the file.
    ENGINE_TRY_SET(record->subLevels, root.Get("subLevels").List(ReadStage, kNotArray));
    ENGINE_TRY(ReadGoodsInPlay(root, *record));
    ENGINE_TRY(Validate(*record, catalogue));
    return record;
}

// cols and rows are written although gridSize implies them; ReadBoardSize then holds all three
// against each other when the record is read again.
engine::Json LevelData::ToJson() const
{
    engine::Json json = engine::Json::Object();
    json.Set("level", level);
    json.Set("gridSize", EnumNames::Name(gridSize));
    json.Set("cols", cols);
    json.Set("rows", rows);
    // One group of letters per row keeps the board readable in the file.
    std::string letters;
    for (size_t i = 0; i < gridSlots.size(); ++i) {
        // With 3 columns a space goes before letters 3, 6 and 9, counted from 0, but not before
        // the first. The test for cols above 0 comes before the remainder, which would otherwise
        // divide by zero on a record whose size was never set.
        if (i > 0 && cols > 0 && i % static_cast<size_t>(cols) == 0) {
            letters.push_back(' ');
        }
        letters.push_back(gridSlots[i]);
    }
    json.Set("gridSlots", letters);
    engine::Json levels = engine::Json::Array();
    for (int32_t value : gridSlotLevel) {
        levels.Push(value);
    }
    json.Set("gridSlotLevel", levels);
    engine::Json stages = engine::Json::Array();
    for (const SubLevel& stage : subLevels) {
        engine::Json goals = engine::Json::Array();
        for (const Goal& goal : stage.goals) {
            // Only the ID and the count are kept; whether a goal is completed belongs to a running
            // game.
            goals.Push(engine::Json::Object().Set("itemID", goal.itemID).Set("count", goal.count));
        }
        stages.Push(engine::Json::Object().Set("time", stage.time).Set("goals", goals));
    }
    json.Set("subLevels", stages);
    engine::Json kinds = engine::Json::Array();
    for (Item::ItemCategory kind : itemsTypesInLevel) {
        kinds.Push(EnumNames::Name(kind));
    }
    json.Set("itemsTypesInLevel", kinds);
    json.Set("maxItemsInLevel", maxItemsInLevel);
    return json;
}

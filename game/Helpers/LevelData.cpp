/*
 * Reads level records from JSON, checks them against the catalogue of goods and writes them back
 * out. FromJson parses field by field, takes the board's size from the grid size, and hands the
 * filled record to Validate. Validate checks the board first, then the stages and kinds, and last
 * whether the right goods can come into play. Both stop at the first fault and report it as one
 * text that starts with the field concerned; an empty text means no fault. Grid sizes and box
 * letters are looked up in GridSizes and BoxTypes.
 */
#include "game/Helpers/LevelData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/core/Printable.h"

#include "game/Gameplay/BoxTypes.h"
#include "game/Helpers/EnumNames.h"
#include "game/Helpers/GridSizes.h"

namespace {
// The messages in Validate spell this limit out as "one to three", so they have to change with it.
constexpr int kMaxStages = 3;

// For text taken from the record, which goes through engine::Printable before it lands in a
// message.
std::string Quoted(const std::string& text)
{
    return "\"" + engine::Printable(text) + "\"";
}

// Shows a printable letter in quotes and any other byte as hex, so a stray byte 7 reads 0x07. The
// casts to unsigned char matter: isprint is undefined for a negative char, and a sign-extended one
// would print too many digits.
std::string LetterText(char c)
{
    if (std::isprint(static_cast<unsigned char>(c))) {
        return std::string("'") + c + "'";
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned char>(c));
    return buffer;
}

// An integral JSON number within int32; "not an integer" otherwise.
bool ReadInt(const engine::Json& value, int32_t& out)
{
    if (!value.IsNumber()) {
        return false;
    }
    double d = value.AsDouble();
    // 3.0 passes as 3 and 3.5 is refused. The range is tested before the cast, because converting
    // a double that doesn't fit is undefined. NaN fails the floor comparison and infinity the
    // range, so neither reaches the cast.
    if (std::floor(d) != d || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(d);
    return true;
}

// Reads a required integer member; on failure sets the error and returns false.
bool RequireInt(const engine::Json& object, const std::string& key, const std::string& field, int32_t& out,
                std::string& error)
{
    // The key finds the member in its own object, while field is the full path for the message,
    // such as "subLevels[0].time".
    if (!object.Contains(key)) {
        error = field + ": missing";
        return false;
    }
    if (!ReadInt(object.Get(key), out)) {
        error = field + ": not an integer";
        return false;
    }
    return true;
}

bool RequireArray(const engine::Json& object, const std::string& key, const std::string& field, engine::Json& out,
                  std::string& error)
{
    if (!object.Contains(key)) {
        error = field + ": missing";
        return false;
    }
    // The value is copied out before its type is checked, so callers may use it only when the
    // result is true.
    out = object.Get(key);
    if (!out.IsArray()) {
        error = field + ": not an array";
        return false;
    }
    return true;
}

// Gives a text such as "12 slots of Grid_3x4". Validate uses it only after cols and rows have been
// found to agree with the grid size.
std::string BoardText(const LevelData& record)
{
    return std::to_string(record.cols * record.rows) + " slots of " + EnumNames::Name(record.gridSize);
}

// Which entry of the catalogue holds the ID; unset when none does.
std::optional<size_t> EntryOfID(const std::vector<ItemCategory>& catalogue, const std::string& id)
{
    // The first match wins, and templates without an item are skipped. Validate compares the
    // returned index with a category number, so the catalogue has to be in the order of the enum.
    for (size_t k = 0; k < catalogue.size(); ++k) {
        for (const ItemTemplate& t : catalogue[k].templates) {
            if (t.item && t.item->ID == id) {
                return k;
            }
        }
    }
    return std::nullopt;
}

// Checks that the level's kinds hold enough different goods to fill the places the goal goods
// leave open. With maxItemsInLevel 5 and two goal goods, three more must be drawn, so the kinds
// need at least three IDs that aren't those two.
std::string CheckGoods(const LevelData& record, const std::vector<ItemCategory>& catalogue)
{
    // The same count the level controller makes: the goal goods first, then draws from the kinds.
    size_t mostGoals = 0;
    std::vector<std::string> named;
    for (const SubLevel& stage : record.subLevels) {
        mostGoals = std::max(mostGoals, stage.goals.size());
        for (const Goal& goal : stage.goals) {
            // A good asked for in several stages takes one place. A random goal names no good, so
            // it takes none here, though it still counts towards mostGoals above.
            if (!goal.IsRandom() && std::find(named.begin(), named.end(), goal.itemID) == named.end()) {
                named.push_back(goal.itemID);
            }
        }
    }
    // Needs maxItemsInLevel to be zero or more: the cast would turn -1 into a huge count. Validate
    // refuses negative values before it calls this.
    size_t wanted = std::max(static_cast<size_t>(record.maxItemsInLevel), mostGoals);
    size_t taken = std::min(named.size(), wanted);
    size_t toDraw = wanted - taken;
    if (toDraw == 0) {
        return "";
    }
    // Goods already in play can't be drawn a second time, so they don't count as drawable.
    std::set<std::string> takenIDs(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(taken));
    // As a set, a kind listed twice is searched and named in the message only once.
    std::set<Item::ItemCategory> kinds(record.itemsTypesInLevel.begin(), record.itemsTypesInLevel.end());
    std::set<std::string> drawable;
    std::string kindNames;
    for (Item::ItemCategory kind : kinds) {
        kindNames += (kindNames.empty() ? "" : ", ") + EnumNames::Name(kind);
        // The kind's number is its place in the catalogue. A kind past the catalogue's end adds no
        // goods but still appears in the message.
        size_t k = static_cast<size_t>(kind);
        if (k >= catalogue.size()) {
            continue;
        }
        for (const ItemTemplate& t : catalogue[k].templates) {
            if (t.item && !takenIDs.count(t.item->ID)) {
                drawable.insert(t.item->ID);
            }
        }
    }
    if (drawable.size() >= toDraw) {
        return "";
    }
    // With no kinds there are no names to list, so this case gets its own wording.
    if (kinds.empty()) {
        return "maxItemsInLevel: " + std::to_string(toDraw) +
               " goods are to be drawn besides the goal goods, but itemsTypesInLevel names no kind";
    }
    return "maxItemsInLevel: " + std::to_string(toDraw) + " goods are to be drawn besides the goal goods, but " +
           kindNames + " hold only " + std::to_string(drawable.size());
}

// A hole takes no box: one standing there could never be reached, packed or cleared.
std::string CheckHoles(const LevelData& record)
{
    // Stops at the shorter of the two lists, so it stays in bounds even for a record whose lengths
    // differ.
    for (size_t i = 0; i < record.gridSlots.size() && i < record.gridSlotLevel.size(); ++i) {
        if (record.gridSlotLevel[i] == LevelData::kEmptySlotLevel &&
            record.gridSlots[i] != BoxTypes::ReadLetter(BoxType::Empty)) {
            return "gridSlots: " + LetterText(record.gridSlots[i]) + " at slot " + std::to_string(i) +
                   " stands on a hole (gridSlotLevel -2); a hole carries no box";
        }
    }
    return "";
}

// The level puts the goal goods into play first and only as many as maxItemsInLevel (raised to
// the most goals of a stage) allows: a goal good past that cap never comes in a box, and a
// record that allows none has nothing to play with.
std::string CheckGoalGoodsInPlay(const LevelData& record)
{
    size_t mostGoals = 0;
    for (const SubLevel& stage : record.subLevels) {
        mostGoals = std::max(mostGoals, stage.goals.size());
    }
    // A negative limit counts as 0 before the cast, so this check holds up even without the one
    // for negative values.
    size_t wanted = std::max(static_cast<size_t>(std::max(record.maxItemsInLevel, 0)), mostGoals);
    if (wanted == 0) {
        return "maxItemsInLevel: 0 and no stage has a goal, so the level puts no goods into play";
    }
    // Collects different goal goods in stage order until one exceeds the limit. With
    // maxItemsInLevel 2 and stages asking for A and B, then C, wanted is 2 and C is the third
    // name, so the fault points to subLevels[1].goals[0].
    std::vector<std::string> named;
    for (size_t s = 0; s < record.subLevels.size(); ++s) {
        const std::vector<Goal>& goals = record.subLevels[s].goals;
        for (size_t g = 0; g < goals.size(); ++g) {
            const Goal& goal = goals[g];
            if (goal.IsRandom() || std::find(named.begin(), named.end(), goal.itemID) != named.end()) {
                continue;
            }
            named.push_back(goal.itemID);
            if (named.size() > wanted) {
                std::string kept;
                // The list now holds one name more than wanted; the ones before it are the goods
                // that do come into play.
                for (size_t k = 0; k < wanted; ++k) {
                    kept += (k ? ", " : "") + named[k];
                }
                return "subLevels[" + std::to_string(s) + "].goals[" + std::to_string(g) +
                       "].itemID: " + Quoted(goal.itemID) + " never comes into play: maxItemsInLevel " +
                       std::to_string(wanted) + " takes only the goal goods " + kept;
            }
        }
    }
    return "";
}
} // namespace

// For an unknown size it returns false and leaves cols and rows as they were.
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

void LevelData::ConvertGrid(Enums::GridSize size)
{
    // The result is dropped, so an unknown size leaves the record's old cols and rows in place.
    // FromJson makes sure the size is known before it calls this.
    GridDimensions(size, cols, rows);
}

void LevelData::ConvertGrid(Enums::GridSize gridSize, int32_t& cols, int32_t& rows)
{
    // Sets the record's own cols and rows as well as the caller's. The parameters hide the members
    // of the same names, hence the this-> below, and the member gridSize isn't changed.
    ConvertGrid(gridSize);
    cols = this->cols;
    rows = this->rows;
}

// Writing has its own lookup, WrittenLetter, apart from the one used for reading letters.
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

// Gives the number stored for a slot. A destructible slot's level goes through unchanged, so the
// caller has to pass one that isn't a reserved value; SettleSlotLevel is the variant that also
// corrects it.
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

// Two levels are reserved, one for a plain platform and one for a hole; every other number,
// whatever its size, means a destructible slot.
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

// Like SlotLevelOf, but a destructible slot's negative level is raised to 0: -2 becomes 0 and 3
// stays 3. Without that, a destructible slot given -2 would read back as a hole.
int32_t LevelData::SettleSlotLevel(SlotType type, int32_t slotLevel)
{
    switch (type) {
    case SlotType::EMPTY:
        return kEmptySlotLevel;
    case SlotType::DESTRUCTIBLE:
        return std::max(slotLevel, 0);
    case SlotType::DEFAULT:
        break;
    }
    return kDefaultSlotLevel;
}

// Returns the first fault, or an empty text. It also serves records that didn't come from JSON, so
// it repeats some of FromJson's checks. The order counts: the messages on slot counts rely on
// agreed cols and rows, and the goods checks at the end rely on known kinds and a limit that isn't
// negative.
std::string LevelData::Validate(const LevelData& record, const std::vector<ItemCategory>& catalogue)
{
    int32_t cols = 0;
    int32_t rows = 0;
    if (!GridDimensions(record.gridSize, cols, rows)) {
        return "gridSize: unknown size " + std::to_string(static_cast<int32_t>(record.gridSize));
    }
    if (record.cols != cols) {
        return "cols: " + std::to_string(record.cols) + " does not agree with " + EnumNames::Name(record.gridSize) +
               " (" + std::to_string(cols) + " columns)";
    }
    if (record.rows != rows) {
        return "rows: " + std::to_string(record.rows) + " does not agree with " + EnumNames::Name(record.gridSize) +
               " (" + std::to_string(rows) + " rows)";
    }
    // The count comes from the size table's dimensions, and both slot lists must match it exactly.
    size_t slots = static_cast<size_t>(cols * rows);
    if (record.gridSlots.size() != slots) {
        return "gridSlots: " + std::to_string(record.gridSlots.size()) + " letters for the " + BoardText(record);
    }
    for (size_t i = 0; i < slots; ++i) {
        if (!IsRecordLetter(record.gridSlots[i])) {
            return "gridSlots: unknown letter " + LetterText(record.gridSlots[i]) + " at slot " + std::to_string(i);
        }
    }
    if (record.gridSlotLevel.size() != slots) {
        return "gridSlotLevel: " + std::to_string(record.gridSlotLevel.size()) + " entries for the " +
               BoardText(record);
    }
    // Runs once both lists are known to have one entry per slot, so no slot goes unchecked.
    if (std::string hole = CheckHoles(record); !hole.empty()) {
        return hole;
    }
    if (record.subLevels.empty()) {
        return "subLevels: no stage; a level has one to three";
    }
    if (record.subLevels.size() > kMaxStages) {
        return "subLevels: " + std::to_string(record.subLevels.size()) + " stages; a level has one to three";
    }
    for (size_t s = 0; s < record.subLevels.size(); ++s) {
        const SubLevel& stage = record.subLevels[s];
        std::string field = "subLevels[" + std::to_string(s) + "]";
        if (stage.time < 1) {
            return field + ".time: " + std::to_string(stage.time) + " is below 1";
        }
        // A stage with an empty goal list passes this loop; CheckGoalGoodsInPlay refuses the
        // record only if no goods at all would come into play.
        for (size_t g = 0; g < stage.goals.size(); ++g) {
            const Goal& goal = stage.goals[g];
            std::string goalField = field + ".goals[" + std::to_string(g) + "]";
            if (goal.count < 1) {
                return goalField + ".count: " + std::to_string(goal.count) + " is below 1";
            }
            // A random goal has no ID to look up, but its count has been checked above like that
            // of any other goal.
            if (goal.IsRandom()) {
                continue;
            }
            std::optional<size_t> entry = EntryOfID(catalogue, goal.itemID);
            if (!entry) {
                return goalField + ".itemID: " + Quoted(goal.itemID) + " is not a good of the catalogue";
            }
            // Goods in the catalogue entry of the Empty category exist only as placeholders, so
            // being found isn't enough.
            if (*entry == static_cast<size_t>(Item::ItemCategory::Empty)) {
                return goalField + ".itemID: " + Quoted(goal.itemID) + " is the empty placeholder, not a good";
            }
        }
    }
    for (size_t i = 0; i < record.itemsTypesInLevel.size(); ++i) {
        auto kind = static_cast<int32_t>(record.itemsTypesInLevel[i]);
        std::string field = "itemsTypesInLevel[" + std::to_string(i) + "]";
        // The range test comes first, so that a number cast to the enum from elsewhere is reported
        // as unknown.
        if (kind < 0 || kind >= Item::kCategoryCount) {
            return field + ": unknown kind " + std::to_string(kind);
        }
        if (record.itemsTypesInLevel[i] == Item::ItemCategory::Empty) {
            // Drawing from it would put the placeholder into play as if it were a good.
            return field + ": Empty is no kind of goods";
        }
    }
    // Has to come before CheckGoods, which casts this number to an unsigned type.
    if (record.maxItemsInLevel < 0) {
        return "maxItemsInLevel: " + std::to_string(record.maxItemsInLevel) + " is negative";
    }
    // Once this passes, the named goal goods all fit within the limit, so CheckGoods can count
    // every one of them as taken.
    if (std::string inPlay = CheckGoalGoodsInPlay(record); !inPlay.empty()) {
        return inPlay;
    }
    return CheckGoods(record, catalogue);
}

// Returns the record, or null with the fault in error. The caller may pass null for error if the
// text isn't needed. A record is handed out only after Validate has passed it, so callers never
// see a half-filled one.
std::shared_ptr<LevelData> LevelData::FromJson(const engine::Json& json, const std::vector<ItemCategory>& catalogue,
                                               std::string* error)
{
    std::string fault;
    // Every failure leaves through here, so the text is set and null returned in one step.
    auto fail = [&](std::string text) -> std::shared_ptr<LevelData> {
        if (error) {
            *error = std::move(text);
        }
        return nullptr;
    };
    if (!json.IsObject()) {
        return fail("the record is not a JSON object");
    }
    auto record = std::make_shared<LevelData>();
    if (!RequireInt(json, "level", "level", record->level, fault)) {
        return fail(fault);
    }

    if (!json.Contains("gridSize")) {
        return fail("gridSize: missing");
    }
    engine::Json size = json.Get("gridSize");
    // The size may be written as a name or as a number. A number is looked up in the size table
    // before it is stored, so gridSize holds a known size from here on.
    if (size.IsString()) {
        auto parsed = EnumNames::ParseGridSize(size.AsString());
        if (!parsed) {
            return fail("gridSize: unknown size " + Quoted(size.AsString()));
        }
        record->gridSize = *parsed;
    } else if (int32_t number = 0; ReadInt(size, number)) {
        if (!GridSizes::Row(static_cast<Enums::GridSize>(number))) {
            return fail("gridSize: unknown size " + std::to_string(number));
        }
        record->gridSize = static_cast<Enums::GridSize>(number);
    } else {
        return fail("gridSize: neither a size name nor a size number");
    }
    // Sets cols and rows from the size, so a record may leave both out.
    record->ConvertGrid(record->gridSize);
    // If cols or rows is written, it is only compared and never replaces the derived value. Where
    // the size gives 3 columns, a written 4 is a fault.
    for (const char* key : {"cols", "rows"}) {
        if (!json.Contains(key)) {
            continue;
        }
        int32_t written = 0;
        if (!RequireInt(json, key, key, written, fault)) {
            return fail(fault);
        }
        int32_t& derived = std::string(key) == "cols" ? record->cols : record->rows;
        if (written != derived) {
            return fail(std::string(key) + ": " + std::to_string(written) + " does not agree with " +
                        EnumNames::Name(record->gridSize) + " (" + std::to_string(derived) + " " +
                        (std::string(key) == "cols" ? "columns" : "rows") + ")");
        }
    }

    if (!json.Contains("gridSlots")) {
        return fail("gridSlots: missing");
    }
    if (!json.Get("gridSlots").IsString()) {
        return fail("gridSlots: not a text of box letters");
    }
    // White space is dropped, which lets the letters be grouped by row as ToJson writes them: four
    // groups of three become 12 entries. Whether the letters and their number are right is left to
    // Validate.
    for (char c : json.Get("gridSlots").AsString()) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            record->gridSlots.push_back(c);
        }
    }

    engine::Json levels;
    if (!RequireArray(json, "gridSlotLevel", "gridSlotLevel", levels, fault)) {
        return fail(fault);
    }
    // Only the type is checked here; Validate compares the number of entries with the board.
    for (size_t i = 0; i < levels.Size(); ++i) {
        int32_t value = 0;
        if (!ReadInt(levels.At(i), value)) {
            return fail("gridSlotLevel[" + std::to_string(i) + "]: not an integer");
        }
        record->gridSlotLevel.push_back(value);
    }

    engine::Json stages;
    if (!RequireArray(json, "subLevels", "subLevels", stages, fault)) {
        return fail(fault);
    }
    // Drops any stages a new LevelData may start with, so the list holds just those from the JSON.
    record->subLevels.clear();
    for (size_t s = 0; s < stages.Size(); ++s) {
        engine::Json stage = stages.At(s);
        std::string field = "subLevels[" + std::to_string(s) + "]";
        if (!stage.IsObject()) {
            return fail(field + ": not an object");
        }
        SubLevel sub;
        // The time and count limits aren't tested while reading; a 0 gets through here and is
        // refused by Validate.
        if (!RequireInt(stage, "time", field + ".time", sub.time, fault)) {
            return fail(fault);
        }
        engine::Json goals;
        if (!RequireArray(stage, "goals", field + ".goals", goals, fault)) {
            return fail(fault);
        }
        for (size_t g = 0; g < goals.Size(); ++g) {
            engine::Json goal = goals.At(g);
            std::string goalField = field + ".goals[" + std::to_string(g) + "]";
            if (!goal.IsObject()) {
                return fail(goalField + ": not an object");
            }
            Goal read;
            // The member must be there even for a random goal. Whether the ID belongs to a good is
            // decided in Validate, which has the catalogue.
            if (!goal.Contains("itemID")) {
                return fail(goalField + ".itemID: missing");
            }
            if (!goal.Get("itemID").IsString()) {
                return fail(goalField + ".itemID: not a text");
            }
            read.itemID = goal.Get("itemID").AsString();
            if (!RequireInt(goal, "count", goalField + ".count", read.count, fault)) {
                return fail(fault);
            }
            sub.goals.push_back(std::move(read));
        }
        record->subLevels.push_back(std::move(sub));
    }

    engine::Json kinds;
    if (!RequireArray(json, "itemsTypesInLevel", "itemsTypesInLevel", kinds, fault)) {
        return fail(fault);
    }
    for (size_t i = 0; i < kinds.Size(); ++i) {
        engine::Json kind = kinds.At(i);
        std::string field = "itemsTypesInLevel[" + std::to_string(i) + "]";
        // Kinds may be names or numbers, like the grid size. Empty is a known name and so gets
        // through here, but Validate refuses it.
        if (kind.IsString()) {
            auto parsed = EnumNames::ParseItemCategory(kind.AsString());
            if (!parsed) {
                return fail(field + ": unknown kind " + Quoted(kind.AsString()));
            }
            record->itemsTypesInLevel.push_back(*parsed);
        } else if (int32_t number = 0; ReadInt(kind, number)) {
            // Tested before the cast, so no number outside the enum enters the list.
            if (number < 0 || number >= Item::kCategoryCount) {
                return fail(field + ": unknown kind " + std::to_string(number));
            }
            record->itemsTypesInLevel.push_back(static_cast<Item::ItemCategory>(number));
        } else {
            return fail(field + ": neither a kind name nor a kind number");
        }
    }

    if (!RequireInt(json, "maxItemsInLevel", "maxItemsInLevel", record->maxItemsInLevel, fault)) {
        return fail(fault);
    }

    // Runs last because its checks compare fields with each other, such as goals with
    // maxItemsInLevel, and need them all filled.
    fault = Validate(*record, catalogue);
    if (!fault.empty()) {
        return fail(fault);
    }
    // Clears a text left from an earlier call, so that it isn't taken for a fault in this record.
    if (error) {
        error->clear();
    }
    return record;
}

// Writes the record in the form FromJson reads, without checking it first. Sizes and kinds go out
// as names; a value with no name goes out as a text of digits such as "9", which FromJson refuses
// as unknown.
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
        // With 3 columns and 12 letters, a space goes in before letters 3, 6 and 9, counted from
        // 0. The test of cols keeps a record without dimensions from dividing by zero, and its
        // letters then form one group.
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

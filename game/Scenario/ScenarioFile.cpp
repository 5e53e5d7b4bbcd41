/*
 * Turns a scenario's JSON into a ScenarioFile or into the first fault found. Parse refuses unknown
 * members, then reads the ones that are present in a fixed order, while members left out keep
 * their defaults. Goods are checked against the catalogue the caller passes in. Steps go through a
 * table that pairs a step name with its kind and the reader of its value. A fault ends the parse
 * at once, so the caller gets a whole scenario or none.
 */
#include "game/Scenario/ScenarioFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Printable.h"
#include "engine/data/JsonReader.h"
#include "engine/input/Key.h"

#include "game/Boosts/BoostTypes.h"
#include "game/Daily/DailyDate.h"
#include "game/Level/LevelData.h"
#include "game/Tables/StoreKeyTable.h"
#include "game/Tables/StoreKeys.h"

using engine::Error;
using engine::Json;
using engine::JsonReader;
using engine::Result;

namespace {

// Searches the whole catalogue for each good asked about. Templates without an item are skipped,
// and the ID must match exactly, including its case.
bool IsGood(const std::vector<ItemCategory>& catalogue, const std::string& id)
{
    for (const ItemCategory& entry : catalogue) {
        for (const ItemTemplate& t : entry.templates) {
            if (t.item && t.item->ID == id) {
                return true;
            }
        }
    }
    return false;
}

std::string Quote(const std::string& text)
{
    return "'" + engine::Printable(text) + "'";
}

// A goods list of at most three catalogue goods.
Result<ScenarioFile::Goods> ParseGoods(const JsonReader& json, const std::vector<ItemCategory>& catalogue)
{
    // An empty list passes and stands for a box without goods; the same good may also be listed
    // more than once.
    ENGINE_TRY(json.Array("must be a list of goods"));
    if (json.Size() > 3) {
        return json.Fail("a box holds at most three goods");
    }
    return json.List([&](const JsonReader& good) -> Result<std::string> {
        Result<std::string> id = good.Text("must be a good's ID");
        // The ID is looked up only if the text was read; otherwise the fault from Text is passed
        // on as it is.
        if (id && !IsGood(catalogue, *id)) {
            return good.Fail("unknown good " + Quote(*id));
        }
        return id;
    });
}

// Up to three goods lists, one per shelf place.
Result<ScenarioFile::Fill> ParseFill(const JsonReader& json, const std::vector<ItemCategory>& catalogue)
{
    ENGINE_TRY(json.Array("must be a list of up to three goods lists"));
    // Fewer than three lists are accepted, and the result then has as many entries as were
    // written.
    if (json.Size() > 3) {
        return json.Fail("the shelf has three places");
    }
    return json.List([&](const JsonReader& goods) { return ParseGoods(goods, catalogue); });
}

// A number written as an integer within int (3, not 3.0): one beyond int would otherwise read as 0.
bool IsWhole(const Json& json)
{
    // The marker lies below the least int, so a text or a 3.0 fails the same range test as
    // 3000000000 does.
    constexpr std::int64_t outside = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = json.IsNumber() && json.IsInt() ? json.AsInt64(outside) : outside;
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The ranges the game keeps its stored numbers in: the tutorial flag 0 or 1, the level -1 (the
// tutorial) or 0 to the most levels a record may number (0 and numbers without a record are
// played by the level fallback), boost charges 0 to the most a boost holds.
Result<void> CheckStoredInt(const JsonReader& member, const std::string& key, int value)
{
    // Expects a value that already passed IsWhole. The tutorial flag and the current level have
    // their own ranges, and an int key not named here is held to the boost limits.
    if (key == StoreKeys::kTutorial) {
        return value == 0 || value == 1 ? Result<void>() : member.Fail("must be 0 or 1");
    }
    if (key == StoreKeys::kCurrentLevel) {
        return value >= -1 && value <= LevelData::kMaxLevel
                   ? Result<void>()
                   : member.Fail("must be -1 (the tutorial) or 0 to " + std::to_string(LevelData::kMaxLevel));
    }
    return value >= 0 && value <= StoreKeys::kMaxBoostCount
               ? Result<void>()
               : member.Fail("must be 0 to " + std::to_string(StoreKeys::kMaxBoostCount) + " charges");
}

// Checks each member against the type of its row in the key table and appends it to the store list
// as a pair. The first bad member ends the reading.
Result<void> ParseStore(const JsonReader& json, ScenarioFile& out)
{
    ENGINE_TRY(json.Object("must be an object of store keys"));
    out.store.clear();
    return json.EachMember([&](const std::string& key, const JsonReader& member) -> Result<void> {
        const Json& value = member.Value();
        std::optional<StoreKeyRow> row = StoreKeyTable::Find(key);
        if (!row) {
            return member.Fail("unknown store key");
        }
        switch (row->type) {
        case StoreKeyRow::Type::Int:
            if (!IsWhole(value)) {
                return member.Fail("must be an integer");
            }
            // IsWhole has to come first, because AsInt on a number beyond int would give 0 and
            // pass as a valid value.
            ENGINE_TRY(CheckStoredInt(member, key, value.AsInt()));
            out.store.emplace_back(key, Json(value.AsInt()));
            break;
        case StoreKeyRow::Type::Float:
            ENGINE_TRY(member.Number());
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused as well.
            if (!(value.AsFloat() >= 0 && value.AsFloat() <= 1)) {
                return member.Fail("must be a volume from 0 to 1");
            }
            out.store.emplace_back(key, Json(value.AsFloat()));
            break;
        case StoreKeyRow::Type::Text:
            ENGINE_TRY(member.Text());
            out.store.emplace_back(key, value);
            break;
        }
        return {};
    });
}

// Checks the shape only, as no board is known here: [-1, 40] passes this far. The size test comes
// before At reads the two entries.
Result<void> ParseSlot(const JsonReader& json, ScenarioStep& step)
{
    const Json& value = json.Value();
    if (!value.IsArray() || value.Size() != 2 || !IsWhole(value.At(0)) || !IsWhole(value.At(1))) {
        return json.Fail("must be [row, column]");
    }
    step.row = value.At(0).AsInt();
    step.col = value.At(1).AsInt();
    return {};
}

// Shared by place, drag and tap, so the three accept the same places and fail with the same words.
Result<void> ParseShelfPlace(const JsonReader& json, ScenarioStep& step)
{
    if (!IsWhole(json.Value())) {
        return json.Fail("must be a shelf place 0, 1 or 2");
    }
    step.shelf = json.Value().AsInt();
    if (step.shelf < 0 || step.shelf > 2) {
        return json.Fail("must be a shelf place 0, 1 or 2");
    }
    return {};
}

// {"shelf": i, "to": [r, c]} of place and drag.
Result<void> ParseMove(const JsonReader& json, ScenarioStep& step)
{
    ENGINE_TRY(json.Object("must be {\"shelf\": i, \"to\": [row, column]}"));
    // This refuses extra members and the loop below demands both of its own, so exactly "shelf"
    // and "to" remain.
    ENGINE_TRY(json.OnlyMembers({"shelf", "to"}));
    for (const char* key : {"shelf", "to"}) {
        if (!json.Has(key)) {
            // Failing through the absent member's reader puts the fault at that member instead of
            // at the whole step.
            return json.Get(key).Fail("missing");
        }
    }
    ENGINE_TRY(ParseShelfPlace(json.Get("shelf"), step));
    step.target = ScenarioStep::Target::Slot;
    return ParseSlot(json.Get("to"), step);
}

// {"shelf": i, "to": [r, c]} or {"shelf": i, "onto": [r, c]} of drag.
Result<void> ParseDrag(const JsonReader& json, ScenarioStep& step)
{
    // Without "onto" this is a plain move, and a value that is not an object goes the same way so
    // that ParseMove words the fault.
    if (!json.Value().IsObject() || !json.Has("onto")) {
        return ParseMove(json, step);
    }
    // Refuses "to" next to "onto": {"shelf": 0, "to": [1, 2], "onto": [1, 2]} fails here.
    ENGINE_TRY(json.OnlyMembers({"shelf", "onto"}));
    if (!json.Has("shelf")) {
        return json.Get("shelf").Fail("missing");
    }
    ENGINE_TRY(ParseShelfPlace(json.Get("shelf"), step));
    step.target = ScenarioStep::Target::Slot;
    // The target stays a slot in both forms of drag; this flag alone tells them apart.
    step.onto = true;
    return ParseSlot(json.Get("onto"), step);
}

Result<void> ParseTap(const JsonReader& json, ScenarioStep& step)
{
    // Exactly one member is required, which also makes taking the first key below valid.
    if (!json.Value().IsObject() || json.Size() != 1) {
        return json.Fail("must be one of {\"shelf\": i}, {\"slot\": [r, c]}, {\"screen\": [x, y]}");
    }
    std::string key = json.Keys().front();
    JsonReader target = json.Get(key);
    if (key == "shelf") {
        step.target = ScenarioStep::Target::Shelf;
        return ParseShelfPlace(target, step);
    }
    if (key == "slot") {
        step.target = ScenarioStep::Target::Slot;
        return ParseSlot(target, step);
    }
    if (key == "screen") {
        step.target = ScenarioStep::Target::Screen;
        const Json& value = target.Value();
        // Pixels may be fractions, so plain numbers are enough here, unlike in ParseSlot. They are
        // not compared with the screen size.
        if (!value.IsArray() || value.Size() != 2 || !value.At(0).IsNumber() || !value.At(1).IsNumber()) {
            return target.Fail("must be [x, y] in pixels");
        }
        step.x = value.At(0).AsFloat();
        step.y = value.At(1).AsFloat();
        return {};
    }
    return target.Fail("unknown tap target");
}

Result<void> ParseWait(const JsonReader& json, ScenarioStep& step)
{
    const Json& value = json.Value();
    // Both limits are negated comparisons, so NaN is refused too; 0 seconds is a valid wait.
    if (!value.IsNumber() || !(value.AsFloat() >= 0) || !(value.AsFloat() <= ScenarioFile::kMaxWaitSeconds)) {
        return json.Fail("must be seconds from 0 to " +
                         std::to_string(static_cast<int>(ScenarioFile::kMaxWaitSeconds)));
    }
    step.seconds = value.AsFloat();
    return {};
}

// Reads the value of ready, undo and hint, which carry no data. False is refused because the
// step's kind is already set and the step would be made all the same.
Result<void> ParseReady(const JsonReader& json, ScenarioStep&)
{
    const Json& value = json.Value();
    if (!value.IsBool() || !value.AsBool()) {
        return json.Fail("must be true");
    }
    return {};
}

Result<void> ParseBoost(const JsonReader& json, ScenarioStep& step)
{
    std::string boost = json.Value().AsString();
    if (!BoostTypes::OfName(boost)) {
        return json.Fail("must be " + BoostTypes::QuotedNames());
    }
    // The name is kept as text, so it must be looked up again when the step is carried out.
    step.text = boost;
    return {};
}

Result<void> ParseKey(const JsonReader& json, ScenarioStep& step)
{
    const Json& value = json.Value();
    // KeyFromName only proves here that the name is known; the step keeps the name and not the
    // key.
    if (!value.IsString() || !engine::KeyFromName(value.AsString())) {
        return json.Fail("must be a key name such as \"N\" or \"Escape\"");
    }
    step.text = value.AsString();
    return {};
}

// Fills either levelNumber or text, and which one is set tells a number from "next" and "restart".
// Level 0 is refused here, although CheckStoredInt accepts it as a stored level.
Result<void> ParseLevelMove(const JsonReader& json, ScenarioStep& step)
{
    const Json& value = json.Value();
    if (IsWhole(value)) {
        step.levelNumber = value.AsInt();
        if (*step.levelNumber != LevelData::kTutorialLevel &&
            (*step.levelNumber < 1 || *step.levelNumber > LevelData::kMaxLevel)) {
            return json.Fail("must be -1 (the tutorial) or a level number from 1 to " +
                             std::to_string(LevelData::kMaxLevel));
        }
        return {};
    }
    if (value.IsString() && (value.AsString() == "next" || value.AsString() == "restart")) {
        step.text = value.AsString();
        return {};
    }
    return json.Fail("must be \"next\", \"restart\" or a level number");
}

// "open", "play", "daily", or {"level": n}: what a player does on the level map.
Result<void> ParseMap(const JsonReader& json, ScenarioStep& step)
{
    const Json& value = json.Value();
    if (value.IsString() && (value.AsString() == "open" || value.AsString() == "play" || value.AsString() == "daily")) {
        step.text = value.AsString();
        return {};
    }
    // The size test refuses extra members beside "level". The number only has to fit int; its
    // range is not checked here.
    if (value.IsObject() && value.Size() == 1 && value.Contains("level") && IsWhole(value.Get("level"))) {
        step.levelNumber = value.Get("level").AsInt();
        return {};
    }
    return json.Fail("must be \"open\", \"play\", \"daily\" or {\"level\": n}");
}

Result<void> ParseDump(const JsonReader& json, ScenarioStep& step)
{
    ENGINE_TRY_SET(step.text, json.Text("must be a label text"));
    return {};
}

// Each step name, the kind of step it makes and the reader of its value.
struct StepRow {
    const char* name;
    ScenarioStep::Kind kind;
    // Gets a fresh step whose place and kind are already set, and fills in only the fields its
    // kind uses.
    Result<void> (*parse)(const JsonReader& json, ScenarioStep& step);
};

// A new step needs a row here and a reader above. Names must differ, since ParseStep takes the
// first row that matches.
constexpr StepRow kStepRows[] = {
    {"wait", ScenarioStep::Kind::Wait, ParseWait},   {"ready", ScenarioStep::Kind::Ready, ParseReady},
    {"place", ScenarioStep::Kind::Place, ParseMove}, {"drag", ScenarioStep::Kind::Drag, ParseDrag},
    {"tap", ScenarioStep::Kind::Tap, ParseTap},      {"boost", ScenarioStep::Kind::Boost, ParseBoost},
    {"key", ScenarioStep::Kind::Key, ParseKey},      {"levelMove", ScenarioStep::Kind::LevelMove, ParseLevelMove},
    {"dump", ScenarioStep::Kind::Dump, ParseDump},   {"map", ScenarioStep::Kind::Map, ParseMap},
    {"undo", ScenarioStep::Kind::Undo, ParseReady},  {"hint", ScenarioStep::Kind::Hint, ParseReady},
};

Result<ScenarioStep> ParseStep(const JsonReader& json)
{
    // One name per object keeps the steps in the order of the list: {"wait": 1, "key": "N"} is
    // refused and has to be written as two steps.
    if (!json.Value().IsObject() || json.Size() != 1) {
        return json.Fail("a step is an object with one step name");
    }
    std::string name = json.Keys().front();
    for (const StepRow& row : kStepRows) {
        if (name != row.name) {
            continue;
        }
        ScenarioStep step;
        JsonReader at = json.Get(name);
        // The path stays with the step, so its place in the scenario is still known after parsing.
        step.where = at.Path();
        step.kind = row.kind;
        ENGINE_TRY(row.parse(at, step));
        return step;
    }
    return json.Fail("unknown step " + Quote(name));
}

} // namespace

namespace {

Result<void> ParseSeed(const JsonReader& json, ScenarioFile& out)
{
    constexpr const char* kReason = "must be a whole number, 0 or more";
    Result<std::int64_t> seed = json.Whole(kReason);
    // A value that is not whole and a negative one get the same message. What passes is 0 or more,
    // so the cast to unsigned keeps its value.
    if (!seed || *seed < 0) {
        return json.Fail(kReason);
    }
    out.seed = static_cast<uint64_t>(*seed);
    return {};
}

Result<void> ParseScreen(const JsonReader& json, ScenarioFile& out)
{
    const Json& screen = json.Value();
    // The tests rely on their order: the array and its size come before At, and IsWhole comes
    // before AsInt. Both limits are allowed, so [64, 8192] passes and [63, 800] does not.
    if (!screen.IsArray() || screen.Size() != 2 || !IsWhole(screen.At(0)) || !IsWhole(screen.At(1)) ||
        screen.At(0).AsInt() < 64 || screen.At(1).AsInt() < 64 || screen.At(0).AsInt() > 8192 ||
        screen.At(1).AsInt() > 8192) {
        return json.Fail("must be [width, height] in pixels, each 64..8192");
    }
    out.width = screen.At(0).AsInt();
    out.height = screen.At(1).AsInt();
    return {};
}

// A level record written out, a level number or the tutorial.
Result<void> ParseLevel(const JsonReader& json, const std::vector<ItemCategory>& catalogue, ScenarioFile& out)
{
    const Json& level = json.Value();
    if (level.IsObject()) {
        Result<std::shared_ptr<LevelData>> record = LevelData::FromJson(level, catalogue);
        if (!record) {
            // The record's fault knows only its place inside the record; Within puts the
            // scenario's path around it.
            return record.GetError().Within(json.Path());
        }
        out.inlineLevel = *record;
    } else if (IsWhole(level)) {
        out.levelNumber = level.AsInt();
        // The tutorial is asked for by name here, so -1 is refused, unlike in a levelMove step.
        if (*out.levelNumber < 1 || *out.levelNumber > LevelData::kMaxLevel) {
            return json.Fail("must be a level number from 1 to " + std::to_string(LevelData::kMaxLevel));
        }
    } else if (level.IsString() && level.AsString() == "tutorial") {
        out.tutorial = true;
    } else {
        return json.Fail("must be a level record, a level number or \"tutorial\"");
    }
    return {};
}

// Goods lists by slot index.
Result<void> ParseBoard(const JsonReader& json, const std::vector<ItemCategory>& catalogue, ScenarioFile& out)
{
    ENGINE_TRY(json.Object("must be an object of goods lists by slot index"));
    return json.EachMember([&](const std::string& key, const JsonReader& goods) -> Result<void> {
        // Counts the characters stoi used, so that text after the number shows: "3x" uses one of
        // two and is refused.
        size_t used = 0;
        int index = -1;
        try {
            index = std::stoi(key, &used);
        } catch (...) {
            // Reached by text without a number and by one beyond int. An empty key also has length
            // 0, and there the index, still -1, causes the refusal.
            used = 0;
        }
        if (used != key.size() || index < 0) {
            return goods.Fail("a slot index must be a whole number, 0 or more");
        }
        ENGINE_TRY_SET(out.board[index], ParseGoods(goods, catalogue));
        return {};
    });
}

} // namespace

// The catalogue is needed only for goods and written-out level records; the other members are
// checked without it.
Result<ScenarioFile> ScenarioFile::Parse(const Json& json, const std::vector<ItemCategory>& catalogue)
{
    if (!json.IsObject()) {
        return Error{"", "the scenario must be a JSON object"};
    }
    JsonReader root(json);
    ENGINE_TRY(root.OnlyMembers(
        {"seed", "screen", "store", "level", "board", "shelf", "refills", "steps", "marketing", "date"}));
    ScenarioFile out;
    if (root.Has("seed")) {
        ENGINE_TRY(ParseSeed(root.Get("seed"), out));
    }
    if (root.Has("marketing")) {
        ENGINE_TRY_SET(out.marketing, root.Get("marketing").Bool());
    }
    if (root.Has("screen")) {
        ENGINE_TRY(ParseScreen(root.Get("screen"), out));
    }
    if (root.Has("date")) {
        JsonReader date = root.Get("date");
        if (!date.Value().IsString() || !DailyDate::Parse(date.Value().AsString())) {
            return date.Fail("must be a date \"YYYY-MM-DD\"");
        }
        out.date = date.Value().AsString();
    }
    // Kept apart from the list itself, because a given but empty store differs from none: {}
    // leaves the list empty, while no member at all brings the two defaults below.
    out.storeGiven = root.Has("store");
    if (out.storeGiven) {
        ENGINE_TRY(ParseStore(root.Get("store"), out));
    } else {
        out.store = {{StoreKeys::kTutorial, Json(0)}, {StoreKeys::kCurrentLevel, Json(1)}};
    }
    if (root.Has("level")) {
        ENGINE_TRY(ParseLevel(root.Get("level"), catalogue, out));
    }
    if (root.Has("board")) {
        ENGINE_TRY(ParseBoard(root.Get("board"), catalogue, out));
    }
    if (root.Has("shelf")) {
        ENGINE_TRY_SET(out.shelf, ParseFill(root.Get("shelf"), catalogue));
    }
    if (root.Has("refills")) {
        // Three lists deep: the refills, the shelf places of one refill, and the goods of one
        // place. [[["a"], ["b"]]] is a single refill for two places, if both goods exist.
        ENGINE_TRY_SET(out.refills,
                       root.Get("refills").List([&](const JsonReader& fill) { return ParseFill(fill, catalogue); },
                                                "must be a list of shelf fills"));
    }
    if (root.Has("steps")) {
        ENGINE_TRY_SET(out.steps, root.Get("steps").List(ParseStep, "must be a list of steps"));
    }
    // Each wait has its own limit in ParseWait; this sum also limits them together. Ten waits of
    // the greatest length pass and an eleventh is refused.
    double waited = 0;
    for (const ScenarioStep& step : out.steps) {
        waited += step.kind == ScenarioStep::Kind::Wait ? step.seconds : 0;
    }
    if (waited > ScenarioFile::kMaxWaitSeconds * 10) {
        return Error{"steps", "waits of " + std::to_string(static_cast<long long>(waited)) +
                                  " s in all; a run waits at most " +
                                  std::to_string(static_cast<int>(ScenarioFile::kMaxWaitSeconds * 10)) + " s"};
    }
    return out;
}

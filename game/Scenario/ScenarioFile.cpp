#include "game/Scenario/ScenarioFile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Printable.h"
#include "engine/input/Key.h"

#include "game/Gameplay/BoostTypes.h"
#include "game/Helpers/LevelData.h"
#include "game/Helpers/StoreKeys.h"

using engine::Json;

namespace {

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

// A member name from the file as part of a field path.
std::string Key(const std::string& key)
{
    return engine::Printable(key);
}

// A goods list of at most three catalogue goods.
std::string ParseGoods(const Json& json, const std::string& where, const std::vector<ItemCategory>& catalogue,
                       ScenarioFile::Goods& out)
{
    if (!json.IsArray()) {
        return where + ": must be a list of goods";
    }
    if (json.Size() > 3) {
        return where + ": a box holds at most three goods";
    }
    out.clear();
    for (size_t i = 0; i < json.Size(); ++i) {
        Json id = json.At(i);
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!id.IsString()) {
            return at + ": must be a good's ID";
        }
        if (!IsGood(catalogue, id.AsString())) {
            return at + ": unknown good " + Quote(id.AsString());
        }
        out.push_back(id.AsString());
    }
    return {};
}

// Up to three goods lists, one per shelf place.
std::string ParseFill(const Json& json, const std::string& where, const std::vector<ItemCategory>& catalogue,
                      ScenarioFile::Fill& out)
{
    if (!json.IsArray()) {
        return where + ": must be a list of up to three goods lists";
    }
    if (json.Size() > 3) {
        return where + ": the shelf has three places";
    }
    out.clear();
    for (size_t i = 0; i < json.Size(); ++i) {
        ScenarioFile::Goods goods;
        if (std::string e = ParseGoods(json.At(i), where + "[" + std::to_string(i) + "]", catalogue, goods);
            !e.empty()) {
            return e;
        }
        out.push_back(std::move(goods));
    }
    return {};
}

bool IsWhole(const Json& json)
{
    return json.IsNumber() && json.IsInt();
}

std::string ParseStore(const Json& json, ScenarioFile& out)
{
    if (!json.IsObject()) {
        return "store: must be an object of store keys";
    }
    static const std::vector<std::string> intKeys = [] {
        std::vector<std::string> out = {StoreKeys::kTutorial, StoreKeys::kCurrentLevel};
        for (const BoostTypeRow& row : kBoostTypeRows) {
            out.emplace_back(row.storeKey);
        }
        return out;
    }();
    static const std::vector<std::string> floatKeys = {StoreKeys::kMusicVolume, StoreKeys::kEffectsVolume};
    out.store.clear();
    for (const std::string& key : json.Keys()) {
        Json value = json.Get(key);
        std::string where = "store." + Key(key);
        bool isInt = std::find(intKeys.begin(), intKeys.end(), key) != intKeys.end();
        bool isFloat = std::find(floatKeys.begin(), floatKeys.end(), key) != floatKeys.end();
        if (isInt) {
            if (!IsWhole(value)) {
                return where + ": must be an integer";
            }
            out.store.emplace_back(key, Json(value.AsInt()));
        } else if (isFloat) {
            if (!value.IsNumber()) {
                return where + ": must be a number";
            }
            out.store.emplace_back(key, Json(value.AsFloat()));
        } else if (key == StoreKeys::kLanguage) {
            if (!value.IsString()) {
                return where + ": must be a text";
            }
            out.store.emplace_back(key, value);
        } else {
            return where + ": unknown store key";
        }
    }
    return {};
}

std::string ParseSlot(const Json& json, const std::string& where, ScenarioStep& step)
{
    if (!json.IsArray() || json.Size() != 2 || !IsWhole(json.At(0)) || !IsWhole(json.At(1))) {
        return where + ": must be [row, column]";
    }
    step.row = json.At(0).AsInt();
    step.col = json.At(1).AsInt();
    return {};
}

std::string ParseShelfPlace(const Json& json, const std::string& where, ScenarioStep& step)
{
    if (!IsWhole(json)) {
        return where + ": must be a shelf place 0, 1 or 2";
    }
    step.shelf = json.AsInt();
    if (step.shelf < 0 || step.shelf > 2) {
        return where + ": must be a shelf place 0, 1 or 2";
    }
    return {};
}

// {"shelf": i, "to": [r, c]} of place and drag.
std::string ParseMove(const Json& json, const std::string& where, ScenarioStep& step)
{
    if (!json.IsObject()) {
        return where + ": must be {\"shelf\": i, \"to\": [row, column]}";
    }
    for (const std::string& key : json.Keys()) {
        if (key != "shelf" && key != "to") {
            return where + "." + Key(key) + ": unknown field";
        }
    }
    if (!json.Contains("shelf")) {
        return where + ".shelf: missing";
    }
    if (!json.Contains("to")) {
        return where + ".to: missing";
    }
    if (std::string e = ParseShelfPlace(json.Get("shelf"), where + ".shelf", step); !e.empty()) {
        return e;
    }
    step.target = ScenarioStep::Target::Slot;
    return ParseSlot(json.Get("to"), where + ".to", step);
}

std::string ParseTap(const Json& json, const std::string& where, ScenarioStep& step)
{
    if (!json.IsObject() || json.Size() != 1) {
        return where + ": must be one of {\"shelf\": i}, {\"slot\": [r, c]}, {\"screen\": [x, y]}";
    }
    std::string key = json.Keys().front();
    Json value = json.Get(key);
    if (key == "shelf") {
        step.target = ScenarioStep::Target::Shelf;
        return ParseShelfPlace(value, where + ".shelf", step);
    }
    if (key == "slot") {
        step.target = ScenarioStep::Target::Slot;
        return ParseSlot(value, where + ".slot", step);
    }
    if (key == "screen") {
        step.target = ScenarioStep::Target::Screen;
        if (!value.IsArray() || value.Size() != 2 || !value.At(0).IsNumber() || !value.At(1).IsNumber()) {
            return where + ".screen: must be [x, y] in pixels";
        }
        step.x = value.At(0).AsFloat();
        step.y = value.At(1).AsFloat();
        return {};
    }
    return where + "." + Key(key) + ": unknown tap target";
}

std::string ParseStep(const Json& json, const std::string& where, ScenarioStep& step)
{
    if (!json.IsObject() || json.Size() != 1) {
        return where + ": a step is an object with one step name";
    }
    std::string name = json.Keys().front();
    Json value = json.Get(name);
    step.where = where + "." + Key(name);
    const std::string& at = step.where;
    if (name == "wait") {
        step.kind = ScenarioStep::Kind::Wait;
        if (!value.IsNumber() || !(value.AsFloat() >= 0) || !std::isfinite(value.AsFloat())) {
            return at + ": must be seconds, 0 or more";
        }
        step.seconds = value.AsFloat();
        return {};
    }
    if (name == "ready") {
        step.kind = ScenarioStep::Kind::Ready;
        if (!value.IsBool() || !value.AsBool()) {
            return at + ": must be true";
        }
        return {};
    }
    if (name == "place" || name == "drag") {
        step.kind = name == "place" ? ScenarioStep::Kind::Place : ScenarioStep::Kind::Drag;
        return ParseMove(value, at, step);
    }
    if (name == "tap") {
        step.kind = ScenarioStep::Kind::Tap;
        return ParseTap(value, at, step);
    }
    if (name == "boost") {
        step.kind = ScenarioStep::Kind::Boost;
        std::string boost = value.AsString();
        if (!BoostTypes::OfName(boost)) {
            return at + ": must be " + BoostTypes::QuotedNames();
        }
        step.text = boost;
        return {};
    }
    if (name == "key") {
        step.kind = ScenarioStep::Kind::Key;
        if (!value.IsString() || !engine::KeyFromName(value.AsString())) {
            return at + ": must be a key name such as \"N\" or \"Escape\"";
        }
        step.text = value.AsString();
        return {};
    }
    if (name == "levelMove") {
        step.kind = ScenarioStep::Kind::LevelMove;
        if (IsWhole(value)) {
            step.levelNumber = value.AsInt();
            return {};
        }
        if (value.IsString() && (value.AsString() == "next" || value.AsString() == "restart")) {
            step.text = value.AsString();
            return {};
        }
        return at + ": must be \"next\", \"restart\" or a level number";
    }
    if (name == "dump") {
        step.kind = ScenarioStep::Kind::Dump;
        if (!value.IsString()) {
            return at + ": must be a label text";
        }
        step.text = value.AsString();
        return {};
    }
    return where + ": unknown step " + Quote(name);
}

} // namespace

std::string ScenarioFile::Parse(const Json& json, const std::vector<ItemCategory>& catalogue, ScenarioFile& out)
{
    out = ScenarioFile();
    if (!json.IsObject()) {
        return "the scenario must be a JSON object";
    }
    static const std::vector<std::string> fields = {"seed",  "screen",  "store", "level",    "board",
                                                    "shelf", "refills", "steps", "marketing"};
    for (const std::string& key : json.Keys()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end()) {
            return Key(key) + ": unknown field";
        }
    }

    if (json.Contains("seed")) {
        Json seed = json.Get("seed");
        if (!IsWhole(seed) || seed.AsInt64(-1) < 0) {
            return "seed: must be a whole number, 0 or more";
        }
        out.seed = static_cast<uint64_t>(seed.AsInt64());
    }

    if (json.Contains("marketing")) {
        if (!json.Get("marketing").IsBool()) {
            return "marketing: must be true or false";
        }
        out.marketing = json.Get("marketing").AsBool();
    }

    if (json.Contains("screen")) {
        Json screen = json.Get("screen");
        if (!screen.IsArray() || screen.Size() != 2 || !IsWhole(screen.At(0)) || !IsWhole(screen.At(1)) ||
            screen.At(0).AsInt() < 64 || screen.At(1).AsInt() < 64 || screen.At(0).AsInt() > 8192 ||
            screen.At(1).AsInt() > 8192) {
            return "screen: must be [width, height] in pixels, each 64..8192";
        }
        out.width = screen.At(0).AsInt();
        out.height = screen.At(1).AsInt();
    }

    if (json.Contains("store")) {
        if (std::string e = ParseStore(json.Get("store"), out); !e.empty()) {
            return e;
        }
    } else {
        out.store = {{StoreKeys::kTutorial, Json(0)}, {StoreKeys::kCurrentLevel, Json(1)}};
    }

    if (json.Contains("level")) {
        Json level = json.Get("level");
        if (level.IsObject()) {
            std::string error;
            out.inlineLevel = LevelData::FromJson(level, catalogue, &error);
            if (!out.inlineLevel) {
                return "level." + error;
            }
        } else if (IsWhole(level)) {
            out.levelNumber = level.AsInt();
        } else if (level.IsString() && level.AsString() == "tutorial") {
            out.tutorial = true;
        } else {
            return "level: must be a level record, a level number or \"tutorial\"";
        }
    }

    if (json.Contains("board")) {
        Json board = json.Get("board");
        if (!board.IsObject()) {
            return "board: must be an object of goods lists by slot index";
        }
        for (const std::string& key : board.Keys()) {
            std::string where = "board." + Key(key);
            size_t used = 0;
            int index = -1;
            try {
                index = std::stoi(key, &used);
            } catch (...) {
                used = 0;
            }
            if (used != key.size() || index < 0) {
                return where + ": a slot index must be a whole number, 0 or more";
            }
            Goods goods;
            if (std::string e = ParseGoods(board.Get(key), where, catalogue, goods); !e.empty()) {
                return e;
            }
            out.board[index] = std::move(goods);
        }
    }

    if (json.Contains("shelf")) {
        Fill fill;
        if (std::string e = ParseFill(json.Get("shelf"), "shelf", catalogue, fill); !e.empty()) {
            return e;
        }
        out.shelf = std::move(fill);
    }

    if (json.Contains("refills")) {
        Json refills = json.Get("refills");
        if (!refills.IsArray()) {
            return "refills: must be a list of shelf fills";
        }
        for (size_t i = 0; i < refills.Size(); ++i) {
            Fill fill;
            if (std::string e = ParseFill(refills.At(i), "refills[" + std::to_string(i) + "]", catalogue, fill);
                !e.empty()) {
                return e;
            }
            out.refills.push_back(std::move(fill));
        }
    }

    if (json.Contains("steps")) {
        Json steps = json.Get("steps");
        if (!steps.IsArray()) {
            return "steps: must be a list of steps";
        }
        for (size_t i = 0; i < steps.Size(); ++i) {
            ScenarioStep step;
            if (std::string e = ParseStep(steps.At(i), "steps[" + std::to_string(i) + "]", step); !e.empty()) {
                return e;
            }
            out.steps.push_back(std::move(step));
        }
    }
    return {};
}

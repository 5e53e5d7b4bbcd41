/*
 * Turns the store's committed progress into JSON text and back. On the way out, Export keeps the
 * keys that the key table knows. On the way in, Read checks the head and then each value against
 * its table row, collecting the results in a map, and Import touches the store only once that map
 * is complete. The two file functions wrap Export and Import and add the path to faults.
 */
#include "game/Progress/ProgressFile.h"

#include <cmath>
#include <limits>

#include "engine/core/Printable.h"
#include "engine/data/Assets.h"
#include "engine/data/Json.h"
#include "engine/data/Localization.h"
#include "engine/data/SafeFile.h"

#include "game/Daily/DailyDate.h"
#include "game/Game/GameManager.h"
#include "game/Level/PlayMode.h"
#include "game/Tables/StoreKeyTable.h"

using engine::Error;
using engine::Json;
using Value = engine::KeyValueStore::Value;

namespace {

std::string Bounds(const StoreKeyRow& row)
{
    // Whole bounds print without decimals and others are cut to four characters: 3 gives "3", and
    // 0.5 gives "0.50" out of "0.500000".
    auto text = [](double v) {
        return v == std::floor(v) ? std::to_string(static_cast<long long>(v)) : std::to_string(v).substr(0, 4);
    };
    return "from " + text(row.min) + " to " + text(row.max);
}

// The language table decides when it is loaded; without one, only the shape of the code can be
// checked.
bool KnownLanguage(const std::string& code)
{
    const engine::Localization& languages = GameManager::LocalizationService();
    if (!languages.Languages().empty()) {
        return languages.HasLanguage(code);
    }
    // Without a language table: a short code of letters, as the table's are.
    if (code.empty() || code.size() > 8) {
        return false;
    }
    // Only lower-case letters and hyphens pass: "pt-br" does, "pt-BR" does not.
    for (char c : code) {
        if (!(c >= 'a' && c <= 'z') && c != '-') {
            return false;
        }
    }
    return true;
}

// The row's own text names the rule to apply. A row with none of the three names below is held to
// the length limit alone.
engine::Result<Value> ReadText(const StoreKeyRow& row, const Json& value, const std::string& field)
{
    if (!value.IsString()) {
        return Error{field, "must be a text"};
    }
    std::string text = value.AsString();
    if (row.text == "language" && !KnownLanguage(text)) {
        return Error{field, "must be a language code of the game"};
    }
    if (row.text == "playMode" && !PlayModes::FromName(text)) {
        return Error{field, "must be \"normal\", \"relaxed\" or \"untimed\""};
    }
    if (row.text == "date" && !DailyDate::Parse(text)) {
        return Error{field, "must be a date \"YYYY-MM-DD\""};
    }
    // Counted in bytes, not letters: 64 bytes pass and 65 are refused.
    if (text.size() > 64) {
        return Error{field, "is too long"};
    }
    return Value(text);
}

engine::Result<Value> ReadValue(const StoreKeyRow& row, const Json& value, const std::string& field)
{
    switch (row.type) {
    case StoreKeyRow::Type::Int: {
        // One marker stands for all that is not an integer, so a text, a fraction and a missing
        // number end in the same refusal as a number outside the row's range.
        constexpr std::int64_t outside = std::numeric_limits<std::int64_t>::min();
        std::int64_t whole = value.IsNumber() && value.IsInt() ? value.AsInt64(outside) : outside;
        if (whole == outside || whole < row.min || whole > row.max) {
            return Error{field, "must be a whole number " + Bounds(row)};
        }
        // The cast keeps the number intact as long as the row's bounds lie within int.
        return Value(static_cast<int>(whole));
    }
    case StoreKeyRow::Type::Float: {
        // A value that is not a number becomes NaN, which the finite check below refuses together
        // with infinity.
        double number = value.IsNumber() ? value.AsDouble() : std::nan("");
        if (!std::isfinite(number) || number < row.min || number > row.max) {
            return Error{field, "must be a number " + Bounds(row)};
        }
        return Value(static_cast<float>(number));
    }
    case StoreKeyRow::Type::Text:
        return ReadText(row, value, field);
    }
    // Reached only if the row's type is none of the enum's values.
    return Error{field, "has an unknown type"};
}

engine::Result<void> CheckHead(const Json& root)
{
    if (!root.IsObject()) {
        return Error{"", "must be a JSON object"};
    }
    // A stray field refuses the file instead of being skipped, so a misspelt one cannot pass
    // unnoticed.
    for (const std::string& key : root.Keys()) {
        if (key != "format" && key != "version" && key != "store") {
            return Error{engine::Printable(key), "is not a field of a progress file"};
        }
    }
    if (root.Get("format").AsString() != ProgressFile::kFormat) {
        return Error{"format", std::string("must be \"") + ProgressFile::kFormat + "\""};
    }
    Json version = root.Get("version");
    if (!version.IsNumber() || !version.IsInt()) {
        return Error{"version", "must be a whole number"};
    }
    // Only the one version is read, so raising kVersion makes files written before it unreadable
    // unless this check changes too.
    if (version.AsInt64() != ProgressFile::kVersion) {
        return Error{"version", std::to_string(version.AsInt64()) + " is not a version this game reads (" +
                                    std::to_string(ProgressFile::kVersion) + ")"};
    }
    if (!root.Get("store").IsObject()) {
        return Error{"store", "must be an object of store keys"};
    }
    return {};
}

} // namespace

// Works from committed values, so a caller who wants recent changes in the text must save the
// store first.
std::string ProgressFile::Export(const engine::KeyValueStore& store)
{
    Json values = Json::Object();
    for (const auto& [key, value] : store.CommittedValues()) {
        // Keys outside the table stay out, since Read would refuse the whole file over a single
        // one.
        if (StoreKeyTable::Find(key)) {
            // The key is captured under a new name because a lambda cannot portably capture a
            // structured binding before C++20.
            std::visit([&, &key = key](const auto& v) { values.Set(key, Json(v)); }, value);
        }
    }
    Json out = Json::Object();
    out.Set("format", kFormat);
    out.Set("version", kVersion);
    out.Set("store", std::move(values));
    return out.Dump(1) + "\n";
}

// Stops at the first fault and hands back no partial map, which is what lets Import work on
// complete values.
engine::Result<std::map<std::string, Value>> ProgressFile::Read(const std::string& text)
{
    engine::Result<Json> parsed = Json::Parse(text);
    if (!parsed) {
        return Error{"", "not JSON: " + parsed.Message()};
    }
    ENGINE_TRY(CheckHead(*parsed));
    Json store = parsed->Get("store");
    std::map<std::string, Value> values;
    for (const std::string& key : store.Keys()) {
        std::string field = "store." + engine::Printable(key);
        std::optional<StoreKeyRow> row = StoreKeyTable::Find(key);
        if (!row) {
            return Error{field, "is not a key of the game's store"};
        }
        Value value;
        ENGINE_TRY_SET(value, ReadValue(*row, store.Get(key), field));
        values[key] = std::move(value);
    }
    return values;
}

// The order matters: the text is read and checked in full before the first deletion, so a refused
// file returns while the store is untouched.
engine::Result<void> ProgressFile::Import(const std::string& text, engine::KeyValueStore& store)
{
    std::map<std::string, Value> values;
    ENGINE_TRY_SET(values, Read(text));
    for (const auto& [key, value] : store.CommittedValues()) {
        // Only keys of the table are removed; other things kept in the same store survive an
        // import.
        if (StoreKeyTable::Find(key) && !values.count(key)) {
            store.DeleteKey(key);
        }
    }
    for (const auto& [key, value] : values) {
        std::visit(
            [&, &key = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The type held by the value picks the setter at compile time, so a new type in
                // the store's Value needs its own branch here or it falls to SetString.
                if constexpr (std::is_same_v<T, int>) {
                    store.SetInt(key, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    store.SetFloat(key, v);
                } else {
                    store.SetString(key, v);
                }
            },
            value);
    }
    // The deletions and writes above are committed together by this one save.
    if (!store.Save()) {
        return Error{"", "the store could not commit the imported progress"};
    }
    return {};
}

engine::Result<void> ProgressFile::ExportToFile(const std::string& path, const engine::KeyValueStore& store)
{
    engine::Result<void> written = engine::ReplaceFile(path, Export(store));
    if (!written) {
        return Error{"", "cannot write " + engine::Printable(path, engine::kPrintableWhole) + ": " + written.Message()};
    }
    return {};
}

engine::Result<void> ProgressFile::ImportFromFile(const std::string& path, engine::KeyValueStore& store)
{
    const std::string shown = engine::Printable(path, engine::kPrintableWhole);
    engine::Result<std::string> text = engine::Assets::ReadRecordText(path);
    if (!text) {
        return Error{"", text.Message()};
    }
    engine::Result<void> imported = Import(*text, store);
    if (!imported) {
        // Import's faults name a field but not the file, so the path is put in front.
        return Error{"", shown + ": " + imported.Message()};
    }
    return {};
}

/*
 * Turns the catalogue's JSON into a vector of entries indexed by item kind, keeping whatever is
 * usable. Load fetches the file and passes it to FromJson, which checks the overall shape first,
 * then the head of an entry, then its templates one by one. The reading helpers log nothing: they
 * return a fault as a Result, and FromJson writes it out and decides how much to drop. The set of
 * IDs seen so far is shared by all entries, so an ID is unique across kinds.
 */
#include "game/Board/CatalogueLoader.h"

#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Printable.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonReader.h"

#include "game/Tables/EnumNames.h"

using engine::Error;
using engine::JsonReader;
using engine::Result;

namespace {
std::string Quoted(const std::string& text)
{
    return "\"" + engine::Printable(text) + "\"";
}

std::string Shown(const std::string& source)
{
    return engine::Printable(source, engine::kPrintableWhole);
}

// A required text member that may not be empty.
Result<std::string> FilledText(const JsonReader& json)
{
    Result<std::string> text = json.Text("not a text");
    if (text && text->empty()) {
        return json.Fail("empty");
    }
    return text;
}

// A colour member in the catalogue's form, #RRGGBB.
Result<std::string> ColourText(const JsonReader& json)
{
    Result<std::string> text = json.Text("not a text");
    // The length test narrows whatever forms Color::Parse accepts to seven characters, so a colour
    // with an alpha part is refused.
    if (text && (text->size() != 7 || !engine::Color::Parse(*text))) {
        return json.Fail(Quoted(*text) + " is not a colour #RRGGBB");
    }
    return text;
}

// One template of entry `kind`; its ID must be new to the catalogue.
Result<ItemTemplate> ReadTemplate(const JsonReader& json, Item::ItemCategory kind, const std::set<std::string>& seen)
{
    ENGINE_TRY(json.Object("not an object"));
    std::string id;
    ENGINE_TRY_SET(id, FilledText(json.Get("ID")));
    if (seen.count(id)) {
        return json.Get("ID").Fail(Quoted(id) + " is already in the catalogue");
    }
    // Entry Empty itself may use this ID, and FromJson requires it of that entry's first template.
    if (id == Item::kEmptyID && kind != Item::ItemCategory::Empty) {
        return json.Get("ID").Fail(Quoted(id) + " is kept for the empty placeholder of entry Empty");
    }
    std::string category;
    ENGINE_TRY_SET(category, json.Get("category").Text("not a text"));
    auto parsed = EnumNames::ParseItemCategory(category);
    if (!parsed) {
        return json.Get("category").Fail("unknown kind " + Quoted(category));
    }
    // The category repeats what the entry already says, so goods pasted under the wrong kind are
    // caught here instead of being handed out as that kind.
    if (*parsed != kind) {
        return json.Get("category").Fail(Quoted(category) + " in the entry of " + EnumNames::Name(kind));
    }
    bool isMatchable = false;
    ENGINE_TRY_SET(isMatchable, json.Get("isMatchable").Bool("not true or false"));
    ItemTemplate::Look look;
    ENGINE_TRY_SET(look.mesh, FilledText(json.Get("mesh")));
    ENGINE_TRY_SET(look.primaryColor, ColourText(json.Get("primaryColor")));
    ENGINE_TRY_SET(look.secondaryColor, ColourText(json.Get("secondaryColor")));
    std::string icon;
    ENGINE_TRY_SET(icon, json.Get("icon").Text("not a text"));
    return ItemTemplate::Make(id, kind, isMatchable, icon, look);
}

// The head of entry `k`: an object of the kind at its place, with a list of templates.
Result<void> CheckEntry(const JsonReader& entry, Item::ItemCategory kind)
{
    ENGINE_TRY(entry.Object("not an object"));
    std::string type;
    ENGINE_TRY_SET(type, entry.Get("type").Text("not a text"));
    // An unknown name parses to an empty optional, which never equals a kind, so it fails here
    // too.
    if (EnumNames::ParseItemCategory(type) != kind) {
        // Entries are found by position: a misplaced one would hand out goods of another kind.
        return entry.Get("type").Fail(Quoted(type) + " at the place of " + EnumNames::Name(kind));
    }
    return entry.Get("templates").Array("not an array");
}
} // namespace

Result<void> CatalogueLoader::CheckShape(const engine::Json& json)
{
    if (!json.IsObject()) {
        return Error{"", "the catalogue is not a JSON object"};
    }
    JsonReader entries = JsonReader(json).Get("itemCategories");
    ENGINE_TRY(entries.Array("not an array"));
    if (entries.Size() != static_cast<size_t>(Item::kCategoryCount)) {
        return entries.Fail(std::to_string(entries.Size()) + " entries; the catalogue has one per kind, " +
                            std::to_string(Item::kCategoryCount) + " in all");
    }
    return {};
}

std::vector<ItemCategory> CatalogueLoader::Load(const std::string& assetName)
{
    // CheckShape goes along as the loader's check, so a file of the wrong shape fails like one
    // that cannot be loaded and both give an empty catalogue.
    auto json = engine::Assets::LoadJson(assetName, CheckShape);
    if (!json) {
        return {};
    }
    return FromJson(*json, engine::Assets::JsonPath(assetName));
}

std::vector<ItemCategory> CatalogueLoader::FromJson(const engine::Json& json, const std::string& source)
{
    auto report = [&](const Error& fault) { engine::Log::Error(Shown(source) + ": " + fault.Message()); };
    // Checked again because FromJson can be called directly with JSON that never passed through
    // Load. The loop below relies on it: there must be an entry for every index up to
    // kCategoryCount.
    if (Result<void> shape = CheckShape(json); !shape) {
        report(shape.GetError());
        return {};
    }
    JsonReader entries = JsonReader(json).Get("itemCategories");
    std::vector<ItemCategory> catalogue(static_cast<size_t>(Item::kCategoryCount));
    std::set<std::string> seen;
    // Remembers that something in entry Empty was already reported, so the placeholder check at
    // the end does not add a second line for the same trouble.
    bool emptyEntryFaulted = false;
    for (size_t k = 0; k < catalogue.size(); ++k) {
        auto kind = static_cast<Item::ItemCategory>(k);
        // Set before the entry is checked, so a rejected entry still holds its place with the
        // right kind and no templates.
        catalogue[k].type = kind;
        JsonReader entry = entries.At(k);
        if (Result<void> head = CheckEntry(entry, kind); !head) {
            report(head.GetError());
            emptyEntryFaulted = emptyEntryFaulted || k == 0;
            continue;
        }
        // A bad template is left out; the entry keeps the others.
        JsonReader templates = entry.Get("templates");
        for (size_t i = 0; i < templates.Size(); ++i) {
            Result<ItemTemplate> made = ReadTemplate(templates.At(i), kind, seen);
            if (!made) {
                report(made.GetError());
                emptyEntryFaulted = emptyEntryFaulted || k == 0;
                continue;
            }
            // The ID is read before the next line moves the template away. Rejected templates
            // never get here, so a later one may still use their ID.
            seen.insert(made->item->ID);
            catalogue[k].templates.push_back(*std::move(made));
        }
    }
    std::vector<ItemTemplate>& empties = catalogue[static_cast<size_t>(Item::ItemCategory::Empty)].templates;
    // Looks at the first template alone, as the placeholder has to lead the list. A failure is
    // logged, but the catalogue is returned all the same.
    if (!emptyEntryFaulted && (empties.empty() || empties.front().item->ID != Item::kEmptyID)) {
        report(Error{"itemCategories[0].templates[0]", "the entry Empty must start with the placeholder \"Empty\""});
    }
    return catalogue;
}

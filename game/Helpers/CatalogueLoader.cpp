/*
 * Turns the parsed catalogue into a vector indexed by kind, checking it on three levels.
 * CheckShape judges the file as a whole, FromJson judges each entry by its position, and
 * ReadTemplate judges single goods. The helpers below report through a fault string, which
 * FromJson logs with the source name before going on to the next entry or template. Load fetches
 * the asset and hands it to FromJson.
 */
#include "game/Helpers/CatalogueLoader.h"

#include <cctype>
#include <optional>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/data/Assets.h"

#include "game/Helpers/EnumNames.h"

namespace {
bool IsColor(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    for (size_t i = 1; i < text.size(); ++i) {
        // The cast matters: isxdigit is undefined for a negative char, which a byte above 127 can
        // be.
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

std::string Quoted(const std::string& text)
{
    return "\"" + engine::Printable(text) + "\"";
}

std::string Shown(const std::string& source)
{
    return engine::Printable(source, engine::kPrintableWhole);
}

// A required text member; the fault is "field: reason".
std::optional<std::string> Text(const engine::Json& object, const std::string& key, const std::string& field,
                                std::string& fault)
{
    // Absence is tested first, so that a missing member and one of the wrong type give different
    // reasons.
    if (!object.Contains(key)) {
        fault = field + "." + key + ": missing";
        return std::nullopt;
    }
    if (!object.Get(key).IsString()) {
        fault = field + "." + key + ": not a text";
        return std::nullopt;
    }
    return object.Get(key).AsString();
}

// One template of entry `kind`; unset with the fault when it cannot be used.
std::optional<ItemTemplate> ReadTemplate(const engine::Json& json, Item::ItemCategory kind, const std::string& field,
                                         const std::set<std::string>& seen, std::string& fault)
{
    // The checks run in order and the first failure returns, so a template with several faults
    // reports one of them.
    if (!json.IsObject()) {
        fault = field + ": not an object";
        return std::nullopt;
    }
    auto id = Text(json, "ID", field, fault);
    if (!id) {
        return std::nullopt;
    }
    if (id->empty()) {
        fault = field + ".ID: empty";
        return std::nullopt;
    }
    // The set spans the whole catalogue, so an ID cannot repeat under another kind either. It
    // holds accepted templates only: a rejected one does not reserve its ID.
    if (seen.count(*id)) {
        fault = field + ".ID: " + Quoted(*id) + " is already in the catalogue";
        return std::nullopt;
    }
    if (*id == Item::kEmptyID && kind != Item::ItemCategory::Empty) {
        fault = field + ".ID: " + Quoted(*id) + " is kept for the empty placeholder of entry Empty";
        return std::nullopt;
    }
    auto category = Text(json, "category", field, fault);
    if (!category) {
        return std::nullopt;
    }
    auto parsed = EnumNames::ParseItemCategory(*category);
    if (!parsed) {
        fault = field + ".category: unknown kind " + Quoted(*category);
        return std::nullopt;
    }
    // The template repeats the kind of its entry, and a disagreement rejects it rather than moving
    // it to the other kind.
    if (*parsed != kind) {
        fault = field + ".category: " + Quoted(*category) + " in the entry of " + EnumNames::Name(kind);
        return std::nullopt;
    }
    if (!json.Contains("isMatchable")) {
        fault = field + ".isMatchable: missing";
        return std::nullopt;
    }
    if (!json.Get("isMatchable").IsBool()) {
        fault = field + ".isMatchable: not true or false";
        return std::nullopt;
    }
    bool isMatchable = json.Get("isMatchable").AsBool();
    ItemTemplate::Look look;
    auto mesh = Text(json, "mesh", field, fault);
    if (!mesh) {
        return std::nullopt;
    }
    if (mesh->empty()) {
        fault = field + ".mesh: empty";
        return std::nullopt;
    }
    look.mesh = *mesh;
    using ColorField = std::pair<const char*, std::string*>;
    // Pairs each JSON key with the member it fills, so both colours pass the same check before
    // being stored.
    for (auto [key, out] :
         {ColorField{"primaryColor", &look.primaryColor}, ColorField{"secondaryColor", &look.secondaryColor}}) {
        auto color = Text(json, key, field, fault);
        if (!color) {
            return std::nullopt;
        }
        if (!IsColor(*color)) {
            fault = field + "." + key + ": " + Quoted(*color) + " is not a colour #RRGGBB";
            return std::nullopt;
        }
        *out = *color;
    }
    // Must be present and a text, but unlike the mesh it may be empty.
    auto icon = Text(json, "icon", field, fault);
    if (!icon) {
        return std::nullopt;
    }
    return ItemTemplate::Make(*id, kind, isMatchable, *icon, look);
}
} // namespace

std::string CatalogueLoader::CheckShape(const engine::Json& json)
{
    if (!json.IsObject()) {
        return "the catalogue is not a JSON object";
    }
    if (!json.Contains("itemCategories")) {
        return "itemCategories: missing";
    }
    engine::Json entries = json.Get("itemCategories");
    if (!entries.IsArray()) {
        return "itemCategories: not an array";
    }
    // The count must match exactly because FromJson reads entries by index up to kCategoryCount.
    if (entries.Size() != static_cast<size_t>(Item::kCategoryCount)) {
        return "itemCategories: " + std::to_string(entries.Size()) + " entries; the catalogue has one per kind, " +
               std::to_string(Item::kCategoryCount) + " in all";
    }
    return "";
}

std::vector<ItemCategory> CatalogueLoader::Load(const std::string& assetName)
{
    auto json = engine::Assets::LoadJson(assetName, CheckShape);
    if (!json) {
        return {};
    }
    return FromJson(*json, engine::Assets::JsonPath(assetName));
}

std::vector<ItemCategory> CatalogueLoader::FromJson(const engine::Json& json, const std::string& source)
{
    // Load has already passed this check to LoadJson; it is repeated for callers that bring their
    // own parsed file.
    if (std::string fault = CheckShape(json); !fault.empty()) {
        engine::Log::Error(Shown(source) + ": " + fault);
        return {};
    }
    engine::Json entries = json.Get("itemCategories");
    // Sized up front, so a rejected entry leaves an empty template list at its index and later
    // kinds do not shift.
    std::vector<ItemCategory> catalogue(static_cast<size_t>(Item::kCategoryCount));
    std::set<std::string> seen;
    // Set when entry 0 or one of its templates was reported, so that the placeholder check at the
    // end does not add a second error for the same cause.
    bool emptyEntryFaulted = false;
    for (size_t k = 0; k < catalogue.size(); ++k) {
        auto kind = static_cast<Item::ItemCategory>(k);
        // Set before the checks, so a rejected entry still carries its kind.
        catalogue[k].type = kind;
        engine::Json entry = entries.At(k);
        std::string field = "itemCategories[" + std::to_string(k) + "]";
        std::string fault;
        // The first failing branch sets the fault. An unknown type name parses to an unset value,
        // which differs from any kind, so it is handled like a misplaced one: "Drink" at index 2
        // is reported at the place of ProcessedFood.
        if (!entry.IsObject()) {
            fault = field + ": not an object";
        } else if (auto type = Text(entry, "type", field, fault); !type) {
            // fault set
        } else if (EnumNames::ParseItemCategory(*type) != kind) {
            // Entries are found by position: a misplaced one would hand out goods of another kind.
            fault = field + ".type: " + Quoted(*type) + " at the place of " + EnumNames::Name(kind);
        } else if (!entry.Get("templates").IsArray()) {
            fault = field + ".templates: " + (entry.Contains("templates") ? "not an array" : "missing");
        }
        if (!fault.empty()) {
            engine::Log::Error(Shown(source) + ": " + fault);
            emptyEntryFaulted = emptyEntryFaulted || k == 0;
            continue;
        }
        engine::Json templates = entry.Get("templates");
        for (size_t i = 0; i < templates.Size(); ++i) {
            // The index counts positions in the file, so it stays right after earlier templates
            // were left out.
            std::string templateField = field + ".templates[" + std::to_string(i) + "]";
            auto made = ReadTemplate(templates.At(i), kind, templateField, seen, fault);
            if (!made) {
                engine::Log::Error(Shown(source) + ": " + fault);
                emptyEntryFaulted = emptyEntryFaulted || k == 0;
                continue;
            }
            // The ID must be read before the next line moves the template away.
            seen.insert(made->item->ID);
            catalogue[k].templates.push_back(std::move(*made));
        }
    }
    std::vector<ItemTemplate>& empties = catalogue[static_cast<size_t>(Item::ItemCategory::Empty)].templates;
    // An empty list is tested before front(), which needs an element. A wrong start is only
    // logged; the catalogue is still returned.
    if (!emptyEntryFaulted && (empties.empty() || empties.front().item->ID != Item::kEmptyID)) {
        engine::Log::Error(Shown(source) + ": itemCategories[0].templates[0]: the entry Empty must start with the " +
                           "placeholder \"Empty\"");
    }
    return catalogue;
}

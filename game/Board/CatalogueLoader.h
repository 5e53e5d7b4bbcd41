#pragma once
// Reads the item catalogue from assets/catalogue.json: five entries in Item::ItemCategory order,
// each with the templates of its goods (ID, category, isMatchable, mesh, colours, icon).
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/Json.h"

#include "game/Tables/ItemCategory.h"

class CatalogueLoader {
public:
    static constexpr const char* kAssetName = "catalogue";

    // A file that cannot serve at all (missing, not JSON, not five entries) gives one error line
    // and an empty catalogue. A bad entry or template gives one error line and is left out; the
    // other entries keep their places, so the catalogue stays indexed by kind.
    static std::vector<ItemCategory> Load(const std::string& assetName = kAssetName);
    // The same for a parsed file; `source` names it in error lines.
    static std::vector<ItemCategory> FromJson(const engine::Json& json, const std::string& source);
    // The file-level check: Ok when the file has the catalogue's shape.
    static engine::Result<void> CheckShape(const engine::Json& json);
};

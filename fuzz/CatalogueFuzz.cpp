// The item catalogue file: any text gives a catalogue indexed by kind (or none), with one
// printable line per fault and never two templates of one ID.
#include <set>

#include "FuzzSupport.h"

#include "engine/data/Json.h"

#include "game/Board/CatalogueLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    engine::Result<engine::Json> json = engine::Json::Parse(fuzz::Text(data, size));
    if (!json) {
        fuzz::RequireOneLine(json.Message(), "a JSON syntax error");
        return 0;
    }
    std::vector<ItemCategory> catalogue = CatalogueLoader::FromJson(*json, "catalogue.json");
    if (!catalogue.empty() && catalogue.size() != static_cast<std::size_t>(Item::kCategoryCount)) {
        std::abort();
    }
    std::set<std::string> ids;
    for (std::size_t k = 0; k < catalogue.size(); ++k) {
        for (const ItemTemplate& t : catalogue[k].templates) {
            if (!t.item || t.item->category != static_cast<Item::ItemCategory>(k) || !ids.insert(t.item->ID).second) {
                std::abort();
            }
        }
    }
    return 0;
}

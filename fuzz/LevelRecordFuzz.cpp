// Level files as the game reads them: any text either becomes a record that survives writing and
// reading back, or is refused with one printable line.
#include <cstdlib>

#include "FuzzSupport.h"

#include "engine/data/Json.h"

#include "game/Helpers/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    const auto& catalogue = fuzz::ShippedCatalogue();
    std::string error;
    std::optional<engine::Json> json = engine::Json::Parse(fuzz::Text(data, size), &error);
    if (!json) {
        fuzz::RequireOneLine(error, "a JSON syntax error");
        return 0;
    }
    std::shared_ptr<LevelData> record = LevelData::FromJson(*json, catalogue, &error);
    if (!record) {
        fuzz::RequireOneLine(error, "a refusal");
        return 0;
    }
    std::shared_ptr<LevelData> back = LevelData::FromJson(record->ToJson(), catalogue, &error);
    if (!back || back->ToJson() != record->ToJson()) {
        std::fprintf(stderr, "an accepted record does not read back as itself: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

// Level files as the game reads them: any text either becomes a record that survives writing and
// reading back, or is refused with one printable line.
#include <cstdlib>

#include "FuzzSupport.h"

#include "engine/data/Json.h"

#include "game/Level/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    const auto& catalogue = fuzz::ShippedCatalogue();
    engine::Result<engine::Json> json = engine::Json::Parse(fuzz::Text(data, size));
    if (!json) {
        fuzz::RequireOneLine(json.Message(), "a JSON syntax error");
        return 0;
    }
    engine::Result<std::shared_ptr<LevelData>> record = LevelData::FromJson(*json, catalogue);
    if (!record) {
        fuzz::RequireOneLine(record.Message(), "a refusal");
        return 0;
    }
    engine::Result<std::shared_ptr<LevelData>> back = LevelData::FromJson((*record)->ToJson(), catalogue);
    if (!back || (*back)->ToJson() != (*record)->ToJson()) {
        std::fprintf(stderr, "an accepted record does not read back as itself: %s\n", back.Message().c_str());
        std::abort();
    }
    return 0;
}

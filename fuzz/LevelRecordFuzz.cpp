// Level files as the game reads them: any text either becomes a record that survives writing and
// reading back, or is refused with one printable line.
#include <cstdlib>

#include "FuzzSupport.h"

#include "engine/data/Json.h"

#include "game/Level/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    std::shared_ptr<LevelData> record = fuzz::ReadRecord(data, size);
    if (!record) {
        return 0;
    }
    const auto& catalogue = fuzz::ShippedCatalogue();
    engine::Result<std::shared_ptr<LevelData>> back = LevelData::FromJson(record->ToJson(), catalogue);
    if (!back || (*back)->ToJson() != record->ToJson()) {
        std::fprintf(stderr, "an accepted record does not read back as itself: %s\n", back.Message().c_str());
        std::abort();
    }
    return 0;
}

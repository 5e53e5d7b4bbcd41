/*
 * Sets up state shared by the whole process and turns input bytes into a level record. The log
 * sink and the catalogue are each made on first use and kept for later inputs, while ReadRecord
 * parses afresh on every call.
 */
#include "FuzzSupport.h"

#include "engine/data/Assets.h"
#include "engine/data/Json.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Level/LevelData.h"

namespace fuzz {

void CheckLogLines()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    engine::Log::SetQuiet(true);
    engine::Log::AddSink([](engine::LogLevel, const std::string& line) { RequireOneLine(line, "a log line"); });
}

const std::vector<ItemCategory>& ShippedCatalogue()
{
    static const std::vector<ItemCategory> catalogue = [] {
        // The root is set before Load runs; an empty result aborts, so callers never receive a
        // catalogue without categories.
        engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
        std::vector<ItemCategory> loaded = CatalogueLoader::Load();
        if (loaded.empty()) {
            std::fprintf(stderr, "the shipped catalogue cannot be read\n");
            std::abort();
        }
        return loaded;
    }();
    return catalogue;
}

std::shared_ptr<LevelData> ReadRecord(const std::uint8_t* data, std::size_t size)
{
    engine::Result<engine::Json> json = engine::Json::Parse(Text(data, size));
    if (!json) {
        RequireOneLine(json.Message(), "a JSON syntax error");
        return nullptr;
    }
    // Well-formed JSON can still be refused here, so a null result covers both kinds of failure.
    engine::Result<std::shared_ptr<LevelData>> record = LevelData::FromJson(*json, ShippedCatalogue());
    if (!record) {
        RequireOneLine(record.Message(), "a refusal");
        return nullptr;
    }
    return *record;
}

} // namespace fuzz

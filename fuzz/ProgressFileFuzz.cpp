// The progress file's import: any bytes as a progress file are read without a crash, refused
// with one printable line, or taken whole; a refused file leaves the store exactly as it was.
#include "FuzzSupport.h"

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Progress/ProgressFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    engine::KeyValueStore store;
    store.OpenInMemory();
    GameManager::SetStore(&store);
    store.SetInt("currentLevel", 12);
    store.SetInt("bestStars3", 2);
    store.SetString("lang", "de");
    store.Save();
    const auto before = store.CommittedValues();
    engine::Result<void> imported = ProgressFile::Import(std::string(fuzz::Text(data, size)), store);
    if (!imported) {
        fuzz::RequireOneLine(imported.Message(), "a refusal");
        if (store.CommittedValues() != before || store.HasPendingChanges()) {
            std::abort();
        }
    } else if (!ProgressFile::Read(ProgressFile::Export(store))) {
        // What was taken must export to a file that reads back.
        std::abort();
    }
    GameManager::SetStore(nullptr);
    return 0;
}

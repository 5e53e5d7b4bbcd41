// The store's read path: any bytes as the file of the player's progress are opened, read and
// closed without a crash and with one printable line per fault; a damaged file is set aside, so
// the next store at that path opens clean.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "FuzzSupport.h"

#include "engine/data/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

// A private folder, in memory where the machine offers one, emptied after every input.
const fs::path& Folder()
{
    static const fs::path folder = [] {
        std::error_code ec;
        std::string base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                               ? std::string("/dev/shm")
                               : fs::temp_directory_path().string();
        std::string name = base + "/crate-sort-store-fuzz-XXXXXX";
        if (!::mkdtemp(name.data())) {
            std::abort();
        }
        return fs::path(name);
    }();
    return folder;
}

void Empty(const fs::path& folder)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        fs::remove_all(entry.path(), ec);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    const fs::path path = Folder() / "progress.db";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::KeyValueStore store;
        store.Open(path.string());
        store.GetInt("currentLevel", 1);
        store.GetFloat("musicVolume", 1.0f);
        store.GetString("lang", "en");
        for (const auto& [key, value] : store.CommittedValues()) {
            store.HasKey(key);
        }
        store.SetInt("currentLevel", 2);
        store.Save();
        store.Close();
    }
    Empty(Folder());
    return 0;
}

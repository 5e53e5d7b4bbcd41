#pragma once
// Where a benchmark finds the game's assets: the folder `assets` beside the program or in one of
// the folders above it, so a benchmark runs from any build folder of the tree.
#include <filesystem>
#include <system_error>

#include "engine/data/Assets.h"

namespace bench {

inline void FindAssets()
{
    if (engine::Assets::Exists("catalogue.json")) {
        return;
    }
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets" / "catalogue.json")) {
            engine::Assets::SetRoot((dir / "assets").string());
            return;
        }
    }
}

} // namespace bench

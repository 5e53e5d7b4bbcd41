#pragma once
// A copy of the repository's assets that holds only the level records given (and the
// tutorial's), for tests of what the game does with a shorter or gappy level set.
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

class LevelSet {
public:
    explicit LevelSet(const std::vector<int>& levels)
    {
        namespace fs = std::filesystem;
        fs::copy(CRATE_SORT_SOURCE_DIR "/assets", _dir.Path(), fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(fs::path(_dir.Path()) / "Levels")) {
            std::string name = entry.path().filename().string();
            bool kept = name == "Tutorial.json";
            for (int n : levels) {
                kept = kept || name == "LevelData_" + std::to_string(n) + ".json";
            }
            if (!kept) {
                fs::remove(entry.path());
            }
        }
    }
    const std::string& Root() const { return _dir.Path(); }

private:
    testsupport::TempDir _dir{"crate-sort-levels"};
};

/*
 * Tests four asset paths in their listed order and stops at the first that is not a regular file,
 * returning an error that names it; only when all four pass is the result a success.
 */
#include "game/Startup/GameAssets.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Printable.h"
#include "engine/data/Assets.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Game/GameManager.h"

engine::Result<void> GameAssets::Check()
{
    const std::array<std::string, 4> files = {
        engine::Assets::JsonPath(CatalogueLoader::kAssetName),
        engine::Assets::JsonPath(GameManager::kTutorialAssetName),
        engine::Assets::JsonPath(GameManager::LevelAssetName(1)),
        engine::Assets::Path("localization/strings.csv"),
    };
    const std::string root = engine::Assets::Root();
    for (const std::string& file : files) {
        // With an error_code, a failed lookup gives false instead of throwing, so an absent folder
        // ends in the same message.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            // Root "data" and file "data/a.json" leave "/a.json", then "a.json".
            std::string shown = file.rfind(root, 0) == 0 ? file.substr(root.size()) : file;
            if (!shown.empty() && shown[0] == '/') {
                shown.erase(0, 1);
            }
            return engine::Error{"", "the assets folder '" + engine::Printable(root, engine::kPrintableWhole) +
                                         "' has no readable " + engine::Printable(shown, engine::kPrintableWhole)};
        }
    }
    return {};
}

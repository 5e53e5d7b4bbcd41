#pragma once
// Finds and reads the files under the assets root: JSON records by name, with a validation
// hook, and plain text files. Every failure is one error line naming the file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "engine/data/Json.h"

namespace engine {

class Assets {
public:
    // Ok when the record is fine, else what is wrong with it.
    using Validator = std::function<Result<void>(const Json&)>;

    // A JSON record larger than this is refused before it is read: every record of the game
    // (level, catalogue, clip, scenario) is a few kilobytes.
    static constexpr std::uintmax_t kMaxRecordBytes = 1024 * 1024;

    // Until set (an empty root goes back to this): $CRATE_SORT_ASSETS, else assets/ beside the
    // executable (a build), else the install's data folder relative to the executable (bin/ ->
    // share/crate-sort), else ./assets.
    static void SetRoot(const std::string& root);
    static std::string Root();

    // <root>/<name>.
    static std::string Path(const std::string& name);
    // "Levels/LevelData_12" names <root>/Levels/LevelData_12.json; a name ending in .json is kept.
    static std::string JsonPath(const std::string& name);
    static bool Exists(const std::string& name);
    static bool JsonExists(const std::string& name);

    // Unset, with one error line, when the file is missing, is larger than kMaxRecordBytes, is not
    // JSON or the validator refuses it.
    static std::optional<Json> LoadJson(const std::string& name, const Validator& validator = {});
    // Like LoadJson, but a missing file is unset without an error line (for optional records).
    static std::optional<Json> TryLoadJson(const std::string& name, const Validator& validator = {});
    // Text of <root>/<name> (the name with its extension); unset with one error line when unreadable.
    static std::optional<std::string> LoadText(const std::string& name);

    // The same for a file given by its own path, not under the root (scripts, tools).
    static std::optional<Json> ReadJsonFile(const std::string& path, const Validator& validator = {});
    static std::optional<std::string> ReadTextFile(const std::string& path);

    // The text of a JSON file given by its path, refused before reading when it is a folder or
    // larger than kMaxRecordBytes; the error is one line naming the file.
    static Result<std::string> ReadRecordText(const std::string& path);
};

} // namespace engine

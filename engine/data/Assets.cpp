/*
 * Locates the asset folder and loads text and JSON, either by name under that folder or from a
 * path given by the caller. Loads go through ReadFile, which checks the kind and size of the file
 * and words the failure. ReadReporting logs that failure and returns an unset value, and
 * ParseValidated adds the syntax check and the caller's validator for JSON. The root is shared
 * state, looked up on first use and kept until SetRoot changes it.
 */
#include "engine/data/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Printable.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Unset means not looked up yet. Being a local static, it is built on first use, so it also works
// from other static initializers.
std::optional<std::string>& RootSetting()
{
    static std::optional<std::string> root;
    return root;
}

std::string FindDefaultRoot()
{
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("CRATE_SORT_ASSETS"); env && *env) {
        return env;
    }
    std::error_code ec;
    // The link exists on Linux; where it cannot be read, the search falls through to the relative
    // folder at the end.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) {
            return beside.string();
        }
#ifdef CRATE_SORT_INSTALLED_ASSETS
        // An installed program: the assets' folder under the same prefix, found relative to the
        // executable so a package installed elsewhere (or into a staging root) still finds them.
        fs::path installed = (exe.parent_path() / CRATE_SORT_INSTALLED_ASSETS).lexically_normal();
        if (fs::is_directory(installed, ec)) {
            return installed.string();
        }
#endif
    }
    // Relative to the working directory and not checked, so a wrong guess shows up later as a
    // missing file.
    return "assets";
}

enum class ReadResult { Ok, Missing, Unreadable, Folder, NotRegular, TooLarge };

std::string Shown(const std::string& path)
{
    return Printable(path, kPrintableWhole);
}

ReadResult ReadWholeFile(const std::string& path, std::string& text, std::uintmax_t limit)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        return ReadResult::Missing;
    }
    if (fs::is_directory(status)) {
        return ReadResult::Folder;
    }
    // A FIFO would block the read until something writes to it, a device may never end.
    if (!fs::is_regular_file(status)) {
        return ReadResult::NotRegular;
    }
    // On failure file_size returns the largest value, which would pass for too large; the error
    // test lets the open below decide instead.
    if (fs::file_size(path, ec) > limit && !ec) {
        return ReadResult::TooLarge;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ReadResult::Unreadable;
    }
    // The file may grow between the size check and the read: read at most one byte beyond the limit.
    std::string buffer;
    char chunk[65536];
    while (in) {
        in.read(chunk, sizeof chunk);
        // The last read usually comes up short and ends the loop, but its bytes still count: 70000
        // bytes arrive as 65536 and then 4464.
        buffer.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (buffer.size() > limit) {
            return ReadResult::TooLarge;
        }
    }
    // Reaching the end sets the fail bit but not the bad bit, so this catches real read errors
    // only.
    if (in.bad()) {
        return ReadResult::Unreadable;
    }
    // The caller's string is touched only on success.
    text = std::move(buffer);
    return ReadResult::Ok;
}

// Whole mebibytes are shown as such: 16777216 gives "16 MiB", while 1500000 gives "1500000 bytes".
std::string LimitText(std::uintmax_t limit)
{
    return limit % (1024 * 1024) == 0 ? std::to_string(limit / (1024 * 1024)) + " MiB"
                                      : std::to_string(limit) + " bytes";
}

// The text, or why it cannot be had (one line naming the file).
Result<std::string> ReadFile(const std::string& path, std::uintmax_t limit)
{
    std::string text;
    switch (ReadWholeFile(path, text, limit)) {
    case ReadResult::Ok:
        return text;
    case ReadResult::Missing:
        return Error{"", "File not found: " + Shown(path)};
    case ReadResult::Unreadable:
        return Error{"", "File cannot be read: " + Shown(path)};
    case ReadResult::Folder:
        return Error{"", Shown(path) + ": is a directory, not a file"};
    case ReadResult::NotRegular:
        return Error{"", Shown(path) + ": is not a regular file (a pipe, socket or device)"};
    case ReadResult::TooLarge:
        return Error{"", Shown(path) + ": larger than " + LimitText(limit) + ", the most a file of this kind may hold"};
    }
    return Error{"", "File cannot be read: " + Shown(path)};
}

// Unset with one error line; a missing file is silent unless `reportMissing`.
std::optional<std::string> ReadReporting(const std::string& path, bool reportMissing, std::uintmax_t limit)
{
    std::error_code ec;
    // Only absence is silent. A folder or an oversized file at that path is still logged.
    if (!reportMissing && !fs::exists(path, ec)) {
        return std::nullopt;
    }
    Result<std::string> text = ReadFile(path, limit);
    if (!text) {
        Log::Error(text.Message());
        return std::nullopt;
    }
    return *std::move(text);
}

// Plain text files (the localization table) may be larger than a record, but not without bound.
constexpr std::uintmax_t kMaxTextBytes = 16 * 1024 * 1024;

std::optional<Json> ParseValidated(const std::string& path, const std::string& text, const Assets::Validator& validator)
{
    Result<Json> json = Json::Parse(text);
    if (!json) {
        Log::Error(Shown(path) + ": JSON syntax error at " + json.Message());
        return std::nullopt;
    }
    if (validator) {
        std::string refusal;
        try {
            // An empty message means the record is accepted. A standard exception from the
            // validator becomes a refusal, so one bad record does not unwind through the loader.
            refusal = validator(*json).Message();
        } catch (const std::exception& e) {
            refusal = std::string("validation failed: ") + e.what();
        }
        if (!refusal.empty()) {
            Log::Error(Shown(path) + ": " + Printable(refusal, kPrintableWhole));
            return std::nullopt;
        }
    }
    return *std::move(json);
}

std::optional<Json> LoadJsonAt(const std::string& path, const Assets::Validator& validator, bool reportMissing)
{
    std::optional<std::string> text = ReadReporting(path, reportMissing, Assets::kMaxRecordBytes);
    if (!text) {
        return std::nullopt;
    }
    return ParseValidated(path, *text, validator);
}
} // namespace

void Assets::SetRoot(const std::string& root)
{
    // An empty root brings back the default search, which runs at the next call of Root.
    if (root.empty()) {
        RootSetting().reset();
    } else {
        RootSetting() = root;
    }
}

std::string Assets::Root()
{
    auto& root = RootSetting();
    // The result is kept, so later changes to the environment have no effect until the root is
    // reset.
    if (!root) {
        root = FindDefaultRoot();
    }
    return *root;
}

std::string Assets::Path(const std::string& name)
{
    // Joining follows the path rules: an absolute name replaces the root.
    return (fs::path(Root()) / name).string();
}

std::string Assets::JsonPath(const std::string& name)
{
    // "levels/one" becomes "levels/one.json" and "one.json" stays as it is. The match is
    // case-sensitive, and the length test keeps the subtraction from wrapping on short names.
    bool hasExtension = name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    return Path(hasExtension ? name : name + ".json");
}

bool Assets::Exists(const std::string& name)
{
    std::error_code ec;
    // Folders do not count, and an error while looking reads as absent.
    return fs::is_regular_file(Path(name), ec);
}

bool Assets::JsonExists(const std::string& name)
{
    std::error_code ec;
    return fs::is_regular_file(JsonPath(name), ec);
}

std::optional<Json> Assets::LoadJson(const std::string& name, const Validator& validator)
{
    return LoadJsonAt(JsonPath(name), validator, true);
}

std::optional<Json> Assets::TryLoadJson(const std::string& name, const Validator& validator)
{
    // For optional files: absence is silent, but a file that is there and fails to parse or
    // validate is still logged.
    return LoadJsonAt(JsonPath(name), validator, false);
}

std::optional<std::string> Assets::LoadText(const std::string& name)
{
    return ReadReporting(Path(name), true, kMaxTextBytes);
}

std::optional<Json> Assets::ReadJsonFile(const std::string& path, const Validator& validator)
{
    // The path is used as given, with neither the root nor an extension added.
    return LoadJsonAt(path, validator, true);
}

std::optional<std::string> Assets::ReadTextFile(const std::string& path)
{
    return ReadReporting(path, true, kMaxTextBytes);
}

Result<std::string> Assets::ReadRecordText(const std::string& path)
{
    // Hands the failure to the caller without logging it, and leaves the text unparsed.
    return ReadFile(path, kMaxRecordBytes);
}

} // namespace engine

#include "engine/data/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::optional<std::string>& RootSetting()
{
    static std::optional<std::string> root;
    return root;
}

std::string FindDefaultRoot()
{
    if (const char* env = std::getenv("CRATE_SORT_ASSETS"); env && *env) {
        return env;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) {
            return beside.string();
        }
    }
    return "assets";
}

enum class ReadResult { Ok, Missing, Unreadable };

ReadResult ReadWholeFile(const std::string& path, std::string& text)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        return ReadResult::Missing;
    }
    if (fs::is_directory(status)) {
        return ReadResult::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ReadResult::Unreadable;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return ReadResult::Unreadable;
    }
    text = std::move(buffer).str();
    return ReadResult::Ok;
}

std::optional<std::string> ReadReporting(const std::string& path, bool reportMissing)
{
    std::string text;
    switch (ReadWholeFile(path, text)) {
    case ReadResult::Ok:
        return text;
    case ReadResult::Missing:
        if (reportMissing) {
            Log::Error("File not found: " + path);
        }
        return std::nullopt;
    case ReadResult::Unreadable:
        Log::Error("File cannot be read: " + path);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Json> ParseValidated(const std::string& path, const std::string& text, const Assets::Validator& validator)
{
    std::string error;
    std::optional<Json> json = Json::Parse(text, &error);
    if (!json) {
        Log::Error(path + ": JSON syntax error at " + error);
        return std::nullopt;
    }
    if (validator) {
        std::string refusal;
        try {
            refusal = validator(*json);
        } catch (const std::exception& e) {
            refusal = std::string("validation failed: ") + e.what();
        }
        if (!refusal.empty()) {
            Log::Error(path + ": " + refusal);
            return std::nullopt;
        }
    }
    return json;
}

std::optional<Json> LoadJsonAt(const std::string& path, const Assets::Validator& validator, bool reportMissing)
{
    std::optional<std::string> text = ReadReporting(path, reportMissing);
    if (!text) {
        return std::nullopt;
    }
    return ParseValidated(path, *text, validator);
}
} // namespace

void Assets::SetRoot(const std::string& root)
{
    if (root.empty()) {
        RootSetting().reset();
    } else {
        RootSetting() = root;
    }
}

std::string Assets::Root()
{
    auto& root = RootSetting();
    if (!root) {
        root = FindDefaultRoot();
    }
    return *root;
}

std::string Assets::Path(const std::string& name)
{
    return (fs::path(Root()) / name).string();
}

std::string Assets::JsonPath(const std::string& name)
{
    bool hasExtension = name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    return Path(hasExtension ? name : name + ".json");
}

bool Assets::Exists(const std::string& name)
{
    std::error_code ec;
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
    return LoadJsonAt(JsonPath(name), validator, false);
}

std::optional<std::string> Assets::LoadText(const std::string& name)
{
    return ReadReporting(Path(name), true);
}

std::optional<Json> Assets::ReadJsonFile(const std::string& path, const Validator& validator)
{
    return LoadJsonAt(path, validator, true);
}

std::optional<std::string> Assets::ReadTextFile(const std::string& path)
{
    return ReadReporting(path, true);
}

} // namespace engine

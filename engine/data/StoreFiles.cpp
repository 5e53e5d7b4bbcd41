#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Printable.h"
#include "engine/data/StoreSqlite.h"

namespace engine::store {

namespace fs = std::filesystem;

namespace {
// The local time for the name of a file moved aside.
std::string AsideTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}
} // namespace

// A URI naming the file, for the open that takes URI parameters.
std::string FileUri(const std::string& path)
{
    std::string uri = "file:";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    for (unsigned char c : (ec ? fs::path(path) : absolute).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Error lines stay one line whatever SQLite's message holds.
std::string OneLine(std::string text)
{
    return Printable(text, kPrintableWhole);
}

std::string Count(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first free name <path>.corrupt-<time>[-n].
std::string AsideName(const std::string& path)
{
    std::string base = path + ".corrupt-" + AsideTime();
    std::string name = base;
    std::error_code ec;
    auto taken = [&](const std::string& candidate) { return fs::exists(fs::symlink_status(candidate, ec)); };
    for (int n = 2; taken(name) || taken(name + "-wal"); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

// Moves the file and its WAL, shared-memory and journal files aside, so they are never replayed
// into the new database. The name it now has, or the reason it could not be moved.
Result<std::string> MoveAside(const std::string& path)
{
    std::string aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        return Error{"", ec.message()};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(path + suffix, ignored))) {
            fs::rename(path + suffix, aside + suffix, ignored);
        }
    }
    return aside;
}

std::optional<std::string> OddFileKind(const std::string& path)
{
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    switch (status.type()) {
    case fs::file_type::symlink: {
        fs::path target = fs::read_symlink(path, ec);
        return "a symbolic link" + (ec ? std::string() : " (to " + OneLine(target.string()) + ")");
    }
    case fs::file_type::fifo:
        return std::string("a FIFO");
    case fs::file_type::socket:
        return std::string("a socket");
    case fs::file_type::block:
    case fs::file_type::character:
        return std::string("a device");
    default:
        return std::nullopt;
    }
}

} // namespace engine::store

/*
 * Works out per-user folder paths from environment variables, then the password database, and
 * creates nothing on disk.
 */
#include "engine/data/StateDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

std::string StateDirectory::Path()
{
    return UnderBase("XDG_STATE_HOME", ".local/state");
}

std::string StateDirectory::UnderBase(const char* variable, const char* underHome)
{
    // An empty value fails the slash test too, so it counts as unset.
    if (const char* base = std::getenv(variable); base && base[0] == '/') {
        return (fs::path(base) / "crate-sort").string();
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // The entry lies in static storage that a later getpwuid call may overwrite, so its folder
        // is used at once.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home) {
        return (fs::path(home) / underHome / "crate-sort").string();
    }
    return "";
}

} // namespace engine

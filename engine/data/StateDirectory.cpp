#include "engine/data/StateDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

std::string StateDirectory::Path()
{
    // Relative values are invalid by the base directories' own rules and ignored.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        return (fs::path(xdg) / "crate-sort").string();
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home) {
        return (fs::path(home) / ".local" / "state" / "crate-sort").string();
    }
    return "";
}

} // namespace engine

#include "engine/data/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

Result<void> ReplaceFile(const std::string& path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    fs::path file(path);
    std::error_code ec;
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    fs::create_directories(folder, ec);
    if (ec) {
        return Error{"", ec.message()};
    }
    // A leading dot keeps the half-written file out of listings of the folder's records.
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return Error{"", std::generic_category().message(errno)};
    }
    auto fail = [&](int error) {
        ::unlink(temp.c_str());
        return Error{"", std::generic_category().message(error)};
    };
    // mkostemp makes the file private to its owner; the file it replaces is for everyone to read.
    ::fchmod(fd, 0644);
    for (std::size_t written = 0; written < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            int error = n < 0 ? errno : EIO;
            ::close(fd);
            return fail(error);
        }
        written += static_cast<std::size_t>(n);
    }
    int syncError = ::fsync(fd) != 0 ? errno : 0;
    int closeError = ::close(fd) != 0 ? errno : 0;
    if (syncError != 0 || closeError != 0) {
        return fail(syncError != 0 ? syncError : closeError);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail(errno);
    }
    return {};
}

} // namespace engine

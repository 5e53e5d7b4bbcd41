/*
 * Locks a data folder by holding an exclusive flock on a file in it; the open descriptor is the
 * lock and sits in one slot for the whole process. Acquire never waits, and only a lock held
 * elsewhere is an error: its other failures leave a debug line and count as success. The holder's
 * pid goes into the file so that a refused program can name it.
 */
#include "engine/data/FolderLock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Printable.h"

namespace engine {

namespace {
// -1 while no lock is held.
int& HeldDescriptor()
{
    static int fd = -1;
    return fd;
}

// The pid the holder wrote into the lock file, or 0 when it is not (yet) readable.
long HolderPid(int fd)
{
    char text[32] = {};
    // "4711\n" gives 4711, as the parse stops at the newline; an empty file leaves 0.
    ssize_t got = pread(fd, text, sizeof(text) - 1, 0);
    long pid = 0;
    if (got > 0) {
        std::from_chars(text, text + got, pid);
    }
    return pid > 0 ? pid : 0;
}
} // namespace

Result<void> FolderLock::Acquire(const std::string& directory)
{
    if constexpr (platform::kBrowser) {
        return {};
    }
    // A flock belongs to the open file, not to the process: a second open here would conflict with
    // our own lock.
    if (HeldDescriptor() >= 0) {
        return {};
    }
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    const std::string path = (std::filesystem::path(directory) / kFileName).string();
    // Never follows a link, and never hands the lock to a program this one starts.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        Log::Debug("cannot lock " + Printable(path, kPrintableWhole) + ": " + std::strerror(errno));
        return {};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept now, since the read and the close below may change errno.
        const int error = errno;
        const long pid = HolderPid(fd);
        close(fd);
        if (error == EWOULDBLOCK) {
            const std::string holder = pid > 0 ? " (pid " + std::to_string(pid) + ")" : "";
            return Error{"", Printable(directory, kPrintableWhole) + " is in use by another Crate Sort" + holder};
        }
        Log::Debug("cannot lock " + Printable(path, kPrintableWhole) + ": " + std::strerror(error));
        return {};
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied only once the lock is ours, so a refused program cannot wipe the holder's pid.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        Log::Debug("the lock file " + Printable(path, kPrintableWhole) + " does not name this process");
    }
    // Left open on purpose: closing it would drop the lock.
    HeldDescriptor() = fd;
    return {};
}

void FolderLock::Release()
{
    if (HeldDescriptor() >= 0) {
        close(HeldDescriptor());
        HeldDescriptor() = -1;
    }
}

} // namespace engine

#pragma once
// Keeps one program at a time on a data folder: a lock on a file in it, held until the process
// ends (the system drops it on a crash too), so a second copy never overwrites the first's progress.
#include <string>

#include "engine/core/Result.h"

namespace engine {

class FolderLock {
public:
    static constexpr const char* kFileName = "progress.lock";

    // Takes the lock of `directory` for the rest of the process (taking it again is a no-op).
    // Fails with "<directory> is in use by another Crate Sort (pid N)" when another process holds
    // it. A folder where no lock file can be made is not refused: its store cannot save anyway.
    static Result<void> Acquire(const std::string& directory);
    // Gives the lock back (tests; a process that ends gives it back by itself). A forked child
    // shares its parent's lock: its Release lets go of its own copy only.
    static void Release();
};

} // namespace engine

#pragma once
// A file system under SQLite that fails on request, for tests of the store on a sick disk: it
// passes every call to the real one until a fault is switched on. While it lives it is the
// default, so any database opened without naming a file system uses it.
#include <atomic>
#include <string>

namespace datatest {

class FaultVfs {
public:
    enum class Fault {
        None,
        // The disk is full: writes fail with SQLITE_FULL and the shared-memory file cannot grow
        // (SQLITE_IOERR_SHMSIZE), as SQLite meets it on a real full disk.
        FullDisk,
        // A read-only mount: the database opens read-only, and its WAL, journal and
        // shared-memory files cannot be created.
        ReadOnlyMount,
        // Opening the database fails with an I/O error `remaining` more times, then works.
        FlakyOpen,
    };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void Set(Fault fault, int remaining = 0);
    // Calls the fault failed so far.
    int Failures() const { return _failures; }

    struct State;

private:
    State* _state;
    std::atomic<int> _failures{0};
};

} // namespace datatest

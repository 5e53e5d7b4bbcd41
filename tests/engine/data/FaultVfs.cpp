/*
 * Registers a file system with SQLite that wraps the real Unix one and becomes the default. SQLite
 * calls the plain functions below; they find the shared state through one global pointer, then
 * either fail with the error code that suits the active fault and count it, or forward the call to
 * the real file system. Each open file is a small header of ours followed in memory by the real
 * file, so a file call only has to step past the header. Databases must be closed before the
 * FaultVfs object goes, because their calls still need that state.
 */
#include "FaultVfs.h"

#include <cstring>
#include <sqlite3.h>

namespace datatest {

// Lives on the heap at a fixed address: SQLite keeps pointers to `vfs` while it is registered and
// to `methods` from each open file.
struct FaultVfs::State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    Fault fault = Fault::None;
    // Main database opens still to fail; only FlakyOpen reads it.
    int remaining = 0;
    std::atomic<int>* failures = nullptr;

    // Counts the failure and hands the code back, so that a fault can be injected and counted in
    // one return statement.
    int Failed(int rc)
    {
        ++*failures;
        return rc;
    }
};

namespace {

// SQLite's file callbacks get only the file, not the file system, so the state is reached through
// this global. That allows one FaultVfs at a time. It is null outside that object's life, and the
// callbacks do not check for this.
FaultVfs::State* current = nullptr;

// Our file: the real file follows it in the same allocation.
struct File {
    // Has to be the first member: SQLite knows the file only as a sqlite3_file pointer, and Of
    // casts that pointer back.
    sqlite3_file base;
    bool mainDb;
    // One File further on, where the real file starts. The constructor's szOsFile makes SQLite
    // allocate room for both.
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}
sqlite3_file* RealOf(sqlite3_file* f)
{
    return Of(f)->Real();
}
// Asked anew on each call, so a fault switched on while a database is open takes effect at its
// next write.
bool Full()
{
    return current->fault == FaultVfs::Fault::FullDisk;
}

int Close(sqlite3_file* f)
{
    // Without methods the real file was never opened, and there is nothing to close.
    return RealOf(f)->pMethods ? RealOf(f)->pMethods->xClose(RealOf(f)) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    return RealOf(f)->pMethods->xRead(RealOf(f), buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    // Applies to every kind of file, be it database, journal or WAL, and also to overwriting bytes
    // that already exist.
    if (Full()) {
        return current->Failed(SQLITE_FULL);
    }
    if (current->fault == FaultVfs::Fault::ReadOnlyMount) {
        return current->Failed(SQLITE_READONLY);
    }
    return RealOf(f)->pMethods->xWrite(RealOf(f), buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    return RealOf(f)->pMethods->xSync(RealOf(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return RealOf(f)->pMethods->xLock(RealOf(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return RealOf(f)->pMethods->xSectorSize(RealOf(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
int ShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out)
{
    // Only a call that may grow the shared memory fails; mapping what is already there still works
    // on a full disk.
    if (Full() && extend) {
        return current->Failed(SQLITE_IOERR_SHMSIZE);
    }
    if (current->fault == FaultVfs::Fault::ReadOnlyMount) {
        return current->Failed(SQLITE_CANTOPEN);
    }
    return RealOf(f)->pMethods->xShmMap(RealOf(f), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    RealOf(f)->pMethods->xShmBarrier(RealOf(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return RealOf(f)->pMethods->xFetch(RealOf(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    return RealOf(f)->pMethods->xUnfetch(RealOf(f), offset, p);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    FaultVfs::State& s = *current;
    File* file = Of(f);
    // Leaves pMethods null, which tells SQLite after a failed open that there is no file to close.
    // Only our header is cleared; the real part is left to the real open.
    std::memset(file, 0, sizeof(File));
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // Only the main database counts. After Set(FlakyOpen, 2) the first two opens fail and the
    // third goes through, while journal and WAL files open as usual.
    if (s.fault == FaultVfs::Fault::FlakyOpen && file->mainDb && s.remaining > 0) {
        --s.remaining;
        return s.Failed(SQLITE_IOERR);
    }
    if (s.fault == FaultVfs::Fault::ReadOnlyMount) {
        // Temporary databases and their journals still open; every other file beside the main
        // database is refused.
        if (!file->mainDb && !(flags & SQLITE_OPEN_TEMP_DB) && !(flags & SQLITE_OPEN_TEMP_JOURNAL)) {
            return s.Failed(SQLITE_CANTOPEN);
        }
        // SQLITE_OPEN_CREATE has to go as well, since it is only valid together with READWRITE.
        // The real open then reports through outFlags what SQLite actually got.
        if (file->mainDb && (flags & SQLITE_OPEN_READWRITE)) {
            // As on a read-only mount, a read-write open falls back to reading.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
    }
    int rc = s.real->xOpen(s.real, name, file->Real(), flags, outFlags);
    // Judged by the methods and not by rc: SQLite closes any file whose pMethods is set, even when
    // the open returned an error.
    if (file->Real()->pMethods) {
        // SQLite decides by this version whether it may use shared memory (from 2) and xFetch
        // (from 3). Taking the real file's number keeps it from calling a method the real file
        // lacks.
        s.methods.iVersion = file->Real()->pMethods->iVersion;
        file->base.pMethods = &s.methods;
    }
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    // The real file system must receive its own pointer, not ours, as it reads its settings from
    // there. The same holds for the forwarding calls below.
    return current->real->xDelete(current->real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return current->real->xAccess(current->real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return current->real->xFullPathname(current->real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name)
{
    return current->real->xDlOpen(current->real, name);
}
void DlError(sqlite3_vfs*, int size, char* out)
{
    current->real->xDlError(current->real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return current->real->xDlSym(current->real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle)
{
    current->real->xDlClose(current->real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out)
{
    return current->real->xRandomness(current->real, size, out);
}
int Sleep(sqlite3_vfs*, int micro)
{
    return current->real->xSleep(current->real, micro);
}
int CurrentTime(sqlite3_vfs*, double* out)
{
    return current->real->xCurrentTime(current->real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out)
{
    return current->real->xGetLastError ? current->real->xGetLastError(current->real, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return current->real->xCurrentTimeInt64(current->real, out);
}

} // namespace

FaultVfs::FaultVfs() : _state(new State)
{
    State& s = *_state;
    s.failures = &_failures;
    // Found by name and used at once without a null check, so the tests need an SQLite build with
    // the Unix file system.
    s.real = sqlite3_vfs_find("unix");
    // Version 2 is the one that adds xCurrentTimeInt64; the system call hooks of version 3 are not
    // provided.
    s.vfs.iVersion = 2;
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.mxPathname = s.real->mxPathname;
    s.vfs.zName = "crate-sort-faults";
    s.vfs.xOpen = Open;
    s.vfs.xDelete = Delete;
    s.vfs.xAccess = Access;
    s.vfs.xFullPathname = FullPathname;
    s.vfs.xDlOpen = DlOpen;
    s.vfs.xDlError = DlError;
    s.vfs.xDlSym = DlSym;
    s.vfs.xDlClose = DlClose;
    s.vfs.xRandomness = Randomness;
    s.vfs.xSleep = Sleep;
    s.vfs.xCurrentTime = CurrentTime;
    s.vfs.xGetLastError = GetLastError;
    s.vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    s.methods = sqlite3_io_methods{3,
                                   Close,
                                   Read,
                                   Write,
                                   Truncate,
                                   Sync,
                                   FileSize,
                                   Lock,
                                   Unlock,
                                   CheckReservedLock,
                                   FileControl,
                                   SectorSize,
                                   DeviceCharacteristics,
                                   ShmMap,
                                   ShmLock,
                                   ShmBarrier,
                                   ShmUnmap,
                                   Fetch,
                                   Unfetch};
    // Must come before registering, because from then on SQLite may call the functions that use
    // it.
    current = _state;
    sqlite3_vfs_register(&s.vfs, 1);
}

FaultVfs::~FaultVfs()
{
    sqlite3_vfs_unregister(&_state->vfs);
    // Makes the real file system the default again by name instead of leaving the choice to
    // SQLite. The state is deleted last, since it holds the structure SQLite had registered.
    sqlite3_vfs_register(_state->real, 1);
    current = nullptr;
    delete _state;
}

void FaultVfs::Set(Fault fault, int remaining)
{
    _state->fault = fault;
    _state->remaining = remaining;
}

} // namespace datatest

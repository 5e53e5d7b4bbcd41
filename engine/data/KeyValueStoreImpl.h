#pragma once
// The key-value store's state behind its interface: the open database, the committed and pending
// values, and the steps of opening a file (KeyValueStoreOpen.cpp) and of replacing a damaged one
// (KeyValueStoreReplace.cpp).
#include <map>
#include <optional>
#include <string>

#include "engine/data/KeyValueStore.h"
#include "engine/data/StoreSqlite.h"

namespace engine {

struct KeyValueStore::Impl {
    using Entries = store::Entries;
    using Fault = store::Fault;
    using Mode = store::Mode;

    sqlite3* db = nullptr;
    std::string path;
    bool persistent = false;
    bool readOnly = false;
    Entries committed;
    // A key mapped to nothing is a pending delete.
    std::map<std::string, std::optional<Value>> pending;
    // The last save failure logged; the same one is not logged again at every save.
    std::string lastSaveFailure;

    // What an open found besides the entries.
    struct Found {
        Fault fault = Fault::None;
        std::string reason;
        // Of a damaged file: the values that could still be read.
        Entries salvaged;
        // A mended fault ("its index did not match ..."), for the log.
        std::string repaired;
    };
    // Set by Foreign: the file holds our table.
    bool _hasTable = false;

    const Value* Find(const std::string& key) const;
    void CloseDatabase();
    Found Fail(Fault fault, const std::string& reason, bool salvage = false);
    Found FailWith(int rc, const std::string& file);
    // Opens the file, checks it is a sound database holding our table (creating the table in an
    // empty database), loads its entries and learns whether it takes writes.
    Found TryOpen(const std::string& file, Mode mode);
    // The steps of an open: each gives the failure that ends it, or nothing to go on.
    std::optional<Found> Connect(const std::string& file, Mode mode);
    // A sound database, or one where only the index of keys disagrees with the rows: that is
    // rebuilt, and `found` says so.
    std::optional<Found> CheckIntegrity(const std::string& file, Mode mode, Found& found);
    // Our table and nothing else (created in an empty database), its entries loaded.
    std::optional<Found> LoadTable(const std::string& file, Mode mode);
    // Whether the file takes writes, and the journal that keeps a write safe where it does.
    std::optional<Found> LearnWritable(const std::string& file, Mode mode);
    // What the file holds that is not ours, as the fault to report; empty when it holds our
    // table of entries and nothing else (or nothing at all). Fails when the schema cannot be read.
    Result<std::string> Foreign();
    // Fails with SQLite's code and message when the file refuses a write.
    Result<void> Probe();
    bool OpenMemory();
    // Opens `path` when the disk failed it (`failure`): without the shared-memory file, else
    // read-only, else in memory; one line says which. False in memory only.
    bool OpenOnFailingDisk(const std::string& failure);
    // Values read from a damaged file become pending writes of the new one, unless the program
    // wrote them already.
    void Carry(const Entries& values);
    // Moves a damaged file aside and opens a new one in its place; the line says why.
    bool Replace(const std::string& why, const Entries& values);
    void MoveBack(const std::string& aside);
};

} // namespace engine

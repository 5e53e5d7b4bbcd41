// The store's values in memory, failing an open, and putting a new file in the place of a
// damaged one.
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/KeyValueStoreImpl.h"

namespace engine {

using namespace store;
namespace fs = std::filesystem;

// A pending entry decides before the committed one, so a key with a pending delete gives null even
// while the database still holds it. The pointer leads into one of the maps and lasts only as long
// as that entry does.
const KeyValueStore::Value* KeyValueStore::Impl::Find(const std::string& key) const
{
    if (auto it = pending.find(key); it != pending.end()) {
        return it->second ? &*it->second : nullptr;
    }
    auto it = committed.find(key);
    return it == committed.end() ? nullptr : &it->second;
}

// Pending writes and the path stay, so values not yet saved survive into whatever is opened next.
void KeyValueStore::Impl::CloseDatabase()
{
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    persistent = false;
    readOnly = false;
    committed.clear();
}

KeyValueStore::Impl::Found KeyValueStore::Impl::Fail(Fault fault, const std::string& reason, bool salvage)
{
    Found found;
    found.fault = fault;
    found.reason = reason;
    // Salvaging reads through the open connection, so it has to come before the close.
    if (salvage && db) {
        found.salvaged = Salvage(db);
    }
    CloseDatabase();
    return found;
}

KeyValueStore::Impl::Found KeyValueStore::Impl::FailWith(int rc, const std::string& file)
{
    Fault fault = Classify(rc, file);
    // The message is copied into a string before Fail closes the connection that owns it. A code
    // classified as no fault still becomes Failed, or the caller would take the closed store for
    // an open one.
    return Fail(fault == Fault::None ? Fault::Failed : fault, sqlite3_errmsg(db), fault == Fault::Damaged);
}

void KeyValueStore::Impl::Carry(const Entries& values)
{
    for (const auto& [key, value] : values) {
        // emplace leaves an existing key alone, so a pending delete also wins over a salvaged
        // value.
        pending.emplace(key, value);
    }
}

bool KeyValueStore::Impl::Replace(const std::string& why, const Entries& values)
{
    const std::string what = "Key-value store " + OneLine(path);
    const std::string memoryOnly = "; progress is kept in memory only this session";
    // Done before anything can fail, so the salvaged values can be read from memory on the failure
    // paths too.
    Carry(values);
    Result<std::string> moved = MoveAside(path);
    if (!moved) {
        Log::Error(what + " " + why + " and cannot be moved aside (" + OneLine(moved.Message()) + ")" + memoryOnly);
        OpenMemory();
        return false;
    }
    const std::string aside = *moved;
    Found again = TryOpen(path, Mode::Normal);
    if (again.fault != Fault::None) {
        // With no new store to take its place, the old file goes back: the next start may
        // still read it.
        MoveBack(aside);
        Log::Error(what + " " + why + ", and a new one cannot be created in its place (" + OneLine(again.reason) + ")" +
                   memoryOnly);
        OpenMemory();
        return false;
    }
    Log::Error(what + " " + why + "; moved it to " + OneLine(aside) + " and " +
               (values.empty() ? std::string("starting from defaults")
                               : "carried " + Count(values.size(), "value", "values") + " into a new store"));
    return true;
}

void KeyValueStore::Impl::MoveBack(const std::string& aside)
{
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        // Whatever the failed attempt created is cleared first, then the old file returns with its
        // side files, since the write-ahead log may hold committed transactions.
        fs::remove(path + suffix, ignored);
        if (fs::exists(aside + suffix, ignored)) {
            fs::rename(aside + suffix, path + suffix, ignored);
        }
    }
}

} // namespace engine

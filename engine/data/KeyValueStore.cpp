/*
 * Stores typed values by key in an SQLite database, with a buffer of unsaved changes in front of
 * it. Setters and DeleteKey only fill that buffer; Save commits it in one call and then brings the
 * in-memory copy of the committed values up to date. Open decides what stands behind the store:
 * the file, a new file in place of an odd or damaged one, or memory alone. Close saves before it
 * lets go of the database, and both Open and OpenInMemory begin with it.
 */
#include "engine/data/KeyValueStore.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/data/KeyValueStoreImpl.h"
#include "engine/data/StateDirectory.h"
#include "engine/data/StoreSqlite.h"

namespace engine {

namespace fs = std::filesystem;
using namespace store;

namespace {
// Unset means the folder is worked out anew at each call of DataDirectory.
std::optional<std::string> DataDirectoryOverride;
} // namespace

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>())
{
}

KeyValueStore::~KeyValueStore()
{
    Close();
}

KeyValueStore& KeyValueStore::Main()
{
    // The destructor may log a failed save at exit; touching the log first makes its state
    // constructed before this instance and so destroyed after it.
    Log::Verbose();
    static KeyValueStore store;
    return store;
}

std::string KeyValueStore::DataDirectory()
{
    if (DataDirectoryOverride) {
        return *DataDirectoryOverride;
    }
    std::string underBase = StateDirectory::UnderBase("XDG_DATA_HOME", ".local/share");
    // With no base folder to build on, the data goes into a folder relative to the working
    // directory.
    return underBase.empty() ? "crate-sort-data" : underBase;
}

void KeyValueStore::SetDataDirectory(const std::string& directory)
{
    if (directory.empty()) {
        DataDirectoryOverride.reset();
    } else {
        DataDirectoryOverride = directory;
    }
}

std::string KeyValueStore::DefaultPath()
{
    return (fs::path(DataDirectory()) / "progress.db").string();
}

bool KeyValueStore::Open(const std::string& path)
{
    Close();
    Impl& s = *_impl;
    s.path = path;
    // Cleared after Close, whose own Save may have set it; the new store then logs its first
    // failure even if the text is the same.
    s.lastSaveFailure.clear();
    const std::string what = "Key-value store " + OneLine(path);
    const std::string memoryOnly = "; progress is kept in memory only this session";

    if (path.empty()) {
        // SQLite would quietly make a temporary file of an empty name.
        Log::Error("Key-value store: no file given" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // A bare name such as "progress.db" has no parent and needs no folder made.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            Log::Error(what + ": cannot create the folder " + parent.string() + " (" + ec.message() + ")" + memoryOnly);
            s.OpenMemory();
            return false;
        }
    }

    // Checked before TryOpen, so that SQLite never opens such a path.
    if (std::optional<std::string> odd = OddFileKind(path)) {
        // Set aside like a damaged file, without reading through it: the store starts anew.
        if (!s.Replace("is " + *odd + ", not a file of its own", {})) {
            return false;
        }
        Save();
        return true;
    }
    Impl::Found found = s.TryOpen(path, Mode::Normal);
    if (found.fault == Fault::Io) {
        // A passing fault of the disk may be gone a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        found = s.TryOpen(path, Mode::Normal);
    }
    // There is one retry only. If the second try ends in another fault, or in none, the checks
    // below handle it.
    if (found.fault == Fault::Io) {
        return s.OpenOnFailingDisk(found.reason);
    }
    // A file that can only be read still counts as opened, but Save returns false there as long as
    // changes are pending.
    if (found.fault == Fault::None) {
        if (!found.repaired.empty()) {
            Log::Error(what + ": " + OneLine(found.repaired));
        } else if (s.readOnly) {
            Log::Error(what + " can only be read; saving is off" + memoryOnly);
        }
        return true;
    }
    // This fault and the next do not show the file to be damaged, so it stays where it is and the
    // session runs in memory.
    if (found.fault == Fault::Locked) {
        Log::Error(what + " is locked by another process (" + OneLine(found.reason) + ")" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    if (found.fault == Fault::Failed) {
        Log::Error(what + " cannot be opened (" + OneLine(found.reason) + ")" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    // Damaged: keep the old file for inspection under a new name and start afresh with what
    // could still be read of it, saved at once.
    if (!s.Replace("is damaged (" + OneLine(found.reason) + ")", found.salvaged)) {
        return false;
    }
    Save();
    return true;
}

bool KeyValueStore::OpenInMemory()
{
    Close();
    // Only after Close, whose Save may still need the old path.
    _impl->path.clear();
    return _impl->OpenMemory();
}

// With no database open this returns before the clear, so changes set in the meantime stay
// pending.
void KeyValueStore::Close()
{
    if (!_impl || !_impl->db) {
        return;
    }
    Save();
    // What Save could not write is dropped here; kept, it would end up in whichever store is
    // opened next.
    _impl->pending.clear();
    _impl->CloseDatabase();
}

bool KeyValueStore::IsOpen() const
{
    return _impl->db != nullptr;
}
bool KeyValueStore::IsPersistent() const
{
    return _impl->persistent;
}

// The getters want the exact type and do not convert: a key holding the int 3 gives GetFloat its
// default, not 3.0.
int KeyValueStore::GetInt(const std::string& key, int def) const
{
    const Value* v = _impl->Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

float KeyValueStore::GetFloat(const std::string& key, float def) const
{
    const Value* v = _impl->Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const
{
    const Value* v = _impl->Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : def;
}

bool KeyValueStore::HasKey(const std::string& key) const
{
    return _impl->Find(key) != nullptr;
}

void KeyValueStore::SetInt(const std::string& key, int value)
{
    _impl->pending[key] = Value(value);
}
void KeyValueStore::SetFloat(const std::string& key, float value)
{
    _impl->pending[key] = Value(value);
}
void KeyValueStore::SetString(const std::string& key, const std::string& value)
{
    _impl->pending[key] = Value(value);
}
void KeyValueStore::DeleteKey(const std::string& key)
{
    // An empty entry marks the deletion until Save. Just dropping the pending entry would leave
    // the committed value in place.
    _impl->pending[key] = std::nullopt;
}

bool KeyValueStore::HasPendingChanges() const
{
    return !_impl->pending.empty();
}

namespace {

// One listener shared by all stores; setting another replaces it, and an empty function turns the
// call off.
std::function<void()>& SavedListener()
{
    static std::function<void()> listener;
    return listener;
}
} // namespace

// True when nothing is left to write, even with no database open. The order matters: commit, then
// update the committed values, then clear the buffer, then tell the listener.
bool KeyValueStore::Save()
{
    Impl& s = *_impl;
    if (s.pending.empty()) {
        return true;
    }
    if (!s.db || s.readOnly) {
        return false;
    }
    const std::string where =
        s.persistent ? "Key-value store " + OneLine(s.path) : std::string("Key-value store in memory");
    Result<void> committed = Commit(s.db, s.pending);
    // Passing trouble keeps the file and leaves the changes for a later Save. A store in memory
    // has no file to replace.
    if (!committed && s.persistent && !PassingTrouble(committed.GetError().code)) {
        // The file refuses the save for a reason of its own, which would repeat at every save:
        // its values and the pending ones go into a new store in its place.
        Entries values = s.committed;
        const std::string why = "cannot be saved to (" + OneLine(committed.GetError().reason) + ")";
        s.CloseDatabase();
        if (!s.Replace(why, values)) {
            return false;
        }
        // Tried once on the new store; a second refusal is only reported below, so Save cannot
        // loop.
        committed = Commit(s.db, s.pending);
    }
    if (!committed) {
        // One line for each new failure, not one for every save while the disk stays full.
        std::string failure = OneLine(committed.GetError().reason);
        // Ten saves failing with the same reason log one line; a success in between clears the
        // text, so the next failure is logged again.
        if (failure != s.lastSaveFailure) {
            Log::Error(where + ": cannot save (" + failure + "); the values stay pending");
            s.lastSaveFailure = failure;
        }
        return false;
    }
    s.lastSaveFailure.clear();
    // Reached only after a successful commit, so the committed values never run ahead of the
    // database. The strings are moved out, which is why the buffer is cleared right after.
    for (auto& [key, value] : s.pending) {
        if (value) {
            s.committed[key] = std::move(*value);
        } else {
            s.committed.erase(key);
        }
    }
    s.pending.clear();
    // Called last, with the buffer already empty: a listener that calls Save itself returns at
    // once instead of recursing. Saves in memory are not announced.
    if (s.persistent && SavedListener()) {
        SavedListener()();
    }
    return true;
}

void KeyValueStore::SetSavedListener(std::function<void()> listener)
{
    SavedListener() = std::move(listener);
}

// Reads the database itself, so pending changes are not included; the copy in memory stands in
// when that read fails.
std::map<std::string, KeyValueStore::Value> KeyValueStore::CommittedValues() const
{
    if (!_impl->db) {
        return {};
    }
    Result<Entries> entries = ReadEntries(_impl->db);
    if (!entries) {
        return _impl->committed;
    }
    return *std::move(entries);
}

} // namespace engine

#pragma once
// The player's saved progress: ints, floats and texts by key in an SQLite file. Writes wait in
// memory (and are read back from there) until Save() commits them all in one transaction.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class KeyValueStore {
public:
    using Value = std::variant<int, float, std::string>;

    KeyValueStore();
    // Saves pending values, like Close().
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The program's own store; the application opens it at start-up.
    static KeyValueStore& Main();

    // $XDG_DATA_HOME/crate-sort, else ~/.local/share/crate-sort, unless set (--data-dir).
    static std::string DataDirectory();
    static void SetDataDirectory(const std::string& directory);
    // DataDirectory()/progress.db.
    static std::string DefaultPath();

    // Opens or creates the file, creating its folders. A corrupt or unreadable file is renamed to
    // <file>.corrupt-<time> with one error line and the store starts empty. Returns false when
    // the store could not use the file at all and keeps values in memory only (error logged).
    // Values written before opening stay pending and go to this file on the next Save().
    bool Open(const std::string& path);
    // A store that lives in memory only: Save() commits, but nothing outlives Close().
    bool OpenInMemory();
    // Saves pending values and closes; an unopened store is left as it is.
    void Close();
    bool IsOpen() const;
    // Open on a file, not in memory only.
    bool IsPersistent() const;

    // A missing key, or one holding another type, reads as the default.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Commits every pending write and delete in one transaction: all of them or, on failure
    // (one error line), none, and they stay pending. True when nothing is left pending.
    bool Save();
    bool HasPendingChanges() const;

    // Called after every save that wrote to a file; where files live in memory until copied to
    // lasting storage (the browser), the platform copies them then.
    static void SetSavedListener(std::function<void()> listener);

    // What is committed to permanent storage: what a restart would read.
    std::map<std::string, Value> CommittedValues() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine

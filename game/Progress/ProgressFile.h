#pragma once
// The player's progress as a small file that moves it to another machine or browser: every key
// of the store's key table that holds a committed value, with the file's format name and version.
// Reading one checks every field against the key table; importing is all or nothing.
#include <map>
#include <string>

#include "engine/core/Result.h"
#include "engine/data/KeyValueStore.h"

class ProgressFile {
public:
    static constexpr const char* kFormat = "crate-sort-progress";
    static constexpr int kVersion = 1;

    // {"format": "crate-sort-progress", "version": 1, "store": {key: value, ...}}.
    static std::string Export(const engine::KeyValueStore& store);
    // The values of a file's text, or its first fault naming the field ("store.bestStars3:
    // must be a whole number from 0 to 3").
    static engine::Result<std::map<std::string, engine::KeyValueStore::Value>> Read(const std::string& text);
    // Makes the store's progress the file's: keys the file lacks are removed, its values written,
    // all committed in one transaction. A refused file changes nothing.
    static engine::Result<void> Import(const std::string& text, engine::KeyValueStore& store);

    // The same through files; a fault names the file.
    static engine::Result<void> ExportToFile(const std::string& path, const engine::KeyValueStore& store);
    static engine::Result<void> ImportFromFile(const std::string& path, engine::KeyValueStore& store);
};

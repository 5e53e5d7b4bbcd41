#pragma once
// The state of a running game as one JSON object: the line a scenario's "dump" step prints.
#include <string>
#include <vector>

#include "engine/data/Json.h"

namespace engine {
class KeyValueStore;
}

class StateLine {
public:
    // `log` and `errors` are the log lines written since the previous dump.
    static engine::Json Build(const std::string& label, const engine::KeyValueStore& store,
                              const std::vector<std::string>& log, const std::vector<std::string>& errors);
};

#pragma once
// A scenario file read and checked: the set-up of a scripted headless game and its steps. Every
// fault found here is one line naming the field or step.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/Json.h"

#include "game/Tables/ItemCategory.h"

class LevelData;

struct ScenarioStep {
    enum class Kind { Wait, Ready, Place, Drag, Tap, Boost, Key, LevelMove, Dump, Map, Undo, Hint };
    enum class Target { None, Shelf, Slot, Screen };

    Kind kind = Kind::Dump;
    // "steps[3]" and the step's name, for error lines.
    std::string where;
    float seconds = 0;
    Target target = Target::None;
    int shelf = -1;
    int row = 0;
    int col = 0;
    float x = 0;
    float y = 0;
    // A drag written with "onto": it releases at the slot's own screen centre (with "to" it
    // releases wherever the box lands in the slot).
    bool onto = false;
    // The dump label, the boost or key name, or the level move ("next", "restart").
    std::string text;
    // A level move to a level number; the level tapped on the map.
    std::optional<int> levelNumber;
};

struct ScenarioFile {
    using Goods = std::vector<std::string>;
    using Fill = std::vector<Goods>;

    // The longest "wait" step in seconds; a run's waits add up to at most ten times this.
    static constexpr float kMaxWaitSeconds = 3600;

    uint64_t seed = 1;
    // The run plays with the marketing capture mode on (its keys answer the `key` step).
    bool marketing = false;
    int width = 1080;
    int height = 1920;
    // The day the run takes as today (the daily board, its streak), "YYYY-MM-DD".
    std::string date = "2027-01-04";
    // Store contents in the order written; values are ints, floats or texts by key.
    std::vector<std::pair<std::string, engine::Json>> store;
    // The file wrote "store" itself (`store` holds the default otherwise).
    bool storeGiven = false;
    std::shared_ptr<LevelData> inlineLevel;
    std::optional<int> levelNumber;
    bool tutorial = false;
    std::map<int, Goods> board;
    std::optional<Fill> shelf;
    std::vector<Fill> refills;
    std::vector<ScenarioStep> steps;

    // The scenario, or its first fault.
    static engine::Result<ScenarioFile> Parse(const engine::Json& json, const std::vector<ItemCategory>& catalogue);
};

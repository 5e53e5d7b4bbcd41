// Level records as the game plays them: every text the reader accepts is played for a few
// seconds of game time in the real "Game" scene (boxes placed onto its free slots from the
// shelf, the clock running), so the numbers at the edges of the format meet the game's
// arithmetic under the sanitizers; a refusal must be one printable line.
#include <sstream>
#include <string>

#include "FuzzSupport.h"

#include "engine/data/Json.h"

#include "game/Level/LevelData.h"
#include "game/Scenario/ScenarioRunner.h"

namespace {

// The scenario that plays the record: a box from each shelf place in turn onto the free
// slots, then the rest of the level's first seconds.
std::string PlayingScenario(const LevelData& record)
{
    engine::Json steps = engine::Json::Array();
    auto step = [&steps](const char* name, engine::Json value) {
        engine::Json one = engine::Json::Object();
        one.Set(name, std::move(value));
        steps.Push(std::move(one));
    };
    step("wait", engine::Json(0.6));
    int placed = 0;
    for (size_t i = 0; i < record.gridSlots.size() && i < record.gridSlotLevel.size() && placed < 6; ++i) {
        if (record.gridSlots[i] != 'E' || record.gridSlotLevel[i] == LevelData::kEmptySlotLevel || record.cols < 1) {
            continue;
        }
        engine::Json place = engine::Json::Object();
        place.Set("shelf", placed % 3);
        place.Set("to", engine::Json::Array({engine::Json(static_cast<int>(i) / record.cols),
                                             engine::Json(static_cast<int>(i) % record.cols)}));
        step("place", std::move(place));
        step("wait", engine::Json(0.5));
        ++placed;
    }
    step("wait", engine::Json(2.0));
    step("dump", engine::Json("played"));
    engine::Json scenario = engine::Json::Object();
    scenario.Set("seed", 1);
    scenario.Set("level", record.ToJson());
    scenario.Set("steps", std::move(steps));
    return scenario.Dump();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    std::shared_ptr<LevelData> record = fuzz::ReadRecord(data, size);
    if (!record) {
        return 0;
    }
    // A place refused (the shelf place empty, the slot taken) only ends the run early.
    std::ostringstream out;
    std::ostringstream err;
    ScenarioRunner::RunText(PlayingScenario(*record), "fuzz", out, err);
    std::string refusal = err.str();
    if (!refusal.empty() && refusal.back() == '\n') {
        refusal.pop_back();
    }
    fuzz::RequireOneLine(refusal, "the scenario's refusal");
    return 0;
}

#pragma once
// The level creator's authoring panel: board size and level number, the board as letters, the
// stages with their time and goals, the kinds and number of goods, and Save, Load and Play.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class DebugUi;
}

class LevelCreator;

class LevelCreatorPanel : public engine::Component {
public:
    engine::Ref<LevelCreator> creator;

    static constexpr const char* kWindowTitle = "Level creator";
    // Screen pixels the panel takes at the left; the board's camera draws beside it.
    static constexpr float kWidth = 400;
    // A stage added in the panel starts with this time and one random goal.
    static constexpr int kNewStageTime = 60;

    void Draw(engine::DebugUi& ui);

    // The board as the panel shows it, one text per row: the box letter the record gets, then
    // ' ' for a plain platform, the crack level, or '_' for a hole.
    static std::vector<std::string> BoardRows(const LevelCreator& creator);

private:
    void DrawBoard(engine::DebugUi& ui, LevelCreator& c);
    void DrawStages(engine::DebugUi& ui, LevelCreator& c);
    void DrawGoods(engine::DebugUi& ui, LevelCreator& c);
    void DrawActions(engine::DebugUi& ui, LevelCreator& c);
};

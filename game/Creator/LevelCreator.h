#pragma once
// The authoring component with which levels are made: it shows the board of the chosen size,
// optionally with the slots of an existing record, lets the author set each slot's box and
// platform, and saves the board with its stage settings as a level record file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/timing/DelayedCall.h"

#include "game/Board/BoxType.h"
#include "game/Board/Item.h"
#include "game/Level/LevelData.h"
#include "game/Level/SubLevel.h"
#include "game/Tables/Enums.h"

namespace engine {
class ChildProcess;
class Mesh;
class SkinnedMeshRenderer;
} // namespace engine

class Grid;
class Slot;

class LevelCreator : public engine::Component {
public:
    // The record being edited; replaced by the record that SaveLevel makes.
    std::shared_ptr<LevelData> levelData;
    int32_t level = 1;
    Enums::GridSize gridSize = Enums::GridSize::Grid_3x4;
    // Scene setting; nothing reads it.
    std::vector<std::vector<char>> grid;
    // Kinds from which the level's extra goods are drawn.
    std::vector<Item::ItemCategory> itemsTypes;
    std::vector<SubLevel> subLevels = std::vector<SubLevel>(3);
    engine::Ref<Grid> gridBase;
    // Scene setting; nothing reads it.
    engine::Ref<Grid> gridSlotLevel;
    int32_t maxItemsInLevel = 4;
    engine::Ref<engine::GameObject> gridContainer;

    // The file of the record being edited (the one it was loaded from or last saved to) is
    // replaced by each save. Any other existing level file is replaced only while this is set;
    // such a replace uses it up.
    bool allowOverwrite = false;
    // A press on a slot cycles its platform instead of its box (Shift swaps the two).
    bool clickCyclesPlatform = false;
    // How the scene starts a level built here (PlayLevel).
    std::function<void(std::shared_ptr<LevelData>)> playLevel;
    // What the last save, load or play said, for the authoring panel.
    std::string lastMessage;
    bool lastFailed = false;

    // The balance bot's trial of the level being edited (RunBot): runs, worker processes (0: the
    // bot's default) and the program that plays them (empty: this program).
    int32_t botRuns = 20;
    int32_t botJobs = 0;
    std::string botProgram;
    // The win rate (0..1) of the last trial that finished, until the next one starts.
    std::optional<double> botWinRate;

    static constexpr float kGridDelay = 0.05f;
    static constexpr int32_t kMaxStages = 3;

    LevelCreator();
    ~LevelCreator() override;

    void Start() override;
    // Picks up the bot's trial when it ends.
    void Update() override;

    // Rebuilds the board shortly after (the old one goes at the end of this frame).
    void GenerateGrid();
    // Makes a new record from the board and the fields and writes its level file. False, with
    // one error line naming what to fix, when nothing was written.
    bool SaveLevel();
    // Row spacing of a board whose direct children are its rows and whose own object carries a
    // deformable mesh: the rows are spread evenly along the mesh's depth. The game's own boards
    // (slots as direct children, a platform mesh each) have their rows of slots spread evenly
    // over the depth their platforms cover.
    void AlignGridRows();

    // Opens the level file of that number for editing: the record, its number, size, stages,
    // kinds and goods; the board is rebuilt with its slots. A missing or bad file gives its one
    // error line and leaves the creator as it was.
    bool LoadLevelFile(int32_t number);
    // Plays the level the board and the fields make now, unsaved. False, with one error line
    // naming what to fix, when they make no playable level.
    bool PlayLevel();
    // Plays the level the board and the fields make now, unsaved, with the balance bot in a
    // program of its own, so the creator stays responsive; its win rate shows in lastMessage and
    // botWinRate when it ends. False, with one error line, when it could not start.
    bool RunBot();
    bool BotRunning() const;
    // The file the record being edited belongs to (loaded from or last saved to); empty for a
    // record without one. EditRecord hands both back, as after playing the level from here.
    std::string EditedFile() const;
    void EditRecord(std::shared_ptr<LevelData> record, const std::string& file);
    // Drops the record being edited (the board stays), so the board saves as a new level.
    void ForgetLevelData();
    // The record the shown board and the fields make under `level`, checked as the game checks
    // level files; the fault ("field: reason") when it would not be playable.
    engine::Result<std::shared_ptr<LevelData>> BuildRecord() const;
    // The next board built shows these slots instead of the record's (a board brought back
    // after playing it).
    void RestoreBoard(std::shared_ptr<const LevelData> slots);

    // Slot i of the shown board, row by row; null outside it or while no board is shown.
    Slot* SlotAt(int index) const;
    int SlotCount() const;
    void CycleBoxType(int index);
    void CycleSlotLevel(int index);
    // A press on a slot of the board (LevelCreatorSlot).
    void OnSlotPressed(Slot* slot);

    // The cycles a press goes through: a box of goods, the three obstacles, nothing; a plain
    // platform, cracks 0 to 4, a hole.
    static BoxType NextBoxType(BoxType type);
    static int32_t NextSlotLevel(int32_t slotLevel);
    // The lowest level number without a level file.
    static int32_t FirstFreeLevelNumber();
    // The file a level number is saved to: <assets>/Levels/LevelData_<n>.json.
    static std::string LevelFilePath(int32_t number);

private:
    engine::DelayedCall _instantiateGridLater{this, &LevelCreator::InstantiateGrid};
    void LoadLevel();
    void InstantiateGrid();
    void SetLevelData(const std::vector<Slot*>& slots);
    void ApplySlots(const std::vector<Slot*>& slots, const LevelData& record);
    bool LevelExists(int i) const;
    int GetNextLevelNumber() const;
    float CalculateCustomBoundingBox(const engine::Mesh& mesh);
    void AlignSlotRows(Grid& board);
    // Holes stay pressable while authoring, so a hole can be turned back into a platform.
    static void KeepPressable(Slot* slot);
    bool Fail(const std::string& line);
    void Succeed(const std::string& line);

    std::vector<engine::Ref<engine::GameObject>> gridRows;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    std::shared_ptr<engine::Mesh> bakedMesh;
    std::shared_ptr<const LevelData> _restoreBoard;
    // The record being edited and the file it belongs to: saving it there needs no choice.
    std::weak_ptr<const LevelData> _editedRecord;
    std::string _editedFile;
    // The bot's trial under way: its program, its folder (a copy of the assets with the level
    // being edited) and the level it plays.
    std::unique_ptr<engine::ChildProcess> _bot;
    std::string _botFolder;
    int32_t _botLevel = 0;
    void FinishBot();
};

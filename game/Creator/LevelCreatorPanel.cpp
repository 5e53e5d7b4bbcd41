/*
 * Draws the authoring window anew on each call and writes what the author changes straight into
 * the LevelCreator, keeping no state of its own. Draw() runs the four sections in order on the
 * same creator, so a later section already sees what an earlier one changed. The widgets work on
 * local copies of most fields, which are stored back only when the widget reports a change.
 * Building the grid, saving, loading and playing are left to the creator's own methods.
 */
#include "game/Creator/LevelCreatorPanel.h"

#include <algorithm>

#include "engine/app/DebugUi.h"
#include "engine/core/Screen.h"

#include "game/Board/Grid.h"
#include "game/Board/GridSizes.h"
#include "game/Board/Slot.h"
#include "game/Creator/LevelCreator.h"
#include "game/Game/GameManager.h"
#include "game/Level/LevelData.h"
#include "game/Tables/EnumNames.h"

namespace {

constexpr int kMaxLevelNumber = 99999;
// One hour, as a stage's time is entered in seconds.
constexpr int kMaxStageTime = 3600;
constexpr int kMaxGoalCount = 99;
constexpr int kMaxGoods = 99;

const engine::Color kErrorColor{1.0f, 0.45f, 0.4f, 1.0f};
const engine::Color kDoneColor{0.55f, 0.9f, 0.55f, 1.0f};

// Built on the first call and kept. DrawBoard casts the chosen index straight to Enums::GridSize,
// so the order of kGridSizeRows must keep matching the enum's values.
const std::vector<std::string>& SizeNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // The combo's index is the size's value: the table lists them in value order.
        for (const GridSizeRow& row : kGridSizeRows) {
            out.push_back(row.name);
        }
        return out;
    }();
    return names;
}

// "Random", then every good of the catalogue (the empty placeholder is none).
std::vector<std::string> GoalChoices()
{
    // Without a game manager the random goal is the only choice.
    std::vector<std::string> out{Goal::kRandomID};
    if (GameManager* game = GameManager::Instance()) {
        for (size_t k = 1; k < game->itemCategories.size(); ++k) {
            for (const ItemTemplate& t : game->itemCategories[k].templates) {
                if (t.item) {
                    out.push_back(t.item->ID);
                }
            }
        }
    }
    return out;
}

} // namespace

// Each cell is a letter, a platform character and a space between columns: a plain N, an N on
// crack level 2 and an E over a hole read "N  N2 E_". Without a board, or with no columns, the
// result is empty.
std::vector<std::string> LevelCreatorPanel::BoardRows(const LevelCreator& creator)
{
    std::vector<std::string> rows;
    const Grid* board = creator.gridBase.Get();
    if (!board || board->numOfCols <= 0) {
        return rows;
    }
    for (int r = 0; r < board->numOfRows; ++r) {
        std::string row;
        for (int c = 0; c < board->numOfCols; ++c) {
            // Slots are numbered row by row: with 3 columns, row 2 and column 1 give index 7.
            const Slot* slot = creator.SlotAt(r * board->numOfCols + c);
            if (!slot) {
                row += "?? ";
                continue;
            }
            int32_t level = LevelData::GetCurrentSlotLevel(*slot);
            row += LevelData::GetCurrentSlotType(*slot);
            // The hole's level is tested first, as it would otherwise be shown as a digit or a
            // blank. Capping at 9 keeps the level one character wide, so the columns stay aligned.
            row += level == LevelData::kEmptySlotLevel ? '_'
                   : level >= 0                        ? static_cast<char>('0' + std::min(level, 9))
                                                       : ' ';
            row += c + 1 < board->numOfCols ? " " : "";
        }
        rows.push_back(row);
    }
    return rows;
}

void LevelCreatorPanel::Draw(engine::DebugUi& ui)
{
    LevelCreator* c = creator.Get();
    if (!c) {
        return;
    }
    // The whole height of the screen: the stages of a long level scroll.
    const float height = std::max(static_cast<float>(engine::Screen::height) - 16, 200.0f);
    // With 8 pixels free on either side, the window is 384 wide inside the panel's strip of 400.
    if (ui.BeginWindow(kWindowTitle, 8, 8, kWidth - 16, height)) {
        DrawBoard(ui, *c);
        ui.Separator();
        DrawStages(ui, *c);
        ui.Separator();
        DrawGoods(ui, *c);
        ui.Separator();
        DrawActions(ui, *c);
    }
    // Called whatever BeginWindow returned, so that the two stay paired.
    ui.EndWindow();
}

void LevelCreatorPanel::DrawBoard(engine::DebugUi& ui, LevelCreator& c)
{
    int size = static_cast<int>(c.gridSize);
    if (ui.Combo("Grid size", size, SizeNames())) {
        c.gridSize = static_cast<Enums::GridSize>(size);
        // The new size is stored before the grid is generated, and BoardRows reads the board only
        // after that.
        c.GenerateGrid();
    }
    int level = c.level;
    if (ui.InputInt("Level", level, 1, kMaxLevelNumber)) {
        // Only stores the number; the level's file is not read until Load is pressed.
        c.level = level;
    }
    int mode = c.clickCyclesPlatform ? 1 : 0;
    if (ui.Combo("A click sets", mode, {"Box", "Platform"})) {
        c.clickCyclesPlatform = mode == 1;
    }
    ui.Text("Click a slot to cycle it; Shift+click sets the other one.");
    for (const std::string& row : BoardRows(c)) {
        ui.Text(row);
    }
    ui.Text("N goods, X breakable, I fixed, O closed, E none; 0-4 cracks, _ hole");
}

void LevelCreatorPanel::DrawStages(engine::DebugUi& ui, LevelCreator& c)
{
    int stages = static_cast<int>(c.subLevels.size());
    if (ui.InputInt("Stages", stages, 1, LevelCreator::kMaxStages)) {
        // Shrinking drops stages from the end. Growing keeps the existing ones and fills in only
        // the new ones: from 2 to 4, the loop sets indices 2 and 3.
        size_t before = c.subLevels.size();
        c.subLevels.resize(static_cast<size_t>(stages));
        for (size_t s = before; s < c.subLevels.size(); ++s) {
            c.subLevels[s] = SubLevel({Goal(Goal::kRandomID, 1)}, kNewStageTime);
        }
    }
    const std::vector<std::string> goods = GoalChoices();
    for (size_t s = 0; s < c.subLevels.size(); ++s) {
        SubLevel& stage = c.subLevels[s];
        // The same labels come back for every stage and goal, so the pushed ids tell their widgets
        // apart. Each PushId needs its PopId at the end of the same pass.
        ui.PushId("Stage " + std::to_string(s + 1));
        ui.Text("Stage " + std::to_string(s + 1));
        int time = stage.time;
        if (ui.InputInt("Time (s)", time, 1, kMaxStageTime)) {
            stage.time = time;
        }
        // Removal waits until the goals are drawn: erasing inside the loop would shift the later
        // goals and leave the reference to the current one invalid.
        int removed = -1;
        for (size_t g = 0; g < stage.goals.size(); ++g) {
            Goal& goal = stage.goals[g];
            ui.PushId("Goal " + std::to_string(g + 1));
            std::string id = goal.IsRandom() ? std::string(Goal::kRandomID) : goal.itemID;
            // An id that is not in the list gives the list's size, which becomes -1, no selection.
            // The goal keeps that id until the author picks another good.
            int chosen = static_cast<int>(std::find(goods.begin(), goods.end(), id) - goods.begin());
            if (chosen >= static_cast<int>(goods.size())) {
                chosen = -1;
            }
            if (ui.Combo("Good", chosen, goods) && chosen >= 0) {
                goal.itemID = goods[static_cast<size_t>(chosen)];
            }
            int count = goal.count;
            if (ui.InputInt("Count", count, 1, kMaxGoalCount)) {
                goal.count = count;
            }
            if (ui.Button("Remove goal")) {
                removed = static_cast<int>(g);
            }
            ui.PopId();
        }
        if (removed >= 0) {
            stage.goals.erase(stage.goals.begin() + removed);
        }
        if (ui.Button("Add goal")) {
            stage.goals.emplace_back(Goal::kRandomID, 1);
        }
        ui.PopId();
    }
}

void LevelCreatorPanel::DrawGoods(engine::DebugUi& ui, LevelCreator& c)
{
    ui.Text("Kinds of the extra goods");
    // Category 0 is left out here, as it is in GoalChoices.
    for (int k = 1; k < Item::kCategoryCount; ++k) {
        auto kind = static_cast<Item::ItemCategory>(k);
        auto it = std::find(c.itemsTypes.begin(), c.itemsTypes.end(), kind);
        bool on = it != c.itemsTypes.end();
        if (ui.Checkbox(EnumNames::Name(kind), on)) {
            // The checkbox has already updated the flag, so it holds the new state. Sorting makes
            // the order independent of the clicks: ticking kind 3 and then kind 1 gives 1, 3.
            if (on) {
                c.itemsTypes.push_back(kind);
                std::sort(c.itemsTypes.begin(), c.itemsTypes.end());
            } else {
                c.itemsTypes.erase(std::remove(c.itemsTypes.begin(), c.itemsTypes.end(), kind), c.itemsTypes.end());
            }
        }
    }
    int maxItems = c.maxItemsInLevel;
    if (ui.InputInt("Different goods", maxItems, 0, kMaxGoods)) {
        c.maxItemsInLevel = maxItems;
    }
}

void LevelCreatorPanel::DrawActions(engine::DebugUi& ui, LevelCreator& c)
{
    // Needed only to replace the file of a level other than the one being edited.
    ui.Checkbox("Overwrite", c.allowOverwrite);
    if (ui.Button("Save")) {
        c.SaveLevel();
    }
    ui.SameLine();
    if (ui.Button("Load")) {
        c.LoadLevelFile(c.level);
    }
    ui.SameLine();
    if (ui.Button("Play")) {
        c.PlayLevel();
    }
    ui.SameLine();
    // The balance bot plays the level as it stands, in a program of its own.
    if (ui.Button("Bot") && !c.BotRunning()) {
        // The button is drawn even while a bot runs, but a press then starts no second one.
        c.RunBot();
    }
    if (ui.Button("Generate grid")) {
        c.GenerateGrid();
    }
    ui.SameLine();
    if (ui.Button("Align rows")) {
        c.AlignGridRows();
    }
    ui.SameLine();
    if (ui.Button("New level")) {
        c.ForgetLevelData();
    }
    ui.Text(c.levelData ? "Editing level " + std::to_string(c.levelData->level) +
                              ": Save keeps its number; New level saves the board under another"
                        : "A new level: saving under a taken number moves it to the first free one");
    // Read after the buttons, so a message set by a press shows in the same draw.
    if (!c.lastMessage.empty()) {
        ui.TextColored(c.lastMessage, c.lastFailed ? kErrorColor : kDoneColor);
    }
}

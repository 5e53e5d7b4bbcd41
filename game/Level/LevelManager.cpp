/*
 * Runs one play of a level, from building its board to committing its win. Start fetches the
 * record, settles which goods are in play, builds the grid and begins the first stage; Update then
 * runs the stage clock down while CheckTheGoalCompleted counts packed goods off the goals. A
 * finished stage leads through LevelUp to the next one or to EndGame, whose first outcome is kept
 * for CommitWin and LoadNext. The goods in play must be settled before a stage begins, as random
 * goals are drawn from them. The record stays untouched: goals, counts and limits are worked on in
 * copies. Leaving a level means setting the game's current level and reloading the scene.
 */
#include "game/Level/LevelManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/KeyValueStore.h"

#include "game/Board/Box.h"
#include "game/Board/BoxTypes.h"
#include "game/Board/Grid.h"
#include "game/Board/LiveBoard.h"
#include "game/Board/Slot.h"
#include "game/Daily/DailyBoard.h"
#include "game/Game/GameManager.h"
#include "game/Hud/ClosingScreen.h"
#include "game/Hud/GoalUI.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelStars.h"
#include "game/Level/WinRecord.h"
#include "game/Map/LevelMap.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/StoreKeys.h"
#include "game/Tutorial/Tutorial.h"
#include "game/Tutorial/TutorialBoard.h"
#include "game/Tutorial/TutorialReplay.h"

using engine::Log;
using engine::Quaternion;
using engine::Vector3;

void LevelManager::Start()
{
    // A board already standing in the container is removed first, so that the copy made by
    // InstantiateGrid does not end up beside it. Only the first child is looked at.
    if (gridContainer && gridContainer->transform->ChildCount() > 0) {
        engine::Destroy(gridContainer->transform->GetChild(0)->gameObject);
    }
    if (GameManager* game = GameManager::Instance()) {
        currentLevel = game->CurrentLevel;
    }
    // Pause sets this scale to 0 for the whole game, so a new level puts it back and does not
    // count on how the last one was left.
    engine::Time::timeScale = 1;
    // Has to come before LoadLevel, since the first stage's time is scaled by the mode.
    // _playedMode starts equal to _playMode and is then updated by UsePlayMode with the easier of
    // the two.
    _playMode = _playedMode = PlayModes::Stored();
    LoadLevel();
}

// A record already at hand for the current level is used as it is; otherwise one is fetched from
// the GameManager. Without a record the level stays unbuilt and the method only logs.
void LevelManager::LoadLevel()
{
    GameManager* game = GameManager::Instance();
    if (!levelData || levelData->level != currentLevel) {
        if (currentLevel == -1) {
            levelData = game ? game->GetTutorialData() : nullptr;
        } else {
            Log::Debug("Level Data is null or not the same level");
            int32_t playable = currentLevel;
            levelData = game ? game->GetPlayableLevelData(playable) : nullptr;
            // The GameManager may answer with another level than the one asked for and changes
            // playable to say so. Its CurrentLevel then has to follow, or a reload and the step to
            // the next level would start from the wrong number.
            if (levelData && playable != currentLevel) {
                game->CurrentLevel = playable;
            }
        }
    }
    if (!levelData) {
        Log::Debug("Level Data is null");
        return;
    }
    // The fields below are working copies. ComputePossibleItems may raise maxItemsInLevel, and
    // that must not reach the record.
    currentSubLevel = 0;
    currentLevel = levelData->level;
    subLevels = levelData->subLevels;
    maxItemsInLevel = levelData->maxItemsInLevel;
    spawnableItemsTypes = levelData->itemsTypesInLevel;

    // The tutorial starts from its fixed board unless a scripted run brings its own.
    if (levelData->level == -1 && scriptedBoard.empty()) {
        scriptedBoard = TutorialBoard::Goods();
    }
    // The order matters: LoadCurrentSubLevel draws random goals from the goods that
    // ComputePossibleItems has settled.
    ComputePossibleItems();
    InstantiateGrid();
    LoadCurrentSubLevel();

    UIManager* ui = UIManager::Instance();
    if (ui) {
        ui->SetLevel(currentLevel);
    }
    if (game && game->playTutorial && ui) {
        ui->ShowTutorial();
    }
}

// Fills the goods in play: first the different goods named by goals of all stages, in order, then
// random draws from the level's kinds. With maxItemsInLevel 4 and the goals A, B, A, places 0 and
// 1 hold A and B, and places 2 and 3 are drawn. CheckGoods in LevelData.cpp makes the same count,
// so both have to change together.
void LevelManager::ComputePossibleItems()
{
    GameManager* game = GameManager::Instance();
    size_t mostGoals = 0;
    for (const SubLevel& stage : subLevels) {
        mostGoals = std::max(mostGoals, stage.goals.size());
    }
    // Each goal of a stage may need its own good, so the stage with the most goals sets a lower
    // limit: a cap of 2 with a stage of three goals becomes 3.
    if (maxItemsInLevel < static_cast<int32_t>(mostGoals)) {
        maxItemsInLevel = static_cast<int32_t>(mostGoals);
    }

    std::vector<std::string> goalGoods;
    for (const SubLevel& stage : subLevels) {
        for (const Goal& goal : stage.goals) {
            if (goal.IsRandom()) {
                continue;
            }
            if (std::find(goalGoods.begin(), goalGoods.end(), goal.itemID) == goalGoods.end()) {
                goalGoods.push_back(goal.itemID);
            }
        }
    }

    // The list has its full length from the start, with null for open places. Without a
    // GameManager it stays that way, so readers of the list have to allow for null entries.
    possibleItemsInLevel.assign(static_cast<size_t>(std::max(0, maxItemsInLevel)), nullptr);
    if (!game) {
        return;
    }
    for (size_t i = 0; i < possibleItemsInLevel.size(); ++i) {
        std::string id;
        if (i < goalGoods.size()) {
            id = goalGoods[i];
        } else {
            // Entries from i on are still unset, so exactly the goods placed so far are excluded.
            std::optional<std::string> drawn = game->GetRandomItem(spawnableItemsTypes, possibleItemsInLevel);
            if (!drawn) {
                // Validated records never get here; the level plays with the goods found so far.
                possibleItemsInLevel.resize(i);
                return;
            }
            id = *drawn;
        }
        possibleItemsInLevel[i] = game->GetItemByID(id);
    }
}

// Copies the board template for the level's size and sets up each slot from its letter and slot
// level. The early returns leave the level without a usable grid; PutScriptedBoxes is only reached
// with gridBase set and does not test it again.
void LevelManager::InstantiateGrid()
{
    Log::Debug("Instantiate Grid");
    GameManager* game = GameManager::Instance();
    gridSize = levelData->gridSize;
    engine::Prefab board = game ? game->GetGrid(gridSize) : engine::Prefab();
    if (!board.IsSet()) {
        Log::Error("No board template for the size " + std::to_string(static_cast<int>(gridSize)));
        return;
    }
    engine::GameObject* copy = board.Instantiate(gridContainer ? gridContainer->transform : nullptr);
    gridBase = copy ? copy->GetComponent<Grid>() : nullptr;
    if (!gridBase) {
        Log::Error("The board template has no Grid");
        return;
    }
    copy->SetActive(true);
    const std::vector<engine::Ref<Slot>>& slots = gridBase->slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot* slot = slots[i].Get();
        if (!slot) {
            continue;
        }
        // A board with more slots than the record has letters or levels gets a default box on a
        // plain platform for the rest, so neither list is read past its end.
        char letter =
            i < levelData->gridSlots.size() ? levelData->gridSlots[i] : BoxTypes::WrittenLetter(BoxType::Default);
        int32_t level =
            i < levelData->gridSlotLevel.size() ? levelData->gridSlotLevel[i] : LevelData::kDefaultSlotLevel;
        slot->SetNewBoxType(static_cast<char16_t>(letter));
        slot->SetDefaultBox();
        slot->slotLevel = level;
        // SetSlotType takes no argument, so the level and the type have to be stored in the slot
        // before it is called.
        slot->slotType = LevelData::SlotTypeOfLevel(level);
        slot->SetSlotType();
    }
    PutScriptedBoxes();
}

// Captures the whole board as a state, puts the scripted boxes into that state and restores it in
// one go. It therefore has to run after all slots are set up.
void LevelManager::PutScriptedBoxes()
{
    if (scriptedBoard.empty()) {
        return;
    }
    BoardState state = LiveBoard::CaptureBoard(*gridBase);
    for (const auto& [slot, goods] : scriptedBoard) {
        // An entry for a slot outside the board, or for one whose box is not of the Default type,
        // is skipped without a message.
        if (slot >= 0 && slot < state.SlotCount() && state.slots[static_cast<size_t>(slot)].type == BoxType::Default) {
            state.PutBox(slot, BoardState::BoxOf(goods));
        }
    }
    if (engine::Result<void> put = LiveBoard::RestoreBoard(*gridBase, state); !put) {
        Log::Error("The scripted board: " + put.Message());
    }
}

// Begins the stage currentSubLevel points at, which must be a valid index into the record's
// stages. The clock is held from here on; Resume is what lets it run.
void LevelManager::LoadCurrentSubLevel()
{
    currentStartProgress = 0;
    const SubLevel& stage = levelData->subLevels[static_cast<size_t>(currentSubLevel)];
    isPausedTime = true;
    // The factor is remembered along with the scaled time, so that UsePlayMode can convert the
    // time left later. A stage of 60 seconds with a factor of 1.5 starts at 90.
    _timeFactor = PlayModes::TimeFactor(_playMode);
    timeLeft = static_cast<float>(stage.time) * _timeFactor;
    currentGoal.clear();
    for (const Goal& goal : stage.goals) {
        currentGoal.emplace_back(goal.itemID, goal.count);
        // The sum of all counts is the full length of the progress bar: goals of 3 and 5 boxes
        // give 8. It is taken now because the counts in currentGoal shrink during play.
        currentStartProgress += goal.count;
    }
    GenerateGoals();
    UIManager* ui = UIManager::Instance();
    if (ui) {
        ui->UpdateBar(currentSubLevel, 0);
        ui->updateSublevelLater.After(currentSubLevel == 0 ? 0.0f : kLaterStageDelay);
    }
}

// Gives each random goal a good from those in play. The pool shrinks as the goals are gone
// through: a named goal takes its good out, and so does each draw, so a later random goal does not
// ask for the same good again.
void LevelManager::GenerateGoals()
{
    GameManager* game = GameManager::Instance();
    // A Random goal never asks for junk: goods of the Block kind are left out of its draw.
    std::vector<Item*> pool;
    for (Item* item : possibleItemsInLevel) {
        if (item && item->category != Item::ItemCategory::Block) {
            pool.push_back(item);
        }
    }
    // Goods of the Block kind are drawn only where the goods in play hold nothing else, so that
    // a goal is still one the level can meet.
    std::vector<Item*> fallback;
    for (Item* item : possibleItemsInLevel) {
        if (item && item->category == Item::ItemCategory::Block) {
            fallback.push_back(item);
        }
    }
    for (Goal& goal : currentGoal) {
        goal.isCompleted = false;
        if (goal.IsRandom()) {
            // The swap hands over the Block goods and leaves the fallback empty, so this can
            // happen once per stage at most. The pool may be empty from the start or used up by
            // earlier goals.
            if (pool.empty() && !fallback.empty()) {
                Log::Debug("A random goal asks for a Block good: the goods in play hold nothing else");
                pool.swap(fallback);
            }
            goal.itemID = GenerateRandomGoal(pool);
        } else if (Item* named = game ? game->GetItemByID(goal.itemID) : nullptr) {
            auto it = std::find(pool.begin(), pool.end(), named);
            if (it != pool.end()) {
                pool.erase(it);
            }
        }
    }
}

// Takes the drawn good out of the caller's pool, which is why the pool comes by reference. With
// nothing left it returns the random mark, so the goal stays a random one that no good's ID stands
// for.
std::string LevelManager::GenerateRandomGoal(std::vector<Item*>& pool)
{
    if (pool.empty()) {
        Log::Error("No good left for a random goal");
        return std::string(Goal::kRandomID);
    }
    // The result is used as an index straight away, so the code relies on Range leaving out its
    // upper bound.
    int r = engine::Random::Range(0, static_cast<int>(pool.size()));
    Item* drawn = pool[static_cast<size_t>(r)];
    pool.erase(pool.begin() + r);
    return drawn ? drawn->ID : std::string(Goal::kRandomID);
}

// Called with a packed good, it takes one off every open goal for that good and moves the level on
// once all goals are done. Two open goals with the same ID both count down. A null item changes no
// goal, but the test for completion still runs.
void LevelManager::CheckTheGoalCompleted(Item* item, Vector3 pos)
{
    GameManager* game = GameManager::Instance();
    if (game && game->playTutorial) {
        if (Tutorial* tutorial = Tutorial::Instance()) {
            tutorial->Packed();
        }
    }
    UIManager* ui = UIManager::Instance();
    for (Goal& goal : currentGoal) {
        // Skipping completed goals keeps their count at 0; going below would push the progress
        // above its full length.
        if (goal.isCompleted || !item || goal.itemID != item->ID) {
            continue;
        }
        goal.count -= 1;
        if (goal.count == 0) {
            goal.isCompleted = true;
        }
        if (ui) {
            ui->UpdateGoal(goal, pos);
            ui->UpdateBar(currentSubLevel, CalculateProgress());
        }
    }
    // Tested after the loop, because LevelUp may rebuild currentGoal and that would break the
    // iteration above. For a stage without goals the test is true at the first call. _won stops a
    // level from being completed twice.
    bool allDone = std::all_of(currentGoal.begin(), currentGoal.end(), [](const Goal& g) { return g.isCompleted; });
    if (allDone && levelData && !_won) {
        LevelUp();
    }
}

// The packed share of the stage between 0 and 1: with 8 boxes at the start and 6 left it is 2 / 8
// = 0.25. A stage that asks for nothing counts as full, which also avoids a division by zero.
float LevelManager::CalculateProgress() const
{
    int32_t left = 0;
    for (const Goal& goal : currentGoal) {
        left += goal.count;
    }
    if (currentStartProgress == 0) {
        return 1;
    }
    return static_cast<float>(currentStartProgress - left) / static_cast<float>(currentStartProgress);
}

void LevelManager::LevelUp()
{
    // Must come before LoadCurrentSubLevel, which overwrites timeLeft. The last frame may have
    // taken the timer below 0, and that must not eat into time kept from earlier stages.
    _timeKept += std::max(timeLeft, 0.0f);
    currentSubLevel += 1;
    if (currentSubLevel < static_cast<int32_t>(levelData->subLevels.size())) {
        LoadCurrentSubLevel();
        return;
    }
    Log::Debug("Level Completed");
    // A won level keeps its timer still: the win screen only pauses the game 2.5 s later.
    _won = true;
    isPausedTime = true;
    // The stars are settled before EndGame is called, so they are there for whatever the end of
    // the game sets off.
    _stars = LevelStars::Won(*levelData, _timeKept);
    EndGame(true);
}

// May be called more than once: Update calls it in each frame it runs with no time left. Only the
// first call sets the outcome, so after a win a later call with false changes nothing in _outcome,
// though the UI is told each time.
void LevelManager::EndGame(bool hasWon)
{
    if (!_outcome) {
        _outcome = hasWon;
    }
    if (UIManager* ui = UIManager::Instance()) {
        ui->EndGame(hasWon);
    }
}

// Runs the stage clock. The time is tested before it is reduced, so the frame that takes it to 0
// still shows on the timer and the loss follows in the next running frame.
void LevelManager::Update()
{
    if (isPausedTime || _won || !ClockRuns()) {
        return;
    }
    if (timeLeft <= 0) {
        EndGame(false);
        return;
    }
    // A recorded freeze holds the stage timer until the freeze itself has run out.
    if (freezeTimeLeft > 0) {
        // The return below means that the frame in which the freeze ends costs no stage time, even
        // if it was longer than the rest of the freeze.
        freezeTimeLeft = std::max(0.0f, freezeTimeLeft - engine::Time::deltaTime);
        return;
    }
    timeLeft -= engine::Time::deltaTime;
    UIManager* ui = UIManager::Instance();
    if (ui) {
        ui->UpdateTimer(timeLeft);
        if (timeLeft < kLowTime) {
            ui->LowTimeWarning();
        }
    }
}

// The freeze works once: Update lets freezeTimeLeft run out without clearing the flag, so a second
// call does nothing while the flag is set.
void LevelManager::FreezeTime(float time)
{
    if (isFreezeBoostOn) {
        return;
    }
    freezeTimeLeft = time;
    isFreezeBoostOn = true;
}

void LevelManager::UsePlayMode(PlayMode mode)
{
    _playedMode = PlayModes::Easier(_playedMode, mode);
    // Untimed keeps the time left as it stands, so a return to a timed mode goes on from there.
    if (PlayModes::ClockRuns(mode) && !_won && timeLeft > 0) {
        float factor = PlayModes::TimeFactor(mode);
        // Rescales by the ratio of the new factor to the one timeLeft was last scaled with. With
        // 40 seconds left, going from factor 1 to 2 gives 80, and going back gives 40 again. An
        // untimed mode in between skips this block, so _timeFactor still belongs to the stored
        // time on return.
        timeLeft *= factor / _timeFactor;
        _timeFactor = factor;
    }
    _playMode = mode;
    if (UIManager* ui = UIManager::Instance()) {
        ui->UpdateTimer(timeLeft);
        if (!ClockRuns() || timeLeft >= kLowTime) {
            ui->StopLowTimeWarning();
        }
    }
}

// Puts the level back to a given point of play: stage, goals with their remaining counts, time and
// freeze. The goals are taken as given, with no new draw for random ones.
void LevelManager::RestoreStage(int stage, const std::vector<Goal>& goals, float time, float freezeLeft,
                                bool freezeUsed)
{
    // Has to be compared before currentSubLevel is overwritten, as it decides below whether the UI
    // changes stage or only refreshes its goals.
    bool newStage = stage != currentSubLevel;
    currentSubLevel = stage;
    currentGoal = goals;
    currentStartProgress = 0;
    if (levelData && stage >= 0 && stage < static_cast<int32_t>(levelData->subLevels.size())) {
        // The full length of the bar comes from the record, since the goals passed in may be
        // partly packed. If the record asks for 8 and 5 are left, the progress is 3 / 8. A stage
        // outside the record leaves the sum at 0, which CalculateProgress reports as full.
        for (const Goal& goal : levelData->subLevels[static_cast<size_t>(stage)].goals) {
            currentStartProgress += goal.count;
        }
    }
    timeLeft = time;
    freezeTimeLeft = freezeLeft;
    isFreezeBoostOn = freezeUsed;
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        return;
    }
    ui->UpdateTimer(timeLeft);
    ui->UpdateBar(currentSubLevel, CalculateProgress());
    if (newStage) {
        // As at a stage's start: the clock waits for the stage's goal panel to end.
        isPausedTime = true;
        ui->UpdateSublevel();
        return;
    }
    // Within the same stage the goal widgets stay, and each one that matches a restored goal takes
    // over its count.
    for (const engine::Ref<GoalUI>& widget : ui->goalUIs) {
        for (const Goal& goal : currentGoal) {
            if (widget && widget->CompareGoal(goal)) {
                widget->UpdateGoal(goal);
            }
        }
    }
}

// Stops the game twice over: the time scale holds everything that runs on scaled time, and
// isPausedTime holds the stage clock in Update. Resume undoes both along with the drag lock.
void LevelManager::Pause()
{
    engine::Time::timeScale = 0;
    isPausedTime = true;
    if (Shelf* shelf = Shelf::Instance()) {
        shelf->DisableDrag();
    }
}

void LevelManager::Resume()
{
    engine::Time::timeScale = 1;
    // Cleared whatever set it, so this also starts the clock that LoadCurrentSubLevel or
    // RestoreStage has been holding.
    isPausedTime = false;
    if (Shelf* shelf = Shelf::Instance()) {
        shelf->EnableDrag();
    }
}

void LevelManager::Restart()
{
    // The time scale is global and outlives the scene, so it is put back before the reload.
    Resume();
    engine::SceneManager::ReloadActiveScene();
}

void LevelManager::EndAndRestart()
{
    Restart();
}

// Goes on to the next level, or replays the last one if it was not won. With a maxLevel of 100,
// level 99 leads to 100, and a won level 100 leads to the closing screen; if no such screen is
// found, level 100 is loaded again.
void LevelManager::LoadNext()
{
    GameManager* game = GameManager::Instance();
    if (!game) {
        Restart();
        return;
    }
    // Past the last level the closing screen stays: never a silent replay.
    if (currentLevel >= game->maxLevel && _outcome.value_or(false)) {
        if (ClosingScreen* closing = ClosingScreen::Find()) {
            closing->ShowAfterWin(currentLevel);
            return;
        }
    }
    int32_t next = currentLevel < game->maxLevel ? currentLevel + 1 : currentLevel;
    game->CurrentLevel = next;
    Restart();
}

void LevelManager::CommitWin()
{
    // The level's first ending decides: a level ended as won is committed once, however it ended.
    if (!_outcome.value_or(false) || _winCommitted) {
        return;
    }
    // Set before either commit, so a repeated call ends at the test above. A daily board is
    // committed under its date and the method returns before the ordinary level commit.
    _winCommitted = true;
    if (std::optional<DailyDate> day = DailyBoard::Playing()) {
        WinRecord::CommitDaily(*day);
        return;
    }
    WinRecord::Commit(currentLevel, _stars.value_or(1));
}

// The daily board is tested first because its record has level 0, from which LoadNext would simply
// step on to level 1.
void LevelManager::LoadNextLevel()
{
    // After the daily board the way on is the map, where the levels are.
    if (DailyBoard::Playing()) {
        LevelMap::Show();
        return;
    }
    // After the tutorial comes the stored level: level 1 the first time, the player's own level
    // after a replay (which must not lose the progress).
    if (currentLevel == -1) {
        LoadLevelNum(TutorialReplay::NextLevel());
        return;
    }
    LoadNext();
}

void LevelManager::LoadLevelNum(int instanceCurrentLevel)
{
    if (GameManager* game = GameManager::Instance()) {
        // Start reads CurrentLevel after the reload, so the number has to be set before Restart.
        // It is saved as well, which LoadNext does not do itself.
        game->CurrentLevel = instanceCurrentLevel;
        game->Save();
    }
    Restart();
}

// Finds the current goal by its good only; the count of the goal passed in is not compared. The
// pointer leads into currentGoal and is void once a stage is loaded or restored, as both replace
// the contents.
Goal* LevelManager::GetGoal(const Goal& goal)
{
    for (Goal& g : currentGoal) {
        if (g.itemID == goal.itemID) {
            return &g;
        }
    }
    return nullptr;
}

// With r from 0 to 99, half the boxes get one good (0 to 49), 35 in 100 get two (50 to 84) and 15
// in 100 get three. If the level has a single good, three becomes two, because a full box could
// then only hold three of a kind.
int LevelManager::GetNumOfItemsInBox() const
{
    int r = engine::Random::Range(0, 100);
    if (r < 50) {
        return 1;
    }
    if (r < 85) {
        return 2;
    }
    return possibleItemsInLevel.size() == 1 ? 2 : 3;
}

// The new box has no parent and stands at this object's position; giving it a slot is up to the
// caller. A null result also covers a game without a GameManager, so callers may use the
// GameManager freely once they have a box.
Box* LevelManager::NewEmptyBox()
{
    GameManager* game = GameManager::Instance();
    if (!game || !game->boxTemplate.IsSet()) {
        Log::Error("No box template");
        return nullptr;
    }
    engine::GameObject* copy = game->boxTemplate.Instantiate(transform->Position(), Quaternion::Identity(), nullptr);
    Box* box = copy ? copy->GetComponent<Box>() : nullptr;
    if (!box) {
        Log::Error("The box template has no Box");
    }
    return box;
}

// Puts a copy of the good at one of the box's places. A null good, or one without a template, is
// replaced by the empty placeholder. The place must be a valid index, and a GameManager must
// exist, which holds for both CreateBox methods because NewEmptyBox has succeeded before.
void LevelManager::PlaceItem(Box* box, int place, Item* good)
{
    GameManager* game = GameManager::Instance();
    const ItemTemplate* t = good ? game->GetTemplateByID(good->ID) : nullptr;
    if (!t) {
        t = game->GetTemplateByID(Item::kEmptyID);
    }
    engine::GameObject* anchor = box->slots[static_cast<size_t>(place)].Get();
    if (!t || !anchor) {
        Log::Error("A box place cannot be filled");
        return;
    }
    engine::GameObject* copy =
        t->prefab.Instantiate(anchor->transform->Position(), Quaternion::Identity(), anchor->transform);
    Item* item = copy ? copy->GetComponent<Item>() : nullptr;
    if (!item) {
        return;
    }
    if (item->ID != Item::kEmptyID) {
        copy->transform->SetRotation(Quaternion::Euler(0, 180, 0));
    }
    // The good knows its box and place from now on: the grid may hand this box to a
    // neighbour's match in this very frame, before the box's own Start runs.
    item->box = box;
    item->index = place;
    box->items[static_cast<size_t>(place)] = item;
}

namespace {
bool HasOtherGood(const std::vector<Item*>& goods, const std::string& id)
{
    return std::any_of(goods.begin(), goods.end(), [&](const Item* g) { return g && g->ID != id; });
}
} // namespace

// Fills a box with one to three random goods from the list and the empty placeholder in the
// remaining places, but never hands out three of a kind. If the first two places hold A and A, a
// third A is drawn again until another good comes up.
Box* LevelManager::CreateBox(const std::vector<Item*>& type)
{
    Box* box = NewEmptyBox();
    if (!box) {
        return nullptr;
    }
    GameManager* game = GameManager::Instance();
    Item* empty = game->GetItemByID(Item::kEmptyID);
    int n = GetNumOfItemsInBox();
    for (int i = 0; i < 3; ++i) {
        while (true) {
            int r = engine::Random::Range(0, static_cast<int>(type.size()));
            // The draw above is made even for a place that stays empty, and its value is then
            // unused. Testing i first and an empty list second keeps the value from being used as
            // an index in either case.
            if (i >= n || type.empty()) {
                PlaceItem(box, i, empty);
                break;
            }
            Item* candidate = game->GetItemByID(type[static_cast<size_t>(r)] ? type[static_cast<size_t>(r)]->ID : "");
            // Only the third place can complete three of a kind, so the first two are compared
            // there. The null tests are needed because PlaceItem may leave a place unset when it
            // fails.
            bool pair = i == 2 && box->items[0] && box->items[1] && box->items[0]->ID == box->items[1]->ID;
            if (pair && candidate && candidate->ID == box->items[0]->ID) {
                Log::Debug("Same 3 items");
                if (!HasOtherGood(type, box->items[0]->ID)) {
                    // Only reachable when `type` is narrower than the level's goods: the redo
                    // would never end, so the place stays empty.
                    PlaceItem(box, i, empty);
                    break;
                }
                continue;
            }
            PlaceItem(box, i, candidate);
            break;
        }
    }
    return box;
}

// Fills the box with exactly the goods named, in order: a list of one ID gives that good at place
// 0 and placeholders at 1 and 2. IDs past the third are ignored, and three of a kind are not
// prevented here, so the choice is the caller's.
Box* LevelManager::CreateBox(const std::vector<std::string>& itemsID)
{
    Box* box = NewEmptyBox();
    if (!box) {
        return nullptr;
    }
    GameManager* game = GameManager::Instance();
    for (int i = 0; i < 3; ++i) {
        Item* good = i < static_cast<int>(itemsID.size()) ? game->GetItemByID(itemsID[static_cast<size_t>(i)])
                                                          : game->GetItemByID(Item::kEmptyID);
        PlaceItem(box, i, good);
    }
    return box;
}

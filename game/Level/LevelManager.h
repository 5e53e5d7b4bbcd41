#pragma once
// Runs one level from its loading to its end: the possible goods, the board, the stages with their
// goals and timers, the win or loss, and the moves to another level. Also makes every new box.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include "game/Board/Item.h"
#include "game/Game/Singleton.h"
#include "game/Level/Goal.h"
#include "game/Level/LevelData.h"
#include "game/Level/PlayMode.h"
#include "game/Level/SubLevel.h"
#include "game/Tables/Enums.h"

class Box;
class Grid;

class LevelManager : public Singleton<LevelManager> {
public:
    // Seconds before the HUD's stage update of every stage after the first.
    static constexpr float kLaterStageDelay = 1.5f;
    static constexpr float kLowTime = 15.0f;

    engine::Ref<engine::GameObject> gridContainer;
    engine::Ref<Grid> gridBase;
    std::vector<SubLevel> subLevels = std::vector<SubLevel>(3);
    // The record being played; a scene may preset one (played when its level matches).
    std::shared_ptr<LevelData> levelData;
    float timeLeft = 10;
    int32_t currentLevel = 1;
    int32_t currentSubLevel = 0;
    std::vector<Goal> currentGoal;
    Enums::GridSize gridSize = Enums::GridSize::Grid_3x4;

    engine::Event<> onBoostSelect;
    engine::Event<> onBoostDeselect;

    // Goods of chosen boxes of goods, by slot index, put on those Default slots when the board is
    // built instead of drawn ones (scripted runs). Missing places hold the empty placeholder.
    std::map<int, std::vector<std::string>> scriptedBoard;

    // Runs before the shelf, which fills itself from the possible goods.
    int ExecutionOrder() const override { return -100; }
    void Start() override;
    void Update() override;

    void CheckTheGoalCompleted(Item* item, engine::Vector3 pos);
    void EndGame(bool hasWon);
    void FreezeTime(float time);
    float GetFreezeTimeLeft() const { return freezeTimeLeft; }
    // The level's one freeze has been spent.
    bool IsFreezeUsed() const { return isFreezeBoostOn; }
    // The stage, its goals and clocks as a captured game state had them; the HUD follows.
    void RestoreStage(int stage, const std::vector<Goal>& goals, float time, float freezeLeft, bool freezeUsed);
    void SetPausedTime(bool isPaused) { isPausedTime = isPaused; }
    bool IsPausedTime() const { return isPausedTime; }
    // What the first EndGame of this level said: true won, false lost; unset while it runs.
    std::optional<bool> Outcome() const { return _outcome; }
    // The stars this level's win earned (1–3), unset until it is won.
    std::optional<int> StarsWon() const { return _stars; }
    void Pause();
    void Resume();
    void Restart();
    void EndAndRestart();
    // Moves on to the next level (or stays on the last); what the win earned was committed as the
    // win screen appeared (CommitWin), so this stores nothing.
    void LoadNext();
    void LoadNextLevel();
    // Commits what this level's win earns to the store, once per won level; the win screen calls
    // it as it appears.
    void CommitWin();
    void LoadLevelNum(int instanceCurrentLevel);
    // The first current goal of the same good, or null.
    Goal* GetGoal(const Goal& goal);
    // The play mode the clock follows: the stored one at the level's start, then each change the
    // player makes, at once (Relaxed doubles the stage's time, Untimed stops the clock). The
    // played mode is the easiest one used in this level, the one its stars count for.
    void UsePlayMode(PlayMode mode);
    PlayMode CurrentPlayMode() const { return _playMode; }
    PlayMode PlayedMode() const { return _playedMode; }
    bool ClockRuns() const { return PlayModes::ClockRuns(_playMode); }
    std::vector<Goal>& GetCurrentGoals() { return currentGoal; }

    // The level's possible goods: the array itself. Entries point into the item catalogue.
    const std::vector<Item*>& GetPossibleItems() const { return possibleItemsInLevel; }
    // A new box with one to three goods drawn from `type`, never three alike.
    Box* CreateBox(const std::vector<Item*>& type);
    // A new box with exactly these goods in order (the rest empty; IDs after the third ignored).
    Box* CreateBox(const std::vector<std::string>& itemsID);

private:
    void LoadLevel();
    void ComputePossibleItems();
    void InstantiateGrid();
    void PutScriptedBoxes();
    void LoadCurrentSubLevel();
    void GenerateGoals();
    std::string GenerateRandomGoal(std::vector<Item*>& pool);
    float CalculateProgress() const;
    void LevelUp();
    int GetNumOfItemsInBox() const;
    Box* NewEmptyBox();
    void PlaceItem(Box* box, int place, Item* good);

    std::vector<Item::ItemCategory> spawnableItemsTypes;
    int32_t maxItemsInLevel = 4;
    std::vector<Item*> possibleItemsInLevel;
    int32_t currentStartProgress = 0;
    float freezeTimeLeft = 0;
    bool isFreezeBoostOn = false;
    bool isPausedTime = false;
    // Set by the win, so the stage timer cannot lose a level that is already won.
    bool _won = false;
    bool _winCommitted = false;
    std::optional<bool> _outcome;
    // Seconds left on the clocks of the stages already met, for the stars of the win.
    float _timeKept = 0;
    std::optional<int> _stars;
    PlayMode _playMode = PlayMode::Normal;
    PlayMode _playedMode = PlayMode::Normal;
    // The factor of its mode that the stage's time left carries (1, or 2 in Relaxed).
    float _timeFactor = 1;
};

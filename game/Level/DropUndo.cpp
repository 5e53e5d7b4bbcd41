/*
 * Keeps a snapshot before each drop made on a resting board and puts the latest one back on
 * request. BeforeDrop fills the list, Refusal decides whether an undo may run, and Undo takes from
 * the list's end. Update shows the same decision on the button, so picture and action follow one
 * set of rules.
 */
#include "game/Level/DropUndo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/Board/BoardMotion.h"
#include "game/Board/LiveBoard.h"
#include "game/Boosts/Boost.h"
#include "game/Game/GameManager.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Level/PlayMode.h"

namespace {
constexpr std::array<Enums::Boosts, 3> kBoosts{Enums::Boosts::Freeze, Enums::Boosts::Bomb, Enums::Boosts::ReRoll};
constexpr float kDimmed = 0.45f;

// Charges in the order of kBoosts, which lets Undo hand them back by index; -1 stands for a boost
// that was not found.
std::array<int, 3> Charges()
{
    std::array<int, 3> out{};
    for (size_t i = 0; i < kBoosts.size(); ++i) {
        const Boost* boost = Boost::Find(kBoosts[i]);
        out[i] = boost ? boost->count : -1;
    }
    return out;
}
} // namespace

void DropUndo::BeforeDrop()
{
    DropUndo* undo = Instance();
    const LevelManager* level = LevelManager::Instance();
    if (!undo || !level || level->Outcome()) {
        return;
    }
    if (!BoardMotion::AtRest()) {
        // Older snapshots go too: with this drop unrecorded, going back to one of them would take
        // back two drops at once.
        undo->_kept.clear();
        return;
    }
    undo->_kept.push_back(Kept{LiveBoard::Capture(), engine::Random::GetState(), Charges()});
    // The 51st snapshot pushes out the oldest, so 50 remain.
    if (undo->_kept.size() > kKept) {
        undo->_kept.erase(undo->_kept.begin());
    }
}

std::string DropUndo::Refusal() const
{
    const LevelManager* level = LevelManager::Instance();
    if (!level || level->Outcome()) {
        return "the level has ended";
    }
    if (engine::Time::timeScale == 0) {
        return "the game is paused";
    }
    // The tutorial's hand leads through its drops in order; taking one back would lose its place.
    if (const GameManager* game = GameManager::Instance(); game && game->playTutorial) {
        return "the tutorial shows the way";
    }
    if (const UIManager* ui = UIManager::Instance(); ui && ui->IsIntroRunning()) {
        return "the stage is starting";
    }
    if (_kept.empty()) {
        return "no drop to take back";
    }
    if (level->CurrentPlayMode() == PlayMode::Normal && _spentStages.count(level->currentSubLevel) > 0) {
        return "this stage's undo is spent";
    }
    // An empty answer here means nothing moves, and the undo may go ahead.
    return BoardMotion::WhatMoves();
}

bool DropUndo::Undo()
{
    if (std::string why = Refusal(); !why.empty()) {
        engine::Log::Debug("Undo refused: " + why);
        return false;
    }
    LevelManager* level = LevelManager::Instance();
    // Read before the restore, which can bring back an earlier stage. An undo asked for in stage 1
    // that leads back to stage 0 is charged to stage 1.
    const int stage = level->currentSubLevel;
    Kept kept = std::move(_kept.back());
    _kept.pop_back();
    // Restored first, so that a failure leaves the random draws, the boost charges and the stage's
    // undo untouched.
    if (engine::Result<void> restored = LiveBoard::Restore(kept.state); !restored) {
        // A kept state that no longer fits the level: nothing changed, and nothing older fits.
        engine::Log::Error("Undo failed: " + restored.Message());
        _kept.clear();
        return false;
    }
    // The drop again draws what it drew the first time: an undo is no second roll of the dice.
    engine::Random::SetState(kept.random);
    for (size_t i = 0; i < kBoosts.size(); ++i) {
        if (Boost* boost = Boost::Find(kBoosts[i])) {
            boost->GiveBack(kept.charges[i]);
        }
    }
    if (level->CurrentPlayMode() == PlayMode::Normal) {
        _spentStages.insert(stage);
    }
    engine::Log::Debug("Undo");
    return true;
}

// Also -1 while there is no level, which makes Update hide the badge.
int DropUndo::UndosLeft() const
{
    const LevelManager* level = LevelManager::Instance();
    if (!level || level->CurrentPlayMode() != PlayMode::Normal) {
        return -1;
    }
    return _spentStages.count(level->currentSubLevel) > 0 ? 0 : 1;
}

// Checks every frame but writes to the widgets only when what they show has changed.
void DropUndo::Update()
{
    int left = UndosLeft();
    if (badge && badge->ActiveSelf() != (left >= 0)) {
        badge->SetActive(left >= 0);
    }
    if (badgeText && left >= 0) {
        if (std::string shown = std::to_string(left); badgeText->text != shown) {
            badgeText->text = shown;
        }
    }
    if (!icon) {
        return;
    }
    bool available = CanUndo();
    if (available != _shownAvailable) {
        _shownAvailable = available;
        // Only the opacity changes; the icon keeps its tint.
        engine::Color c = icon->color;
        c.a = available ? 1.0f : kDimmed;
        icon->color = c;
    }
}

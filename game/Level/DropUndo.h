#pragma once
// Takes back the player's last drop. As each box goes down onto a board at rest, the whole game
// as it stood is kept (board, goods, shelf, goals, stage, clocks, the random draws to come and
// the boost charges); an undo rebuilds the game from the last one kept, once that drop has
// played out. Normal play allows one undo per stage, Relaxed and Untimed as many as are kept.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"

#include "game/Board/BoardState.h"
#include "game/Game/Singleton.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

class DropUndo : public Singleton<DropUndo> {
public:
    // Drops kept for undoing, the latest last.
    static constexpr size_t kKept = 50;

    // The undo button's picture: dimmed while an undo would be refused.
    engine::Ref<engine::Image> icon;
    // The badge on the button with the undos left in the stage, shown in Normal play only.
    engine::Ref<engine::GameObject> badge;
    engine::Ref<engine::Text> badgeText;

    // The slot calls it as a shelf box is dropped on it, before the drop changes anything. A drop
    // onto a board still moving cannot be kept whole, so it ends what can be undone.
    static void BeforeDrop();

    // Why an undo would be refused now; empty when it would be done.
    std::string Refusal() const;
    bool CanUndo() const { return Refusal().empty(); }
    // Takes back the last drop; false with one log line saying why when it cannot.
    bool Undo();
    // Drops that could be taken back one after another.
    size_t KeptDrops() const { return _kept.size(); }
    // Undos left in this stage: 0 or 1 in Normal play, -1 for as many as are kept.
    int UndosLeft() const;

    void Update() override;

private:
    struct Kept {
        BoardState state;
        engine::Random::State random;
        std::array<int, 3> charges{};
    };

    std::vector<Kept> _kept;
    // Stages whose one undo Normal play has spent.
    std::set<int> _spentStages;
    bool _shownAvailable = true;
};

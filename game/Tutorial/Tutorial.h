#pragma once
// The first-time player's guide: a pointing hand in screen space and one line in the banner for
// each step, moved on by triggers that only ever go forward: 1 drop a box (its own first frame),
// 2 goods hop to a neighbour (the first box came to rest), 3 three alike pack (the second came to
// rest), 4 packs meet the goals at the top (the first pack), 5 each stage has its goals and clock
// (the next stage began), 6 done (the level is won).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/timing/Coroutine.h"
#include "engine/ui/Image.h"

#include "game/Art/LocalizedFontSetter.h"
#include "game/Game/Singleton.h"

class Box;
class Slot;
namespace engine {
class GameObject;
}

class Tutorial : public Singleton<Tutorial> {
public:
    // The hand's offset from the point it shows, in pixels of the 1080 × 1920 reference screen.
    static constexpr engine::Vector3 kHandOffset{100, -50, 0};
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    // One pass of a step: rest (game time), stand at the source, press and move (real time).
    static constexpr float kRestSeconds = 0.5f;
    static constexpr float kStandSeconds = 1;
    static constexpr float kMoveSeconds = 2;
    // Step one always shows the board slot at this row and column.
    static constexpr int kStepOneRow = 1;
    static constexpr int kStepOneCol = 1;

    engine::Ref<engine::Image> hand;
    // Sprite names: entry 0 the hand at rest, entry 1 the hand pressing.
    std::vector<std::string> handSprites;
    // The banner's words, when set: entry i is what step i + 1 shows. Localization keys.
    engine::Ref<LocalizedFontSetter> hint;
    std::vector<std::string> hintKeys{"tutorial_drag", "tutorial_hop", "tutorial_match", "tutorial_goal",
                                      "tutorial_clock"};
    // The highest trigger raised so far; the shelf keeps its tutorial boxes in order while it is 1.
    int lastTriggerId = 0;

    // After the level controller (the board exists), before the shelf, so that the shelf's first
    // fill already sees step one and lays the tutorial boxes out in their fixed order.
    int ExecutionOrder() const override { return -75; }
    void Start() override;

    static constexpr int kDrop = 1;
    static constexpr int kHop = 2;
    static constexpr int kPack = 3;
    static constexpr int kGoal = 4;
    static constexpr int kClock = 5;
    static constexpr int kDone = 6;

    void Update() override;
    // Advances the tutorial; a trigger not above the last one is ignored without a word.
    void SetTrigger(int triggerId);
    // A box came to rest on the board: the first moves on to the hop, the second to the pack.
    void BoxRested();
    // A box packed: on to the goals.
    void Packed();
    void SetTapDown();
    void SetDefault();

    // The hand's offset on the screen as it is now, which may turn during the tutorial.
    engine::Vector3 Offset() const;
    // Where the hand of the hop or the pack step is heading; null before them or when no slot is free.
    Slot* StepTwoTarget() const { return _target.Get(); }
    // The shelf box the hand's present pass presses on; null in the steps that point at the HUD.
    Box* ShownBox() const { return _box.Get(); }
    // Whether a step's hand loop is still running.
    bool IsSequenceRunning() const { return currentSequence.IsRunning(); }

private:
    void ShowHint(size_t step);
    // One step's hand, pass after pass while the step lasts: rest, stand at the source, press and
    // move to the target (or press where it stands, for a step that points at the HUD).
    engine::Coroutine StepSequence(int step);
    // Where the step's hand stands at the start of a pass; false when there is nothing to show.
    bool Source(int step, engine::Vector3& point);
    // Where it moves while pressing; false for a step that only points.
    bool Target(int step, engine::Vector3& point);
    // A shelf box and a free slot where it packs a box of the board (`packs`), or where one of
    // its goods hops to a box of the board without packing; false when there is none.
    bool FindMove(bool packs, Box*& box, Slot*& slot) const;
    // A free slot beside a box of goods that, with `carried` more of the good, packs or takes a hop.
    Slot* FreeBeside(const std::string& id, int carried, bool packs) const;
    // The centre of a HUD element on the screen plus the hand's offset.
    bool HudPoint(engine::GameObject* element, engine::Vector3& point) const;
    // The slot step two points at: the board's pick when a box can be dropped there, else the
    // first free slot next to a box of goods, else any free slot; null when none is free.
    Slot* ChooseTarget() const;
    // Screen point of a world position plus the hand's offset.
    bool HandPoint(engine::Vector3 world, engine::Vector3& point) const;

    engine::CoroutineHandle currentSequence;
    engine::Ref<Slot> _target;
    engine::Ref<Box> _box;
};

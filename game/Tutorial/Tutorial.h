#pragma once
// The first-time player's guide: a pointing hand in screen space that shows, over and over, the
// drag the player should make next, moved on by three triggers that only ever go forward
// (1 its own first frame, 2 a box came to rest on the board, 3 the first box packed: done).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/timing/Coroutine.h"
#include "engine/ui/Image.h"

#include "game/Art/LocalizedFontSetter.h"
#include "game/Game/Singleton.h"

class Slot;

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
    // The banner's words, when set: entry 0 says what step one shows (drag a box onto the board),
    // entry 1 the rule step two shows (three alike pack a box). Localization keys.
    engine::Ref<LocalizedFontSetter> hint;
    std::vector<std::string> hintKeys{"tutorial_drag", "tutorial_match"};
    // The highest trigger raised so far; the shelf keeps its tutorial boxes in order while it is 1.
    int lastTriggerId = 0;

    // After the level controller (the board exists), before the shelf, so that the shelf's first
    // fill already sees step one and lays the tutorial boxes out in their fixed order.
    int ExecutionOrder() const override { return -75; }
    void Start() override;

    // Advances the tutorial; a trigger not above the last one is ignored without a word.
    void SetTrigger(int triggerId);
    void SetTapDown();
    void SetDefault();

    // The hand's offset on the screen as it is now, which may turn during the tutorial.
    engine::Vector3 Offset() const;
    // Where step two's hand is heading; null outside step two or when no slot is free.
    Slot* StepTwoTarget() const { return _target.Get(); }
    // Whether a step's hand loop is still running.
    bool IsSequenceRunning() const { return currentSequence.IsRunning(); }

private:
    void ShowHint(size_t step);
    void StepTwo();
    engine::Coroutine StepOneSequence();
    engine::Coroutine StepTwoSequence();
    // The slot step two points at: the board's pick when a box can be dropped there, else the
    // first free slot next to a box of goods, else any free slot; null when none is free.
    Slot* ChooseTarget() const;
    // Screen point of a world position plus the hand's offset.
    bool HandPoint(engine::Vector3 world, engine::Vector3& point) const;

    engine::CoroutineHandle currentSequence;
    engine::Ref<Slot> _target;
};

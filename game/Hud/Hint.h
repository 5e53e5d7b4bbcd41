#pragma once
// Lights the drop the balance bot's expert chooser would make on the live board, through the
// same prediction code: the shelf box and the slot pulse until a box is dropped or that box
// leaves its place. It never plays the move. In Relaxed and Untimed it also comes by itself
// after kIdleSeconds of play without a drop.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/timing/Tween.h"

#include "game/Game/Singleton.h"

namespace engine {
class Image;
}
class Box;
class Slot;

class Hint : public Singleton<Hint> {
public:
    static constexpr float kIdleSeconds = 15;
    static constexpr float kPulseScale = 1.15f;
    static constexpr float kPulseSeconds = 0.45f;

    struct Move {
        int shelf = -1;
        int slot = -1;
        int row = 0;
        int col = 0;
        bool operator==(const Move&) const = default;
    };

    // The hint button's picture, dimmed while no hint can be given.
    engine::Ref<engine::Image> icon;

    // The expert choice on the live board as it stands; none while the game does not take a drop
    // (an intro, a pause, an end, a board still moving) or when no shelf box can go anywhere.
    static std::optional<Move> Choose();

    // Works out the hint and shows it; false, with a log line, when there is none to give.
    bool Show();
    void Clear();
    const std::optional<Move>& Shown() const { return _shown; }

    // A box went down: the hint is over and the idle time starts again.
    static void OnDrop();

    void Update() override;
    void OnDisable() override;

private:
    std::optional<Move> _shown;
    engine::Ref<Box> _box;
    engine::Ref<Slot> _slot;
    engine::TweenHandle _pulse;
    engine::Vector3 _boxScale = engine::Vector3::One();
    float _idle = 0;
    bool _shownAvailable = true;
};

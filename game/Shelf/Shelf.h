#pragma once
// The supply row of three new boxes beside the board. Each fill slides the platform in with fresh
// boxes and then raises OnShelfRolled, which makes them draggable; the third box taken refills it.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

#include "game/Game/Singleton.h"

class Box;

class Shelf : public Singleton<Shelf> {
public:
    // Places a reroll compares the emptied count with; the fills run over every anchor.
    static constexpr int kPlaces = 3;
    static constexpr float kSpawnOffsetX = 2;
    static constexpr float kSlideInSeconds = 0.4f;
    static constexpr float kSlideInOvershoot = 2.0f;
    static constexpr float kSlideOutSeconds = 0.5f;

    // Anchors of the places (children of the platform); place i is slots[i].
    std::vector<engine::Ref<engine::GameObject>> slots;
    // The platform; it moves along its local x axis and rests at local x = 0.
    engine::Ref<engine::GameObject> moveShelf;
    engine::Event<> OnShelfRolled;
    // When set, every normal fill puts a copy of it into place 0.
    engine::Prefab DEBUG_Box;

    // Decides the goods of the next fills instead of drawing them (scripted runs): each list
    // holds up to three goods lists, one per place. Taken in order; afterwards fills draw again.
    std::vector<std::vector<std::vector<std::string>>> scriptedFills;

    // After the level controller, which works out the possible goods first.
    int ExecutionOrder() const override { return -50; }
    void Start() override;

    // These boxes on the places (index = place; null leaves it empty) in place of the shelf's own,
    // at rest and ready to drag, as a restored game state has them. No box at all means a fill.
    void Restore(const std::vector<Box*>& boxes);
    void RoRollShelf();
    void RemoveBox(Box* box);
    Box* GetShelfBox() const;
    void DisableDrag();
    void EnableDrag();
    void PlayPackedAnimation();
    void PlayIdleAnimation();

    // The box standing at place i, or null.
    Box* BoxAt(int place) const;
    const std::vector<engine::Ref<Box>>& ShelfBoxes() const { return _shelfBoxes; }
    int NumberOfEmptySlots() const { return _numberOfEmptySlots; }
    // True from the start of a fill until its slide-in has finished.
    bool IsSliding() const { return _sliding; }
    // True from a reroll's request until its fill has begun (its slide-in then counts as sliding).
    bool IsRerolling() const { return _rerolling; }
    // Degrees between the box's up axis and the world's up.
    static float TiltDegrees(const Box* box);

private:
    void Fill();
    void GenerateBoxes();
    void GenerateTutorialBoxes();
    void MoveShelf();
    void Put(Box* box, int place);
    void SetDrag(bool canDrag);

    engine::Vector3 spawnPosition;
    int _numberOfEmptySlots = 0;
    std::vector<engine::Ref<Box>> _shelfBoxes;
    bool _sliding = false;
    bool _rerolling = false;
};

#pragma once
// The board's templates: the box (shelf boxes and boxes of goods), the slot with its four child
// boxes and platform meshes, and one board per size. The meshes and materials are stand-ins of
// plain shapes until the art code supplies the real ones.
#include "engine/core/Prefab.h"

#include "game/Board/BoxType.h"
#include "game/Tables/Enums.h"

class Box;
class Slot;

class GameManager;

struct BoardTemplates {
    // Names of the seven platform meshes, by slot level + 2.
    static constexpr const char* kPlatformMeshNames[] = {"Platform_Hole",   "Platform",        "Platform_Crack0",
                                                         "Platform_Crack1", "Platform_Crack2", "Platform_Crack3",
                                                         "Platform_Crack4"};
    // Distance between the centres of neighbouring slots.
    static constexpr float kSlotSpacing = 1.04f;

    // A box of goods with its three empty places; the level controller puts the goods in.
    static engine::Prefab BoxTemplate();
    // A slot with a plain platform whose template box type is Default.
    static engine::Prefab SlotTemplate();
    // A board of that size; unset for a size outside the table.
    static engine::Prefab BoardTemplate(Enums::GridSize size);
    // A fresh child box of the type on the slot, in place of the one it had (a restored obstacle
    // that had been cleared away); null for Empty and Default, which have no obstacle box.
    static Box* RenewSlotBox(Slot& slot, BoxType type);
};

// Gives the game manager its box template and one board per size.
void RegisterBoardTemplates(GameManager& manager);

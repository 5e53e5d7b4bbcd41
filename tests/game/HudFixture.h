#pragma once
// The real "Game" scene with its HUD, for the HUD and goal panel tests: levels of one to three
// stages on an all-empty board, and lookups of the HUD's widgets.
#include <string>

#include "LevelSceneFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UI.h"

#include "game/Audio/AudioManager.h"
#include "game/Hud/GoalUI.h"
#include "game/Hud/HudLayout.h"

class HudTest : public LevelSceneTest {
protected:
    // A 3x4 board of empty slots with these stages (a JSON list).
    std::shared_ptr<LevelData> Stages(const std::string& stages, int maxItems = 4)
    {
        return Record(R"({"level": 7, "gridSize": "Grid_3x4", "gridSlots": "EEEEEEEEEEEE",
            "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1], "subLevels": )" +
                      stages + R"(, "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": )" + std::to_string(maxItems) +
                      "}");
    }

    Item* Good(const std::string& id) const { return gm->GetItemByID(id); }
    // What a packed box of that good tells the level controller.
    void Pack(const std::string& id) { level->CheckTheGoalCompleted(Good(id), engine::Vector3(0, 0.5f, 0)); }

    engine::GameObject* Hud() const { return engine::GameObject::Find(HudLayout::kCanvasName); }
    engine::Transform* HudPart(const std::string& path) const
    {
        engine::GameObject* hud = Hud();
        return hud ? hud->transform->Find(path) : nullptr;
    }
    engine::Button* HudButton(const std::string& path) const
    {
        engine::Transform* t = HudPart(path);
        return t ? t->gameObject->GetComponent<engine::Button>() : nullptr;
    }

    GoalUI* Widget(size_t i) const { return i < ui->goalUIs.size() ? ui->goalUIs[i].Get() : nullptr; }
    int WidgetCount() const { return ui->goalContainer->transform->ChildCount(); }

    static float Scale(const engine::Component* c) { return c->transform->LocalScale().x; }
    static bool Shown(const engine::Component* c) { return c && c->gameObject->ActiveSelf(); }

    AudioManager* Audio() const { return AudioManager::Instance(); }
    int Played(const AudioManager::Clip AudioManager::*clip) const { return Audio()->CountPlayed(Audio()->*clip); }

    // Runs frames until the condition holds; the number of frames it took, or -1 after `limit`.
    template <class F> static int FramesUntil(F condition, int limit = 600)
    {
        for (int i = 0; i <= limit; ++i) {
            if (condition()) {
                return i;
            }
            Frames(1);
        }
        return -1;
    }
};

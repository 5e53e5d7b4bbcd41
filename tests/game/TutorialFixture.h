#pragma once
// The real "Game" scene with the tutorial due, and ways to watch its pointing hand: where it
// stands, which sprite it shows, and the screen point (plus the hand offset) of a scene object.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "LevelSceneFixture.h"

#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "game/Tutorial/Tutorial.h"

class TutorialTest : public LevelSceneTest {
protected:
    static constexpr const char* kRest = "rest";
    static constexpr const char* kPress = "press";

    // The tutorial level (or a record numbered -1, played as it) with the tutorial due. The two
    // hand sprites get names of their own, so the tests can tell them apart.
    void StartTutorial(std::shared_ptr<LevelData> record = nullptr)
    {
        Start(record, -1, true);
        tutorial = Tutorial::Instance();
        ASSERT_NE(tutorial, nullptr);
        ASSERT_TRUE(tutorial->hand);
        tutorial->handSprites = {kRest, kPress};
    }

    engine::Image* Hand() const { return tutorial->hand.Get(); }
    engine::Vector2 HandAt() const
    {
        engine::Vector3 p = Hand()->transform->Position();
        return {p.x, p.y};
    }
    std::string Sprite() const { return Hand()->sprite; }
    bool HandMoving() const { return engine::Tween::IsTweening(Hand()->transform); }

    // Where the hand stands to show this world point.
    engine::Vector2 Shows(engine::Vector3 world) const
    {
        engine::Vector3 s = ScreenOf(world);
        return {s.x + tutorial->Offset().x, s.y + tutorial->Offset().y};
    }
    engine::Vector2 ShowsPlace(int place) const
    {
        return Shows(shelf->slots[static_cast<size_t>(place)]->transform->Position());
    }
    engine::Vector2 ShowsSlot(const Slot* slot) const { return Shows(slot->transform->Position()); }
    engine::Vector2 ShowsBox(const Box* box) const { return Shows(box->transform->Position()); }

    static float Distance(engine::Vector2 a, engine::Vector2 b) { return engine::Vector2::Distance(a, b); }

    // Debug lines of the tutorial's own triggers, in order.
    std::vector<std::string> TriggerLines() const
    {
        std::vector<std::string> out;
        for (const std::string& line : log->DebugLines()) {
            if (line.rfind("Triggered: ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    int CountDebug(const std::string& text) const
    {
        const auto& lines = log->DebugLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    // The "tutorial" key as a restart would read it.
    int StoredTutorial() const
    {
        auto committed = store->CommittedValues();
        auto it = committed.find(StoreKeys::kTutorial);
        if (it == committed.end() || !std::holds_alternative<int>(it->second)) {
            return -100;
        }
        return std::get<int>(it->second);
    }

    // A valid drop without the pointer, as a scenario's "place" step makes it.
    void Place(Box* box, Slot* slot)
    {
        slot->DragAndDropBox(box, slot->transform->Position() + engine::Vector3(0, DragAndDrop::constantDragY, 0));
        shelf->RemoveBox(box);
    }

    Tutorial* tutorial = nullptr;
};

// The Bomb: aiming with the target highlight, dark card and blocked input; the throw at a press on
// the board; the blast of the hit slot's cross; and the end of the aiming after the fade.
#include <set>
#include <utility>
#include <vector>

#include "BoostFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::Vector3;

// Two moments end a throw. At impact IsBombSelected turns false and the blast plays, but the
// boosts stay in use until the dark card has faded. Only then does onBoostDeselect fire and the
// input come back.
class BoostBombTest : public BoostSceneTest {
protected:
    // A board of boxes of goods with a few kinds of slot, the bomb unlocked and charged.
    void PlayBomb(const std::string& letters = "DXDDDDDIDDDE")
    {
        // The letters fill three columns row by row, so the default has obstacle boxes at (0, 1)
        // and (2, 1) and its one free slot at (3, 2).
        Play(10, letters, {{"bombBoost", 2}, {"freezeBoost", 1}, {"rerollBoost", 1}});
        bomb = Get(Boosts::Bomb);
        ASSERT_NE(bomb, nullptr);
        level->onBoostDeselect.AddListener([this] { ++deselected; });
    }

    // Clicks the button directly rather than through the pointer, so no press reaches the board.
    // The charge is spent here, not at the throw.
    void Aim() { bomb->button->Click(); }

    // Slots that hold a box of goods.
    std::set<std::pair<int, int>> Boxes() const
    {
        // Pairs of row and column let a test compare whole boards at once. Obstacle boxes are left
        // out, because HasBox accepts BoxType::Default alone.
        std::set<std::pair<int, int>> out;
        for (int r = 0; r < Board()->numOfRows; ++r) {
            for (int c = 0; c < Board()->numOfCols; ++c) {
                if (HasBox(r, c)) {
                    out.insert({r, c});
                }
            }
        }
        return out;
    }

    bool DarkShown() const { return bomb->darkImg && bomb->darkImg->gameObject->ActiveInHierarchy(); }
    // Reads darkImg without a null test, so check DarkShown first.
    float DarkAlpha() const { return bomb->darkImg->SharedMaterial()->color.a; }

    Boost* bomb = nullptr;
    // Nothing sets this back to zero between two PlayBomb calls, so the tests that build several
    // levels in a loop do not read it.
    int deselected = 0;
};

TEST_F(BoostBombTest, AimingHighlightsTargetsDarkensAndBlocksInputUntilTheFadeHasEnded)
{
    // A boost still locked in this level stays locked after the aiming.
    Build(10, "DXDDDDDIDDDE", {{"bombBoost", 2}, {"freezeBoost", 1}});
    // Must come between Build and the first frame, because a boost compares its unlock level with
    // the level number in that frame. With 99 against level 10 Freeze starts locked.
    Get(Boosts::Freeze)->levelToUnlock = 99;
    ASSERT_TRUE(UntilReady());
    bomb = Get(Boosts::Bomb);
    level->onBoostDeselect.AddListener([this] { ++deselected; });

    Aim();
    EXPECT_EQ(Played(&AudioManager::boostBomb), 1);
    EXPECT_TRUE(bomb->IsBombSelected());
    // Freeze is marked in use as well although it is locked. That is why the end of the aiming has
    // to restore each button by its own lock and not simply enable all three.
    for (Boosts type : {Boosts::Freeze, Boosts::Bomb, Boosts::ReRoll}) {
        EXPECT_TRUE(Get(type)->IsBoostInUse()) << Boost::Name(type);
        EXPECT_FALSE(Get(type)->button->interactable) << Boost::Name(type);
    }
    for (const auto& box : shelf->ShelfBoxes()) {
        EXPECT_FALSE(box->GetComponent<DragAndDrop>()->canDrag);
    }
    // Free slots and boxes of goods pulse; the obstacle boxes do not.
    EXPECT_TRUE(At(0, 0)->isHighlighted);
    EXPECT_TRUE(At(3, 2)->isHighlighted);
    EXPECT_FALSE(At(0, 1)->isHighlighted);
    EXPECT_FALSE(At(2, 1)->isHighlighted);
    ASSERT_TRUE(DarkShown());
    EXPECT_NEAR(bomb->darkImg->transform->Position().y,
                level->gridContainer->transform->Position().y - Boost::kDarkBelowBoard, 1e-4f);
    EXPECT_TRUE(bomb->bombImg->ActiveInHierarchy());

    // Long enough for the card to reach its full darkness and for the bomb to arrive at its
    // waiting place.
    Seconds(0.6f);
    EXPECT_NEAR(DarkAlpha(), Boost::kDarkAlpha, 1e-3f);
    // The shelf stands in the world and has to be projected, while the bomb's picture is part of
    // the interface and its position is already in screen pixels.
    float shelfY = ScreenOf(shelf->transform->Position()).y;
    EXPECT_NEAR(bomb->bombImg->transform->Position().y, shelfY - Boost::kBombBelowShelf, 0.5f);
    // Shelf boxes are held at their places: a drag does not take one.
    Box* first = shelf->BoxAt(0);
    // The target is the free slot, so the refused drag cannot be put down to an occupied place.
    DragToSlot(first, At(3, 2));
    EXPECT_EQ(shelf->BoxAt(0), first);
    EXPECT_FALSE(HasBox(3, 2));
    EXPECT_TRUE(bomb->IsBombSelected()) << "the drag's press landed on the shelf, not the board";

    Vector3 target = SlotScreen(At(2, 2));
    Tap(target);
    EXPECT_TRUE(bomb->IsBombFlying());
    // Half a second falls between the two ends: the bomb has landed, but the card is still fading,
    // so deselected is still 0 below.
    Seconds(0.5f);
    EXPECT_EQ(Played(&AudioManager::boomExplosion), 1);
    EXPECT_FALSE(bomb->IsBombSelected());
    EXPECT_FALSE(bomb->bombImg->ActiveSelf());
    // The hidden picture goes back to its parent's origin instead of staying where the bomb
    // landed.
    EXPECT_EQ(bomb->bombImg->transform->LocalPosition(), Vector3::Zero());
    ASSERT_TRUE(bomb->bombParticle->ActiveSelf());
    // The slack is wide on purpose: anything from 0.25 below the slot to 0.95 above it passes.
    EXPECT_NEAR(bomb->bombParticle->transform->Position().y, At(2, 2)->transform->Position().y + 0.35f, 0.6f);
    for (const auto& s : Board()->slots) {
        EXPECT_FALSE(s->isHighlighted);
    }
    // Still in use while the card fades out.
    EXPECT_FALSE(Get(Boosts::ReRoll)->button->interactable);
    EXPECT_EQ(deselected, 0);

    // Brings the time since the press to 1.55 seconds, by which the fade must have ended.
    Seconds(1.05f);
    EXPECT_EQ(deselected, 1);
    EXPECT_FALSE(DarkShown());
    EXPECT_FALSE(bomb->bombParticle->ActiveSelf());
    EXPECT_TRUE(bomb->button->interactable);
    EXPECT_TRUE(Get(Boosts::ReRoll)->button->interactable);
    EXPECT_FALSE(Get(Boosts::Freeze)->button->interactable) << "locked stays locked";
    for (Boosts type : {Boosts::Freeze, Boosts::Bomb, Boosts::ReRoll}) {
        EXPECT_FALSE(Get(type)->IsBoostInUse()) << Boost::Name(type);
    }
    for (const auto& box : shelf->ShelfBoxes()) {
        EXPECT_TRUE(box->GetComponent<DragAndDrop>()->canDrag);
    }
    EXPECT_EQ(bomb->count, 1);
}

TEST_F(BoostBombTest, APressThatMissesTheBoardKeepsTheBombAimed)
{
    PlayBomb();
    Aim();
    Seconds(0.6f);
    std::set<std::pair<int, int>> before = Boxes();
    // A screen of the interface over everything, as the end screens are.
    engine::GameObject* modal = engine::GameObject::Create("Modal");
    modal->AddComponent<engine::RectTransform>();
    modal->AddComponent<engine::Canvas>()->sortingOrder = 50;
    auto* cover = engine::GameObject::Create("Cover", modal->transform)->AddComponent<engine::RectTransform>();
    cover->Stretch();
    cover->gameObject->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.5f);
    // The cover stays inactive except during the press of its own case; otherwise it would also
    // swallow the final throw.
    modal->SetActive(false);

    struct Miss {
        const char* what;
        Vector3 screen;
        bool covered;
    };
    const Miss misses[] = {
        {"the sky above the board", Vector3(5, engine::Screen::height - 5.0f, 0), false},
        {"a slot under an interface screen", SlotScreen(At(1, 1)), true},
    };
    for (const Miss& miss : misses) {
        SCOPED_TRACE(miss.what);
        modal->SetActive(miss.covered);
        Tap(miss.screen);
        modal->SetActive(false);
        Seconds(1);
        EXPECT_TRUE(bomb->IsBombSelected());
        EXPECT_FALSE(bomb->IsBombFlying());
        EXPECT_EQ(Played(&AudioManager::boomExplosion), 0);
        EXPECT_EQ(Boxes(), before);
    }
    // The same slot that was ignored under the cover now takes the bomb, so the cover alone was
    // what stopped the earlier press.
    Tap(SlotScreen(At(1, 1)));
    Seconds(0.5f);
    EXPECT_EQ(Played(&AudioManager::boomExplosion), 1);
    EXPECT_EQ(bomb->count, 1) << "aiming spent one charge, however many presses it took";
}

TEST_F(BoostBombTest, ABoxAndAFreePlatformAtTheSamePlaceBlastTheSameCross)
{
    struct Case {
        const char* what;
        const char* letters;
        const char* tag;
    };
    const Case cases[] = {
        {"a box of goods on (1, 1)", "DDDDDDDDDDDD", "Box"},
        {"the free platform of (1, 1)", "DDDDEDDDDDDD", "Platform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also clears the log, so the check for error lines at the end of a round sees that round
        // alone.
        Fresh();
        PlayBomb(c.letters);
        // Sends a ray through the same point as the press, to prove that the two cases really hit
        // different colliders. Without this both could hit the same kind of object and the
        // comparison would show nothing.
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(engine::Camera::Main()->ScreenPointToRay(SlotScreen(At(1, 1))), hit,
                                             Boost::kRayLength, engine::LayerMask::GetMask({"Platform", "Box"})));
        EXPECT_TRUE(hit.collider->gameObject->CompareTag(c.tag));

        Aim();
        Tap(SlotScreen(At(1, 1)));
        Seconds(0.6f);
        std::set<std::pair<int, int>> left = Boxes();
        for (auto cell : {std::pair{1, 1}, {0, 1}, {1, 0}, {2, 1}, {1, 2}}) {
            EXPECT_EQ(left.count(cell), 0u) << cell.first << ", " << cell.second;
        }
        // Both boards end with seven boxes: 12 less the five of the cross, or 11 less four, since
        // the middle of the second board was free from the start.
        EXPECT_EQ(left.size(), 7u) << "only the cross of five slots is blasted";
        EXPECT_TRUE(log->ErrorLines().empty());
    }
}

TEST_F(BoostBombTest, APressDuringTheFlightDoesNotThrowASecondBomb)
{
    PlayBomb("DDDDDDDDDDDD");
    Aim();
    Tap(SlotScreen(At(0, 0)));
    // A few frames put the second press in the middle of the flight, before the landing ends the
    // selection.
    Frames(6);
    Tap(SlotScreen(At(3, 2)));
    // Leaves time for a second flight and blast to show up, if the second press had started one.
    Seconds(2);
    EXPECT_EQ(Played(&AudioManager::boomExplosion), 1);
    EXPECT_EQ(deselected, 1);
    EXPECT_FALSE(HasBox(0, 0));
    EXPECT_TRUE(HasBox(3, 2)) << "the second press was not a throw";
    EXPECT_TRUE(HasBox(2, 2));
}

TEST_F(BoostBombTest, AHitBoxGoneBeforeTheBombLandsBlastsItsSlotAndEndsTheAiming)
{
    PlayBomb("DDDDDDDDDDDD");
    Aim();
    Tap(SlotScreen(At(1, 1)));
    // The box the press hit leaves the board during the flight.
    Slot* hitSlot = At(1, 1);
    engine::Destroy(hitSlot->DefaultBox->gameObject);
    // The type has to change along with the destroyed object, because HasBox and the board's state
    // go by currentBoxType and not by whether the object exists.
    hitSlot->currentBoxType = BoxType::Empty;
    Seconds(2);
    EXPECT_EQ(Played(&AudioManager::boomExplosion), 1);
    EXPECT_EQ(deselected, 1);
    // The boxes above and below (1, 1) go while the diagonal one at (0, 0) stays, so the cross is
    // still centred on the slot that was hit.
    EXPECT_FALSE(HasBox(0, 1));
    EXPECT_FALSE(HasBox(2, 1));
    EXPECT_TRUE(HasBox(0, 0));
    EXPECT_TRUE(bomb->button->interactable);
    EXPECT_TRUE(log->ErrorLines().empty());
}

TEST_F(BoostBombTest, TheAimedBombWaitsBetweenTheShelfAndItsButtonOnEveryScreen)
{
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{720, 1600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        NextGame();
        // The size is set before the scene is built, so the interface is laid out for it from the
        // start.
        engine::Screen::SetSize(w, h);
        PlayBomb();
        Aim();
        Seconds(0.6f);
        float shelfY = ScreenOf(shelf->transform->Position()).y;
        engine::Rect image = bomb->bombImg->GetComponent<engine::RectTransform>()->WorldRect();
        engine::Rect button = bomb->GetComponent<engine::RectTransform>()->WorldRect();
        // The distance is given for a screen 1920 high and scales with the height: half of it at
        // 960, five sixths at 1600.
        EXPECT_NEAR(image.y + image.height / 2, shelfY - Boost::kBombBelowShelf * h / 1920.0f, 0.5f);
        // Screen y grows upwards, so image.y is the lower edge of the picture and has to lie above
        // the button's top.
        EXPECT_GT(image.y, button.yMax()) << "clear of its own button";
    }
}

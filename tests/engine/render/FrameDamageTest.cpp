/*
 * Checks which parts of the picture must be redrawn when one frame follows another. A fixture
 * builds a RenderFrame from the world and hands it to a FrameDamage, which compares it with the
 * frame it was given before and answers with Full() or with pixel rectangles. Each call also makes
 * its frame the reference for the next, so several tests settle the state with an extra call
 * before the next change. The last test uses ChangedSinceLast, a yes or no for the whole picture.
 */
#include "engine/render/FrameDamage.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

using namespace engine;

namespace {

// Half-open on both axes: a point at x1 or y1 is already outside, so rectangles that share an edge
// never both hold a point. The depth in screen.z plays no part.
bool Contains(const FrameDamage::PixelRect& r, Vector3 screen)
{
    return screen.x >= static_cast<float>(r.x0) && screen.x < static_cast<float>(r.x1) &&
           screen.y >= static_cast<float>(r.y0) && screen.y < static_cast<float>(r.y1);
}

// False as well when the whole picture is damaged, since Rects() is empty then, so a test that
// expects false checks Full() first.
bool Damaged(const FrameDamage& d, Vector3 screen)
{
    for (const FrameDamage::PixelRect& r : d.Rects()) {
        if (Contains(r, screen)) {
            return true;
        }
    }
    return false;
}

} // namespace

// A row of three boxes seen from above: the first frame is new, so all of it is drawn.
class FrameDamageTest : public RenderTest {
protected:
    // The update at the end gives every test a remembered frame, so the next Update() is compared
    // with three still boxes instead of counting as the first.
    void SetUp() override
    {
        RenderTest::SetUp();
        Screen::SetSize(800, 600);
        camera = MakeCamera({0, 12, 0.01f});
        // Without shadows, as the game's board: a moved caster would redraw the whole map.
        MakeLight()->shadows = LightShadows::None;
        auto red = std::make_shared<Material>("Red", Color{0.9f, 0.1f, 0.1f});
        left = MakeRenderer("Left", {-4, 0, 0}, red);
        middle = MakeRenderer("Middle", {0, 0, 0}, red);
        right = MakeRenderer("Right", {4, 0, 0}, red);
        Update();
        ASSERT_TRUE(damage.Full());
    }

    void Update(bool forceFull = false)
    {
        frame = Build();
        damage.Update(frame, forceFull);
    }

    Vector3 OnScreen(MeshRenderer* r) const { return camera->WorldToScreenPoint(r->transform->Position()); }

    Camera* camera = nullptr;
    MeshRenderer *left = nullptr, *middle = nullptr, *right = nullptr;
    RenderFrame frame;
    FrameDamage damage;
};

TEST_F(FrameDamageTest, AnUnchangedFrameDamagesNothing)
{
    Update();
    EXPECT_FALSE(damage.Full());
    EXPECT_TRUE(damage.Rects().empty());
}

TEST_F(FrameDamageTest, AChangedThingDamagesWhereItWasAndIsAndNothingElse)
{
    const Vector3 middleBefore = OnScreen(middle);
    struct Case {
        const char* what;
        std::function<void(MeshRenderer*)> change;
    };
    const Case cases[] = {
        {"moved",
         [](MeshRenderer* r) {
             r->transform->SetPosition({0, 0, 1.5f});
         }},
        {"recoloured",
         [](MeshRenderer* r) {
             r->SetSharedMaterials({std::make_shared<Material>("Blue", Color{0.1f, 0.1f, 0.9f})});
         }},
        {"gone", [](MeshRenderer* r) { r->gameObject->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(middle);
        Update();
        EXPECT_FALSE(damage.Full());
        // Only the move has two places to redraw; the other cases leave the box's position alone,
        // so both checks ask about the same point.
        EXPECT_TRUE(Damaged(damage, middleBefore));
        EXPECT_TRUE(Damaged(damage, OnScreen(middle)));
        EXPECT_FALSE(Damaged(damage, OnScreen(left)));
        EXPECT_FALSE(Damaged(damage, OnScreen(right)));
        // The still neighbours stay out of the damaged area's redraw; the changed box does not.
        for (const FrameDamage::PixelRect& r : damage.Rects()) {
            bool touched[3] = {};
            for (const DrawBatch& b : frame.opaque) {
                for (uint32_t i = 0; i < b.instanceCount; ++i) {
                    const float* m = frame.instances[b.firstInstance + i].model;
                    // m[12] is the x of the instance's position. The boxes stand at -4, 0 and 4,
                    // so the limits -2 and 2 sort them into left 0, middle 1 and right 2.
                    int which = m[12] < -2 ? 0 : m[12] > 2 ? 2 : 1;
                    touched[which] |= damage.InstanceTouches(b.firstInstance + i, r);
                }
            }
            EXPECT_FALSE(touched[0]);
            EXPECT_FALSE(touched[2]);
        }

        // Put back as it was: that is a change too, then quiet again.
        middle->gameObject->SetActive(true);
        middle->transform->SetPosition({0, 0, 0});
        middle->SetSharedMaterials({left->SharedMaterials()[0]});
        Update();
        EXPECT_TRUE(Damaged(damage, middleBefore));
        Update();
        EXPECT_TRUE(damage.Rects().empty());
    }
}

TEST_F(FrameDamageTest, WhatTheWholePictureDependsOnDamagesEverything)
{
    // forceFull goes straight to Update(). In the last case the scene stays as it was, so the full
    // damage can come from that flag alone.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool forceFull;
    };
    const Case cases[] = {
        {"camera moved",
         [this] {
             camera->transform->SetPosition({0.5f, 12, 0.01f});
         },
         false},
        {"screen resized", [] { Screen::SetSize(600, 800); }, false},
        {"light turned", [] { Light::Main()->transform->SetRotation(Quaternion::Euler(-30, 10, 0)); }, false},
        {"asked for", [] {}, true},
    };
    // The changes are not undone, so they add up. The second Update() in each round compares the
    // new state with itself and must not be full again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Update(c.forceFull);
        EXPECT_TRUE(damage.Full());
        EXPECT_TRUE(damage.Rects().empty());
        Update();
        EXPECT_FALSE(damage.Full());
    }
    damage.Invalidate();
    Update();
    EXPECT_TRUE(damage.Full());

    // With shadows, a moved caster changes what the others receive.
    Light::Main()->shadows = LightShadows::Soft;
    // The first update takes in the new shadow setting and the second has to be quiet, so that the
    // full damage below comes from the moved box.
    Update();
    Update();
    ASSERT_FALSE(damage.Full());
    left->transform->SetPosition({-4, 1, 0});
    Update();
    EXPECT_TRUE(damage.Full());
}

TEST_F(FrameDamageTest, ChangedOverlayDamagesItsRectangle)
{
    // The overlay is filled by hand and the same frame is passed each time, so the quads are the
    // one thing that differs between updates.
    frame = Build();
    frame.overlay.Clear();
    frame.overlay.AddQuad({100, 100, 50, 20}, Color::White());
    damage.Update(frame, false);
    // Same again: nothing; then the quad elsewhere: both places.
    damage.Update(frame, false);
    EXPECT_TRUE(damage.Rects().empty());
    frame.overlay.Clear();
    frame.overlay.AddQuad({300, 400, 50, 20}, Color::White());
    damage.Update(frame, false);
    ASSERT_FALSE(damage.Full());
    EXPECT_TRUE(Damaged(damage, {110, 110, 0}));
    EXPECT_TRUE(Damaged(damage, {320, 410, 0}));
    EXPECT_FALSE(Damaged(damage, {600, 100, 0}));
}

// However the changes lie, the rectangles that come out are few, never overlap (a blended
// thing in two of them would be drawn twice) and hold every change.
TEST_F(FrameDamageTest, ScatteredChangesBecomeFewDisjointRectanglesThatHoldThemAll)
{
    struct Case {
        const char* what;
        std::vector<Rect> quads;
    };
    std::vector<Rect> grid, chain, mixed;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            grid.push_back({20.0f + 110 * x, 20.0f + 95 * y, 12, 12});
        }
    }
    // Each quad is 30 wide and starts 24 after the last, so neighbours overlap by 6 pixels, while
    // y steps through 0, 3, 6, 9 and 12 above 300.
    for (int k = 0; k < 30; ++k) {
        chain.push_back({10.0f + 24 * k, 300.0f + 3 * (k % 5), 30, 30});
    }
    for (int k = 0; k < 50; ++k) {
        // Deterministic scatter over a corner of the screen, some of it overlapping, and a few
        // far from the rest.
        float x = k % 10 == 0 ? 700.0f - k : static_cast<float>((k * 137) % 380);
        // For k = 10 the quad sits at {690, 490}, far from the corner; for k = 3 it sits at {411 %
        // 380, 213 % 240} = {31, 213}.
        float y = k % 10 == 0 ? 500.0f - k : static_cast<float>((k * 71) % 240);
        mixed.push_back({x, y, 8.0f + k % 30, 8.0f + (k * 7) % 25});
    }
    const Case cases[] = {{"a grid of small quads", grid},
                          {"a chain of overlapping quads", chain},
                          {"quads scattered and overlapping", mixed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame = Build();
        frame.overlay.Clear();
        // An empty overlay becomes the reference, so every quad added below counts as a change and
        // the previous case's quads do not.
        damage.Update(frame, false);
        for (const Rect& q : c.quads) {
            frame.overlay.AddQuad(q, Color::White());
        }
        damage.Update(frame, false);
        ASSERT_FALSE(damage.Full());
        const auto& rects = damage.Rects();
        EXPECT_LE(rects.size(), static_cast<size_t>(FrameDamage::kMaxRects));
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Strict comparisons let rectangles share an edge: one ending at x1 = 100 and one
                // starting at x0 = 100 have no pixel in common.
                bool overlap = rects[i].x0 < rects[j].x1 && rects[j].x0 < rects[i].x1 && rects[i].y0 < rects[j].y1 &&
                               rects[j].y0 < rects[i].y1;
                EXPECT_FALSE(overlap) << "rectangles " << i << " and " << j << " overlap";
            }
        }
        for (const Rect& q : c.quads) {
            // The far corner is pulled in by half a pixel because x1 and y1 are outside a
            // rectangle: a quad from 20 to 32 is tested at 31.5.
            for (Vector3 corner : {Vector3{q.x, q.y, 0}, Vector3{q.xMax() - 0.5f, q.yMax() - 0.5f, 0}}) {
                EXPECT_TRUE(Damaged(damage, corner)) << "a quad at " << q.x << "," << q.y << " is not redrawn";
            }
        }
    }
}

// Where every changed frame is drawn whole, only whether anything changed is asked: any change
// of a drawn thing, of the overlay or of the whole picture's view says so, once, and a frame
// like the last says not.
TEST_F(FrameDamageTest, AFrameComparedWholeSaysWhetherAnythingChanged)
{
    auto sheet = std::make_shared<Texture2D>(2, 2);
    // Returns a new frame each time, with the same texture object in it, so two calls with the
    // same colour and an unchanged scene must compare as equal.
    auto withOverlay = [&](Color c) {
        RenderFrame f = Build();
        f.overlay.Clear();
        f.overlay.AddQuad({100, 100, 50, 20}, c, sheet);
        return f;
    };
    FrameDamage whole;
    EXPECT_TRUE(whole.ChangedSinceLast(withOverlay(Color::White()))) << "the first frame";
    EXPECT_FALSE(whole.ChangedSinceLast(withOverlay(Color::White())));
    EXPECT_TRUE(whole.Rects().empty());
    EXPECT_FALSE(whole.Full());
    // overlay is the colour used for both comparisons of a case. It stays white until the
    // recolouring and is red afterwards, so the texture case differs from the one before in the
    // texture's pixels alone.
    struct Case {
        const char* what;
        std::function<void()> change;
        Color overlay;
    };
    const Case cases[] = {
        {"moved",
         [this] {
             middle->transform->SetPosition({0, 0, 1.5f});
         },
         Color::White()},
        {"recoloured",
         [this] {
             middle->SetSharedMaterials({std::make_shared<Material>("Blue", Color{0.1f, 0.1f, 0.9f})});
         },
         Color::White()},
        {"gone", [this] { right->gameObject->SetActive(false); }, Color::White()},
        {"camera moved",
         [this] {
             camera->transform->SetPosition({0.5f, 12, 0.01f});
         },
         Color::White()},
        {"overlay recoloured", [] {}, Color{1, 0, 0, 1}},
        {"overlay's texture redrawn",
         [&] {
             sheet->SetPixel(0, 0, Color{0, 0, 1, 1});
             sheet->Apply();
         },
         Color{1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Asking also stores the frame, which is why the same question below gets a no. Full() has
        // to be read in between, as an unchanged frame clears it.
        EXPECT_TRUE(whole.ChangedSinceLast(withOverlay(c.overlay)));
        EXPECT_TRUE(whole.Full());
        EXPECT_FALSE(whole.ChangedSinceLast(withOverlay(c.overlay)));
    }
    whole.Invalidate();
    // The colour is the last case's, so without Invalidate() this frame would count as unchanged.
    EXPECT_TRUE(whole.ChangedSinceLast(withOverlay(Color{1, 0, 0, 1}))) << "after the picture was lost";
}

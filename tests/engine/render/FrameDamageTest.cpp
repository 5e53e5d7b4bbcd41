#include "engine/render/FrameDamage.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

using namespace engine;

namespace {

bool Contains(const FrameDamage::PixelRect& r, Vector3 screen)
{
    return screen.x >= static_cast<float>(r.x0) && screen.x < static_cast<float>(r.x1) &&
           screen.y >= static_cast<float>(r.y0) && screen.y < static_cast<float>(r.y1);
}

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
    Update();
    Update();
    ASSERT_FALSE(damage.Full());
    left->transform->SetPosition({-4, 1, 0});
    Update();
    EXPECT_TRUE(damage.Full());
}

TEST_F(FrameDamageTest, ChangedOverlayDamagesItsRectangle)
{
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

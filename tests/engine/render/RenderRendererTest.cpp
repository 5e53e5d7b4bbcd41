#include <gtest/gtest.h>

#include "RenderTestSupport.h"

using namespace engine;

TEST_F(RenderTest, SharedMaterialsAreSharedUntilSwappedOrCopied)
{
    auto plain = std::make_shared<Material>("plain", Color{0.5f, 0.5f, 0.5f});
    auto glow = std::make_shared<Material>("glow", Color{1, 1, 0});
    MeshRenderer* a = MakeRenderer("a", {}, plain);
    MeshRenderer* b = MakeRenderer("b", {}, plain);

    // A change to the shared material shows on both.
    a->SharedMaterial()->color = Color{0, 0, 1};
    EXPECT_EQ(b->SharedMaterial()->color, (Color{0, 0, 1}));

    // Swapping the array on one leaves the other alone, and swapping back restores it.
    std::vector<std::shared_ptr<Material>> saved = a->SharedMaterials();
    a->SetSharedMaterials({glow});
    EXPECT_EQ(a->SharedMaterial(), glow);
    EXPECT_EQ(b->SharedMaterial(), plain);
    a->SetSharedMaterials(saved);
    EXPECT_EQ(a->SharedMaterial(), plain);

    // An instance copy is made once and is this renderer's alone.
    std::shared_ptr<Material> own = b->InstanceMaterial();
    EXPECT_NE(own, plain);
    EXPECT_EQ(b->InstanceMaterial(), own);
    own->color = Color{1, 0, 0};
    EXPECT_EQ(a->SharedMaterial()->color, (Color{0, 0, 1}));
    // Once another material takes its place, the next request copies that one.
    b->SetSharedMaterial(glow);
    std::shared_ptr<Material> second = b->InstanceMaterial();
    EXPECT_NE(second, glow);
    EXPECT_EQ(second->color, glow->color);

    MeshRenderer* none = MakeRenderer("none", {}, nullptr);
    none->SetSharedMaterials({});
    EXPECT_EQ(none->InstanceMaterial(), nullptr);
}

TEST_F(RenderTest, WorldBoundsFollowTheParentChain)
{
    GameObject* parent = GameObject::Create("parent");
    parent->transform->SetPosition({10, 0, 0});
    parent->transform->SetLocalScale({2, 2, 2});
    parent->transform->SetEulerAngles({0, 90, 0});
    MeshRenderer* r = MakeRenderer("child", {}, std::make_shared<Material>(), Primitives::Cube(), parent->transform);
    r->transform->SetLocalPosition({1, 0, 0});
    r->transform->SetLocalScale({1, 1, 3});

    Bounds b = r->WorldBounds();
    // Local +x turns to world -z under the parent's 90° yaw; sizes double, the 3 along z lies along x.
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.center.z, -2, 1e-4f);
    EXPECT_NEAR(b.Size().x, 6, 1e-4f);
    EXPECT_NEAR(b.Size().y, 2, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);

    // Moving the parent moves the bounds (the cached matrix notices).
    parent->transform->SetPosition({0, 5, 0});
    EXPECT_NEAR(r->WorldBounds().center.y, 5, 1e-4f);
    EXPECT_NEAR(r->WorldBounds().center.x, 0, 1e-4f);

    EXPECT_EQ(r->LocalBounds(), Primitives::Cube()->bounds);
    r->GetComponent<MeshFilter>()->sharedMesh = nullptr;
    EXPECT_EQ(r->WorldBounds().Size(), Vector3::Zero());
}

TEST_F(RenderTest, InstanceMeshCopiesOnceForThatFilter)
{
    MeshRenderer* a = MakeRenderer("a", {}, std::make_shared<Material>());
    MeshRenderer* b = MakeRenderer("b", {}, std::make_shared<Material>());
    auto* fa = a->GetComponent<MeshFilter>();
    std::shared_ptr<Mesh> own = fa->InstanceMesh();
    EXPECT_NE(own, Primitives::Cube());
    EXPECT_EQ(fa->InstanceMesh(), own);
    EXPECT_EQ(b->GetComponent<MeshFilter>()->sharedMesh, Primitives::Cube());
    EXPECT_EQ(a->DrawnMesh(), own);
}

TEST_F(RenderTest, OnlyEnabledRenderersOnActiveObjectsAreListed)
{
    auto mat = std::make_shared<Material>();
    MeshRenderer* a = MakeRenderer("a", {}, mat);
    MeshRenderer* b = MakeRenderer("b", {}, mat);
    auto listed = [](Renderer* r) {
        const auto& all = Renderer::AllEnabled();
        return std::find(all.begin(), all.end(), r) != all.end();
    };
    EXPECT_TRUE(listed(a));
    a->SetEnabled(false);
    b->gameObject->SetActive(false);
    EXPECT_FALSE(listed(a));
    EXPECT_FALSE(listed(b));
    a->SetEnabled(true);
    b->gameObject->SetActive(true);
    EXPECT_TRUE(listed(a));
    EXPECT_TRUE(listed(b));
    Destroy(a->gameObject);
    Frames(1);
    EXPECT_EQ(Renderer::AllEnabled().size(), 1u);
}

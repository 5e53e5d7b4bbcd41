/*
 * Checks what a RenderFrame holds after the world has been turned into draw lists: batches of
 * opaque and blended surfaces, shadow casters, overlay, statistics and per-instance data. A case
 * places renderers, cameras and lights, calls Build, and reads the returned frame, which stays as
 * it was when the scene changes later. A batch does not hold its matrices; it names a run in the
 * frame's shared instance array by first index and count. One case instead registers a
 * RenderSystem with the world and counts what reaches its back end.
 */
#include <gtest/gtest.h>
#include <map>

#include "RenderTestSupport.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// Copies the model matrix of the batch's i-th instance. The index is relative to the batch and
// must be below its instanceCount, since nothing checks it here. Elements 12 to 14 are the
// translation.
Matrix4x4 ModelOf(const RenderFrame& f, const DrawBatch& b, uint32_t i)
{
    Matrix4x4 m;
    std::copy(f.instances[b.firstInstance + i].model, f.instances[b.firstInstance + i].model + 16, m.m);
    return m;
}

} // namespace

TEST_F(RenderTest, RenderersSharingMeshAndMaterialBecomeOneBatch)
{
    // A board like the game's: slots of two platform meshes, boxes, and goods of three kinds.
    auto slotMat = std::make_shared<Material>("slot");
    auto boxMat = std::make_shared<Material>("box");
    auto goodsMat = std::make_shared<Material>("goods");
    // Two copies of the same cube: equal geometry, but separate Mesh objects, which is what keeps
    // their slots in separate batches.
    auto platformA = std::make_shared<Mesh>(*Primitives::Cube());
    auto platformB = std::make_shared<Mesh>(*Primitives::Cube());
    std::shared_ptr<Mesh> goods[3] = {Primitives::Sphere(), Primitives::Cylinder(), Primitives::Cube()};
    for (int i = 0; i < 24; ++i) {
        // i % 3 is nonzero for 16 of the 24 slots, which get platformA; the other 8 get platformB.
        MakeRenderer("slot", {float(i % 4) - 1.5f, 0, float(i / 4) - 3}, slotMat, i % 3 ? platformA : platformB);
    }
    for (int i = 0; i < 30; ++i) {
        MakeRenderer("box", {float(i % 5) - 2, 0.5f, float(i / 5) - 3}, boxMat);
    }
    for (int i = 0; i < 90; ++i) {
        // The mesh changes with every item, so the goods only reach three batches of 30 if
        // renderers are grouped regardless of the order they were made in.
        MakeRenderer("good", {float(i % 9) * 0.4f - 1.6f, 0.8f, float(i / 9) * 0.6f - 3}, goodsMat, goods[i % 3])
            ->transform->SetLocalScale({0.3f, 0.3f, 0.3f});
    }
    MakeCamera({0, 12, 8});

    RenderFrame f = Build();
    ASSERT_TRUE(f.hasCamera);
    // 24 slots + 30 boxes + 90 goods, all in view.
    EXPECT_EQ(f.stats.visibleRenderers, 144);
    // slot × 2 meshes, box × 1, goods × 3 meshes.
    ASSERT_EQ(f.opaque.size(), 6u);
    EXPECT_EQ(InstanceTotal(f.opaque), 144);
    // Summed by material name, so the check does not depend on the order of the batches or on how
    // many meshes a material is used with.
    std::map<std::string, int> perMaterial;
    for (auto& b : f.opaque) {
        perMaterial[b.material->name] += static_cast<int>(b.instanceCount);
    }
    EXPECT_EQ(perMaterial["slot"], 24);
    EXPECT_EQ(perMaterial["box"], 30);
    EXPECT_EQ(perMaterial["goods"], 90);
    // Small things are drawn first and the big slab under them last, so the depth test spares
    // shading the parts of it they cover.
    MakeRenderer("table", {0, -0.5f, 0}, std::make_shared<Material>("table"))->transform->SetLocalScale({9, 0.2f, 14});
    RenderFrame withTable = Build();
    ASSERT_EQ(withTable.opaque.size(), 7u);
    EXPECT_EQ(withTable.opaque.back().material->name, "table");
    EXPECT_EQ(withTable.opaque.front().material->name, "goods"); // the smallest
    EXPECT_TRUE(f.shadowCasters.empty());                        // no light
    // f was built before the table was added, so it still has six draws, and with no light there
    // are no shadow draws on top.
    EXPECT_EQ(f.DrawCallCount(), 6);
}

// The object is turned and stretched unevenly so that the normal matrix has to differ from the
// model matrix.
TEST_F(RenderTest, InstancesCarryWorldAndNormalMatrices)
{
    auto mat = std::make_shared<Material>();
    MeshRenderer* r = MakeRenderer("stretched", {1, 2, 3}, mat);
    r->transform->SetEulerAngles({0, 30, 0});
    r->transform->SetLocalScale({4, 1, 1});
    MakeCamera({0, 10, 10});
    RenderFrame f = Build();
    ASSERT_EQ(f.opaque.size(), 1u);
    Matrix4x4 m = ModelOf(f, f.opaque[0], 0);
    Matrix4x4 expected = r->LocalToWorldMatrix();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.m[i], expected.m[i], 1e-5f) << i;
    }
    // A normal must stay perpendicular to the surface under non-uniform scale: take the
    // slanted face normal (1, 1, 0) of a box and a tangent (1, -1, 0) of that face.
    const float* n = f.instances[0].normal;
    // The nine floats are stored column by column, so n[0], n[3] and n[6] form the first row.
    auto mul = [&](Vector3 v) {
        return Vector3{n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                       n[2] * v.x + n[5] * v.y + n[8] * v.z};
    };
    // Before the turn, scaling x by 4 takes the tangent to (4, -1, 0). The normal must be scaled
    // by the inverse, to (0.25, 1, 0), and the dot product is 1 - 1 = 0. The model matrix would
    // give (4, 1, 0) and a dot product of 15.
    Vector3 worldNormal = mul({1, 1, 0});
    Vector3 worldTangent = m.MultiplyVector({1, -1, 0});
    EXPECT_NEAR(Vector3::Dot(worldNormal.Normalized(), worldTangent.Normalized()), 0, 1e-5f);
    EXPECT_EQ(f.instances[0].color, Color::White());
}

// A mirrored object has its triangles wound the other way round, so it can't share a draw, and its
// face culling, with unmirrored ones. What counts is the sign of the product of the scales: (-1,
// 1, 1) gives -1, while (-1, -1, 1) gives +1.
TEST_F(RenderTest, MirroredCopiesGoInTheirOwnBatch)
{
    auto mat = std::make_shared<Material>();
    MakeRenderer("plain", {-1, 0, 0}, mat);
    MakeRenderer("flipped", {1, 0, 0}, mat)->transform->SetLocalScale({-1, 1, 1});
    MakeRenderer("turned", {0, 0, 1}, mat)->transform->SetLocalScale({-1, -1, 1}); // a half turn, not a mirror
    MakeCamera();
    MakeLight();
    RenderFrame f = Build();
    ASSERT_EQ(f.opaque.size(), 2u);
    int mirrored = 0;
    for (auto& b : f.opaque) {
        mirrored += b.mirrored ? static_cast<int>(b.instanceCount) : 0;
    }
    // Only "flipped" is in the mirrored batch; "plain" and "turned" share the other one.
    EXPECT_EQ(mirrored, 1);
    // Shadow casters are split in the same way as the visible surfaces.
    ASSERT_EQ(f.shadowCasters.size(), 2u);
}

TEST_F(RenderTest, SwappedMaterialsSplitTheBatch)
{
    auto normal = std::make_shared<Material>("default");
    auto highlight = std::make_shared<Material>("highlight");
    std::vector<MeshRenderer*> slots;
    for (int i = 0; i < 5; ++i) {
        slots.push_back(MakeRenderer("slot", {float(i) - 2, 0, 0}, normal));
    }
    MakeCamera();
    EXPECT_EQ(Build().opaque.size(), 1u);
    // Only this renderer's material list is replaced; the shared "default" material itself stays
    // as it is for the other four.
    slots[2]->SetSharedMaterials({highlight});
    RenderFrame f = Build();
    ASSERT_EQ(f.opaque.size(), 2u);
    EXPECT_EQ(f.opaque[0].material->name, "default");
    EXPECT_EQ(f.opaque[0].instanceCount, 4u);
    EXPECT_EQ(f.opaque[1].instanceCount, 1u);
    // With the old material back, the five slots merge again, so a batch depends on the present
    // state and not on past changes.
    slots[2]->SetSharedMaterials({normal});
    EXPECT_EQ(Build().opaque.size(), 1u);
}

TEST_F(RenderTest, HiddenAndOffscreenRenderersAreNotDrawn)
{
    auto mat = std::make_shared<Material>();
    MeshRenderer* visible = MakeRenderer("in view", {0, 0, 0}, mat);
    MakeRenderer("behind", {0, 20, 30}, mat);
    MakeRenderer("far off", {500, 0, 0}, mat);
    MeshRenderer* disabled = MakeRenderer("disabled", {1, 0, 0}, mat);
    disabled->SetEnabled(false);
    MeshRenderer* inactive = MakeRenderer("inactive", {-1, 0, 0}, mat);
    inactive->gameObject->SetActive(false);
    MakeCamera({0, 10, 10});

    RenderFrame f = Build();
    EXPECT_EQ(f.stats.visibleRenderers, 1);
    // Only "behind" and "far off" count as culled. The disabled and the inactive renderer are left
    // out before the view test and show up in neither number.
    EXPECT_EQ(f.stats.culledRenderers, 2);
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].instanceCount, 1u);
    // One cube, two triangles on each of six sides.
    EXPECT_EQ(f.stats.triangles, 12);
    (void)visible;
}

TEST_F(RenderTest, SubMeshesTakeTheMaterialOfTheirIndex)
{
    // A copy, because Primitives::Cube hands out one shared mesh and splitting that would change
    // every other user of it.
    auto mesh = std::make_shared<Mesh>(*Primitives::Cube());
    std::vector<uint32_t> all = mesh->GetTriangles(0);
    // The second sub-mesh has to exist before its triangles are set, as SetTriangles refuses an
    // index with no sub-mesh. The cube's 36 indices are then split into 2 and 10 triangles.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(std::vector<uint32_t>(all.begin(), all.begin() + 6), 0);
    mesh->SetTriangles(std::vector<uint32_t>(all.begin() + 6, all.end()), 1);
    auto body = std::make_shared<Material>("body");
    auto label = std::make_shared<Material>("label");
    MeshRenderer* r = MakeRenderer("crate", {}, body, mesh);
    MakeCamera();

    struct Case {
        std::vector<std::shared_ptr<Material>> materials;
        std::vector<std::string> drawn; // material names, by sub-mesh
    } cases[] = {
        {{body, label}, {"body", "label"}},
        {{body}, {"body"}},                        // sub-meshes without a material are left out
        {{nullptr, label}, {"Missing", "label"}},  // a hole in the array shows loudly
        {{body, label, label}, {"body", "label"}}, // extra materials change nothing
    };
    for (auto& c : cases) {
        r->SetSharedMaterials(c.materials);
        RenderFrame f = Build();
        // Keyed by sub-mesh, because the order of the batches in the frame is not what is tested
        // here.
        std::map<int, std::string> bySub;
        for (auto& b : f.opaque) {
            bySub[b.subMesh] = b.material->name;
        }
        ASSERT_EQ(bySub.size(), c.drawn.size());
        for (size_t s = 0; s < c.drawn.size(); ++s) {
            // A sub-mesh that was not drawn reads as an empty name from the map, so a wrong index
            // fails here even if the count is right.
            EXPECT_EQ(bySub[static_cast<int>(s)], c.drawn[s]);
        }
    }
}

// Blending mixes with what is already drawn, so the far surface has to come first. The nearest
// pane is created first, so that creation order can't give the right answer by chance.
TEST_F(RenderTest, BlendedSurfacesGoBackToFrontAfterTheOpaqueOnes)
{
    auto glass = std::make_shared<Material>("glass", Color{1, 1, 1, 0.5f});
    glass->blendMode = BlendMode::Transparent;
    auto tint = std::make_shared<Material>("tint", Color{1, 0, 0, 0.5f});
    tint->blendMode = BlendMode::Transparent;
    MakeCamera({0, 0, 10});
    // From the camera at z = 10: far (z = -4), middle (0) and near (4); the two glass panes at
    // the back are neighbours in depth order and share one draw.
    MakeRenderer("near", {0, 0, 4}, tint, Primitives::Quad());
    MakeRenderer("far", {0, 0, -4}, glass, Primitives::Quad());
    MakeRenderer("middle", {0.5f, 0, -2}, glass, Primitives::Quad());
    MakeRenderer("solid", {0, 0, -6}, std::make_shared<Material>("solid"));

    RenderFrame f = Build();
    ASSERT_EQ(f.opaque.size(), 1u);
    ASSERT_EQ(f.blended.size(), 2u);
    EXPECT_EQ(f.blended[0].material->name, "glass");
    // Seen from z = 10 the glass panes are the two farthest, and no tint pane lies between them,
    // so merging them keeps the depth order.
    EXPECT_EQ(f.blended[0].instanceCount, 2u);
    // The order must also hold inside the batch: the pane at -4 comes before the one at -2.
    EXPECT_NEAR(ModelOf(f, f.blended[0], 0).m[14], -4, 1e-5f);
    EXPECT_NEAR(ModelOf(f, f.blended[0], 1).m[14], -2, 1e-5f);
    EXPECT_EQ(f.blended[1].material->name, "tint");
}

TEST_F(RenderTest, ShadowVolumeHoldsReceiversAndTheCastersOverThem)
{
    auto mat = std::make_shared<Material>();
    MakeRenderer("floor", {0, -0.5f, 0}, mat)->transform->SetLocalScale({8, 0.1f, 8});
    MakeRenderer("crate", {0, 0.5f, 0}, mat);
    // Out of the camera's view, high up between the light and the floor: its shadow falls in view.
    MeshRenderer* overhead = MakeRenderer("overhead", {0, 30, 0}, mat);
    // Far to the side: nothing it shades is seen.
    MakeRenderer("aside", {300, 0, 0}, mat);
    MeshRenderer* ghost = MakeRenderer("no shadow", {1, 0.5f, 1}, mat);
    // Still drawn for the camera, but left out of the shadow casters.
    ghost->castShadows = false;
    MakeCamera({0, 6, 6});
    Light* light = MakeLight({0.05f, -1, 0.05f});

    RenderFrame f = Build();
    ASSERT_TRUE(f.light.enabled);
    ASSERT_TRUE(f.light.shadows);
    // The overhead crate and the one far aside are both culled for the camera, yet only the first
    // ends up among the shadow casters below.
    EXPECT_EQ(f.stats.culledRenderers, 2);
    // One cube mesh, so one caster batch: floor, crate and the overhead one.
    ASSERT_EQ(f.shadowCasters.size(), 1u);
    EXPECT_EQ(f.shadowCasters[0].instanceCount, 3u);
    // Every caster and receiver lies inside the shadow map's clip volume.
    for (Vector3 p : {Vector3{4, -0.5f, 4}, Vector3{-4, -0.55f, -4}, Vector3{0, 30.5f, 0}, Vector3{0, 1, 0}}) {
        // The points are the outer parts of the scene: the floor reaches 4 units each way and down
        // to y = -0.55, the overhead cube's top is at 30.5 and the crate's top at 1.
        Vector3 c = f.light.shadowViewProjection.MultiplyPoint(p);
        EXPECT_LE(std::fabs(c.x), 1.0f) << p.x << "," << p.y << "," << p.z;
        EXPECT_LE(std::fabs(c.y), 1.0f);
        EXPECT_LE(std::fabs(c.z), 1.0f);
    }

    overhead->castShadows = false;
    light->shadows = LightShadows::None;
    RenderFrame off = Build();
    EXPECT_FALSE(off.light.shadows);
    // The floor and the crate may still cast, but a light without shadows leaves the list empty.
    EXPECT_TRUE(off.shadowCasters.empty());
}

TEST_F(RenderTest, WithoutCameraOnlyTheClearAndTheOverlayRemain)
{
    struct Banner : RenderOverlay {
        void DrawOverlay(OverlayDrawList& list, int w, int h) override
        {
            list.AddQuad({0, 0, float(w), float(h) / 10}, Color{0, 0, 0, 0.5f});
        }
    } banner;
    // The overlay is registered by pointer to a local object, so it must be removed again before
    // this test returns.
    RenderOverlay::Add(&banner);
    MakeRenderer("crate", {}, std::make_shared<Material>());
    RenderSettings::backgroundColor = Color{0.1f, 0.2f, 0.3f};
    RenderFrame f = Build();
    EXPECT_FALSE(f.hasCamera);
    EXPECT_TRUE(f.opaque.empty());
    EXPECT_EQ(f.clearColor, (Color{0.1f, 0.2f, 0.3f}));
    ASSERT_EQ(f.overlay.Commands().size(), 1u);
    // The banner is a tenth of the 1920 pixel screen height, so its far edge lies at 192.
    EXPECT_FLOAT_EQ(f.overlay.Vertices()[2].position.y, 192);
    RenderOverlay::Remove(&banner);
}

TEST_F(RenderTest, RenderSystemDrawsEveryFrameThroughItsBackEnd)
{
    // The system refers to the back end and the world to the system, so the back end is declared
    // first and the system is removed from the world before both go out of scope.
    NullRenderBackend backend;
    RenderSystem system(backend);
    World::Get().AddSystem(&system);
    MakeCamera();
    MeshRenderer* r = MakeRenderer("crate", {}, std::make_shared<Material>());
    Frames(3);
    EXPECT_EQ(backend.framesDrawn, 3);
    // Counts the latest frame only: after three frames with one crate it is 1, not 3.
    EXPECT_EQ(backend.drawCalls, 1);
    EXPECT_EQ(system.LastFrame().width, 1080);
    // Destroyed during a frame: still drawn that frame, gone from the next.
    Destroy(r->gameObject);
    Frames(1);
    EXPECT_EQ(backend.drawCalls, 1);
    Frames(1);
    EXPECT_EQ(backend.drawCalls, 0);
    World::Get().RemoveSystem(&system);
}

TEST_F(RenderTest, ParticlesAreDrawnAsColouredCameraFacingQuads)
{
    MakeCamera({0, 0, 10});
    GameObject* go = GameObject::Create("sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startColor = Color{1, 0.5f, 0};
    // Both start colours are the same, so every particle has one known colour.
    ps->main.startColor2 = Color{1, 0.5f, 0};
    ps->main.startSpeed = 0;
    ps->emission.rateOverTime = 0;
    // With the steady rate at zero, the burst of 12 at time 0 is the only source, which makes the
    // count exact.
    ps->emission.bursts = {{0, 12}};
    // The burst only happens when the world runs a frame, so Build alone would find no particles.
    Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 12);
    RenderFrame f = Build();
    EXPECT_EQ(f.stats.particles, 12);
    ASSERT_EQ(f.blended.size(), 1u);
    EXPECT_EQ(f.blended[0].instanceCount, 12u);
    EXPECT_EQ(f.blended[0].material->name, "Default particle");
    // The colour travels with the instance and not with the material, which lets differently
    // coloured particles share one draw.
    EXPECT_EQ(f.instances[f.blended[0].firstInstance].color, (Color{1, 0.5f, 0}));
    // A camera-facing quad's normal (+z) points back at the camera.
    Matrix4x4 m = ModelOf(f, f.blended[0], 0);
    Vector3 facing = m.MultiplyVector({0, 0, 1}).Normalized();
    EXPECT_NEAR(facing.z, 1, 1e-4f);
}

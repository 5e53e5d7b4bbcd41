/*
 * Checks the geometry under the renderer: boxes and how they transform, mesh data and its
 * validation, the built-in shapes, and meshes deformed by blend shapes. Most mesh cases start from
 * one small triangle and change it. Refused input must log an error and leave the mesh as it was,
 * and accepted changes raise the mesh's version. Only the skinned renderer case needs the render
 * fixture, as it creates an object in the world.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

void ExpectVec(Vector3 a, Vector3 b, float eps, const char* what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Wound counter-clockwise as seen from +z, so its normal is +z. It has no normals, colours or UVs
// until a test sets them, and its box runs from (0, 0, 0) to (2, 1, 0).
std::shared_ptr<Mesh> Triangle()
{
    auto m = std::make_shared<Mesh>("tri");
    m->SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
    m->SetTriangles({0, 1, 2});
    m->RecalculateBounds();
    return m;
}

} // namespace

TEST(RenderBoundsTest, TransformedBoxHoldsEveryTransformedCorner)
{
    // Given as centre and size, so this box runs from (0, 0, 0) to (2, 4, 6).
    Bounds b{{1, 2, 3}, {2, 4, 6}};
    Matrix4x4 transforms[] = {
        Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {1, 1, 1}),
        Matrix4x4::TRS({5, -1, 2}, Quaternion::Euler(0, 45, 0), {1, 1, 1}),
        Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(30, 60, 90), {2, 0.5f, 3}),
        Matrix4x4::TRS({-3, 0, 1}, Quaternion::Euler(-90, 0, 0), {-1, 1, 1}),
    };
    for (const Matrix4x4& m : transforms) {
        Bounds t = b.Transformed(m);
        Vector3 lo = b.Min(), hi = b.Max();
        // Starts inside out, so the first corner replaces both ends.
        Vector3 tightLo{1e9f, 1e9f, 1e9f}, tightHi{-1e9f, -1e9f, -1e9f};
        for (int i = 0; i < 8; ++i) {
            // Each of the three low bits of i picks the low or the high side of one axis: i = 5
            // gives high x, low y, high z.
            Vector3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            Vector3 w = m.MultiplyPoint3x4(c);
            tightLo = {std::min(tightLo.x, w.x), std::min(tightLo.y, w.y), std::min(tightLo.z, w.z)};
            tightHi = {std::max(tightHi.x, w.x), std::max(tightHi.y, w.y), std::max(tightHi.z, w.z)};
        }
        // The box around a transformed box is exactly the box around its corners.
        ExpectVec(t.Min(), tightLo, 1e-4f, "min");
        ExpectVec(t.Max(), tightHi, 1e-4f, "max");
    }
}

TEST(RenderBoundsTest, EncapsulateContainsAndIntersects)
{
    Bounds b{{0, 0, 0}, {2, 2, 2}};
    // The box from -1 to 1 grows only where the point lies outside it: x up to 3 and y down to -2,
    // while z stays as it was.
    b.Encapsulate(Vector3{3, -2, 0});
    ExpectVec(b.Min(), {-1, -2, -1}, 1e-6f, "min");
    ExpectVec(b.Max(), {3, 1, 1}, 1e-6f, "max");
    // A point exactly on the corner counts as inside.
    EXPECT_TRUE(b.Contains({3, 1, 1}));
    EXPECT_FALSE(b.Contains({3.01f, 0, 0}));
    struct Case {
        Bounds other;
        bool hit;
    } cases[] = {{{{4, 0, 0}, {2, 2, 2}}, true}, // touching faces count
                 {{{4.1f, 0, 0}, {2, 2, 2}}, false},
                 {{{0, 0, 0}, {0.1f, 0.1f, 0.1f}}, true},
                 {{{1, 1, 5}, {1, 1, 1}}, false}};
    for (auto& c : cases) {
        EXPECT_EQ(b.Intersects(c.other), c.hit) << c.other.center.x << "," << c.other.center.z;
        // The answer must not depend on which box asks.
        EXPECT_EQ(c.other.Intersects(b), c.hit);
    }
}

TEST(RenderMeshTest, RefusesBadTrianglesWithOneLine)
{
    auto m = Triangle();
    // Kept to show that a refused call doesn't count as a change.
    uint64_t version = m->Version();
    struct Case {
        std::vector<uint32_t> indices;
        int subMesh;
        const char* fragment;
    } cases[] = {{{0, 1}, 0, "not whole triangles"}, {{0, 1, 3}, 0, "index 3"}, {{0, 1, 2}, 1, "no sub-mesh 1"}};
    for (auto& c : cases) {
        // A new capture for each case, so the count of one covers this call alone.
        LogCapture log;
        EXPECT_FALSE(m->SetTriangles(c.indices, c.subMesh));
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        EXPECT_NE(log.ErrorLines()[0].find(c.fragment), std::string::npos) << log.ErrorLines()[0];
    }
    EXPECT_EQ(m->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(m->Version(), version);
}

TEST(RenderMeshTest, ShrinkingVerticesDropsTrianglesThatNoLongerFit)
{
    auto m = Triangle();
    m->SetColors({Color::White(), Color::White(), Color::White()});
    LogCapture log;
    // Index 2 has no vertex any more, so the sub-mesh's triangles go, and so do the three colours,
    // which no longer match two vertices.
    m->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(m->GetTriangles(0).empty());
    EXPECT_TRUE(m->Colors().empty());
    EXPECT_TRUE(log.ErrorContains("sub-mesh 0"));
}

TEST(RenderMeshTest, NormalsBoundsCopiesAndVersions)
{
    auto m = Triangle();
    m->RecalculateNormals();
    for (Vector3 n : m->Normals()) {
        // The edges (2, 0, 0) and (0, 1, 0) have the cross product (0, 0, 2), which is +z once
        // normalised.
        ExpectVec(n, {0, 0, 1}, 1e-6f, "normal");
    }
    ExpectVec(m->bounds.Min(), {0, 0, 0}, 1e-6f, "bounds min");
    ExpectVec(m->bounds.Max(), {2, 1, 0}, 1e-6f, "bounds max");

    Mesh copy(*m);
    // A copy has the same data but its own identity, so the two can be told apart and changed
    // separately.
    EXPECT_NE(copy.Id(), m->Id());
    EXPECT_EQ(copy.Vertices(), m->Vertices());
    uint64_t v = copy.Version();
    copy.SetUV({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_GT(copy.Version(), v);
    // Setting UVs on the copy must not reach the original.
    EXPECT_TRUE(m->UV().empty());
}

TEST(RenderMeshTest, PrimitivesFaceOutwardAndFitTheirBounds)
{
    // Back faces are culled, so a triangle wound the wrong way would vanish on screen.
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vector3 size;
    } cases[] = {{"cube", Primitives::Cube(), {1, 1, 1}},
                 {"sphere", Primitives::Sphere(), {1, 1, 1}},
                 {"cylinder", Primitives::Cylinder(), {1, 2, 1}},
                 {"coarse sphere", Primitives::MakeSphere(8, 4), {1, 1, 1}}};
    for (auto& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_GT(m.TriangleCount(), 0) << c.name;
        EXPECT_EQ(m.Normals().size(), m.Vertices().size()) << c.name;
        const auto& tri = m.GetTriangles(0);
        for (size_t i = 0; i < tri.size(); i += 3) {
            Vector3 a = m.Vertices()[tri[i]], b = m.Vertices()[tri[i + 1]], d = m.Vertices()[tri[i + 2]];
            // The cross product of two edges points to the side from which the triangle looks
            // counter-clockwise. These shapes are convex and centred on the origin, so the way to
            // the triangle's centroid is outward and the dot product has to be positive.
            Vector3 n = Vector3::Cross(b - a, d - a);
            if (n.SqrLength() < 1e-12f) {
                continue; // degenerate slivers at the sphere's poles
            }
            Vector3 centroid = (a + b + d) / 3;
            EXPECT_GT(Vector3::Dot(n, centroid), 0) << c.name << " triangle " << i / 3;
            Vector3 vertexNormal = m.Normals()[tri[i]];
            // Checked separately, as the winding decides culling and the vertex normal decides
            // shading; one can be right while the other is reversed.
            EXPECT_GT(Vector3::Dot(n.Normalized(), vertexNormal), 0) << c.name << " normal " << i / 3;
        }
        ExpectVec(m.bounds.Size(), c.size, 1e-4f, c.name);
        ExpectVec(m.bounds.center, {0, 0, 0}, 1e-4f, c.name);
    }
    // Every call returns the same mesh, so code that wants to change it must work on a copy.
    EXPECT_EQ(Primitives::Cube().get(), Primitives::Cube().get());
    EXPECT_EQ(Primitives::Cube()->TriangleCount(), 12);
}

TEST_F(RenderTest, SkinnedRendererBakesWeightedBlendShapes)
{
    auto mesh = Triangle();
    mesh->SetColors({Color{1, 0, 0}, Color{0, 1, 0}, Color{0, 0, 1}});
    // The shapes hold offsets from the base vertices, one per vertex, and the return value is the
    // index that the weights below use.
    ASSERT_EQ(mesh->AddBlendShape("stretch", {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}}), 0);
    ASSERT_EQ(mesh->AddBlendShape("lift", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}), 1);
    {
        LogCapture log;
        // One offset for three vertices is refused, and so is a name already taken on the next
        // line; both return -1.
        EXPECT_EQ(mesh->AddBlendShape("short", {{0, 0, 0}}), -1);
        EXPECT_EQ(mesh->AddBlendShape("lift", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), -1);
        EXPECT_EQ(log.ErrorLines().size(), 2u);
    }
    EXPECT_EQ(mesh->GetBlendShapeIndex("lift"), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("none"), -1);

    auto* smr = GameObject::Create("board")->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    // With every weight at zero the shared mesh itself is drawn.
    EXPECT_EQ(smr->DrawnMesh().get(), mesh.get());

    smr->SetBlendShapeWeight(0, 50);
    smr->SetBlendShapeWeight(1, 100);
    Mesh baked;
    smr->BakeMesh(baked);
    ASSERT_EQ(baked.VertexCount(), 3);
    // Weights are in percent and the shapes add up: (2, 0, 0) + 50% of (2, 0, 0) + 100% of (0, 0,
    // 1) = (3, 0, 1).
    ExpectVec(baked.Vertices()[1], {3, 0, 1}, 1e-6f, "stretched and lifted");
    ExpectVec(baked.Vertices()[0], {0, 0, 1}, 1e-6f, "lifted");
    EXPECT_EQ(baked.Colors(), mesh->Colors());
    EXPECT_EQ(baked.GetTriangles(0), mesh->GetTriangles(0));
    // The box is that of the deformed shape: x now reaches 3, and as all vertices were lifted by
    // the same amount, its depth is still 0.
    ExpectVec(baked.bounds.Size(), {3, 1, 0}, 1e-6f, "baked bounds");
    // The original keeps its shape.
    ExpectVec(mesh->Vertices()[1], {2, 0, 0}, 0, "original");

    auto drawn = smr->DrawnMesh();
    EXPECT_NE(drawn.get(), mesh.get());
    EXPECT_EQ(drawn->Vertices(), baked.Vertices());
    EXPECT_EQ(smr->DrawnMesh().get(), drawn.get()); // cached while nothing changes
    smr->SetBlendShapeWeight(0, 0);
    // A changed weight must renew the cached mesh. "lift" is still at 100, so this is a baked mesh
    // and not the shared one, with only the stretch gone.
    EXPECT_NEAR(smr->DrawnMesh()->Vertices()[1].x, 2, 1e-6f);

    SkinnedMeshRenderer empty;
    // A renderer without a mesh empties the target, which still held three vertices, and doesn't
    // leave the old shape in it.
    empty.BakeMesh(baked);
    EXPECT_EQ(baked.VertexCount(), 0);
}

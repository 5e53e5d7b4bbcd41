/*
 * Checks the meshes, materials and colours made for the catalogue goods. The ArtTest fixture
 * clears the shared ArtLibrary and hands it the catalogue before each test, so nothing built by
 * one test carries over to the next. Meshes are reached in two ways: through copies instantiated
 * from the templates' prefabs, once the item visuals are installed, or straight from GoodMesh and
 * GoodsArt::BuildMesh. The failure cases read the captured log as well as the returned pointer.
 */
#include "ArtTestSupport.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "game/Art/GoodsArt.h"

using arttest::ArtTest;

class ArtGoodsTest : public ArtTest {};

TEST_F(ArtGoodsTest, EveryCatalogueGoodCopyIsDressedWithASharedLowPolyVisualOfItsSize)
{
    // Installed before any copy is made. The fixture's TearDown takes the visual builder out
    // again, so each test that wants dressed copies has to install it itself.
    Art().InstallItemVisuals();
    // Asserted first because an empty list would let the loop pass without checking a thing. The
    // placeholder is not among the 20.
    ASSERT_EQ(Goods().size(), 20u);
    for (const ItemTemplate* t : Goods()) {
        const std::string& id = t->item->ID;
        engine::GameObject* first = t->prefab.Instantiate();
        engine::GameObject* second = t->prefab.Instantiate();
        ASSERT_NE(first, nullptr) << id;
        engine::Transform* visual = first->transform->Find(ArtLibrary::kGoodVisualName);
        ASSERT_NE(visual, nullptr) << id;
        auto* filter = visual->GetComponent<engine::MeshFilter>();
        auto* renderer = visual->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(filter && filter->sharedMesh) << id;
        ASSERT_TRUE(renderer && renderer->SharedMaterial()) << id;
        const engine::Mesh& mesh = *filter->sharedMesh;

        // Phone-size readable yet cheap to draw.
        EXPECT_GE(mesh.TriangleCount(), 60) << id;
        EXPECT_LE(mesh.TriangleCount(), 420) << id;
        engine::Vector3 size = mesh.bounds.Size();
        float longest = std::max({size.x, size.y, size.z});
        // Only the longest side counts: a good of 0.2 by 0.5 by 0.2 passes with 0.5, while a flat
        // one of 0.2 by 0.1 by 0.2 is too small.
        EXPECT_GE(longest, 0.25f) << id;
        EXPECT_LE(longest, 0.6f) << id;
        // It stands on its origin and fits one of the three places of a box.
        EXPECT_NEAR(mesh.bounds.Min().y, 0.0f, 0.03f) << id;
        EXPECT_LE(size.x, GoodsArt::kMaxWidth) << id;
        EXPECT_LE(size.z, GoodsArt::kMaxWidth) << id;
        // The colours are stored per vertex, so the two lists must run in step.
        EXPECT_EQ(mesh.Colors().size(), mesh.Vertices().size()) << id;

        // Copies of one good share mesh and material, so they draw in one instanced call.
        engine::Transform* other = second->transform->Find(ArtLibrary::kGoodVisualName);
        ASSERT_NE(other, nullptr) << id;
        // Pointers are compared, not contents: two meshes built separately would fail here even if
        // they were identical.
        EXPECT_EQ(other->GetComponent<engine::MeshFilter>()->sharedMesh, filter->sharedMesh) << id;
        EXPECT_EQ(other->GetComponent<engine::MeshRenderer>()->SharedMaterial(), renderer->SharedMaterial()) << id;
        // Ties the copies to the library: the tests below that ask GoodMesh directly are therefore
        // checking the mesh the copies show.
        EXPECT_EQ(filter->sharedMesh, Art().GoodMesh(id)) << id;
    }
}

TEST_F(ArtGoodsTest, TheEmptyPlaceholderHasNoVisual)
{
    Art().InstallItemVisuals();
    // Relies on the placeholder being the first template of the first category; the assert on its
    // ID makes a reordered catalogue fail here and not as a puzzling visual.
    const ItemTemplate& empty = Catalogue()[0].templates[0];
    ASSERT_EQ(empty.item->ID, Item::kEmptyID);
    engine::GameObject* copy = empty.prefab.Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform->Find(ArtLibrary::kGoodVisualName), nullptr);
    // Also catches a visual attached under another name, which the lookup above would miss.
    EXPECT_EQ(copy->transform->ChildCount(), 0);
    EXPECT_EQ(Art().GoodMesh(Item::kEmptyID), nullptr);
}

TEST_F(ArtGoodsTest, EveryTwoGoodsDifferInShapeAndInColours)
{
    std::vector<const ItemTemplate*> goods = Goods();
    for (size_t i = 0; i < goods.size(); ++i) {
        for (size_t j = i + 1; j < goods.size(); ++j) {
            const std::string &a = goods[i]->item->ID, &b = goods[j]->item->ID;
            auto ma = Art().GoodMesh(a), mb = Art().GoodMesh(b);
            ASSERT_TRUE(ma && mb) << a << " " << b;
            EXPECT_NE(ma, mb) << a << " " << b;
            // The hash covers positions rounded to 1/10000 and the triangle indices but no
            // colours, so a recoloured copy of another good fails.
            EXPECT_NE(arttest::GeometryHash(*ma), arttest::GeometryHash(*mb)) << a << " and " << b << " share a shape";
            EXPECT_NE(arttest::Palette(*ma), arttest::Palette(*mb)) << a << " and " << b << " share colours";
            // Not only a vertex moved: the outlines differ noticeably.
            engine::Vector3 d = ma->bounds.Size() - mb->bounds.Size();
            // Sizes 0.200 and 0.205 on the widest differing axis are only 0.005 apart, too little
            // to count; such a pair passes only if the vertex counts differ.
            bool otherSize = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) > 0.008f;
            EXPECT_TRUE(otherSize || ma->VertexCount() != mb->VertexCount()) << a << " " << b;
        }
    }
}

TEST_F(ArtGoodsTest, GoodsAreDrawnWithTheCataloguesColours)
{
    for (const ItemTemplate* t : Goods()) {
        auto mesh = Art().GoodMesh(t->item->ID);
        ASSERT_TRUE(mesh);
        for (const std::string& hex : {t->look.primaryColor, t->look.secondaryColor}) {
            engine::Result<engine::Color> parsed = engine::Color::Parse(hex);
            ASSERT_TRUE(parsed) << parsed.Message();
            engine::Color c = *parsed;
            // Shading may tone a colour a little; it must still be there.
            bool found = false;
            for (const engine::Color& v : mesh->Colors()) {
                // The worst channel decides. For (0.2, 0.4, 0.6) a vertex of (0.15, 0.35, 0.52) is
                // 0.08 off and matches, but (0.2, 0.4, 0.45) is 0.15 off and does not.
                float diff = std::max({std::abs(v.r - c.r), std::abs(v.g - c.g), std::abs(v.b - c.b)});
                found = found || diff <= 0.1f;
            }
            EXPECT_TRUE(found) << t->item->ID << " lacks " << hex;
        }
        // The paint is in the vertices; the material only adds gloss.
        EXPECT_EQ(Art().GoodMaterial(t->item->ID)->color, engine::Color::White()) << t->item->ID;
    }
}

TEST_F(ArtGoodsTest, TrianglesFaceTheWayTheirNormalsPoint)
{
    for (const ItemTemplate* t : Goods()) {
        auto mesh = Art().GoodMesh(t->item->ID);
        ASSERT_TRUE(mesh);
        // The share is weighted by area, so a few tiny triangles may face the wrong way, but a
        // mesh without surface scores 0 and fails.
        EXPECT_GT(arttest::OutwardShare(*mesh), 0.99f) << t->item->ID;
        for (const engine::Vector3& n : mesh->Normals()) {
            ASSERT_NEAR(n.Length(), 1.0f, 1e-3f) << t->item->ID;
        }
    }
}

TEST_F(ArtGoodsTest, GoodsOutsideTheDesignsTakeTheShapeOfTheirKind)
{
    struct Case {
        std::string kind;
        bool hasMesh;
        bool errorLine;
    };
    // Three outcomes are covered: a known kind gives a mesh, "none" gives no mesh and no
    // complaint, and an unknown kind still gives a mesh but is reported.
    for (const Case& c : {Case{"can", true, false}, Case{"egg", true, false}, Case{"none", false, false},
                          Case{"hovercraft", true, true}}) {
        // A fresh capture for each case keeps one case's error lines out of the next.
        engine::LogCapture log;
        ItemTemplate::Look look{c.kind, "#336699", "#FFCC00"};
        auto mesh = GoodsArt::BuildMesh("Mystery_" + c.kind, look);
        EXPECT_EQ(mesh != nullptr, c.hasMesh) << c.kind;
        EXPECT_EQ(log.ErrorContains("hovercraft"), c.errorLine) << c.kind;
        if (mesh) {
            EXPECT_GT(mesh->TriangleCount(), 0) << c.kind;
            // #336699 is 51, 102, 153 in bytes, which is 0.2, 0.4, 0.6 times 255. Packing rounds
            // to bytes, so the primary colour must appear unshaded on at least one vertex.
            EXPECT_TRUE(arttest::Palette(*mesh).count(arttest::Pack(engine::Color(0.2f, 0.4f, 0.6f)))) << c.kind;
        }
    }
}

TEST_F(ArtGoodsTest, AnUnknownGoodGetsNoVisualAndOneErrorLine)
{
    engine::LogCapture log;
    engine::GameObject* root = engine::GameObject::Create("Nothing");
    EXPECT_EQ(Art().AttachGoodVisual(*root, "Caviar"), nullptr);
    EXPECT_EQ(root->transform->ChildCount(), 0);
    // An assert, because the next line indexes the first entry.
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("Caviar"), std::string::npos);
}

TEST_F(ArtGoodsTest, ABadColourTextIsReportedAndTheGoodStillGetsAMesh)
{
    engine::LogCapture log;
    // Five hex digits make no colour. The second colour is valid, so the mesh must come out
    // despite the first.
    auto mesh = GoodsArt::BuildMesh("Cola", ItemTemplate::Look{"can", "#12345", "#FFFFFF"});
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->TriangleCount(), 0);
    EXPECT_TRUE(log.ErrorContains("\"#12345\" is not a colour"));
}

TEST_F(ArtGoodsTest, WithoutAGivenCatalogueTheLooksComeFromTheCatalogueAsset)
{
    // Undoes the SetCatalogue of the fixture, so the library has to find the looks on its own at
    // the next request.
    Art().Clear();
    engine::LogCapture log;
    auto cola = Art().GoodMesh("Cola");
    ASSERT_TRUE(cola);
    EXPECT_TRUE(log.ErrorLines().empty());
    engine::Color red = engine::Color::Hex("#C8102E");
    EXPECT_TRUE(arttest::Palette(*cola).count(arttest::Pack(red)));
    EXPECT_TRUE(Art().Sprite("Banana"));
}

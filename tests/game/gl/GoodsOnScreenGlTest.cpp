// The board as the player sees it, drawn with OpenGL: every good large enough to tell at a
// glance, and no lid, wall or shadow hiding or darkening one.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/TempDir.h"

#include "engine/app/OffscreenCapture.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Png.h"

#include "game/Art/ArtLibrary.h"
#include "game/Game/GameSetup.h"
#include "game/LevelSceneFixture.h"

using namespace engine;

namespace {

bool GlRequired()
{
    const char* v = std::getenv("CRATE_SORT_REQUIRE_GL");
    return v && *v && std::string(v) != "0";
}

std::string OutputPath(const std::string& name)
{
    return testsupport::TempDir::ForProgram() / (name + ".png");
}

// Where a good shows: its visual's outline on the screen (pixels from the bottom-left).
struct OnScreen {
    std::string id;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    Vector3 centre;
    float Width() const { return maxX - minX; }
};

OnScreen Project(const Item& item)
{
    OnScreen out;
    out.id = item.ID;
    Transform* visual = item.transform->Find(ArtLibrary::kGoodVisualName);
    auto* filter = visual ? visual->GetComponent<MeshFilter>() : nullptr;
    auto* renderer = visual ? visual->GetComponent<MeshRenderer>() : nullptr;
    if (!filter || !filter->sharedMesh || !renderer) {
        return out;
    }
    Matrix4x4 toWorld = renderer->LocalToWorldMatrix();
    Vector3 sum;
    for (Vector3 v : filter->sharedMesh->Vertices()) {
        Vector3 s = Camera::Main()->WorldToScreenPoint(toWorld.MultiplyPoint3x4(v));
        out.minX = std::min(out.minX, s.x);
        out.maxX = std::max(out.maxX, s.x);
        out.minY = std::min(out.minY, s.y);
        out.maxY = std::max(out.maxY, s.y);
        sum = sum + s;
    }
    out.centre = sum * (1.0f / static_cast<float>(filter->sharedMesh->Vertices().size()));
    return out;
}

struct Case {
    const char* name;
    const char* size; // a full board of this size; null plays the level's asset
    int level;
    int width, height;
    float minWidth; // pixels
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class GoodsOnScreenGlTest : public LevelSceneTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        LevelSceneTest::SetUp();
        SetUpGame();
    }

    // Opens the window and plays the case's board until the shelf takes input; false (and the
    // test skipped or failed) without GL.
    bool Play(const Case& c, OffscreenCapture& capture)
    {
        if (!capture.Open(c.width, c.height)) {
            if (GlRequired()) {
                ADD_FAILURE() << "no OpenGL 3.3 context, and CRATE_SORT_REQUIRE_GL is set";
            }
            return false;
        }
        Screen::SetSize(c.width, c.height);
        if (c.size) {
            Start(FullBoard(c.size));
        } else {
            Start(nullptr, c.level);
        }
        EXPECT_TRUE(UntilReady());
        Seconds(0.3f);
        return true;
    }

    // Every slot holds a box of goods; the goods come from all kinds.
    std::shared_ptr<LevelData> FullBoard(const std::string& size)
    {
        int cols = size[5] - '0', rows = size[7] - '0';
        std::string levels, slots;
        for (int i = 0; i < cols * rows; ++i) {
            levels += (i ? ",-1" : "-1");
            slots += 'D';
        }
        return Record(R"({"level": 9, "gridSize": ")" + size + R"(", "gridSlots": ")" + slots +
                      R"(", "gridSlotLevel": [)" + levels +
                      R"(], "subLevels": [{"time": 90, "goals": [{"itemID": "Cola", "count": 2}]}],
                          "itemsTypesInLevel": ["Drink", "ProcessedFood", "RawFood"], "maxItemsInLevel": 12})");
    }

    // Every good of a box of goods on the board or the shelf.
    std::vector<const Item*> GoodsInView() const
    {
        std::vector<const Item*> out;
        auto add = [&out](const Box* box) {
            for (const auto& item : box ? box->items : std::array<Ref<Item>, 3>{}) {
                if (item && item->ID != Item::kEmptyID) {
                    out.push_back(item.Get());
                }
            }
        };
        for (const auto& slot : Board()->slots) {
            if (slot && slot->currentBoxType == BoxType::Default) {
                add(slot->DefaultBox.Get());
            }
        }
        for (const auto& box : shelf->ShelfBoxes()) {
            add(box.Get());
        }
        return out;
    }
};

} // namespace

TEST_P(GoodsOnScreenGlTest, EveryGoodIsWideEnoughToTellAtAGlance)
{
    const Case& c = GetParam();
    OffscreenCapture capture;
    if (!Play(c, capture)) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    std::vector<const Item*> goods = GoodsInView();
    ASSERT_GE(goods.size(), 3u);
    float narrowest = 1e9f;
    for (const Item* item : goods) {
        OnScreen s = Project(*item);
        narrowest = std::min(narrowest, s.Width());
        EXPECT_GE(s.Width(), c.minWidth) << item->ID << " in box at row " << item->box->GetRow() << ", col "
                                         << item->box->GetCol();
        EXPECT_GE(s.minX, 0) << item->ID;
        EXPECT_LE(s.maxX, static_cast<float>(c.width)) << item->ID;
    }
    RecordProperty("narrowest", static_cast<int>(narrowest));
    Result<void> saved = capture.Save(OutputPath(std::string("goods-") + c.name));
    EXPECT_TRUE(saved) << saved.Message();
}

// Alike goods look alike wherever they stand: no wall's, lid's or neighbour's shadow darkens one
// and no open flap covers one. Each good is sampled round the middle of its outline on screen.
TEST_P(GoodsOnScreenGlTest, AlikeGoodsLookAlikeWhereverTheyStand)
{
    const Case& c = GetParam();
    OffscreenCapture capture;
    if (!Play(c, capture)) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    const std::string path = OutputPath(std::string("alike-") + c.name);
    Result<void> saved = capture.Save(path);
    ASSERT_TRUE(saved) << saved.Message();
    Result<RgbaImage> read = Png::Read(path);
    ASSERT_TRUE(read) << read.Message();
    const RgbaImage& image = *read;
    struct Sample {
        const Item* item;
        float rgb[3];
    };
    std::map<std::string, std::vector<Sample>> byID;
    for (const Item* item : GoodsInView()) {
        // The shelf's boxes stand nearer and still breathe in their idle animation.
        if (!item->box || !item->box->slot) {
            continue;
        }
        OnScreen s = Project(*item);
        Sample sample{item, {0, 0, 0}};
        int n = 0;
        const int r = std::max(1, static_cast<int>(s.Width() / 8));
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                int x = std::clamp(static_cast<int>(s.centre.x) + dx, 0, image.width - 1);
                int y = std::clamp(image.height - 1 - static_cast<int>(s.centre.y) + dy, 0, image.height - 1);
                const uint8_t* p = image.Pixel(x, y);
                for (int k = 0; k < 3; ++k) {
                    sample.rgb[k] += p[k];
                }
                ++n;
            }
        }
        for (float& v : sample.rgb) {
            v /= static_cast<float>(n);
        }
        byID[item->ID].push_back(sample);
    }
    int compared = 0;
    for (const auto& [id, samples] : byID) {
        if (samples.size() < 2) {
            continue;
        }
        // Against the brightest copy: a shadow or a lid only ever darkens or browns a good.
        const Sample* reference = &samples[0];
        for (const Sample& s : samples) {
            if (s.rgb[0] + s.rgb[1] + s.rgb[2] > reference->rgb[0] + reference->rgb[1] + reference->rgb[2]) {
                reference = &s;
            }
        }
        for (const Sample& s : samples) {
            float difference = 0;
            for (int k = 0; k < 3; ++k) {
                difference += std::abs(s.rgb[k] - reference->rgb[k]);
            }
            ++compared;
            EXPECT_LT(difference, 75) << id << " in box at row " << s.item->box->GetRow() << ", col "
                                      << s.item->box->GetCol() << " looks unlike its copy at row "
                                      << reference->item->box->GetRow() << ", col " << reference->item->box->GetCol();
        }
    }
    EXPECT_GT(compared, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, GoodsOnScreenGlTest,
                         ::testing::Values(Case{"level1_540", nullptr, 1, 540, 960, 30},
                                           Case{"full3x4_540", "Grid_3x4", 0, 540, 960, 30},
                                           Case{"full4x6_540", "Grid_4x6", 0, 540, 960, 24},
                                           Case{"full4x6_1080", "Grid_4x6", 0, 1080, 1920, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

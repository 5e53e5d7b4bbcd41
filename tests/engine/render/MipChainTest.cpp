/*
 * Checks the pyramid of ever smaller pictures that a MipChain makes from RGBA pixels. One test
 * builds chains for several sizes and works out each level's bytes again from the level above it.
 * The other changes a rectangle of the source, updates the existing chain, and compares it with a
 * chain built from scratch out of the same pixels. Both draw their pixels from a seeded generator,
 * so a failure repeats exactly.
 */
#include "engine/render/MipChain.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {
std::vector<uint8_t> Picture(int w, int h, uint32_t seed)
{
    // The bytes depend only on the seed and their order. The top byte of the generator's state is
    // taken because the low bits of such a generator repeat after a short period.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (auto& b : px) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return px;
}

uint8_t At(const std::vector<uint8_t>& px, int w, int x, int y, int c)
{
    return px[(static_cast<size_t>(y) * w + x) * 4 + c];
}
} // namespace

TEST(MipChainTest, EachLevelIsTheRoundedMeanOfTheBlocksAbove)
{
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes; // of the levels below the picture
    };
    const Case cases[] = {
        {4, 4, {{2, 2}, {1, 1}}},
        {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px = Picture(c.width, c.height, 7);
        MipChain chain;
        chain.Build(px.data(), c.width, c.height);
        // The loop below indexes the levels by the expected count, so a wrong count has to end the
        // test here.
        ASSERT_EQ(chain.Levels().size(), c.sizes.size()) << c.width << "x" << c.height;
        const std::vector<uint8_t>* above = &px;
        int aw = c.width, ah = c.height;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const MipChain::Level& level = chain.Levels()[i];
            EXPECT_EQ(level.width, c.sizes[i].first);
            EXPECT_EQ(level.height, c.sizes[i].second);
            for (int y = 0; y < level.height; ++y) {
                for (int x = 0; x < level.width; ++x) {
                    for (int ch = 0; ch < 4; ++ch) {
                        // The clamp matters once a side has shrunk to 1: going from 4x1 to 2x1, y1
                        // is min(1, 0) = 0, so the single row counts twice. An odd side larger
                        // than 1 loses its last row or column instead: 5 wide gives 2, which reads
                        // columns 0 to 3.
                        int x1 = std::min(2 * x + 1, aw - 1), y1 = std::min(2 * y + 1, ah - 1);
                        int sum = At(*above, aw, 2 * x, 2 * y, ch) + At(*above, aw, x1, 2 * y, ch) +
                                  At(*above, aw, 2 * x, y1, ch) + At(*above, aw, x1, y1, ch);
                        // Adding 2 before the division rounds to nearest, halves upwards: a sum of
                        // 6 gives 2, not 1.
                        ASSERT_EQ(At(level.rgba, level.width, x, y, ch), (sum + 2) / 4)
                            << c.width << "x" << c.height << " level " << i + 1 << " at " << x << "," << y;
                    }
                }
            }
            above = &level.rgba;
            aw = level.width;
            ah = level.height;
        }
    }
}

TEST(MipChainTest, UpdatingAChangedRectangleGivesTheChainOfTheWholePicture)
{
    struct Case {
        int width, height;
        MipChain::Area changed;
    };
    const Case cases[] = {
        {64, 32, {5, 3, 7, 9}},    // inside
        {64, 32, {0, 0, 1, 1}},    // a corner pixel
        {64, 32, {63, 31, 1, 1}},  // the far corner
        {64, 32, {0, 0, 64, 32}},  // all of it
        {37, 21, {30, 10, 7, 11}}, // odd sizes, up to the edge
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px = Picture(c.width, c.height, 1);
        MipChain chain;
        chain.Build(px.data(), c.width, c.height);
        std::vector<uint8_t> fresh = Picture(c.changed.width, c.changed.height, 99);
        for (int y = 0; y < c.changed.height; ++y) {
            for (int x = 0; x < c.changed.width; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    // The new pixels go into the full picture before the update, which is handed
                    // that picture and the rectangle that differs.
                    px[(static_cast<size_t>(c.changed.y + y) * c.width + c.changed.x + x) * 4 + ch] =
                        At(fresh, c.changed.width, x, y, ch);
                }
            }
        }
        std::vector<MipChain::Area> areas;
        ASSERT_TRUE(chain.Matches(c.width, c.height));
        chain.Update(px.data(), c.width, c.height, c.changed, areas);
        MipChain whole;
        whole.Build(px.data(), c.width, c.height);
        ASSERT_EQ(areas.size(), whole.Levels().size());
        for (size_t i = 0; i < whole.Levels().size(); ++i) {
            EXPECT_EQ(chain.Levels()[i].rgba, whole.Levels()[i].rgba)
                << c.width << "x" << c.height << " level " << i + 1;
            // One area comes back per level, in that level's own pixels, so it is held against
            // that level's size.
            const MipChain::Area& a = areas[i];
            EXPECT_GT(a.width, 0);
            EXPECT_LE(a.x + a.width, whole.Levels()[i].width);
            EXPECT_LE(a.y + a.height, whole.Levels()[i].height);
        }
        // The smallest level always changes with any pixel.
        EXPECT_EQ(areas.back().width, 1);
    }
}

#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"

using namespace engine;

namespace {
struct Changed {
    bool partial;
    int x, y, width, height;
};

Changed Since(const Texture2D& t, uint64_t version)
{
    Changed c{};
    c.partial = t.ChangedSince(version, c.x, c.y, c.width, c.height);
    return c;
}
} // namespace

// What the GPU copy must take again, from the version it holds: the rectangle around every
// region marked since, or the whole picture once a whole change or a lost region is among them.
TEST(RenderTextureTest, ChangedSinceGivesTheRectangleOfLaterRegions)
{
    Texture2D t(64, 32);
    uint64_t start = t.Version();
    t.ApplyRegion(4, 4, 8, 8);
    uint64_t afterFirst = t.Version();
    t.ApplyRegion(20, 10, 4, 30); // reaches past the top: clipped to the picture

    Changed both = Since(t, start);
    EXPECT_TRUE(both.partial);
    EXPECT_EQ((std::vector<int>{both.x, both.y, both.width, both.height}), (std::vector<int>{4, 4, 20, 28}));
    Changed second = Since(t, afterFirst);
    EXPECT_TRUE(second.partial);
    EXPECT_EQ((std::vector<int>{second.x, second.y, second.width, second.height}), (std::vector<int>{20, 10, 4, 22}));
    Changed none = Since(t, t.Version());
    EXPECT_TRUE(none.partial);
    EXPECT_EQ(none.width * none.height, 0);

    uint64_t beforeWhole = t.Version();
    t.Apply();
    EXPECT_FALSE(Since(t, beforeWhole).partial) << "a whole change needs the whole picture";
    uint64_t afterWhole = t.Version();
    t.ApplyRegion(0, 0, 1, 1);
    EXPECT_TRUE(Since(t, afterWhole).partial);
    EXPECT_FALSE(Since(t, beforeWhole).partial);

    // More regions than are remembered: a copy older than the oldest must take everything.
    for (int i = 0; i < 40; ++i) {
        t.ApplyRegion(i, 0, 1, 1);
    }
    EXPECT_FALSE(Since(t, afterWhole).partial);
    EXPECT_TRUE(Since(t, t.Version() - 3).partial);
}

/*
 * Checks how quads pushed into an OverlayDrawList come out as commands, indices and vertices, and
 * how registered overlays get called. The first two tests drive the list by hand, with clips
 * pushed and popped as a stack. The last one registers overlays in a shared list of raw pointers
 * and lets the fixture's Build call them, recording the order in a vector.
 */
#include "engine/render/RenderOverlay.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

using namespace engine;

TEST(RenderOverlayTest, RunsOfOneTextureAndClipShareADraw)
{
    auto atlas = std::make_shared<Texture2D>(4, 4);
    auto icon = std::make_shared<Texture2D>(4, 4);
    OverlayDrawList list;
    list.AddQuad({0, 0, 10, 10}, Color::White());
    list.AddQuad({10, 0, 10, 10}, Color::White());
    list.AddQuad({0, 10, 10, 10}, Color::White(), atlas);
    list.AddQuad({10, 10, 10, 10}, Color::White(), atlas, {0.5f, 0.5f, 0.5f, 0.5f});
    list.AddQuad({20, 10, 10, 10}, Color::White(), icon);
    list.PushClip({0, 0, 15, 15});
    list.AddQuad({20, 20, 10, 10}, Color::White(), icon);
    list.PopClip();
    list.AddQuad({30, 20, 10, 10}, Color::White(), icon);

    const auto& cmds = list.Commands();
    ASSERT_EQ(cmds.size(), 5u);
    // At six indices a quad: two untextured quads, two with the atlas, then icon quads before,
    // inside and after the clip. The clip change splits the icon run although the texture stays
    // the same.
    uint32_t expectedCounts[] = {12, 12, 6, 6, 6};
    for (size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(cmds[i].indexCount, expectedCounts[i]) << i;
    }
    EXPECT_EQ(cmds[1].texture, atlas);
    EXPECT_TRUE(cmds[3].clipped);
    EXPECT_FALSE(cmds[4].clipped);
    EXPECT_EQ(list.Vertices().size(), 28u);
    // Each run's indices point at its own quads' vertices, counter-clockwise.
    const auto& idx = list.Indices();
    // Four quads of four vertices precede the first icon quad, so its indices start at 16: they
    // count over the whole list, not from the command's own start.
    EXPECT_EQ(idx[cmds[2].firstIndex], 16u);
    const auto& v = list.Vertices();
    EXPECT_EQ(v[12 + 2].uv, (Vector2{1, 1}));
    EXPECT_EQ(v[12 + 0].position, (Vector2{10, 10}));
    EXPECT_EQ(v[12 + 0].uv, (Vector2{0.5f, 0.5f}));
}

TEST(RenderOverlayTest, NestedClipsIntersectAndBadTrianglesAreIgnored)
{
    OverlayDrawList list;
    list.PushClip({0, 0, 100, 100});
    list.PushClip({50, 80, 100, 100});
    list.AddQuad({0, 0, 5, 5}, Color::White());
    list.PushClip({200, 200, 10, 10});
    list.AddQuad({0, 0, 5, 5}, Color::White());
    list.PopClip();
    list.PopClip();
    list.PopClip();
    list.PopClip(); // one too many is harmless
    ASSERT_EQ(list.Commands().size(), 2u);
    // The overlap runs from x 50 to 100 and y 80 to 100, hence 50 by 20.
    EXPECT_EQ(list.Commands()[0].clip, (Rect{50, 80, 50, 20}));
    // Outside everything: clipped to nothing, not drawn everywhere.
    EXPECT_TRUE(list.Commands()[1].clipped);
    EXPECT_EQ(list.Commands()[1].clip.width, 0);

    OverlayDrawList bad;
    // Two indices make no whole triangle, and the next call's indices 1 and 2 point past its
    // single vertex. Neither call may leave its vertex behind.
    bad.AddTriangles({{{0, 0}, {}, Color::White()}}, {0, 0});
    bad.AddTriangles({{{0, 0}, {}, Color::White()}}, {0, 1, 2});
    EXPECT_TRUE(bad.Empty());
    EXPECT_TRUE(bad.Vertices().empty());
}

TEST_F(RenderTest, OverlaysDrawByOrderAndLeaveWhenDestroyed)
{
    // Holds the log by reference, so the vector has to outlive the layers.
    struct Layer : RenderOverlay {
        Layer(int o, std::vector<int>& log) : order(o), calls(log) {}
        int OverlayOrder() const override { return order; }
        void DrawOverlay(OverlayDrawList& list, int w, int h) override
        {
            calls.push_back(order);
            EXPECT_EQ(w, 1080);
            EXPECT_EQ(h, 1920);
            list.AddQuad({0, 0, 1, 1}, Color::White());
        }
        int order;
        std::vector<int>& calls;
    };
    std::vector<int> calls;
    Layer top(10, calls), back(-5, calls);
    auto middle = std::make_unique<Layer>(0, calls);
    RenderOverlay::Add(&top);
    RenderOverlay::Add(middle.get());
    RenderOverlay::Add(&back);
    RenderOverlay::Add(&back); // once only
    Build();
    EXPECT_EQ(calls, (std::vector<int>{-5, 0, 10}));
    // Destroyed without a call to Remove: a pointer left in the list would make the next Build
    // call a dead object.
    middle.reset();
    calls.clear();
    Build();
    EXPECT_EQ(calls, (std::vector<int>{-5, 10}));
    RenderOverlay::Remove(&top);
    RenderOverlay::Remove(&back);
    EXPECT_TRUE(RenderOverlay::All().empty());
}

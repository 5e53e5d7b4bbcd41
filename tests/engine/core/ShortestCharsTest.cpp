#include "engine/core/ShortestChars.h"

#include <charconv>
#include <gtest/gtest.h>
#include <string>

namespace {

template <class T> std::string ToChars(T value)
{
    char text[64];
    auto written = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, written.ptr);
}

// The browser's way of finding the shortest text must write what to_chars writes on the
// desktop for the numbers a game shows and stores.
TEST(ShortestChars, PrecisionSearchWritesWhatToCharsWrites)
{
    const float floats[] = {0.0f,   0.5f,  37.5f,    100.0f,   1.0f / 3.0f, 2.0f / 9.0f, 0.1f,   0.3f,   -1.25f,
                            299.2f, 1e-3f, 123456.f, 3.14159f, 0.05f,       1e6f,        1.5e7f, -0.02f, 60.0f};
    for (float f : floats) {
        EXPECT_EQ(engine::detail::ShortestByPrecision(f, 9), ToChars(f)) << f;
    }
    const double doubles[] = {0.0, 0.5, 0.1, 1.0 / 3.0, 299.19333, 1e-7, 42.0, 0.30000001192092896};
    for (double d : doubles) {
        EXPECT_EQ(engine::detail::ShortestByPrecision(d, 17), ToChars(d)) << d;
    }
}

TEST(ShortestChars, ParseDoubleKeepsTheFallbackForNonNumbers)
{
    const std::string good = "0.25", bad = "x";
    EXPECT_DOUBLE_EQ(engine::ParseDouble(good.data(), good.data() + good.size(), -1.0), 0.25);
    EXPECT_DOUBLE_EQ(engine::ParseDouble(bad.data(), bad.data() + bad.size(), -1.0), -1.0);
}

} // namespace

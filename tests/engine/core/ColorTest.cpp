#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

using namespace engine;

namespace {
// The tolerance is far below one step of an 8-bit channel (1/255, about 0.004), so a channel off
// by one still fails.
void ExpectColour(Color got, Color expected, const std::string& what)
{
    EXPECT_NEAR(got.r, expected.r, 1e-5) << what;
    EXPECT_NEAR(got.g, expected.g, 1e-5) << what;
    EXPECT_NEAR(got.b, expected.b, 1e-5) << what;
    EXPECT_NEAR(got.a, expected.a, 1e-5) << what;
}
} // namespace

// One parser for every colour text, and one answer to a bad one: the error quotes the text, and a
// colour written in the code shows as BadColour with one error line.
TEST(ColorTest, EveryColourTextIsReadByOneParserWithOnePolicyForABadOne)
{
    // In the short forms each digit is doubled: #F90 reads as FF 99 00, and 0x99 / 255 is 0.6.
    // Names ignore case, but stray spaces and newlines are refused.
    struct Case {
        std::string text;
        std::optional<Color> colour; // unset: not a colour
    } cases[] = {
        {"#FF8000", Color(1, 128 / 255.0f, 0)},
        {"#ff8000", Color(1, 128 / 255.0f, 0)},
        {"#373737", Color(55 / 255.0f, 55 / 255.0f, 55 / 255.0f)},
        {"#FF000080", Color(1, 0, 0, 128 / 255.0f)},
        {"#F90", Color(1, 0.6f, 0)},
        {"#F908", Color(1, 0.6f, 0, 0x88 / 255.0f)},
        {"red", Color(1, 0, 0)},
        {"LightBlue", Color(0xAD / 255.0f, 0xD8 / 255.0f, 0xE6 / 255.0f)},
        {"FF8000", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF80000", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"nonsense", std::nullopt},
        {"red ", std::nullopt},
        {"#FF\n000", std::nullopt},
    };
    for (const Case& c : cases) {
        Result<Color> parsed = Color::Parse(c.text);
        // Starts after Parse has run, so the lines counted below come from Hex alone.
        LogCapture log;
        Color written = Color::Hex(c.text);
        if (c.colour) {
            ASSERT_TRUE(parsed) << c.text << ": " << parsed.Message();
            ExpectColour(*parsed, *c.colour, c.text);
            ExpectColour(written, *c.colour, c.text);
            EXPECT_TRUE(log.ErrorLines().empty()) << c.text;
            continue;
        }
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.GetError().field, "");
        EXPECT_NE(parsed.Message().find("is not a colour"), std::string::npos) << parsed.Message();
        // One of the bad texts holds a newline; quoting it raw would split the error over two
        // lines.
        EXPECT_EQ(parsed.Message().find('\n'), std::string::npos) << parsed.Message();
        EXPECT_EQ(written, Color::BadColour()) << c.text;
        ASSERT_EQ(log.ErrorLines().size(), 1u) << c.text;
        EXPECT_EQ(log.ErrorLines()[0], parsed.Message());
    }
    EXPECT_EQ(Color::Parse("#12345").Message(),
              "\"#12345\" is not a colour (#RGB, #RGBA, #RRGGBB, #RRGGBBAA or a colour name)");
    // An opaque colour is written back without alpha digits.
    EXPECT_EQ(Color::Hex("#FF8000").ToHex(), "#FF8000");
}

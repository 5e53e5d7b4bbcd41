#include "engine/core/Printable.h"

#include <gtest/gtest.h>

using engine::Printable;

namespace {
struct Case {
    std::string input;
    std::string shown;
};
} // namespace

TEST(PrintableTest, ControlCharactersShowAsEscapes)
{
    const std::vector<Case> cases = {
        {"plain text", "plain text"},
        {"two\nlines", "two\\nlines"},
        {"carriage\rreturn", "carriage\\rreturn"},
        {"tab\there", "tab\\there"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        // A C1 control (CSI) acts like ESC [ on some terminals; a line separator breaks the line.
        {"csi\xc2\x9bm", "csi\\u009Bm"},
        {"line\xe2\x80\xa8sep", "line\\u2028sep"},
        {"bidi\xe2\x80\xaeoverride", "bidi\\u202Eoverride"},
        // Letters of other scripts stay as they are.
        {"K\xc3\xa4se \xe6\x97\xa5\xe6\x9c\xac", "K\xc3\xa4se \xe6\x97\xa5\xe6\x9c\xac"},
        // Bytes that are no UTF-8: stray continuation, overlong slash, surrogate, cut sequence.
        {"a\x80z", "a\\x80z"},
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"cut\xe6\x97", "cut\\xE6\\x97"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.input), c.shown) << c.shown;
        // A message whose parts were made printable passes again unchanged.
        EXPECT_EQ(Printable(c.shown), c.shown) << c.shown;
    }
}

TEST(PrintableTest, LongValuesAreCutByCharacters)
{
    EXPECT_EQ(Printable(std::string(64, 'a')), std::string(64, 'a'));
    EXPECT_EQ(Printable(std::string(65, 'a')), std::string(64, 'a') + "...");
    EXPECT_EQ(Printable("abcdef", 3), "abc...");
    // The cut never splits a character, and an escape counts as one character.
    EXPECT_EQ(Printable("\xc3\xa4\xc3\xa4\xc3\xa4", 2), "\xc3\xa4\xc3\xa4...");
    EXPECT_EQ(Printable("\n\n\n", 2), "\\n\\n...");
    std::string path(300, 'p');
    EXPECT_EQ(Printable(path, engine::kPrintableWhole), path);
}

/*
 * Checks a reader that walks parsed JSON and remembers the path it took. Get and At step to a
 * member or element without failing, even when it is not there; the fault appears when a typed
 * read such as Int or Text is asked for a value. The result then holds either the value or a
 * message that starts with the path. EachElement and List apply a callback to array elements in
 * order and stop at the first fault.
 */
#include "engine/data/JsonReader.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Json;
using engine::JsonReader;
using engine::Result;

namespace {
// A text that does not parse fails the test but does not end it: the caller gets a reader over a
// default Json and its own checks still run.
JsonReader Read(const char* text)
{
    Result<Json> json = Json::Parse(text);
    EXPECT_TRUE(json) << text << ": " << json.Message();
    return JsonReader(json ? *json : Json());
}
} // namespace

// Every fault names the field by the path the reader came down, and says "missing" only for a
// member that is not there.
TEST(JsonReaderTest, FaultsNameTheFieldByItsPath)
{
    // In a raw string the escapes reach the JSON parser untouched, so the last key holds a real
    // line break and escape character. The number in "big" is 2^64 - 1, too large for both int64
    // and int32.
    JsonReader root = Read(R"({"subLevels": [{"time": 30}, {"goals": [{"count": 0.5, "itemID": 7}]}],
        "flag": "yes", "big": 18446744073709551615, "half": 2.5, "whole": 3.0, "name\n\u001b[2J": 1})");
    JsonReader goal = root.Get("subLevels").At(1).Get("goals").At(0);
    // Both texts are held as strings, so each message outlives the temporary Result it came from.
    struct Case {
        const char* what;
        std::string message;
        std::string expected;
    } cases[] = {
        {"an integer with a fraction", goal.Get("count").Int().Message(),
         "subLevels[1].goals[0].count: must be an integer"},
        {"a text of another kind", goal.Get("itemID").Text().Message(), "subLevels[1].goals[0].itemID: must be a text"},
        {"a member not there", root.Get("subLevels").At(0).Get("goals").Array().Message(),
         "subLevels[0].goals: missing"},
        {"an element not there", root.Get("subLevels").At(5).Object().Message(), "subLevels[5]: missing"},
        {"a reason of the format's own", root.Get("flag").Bool("not true or false").Message(),
         "flag: not true or false"},
        {"a whole number beyond int64", root.Get("big").Whole().Message(), "big: must be a whole number"},
        {"an int beyond int32", root.Get("big").Int().Message(), "big: must be an integer"},
        {"a whole number written with a fraction", root.Get("whole").Whole().Message(),
         "whole: must be a whole number"},
        {"an unknown member, quoted printably",
         root.OnlyMembers({"subLevels", "flag", "big", "half", "whole"}).Message(), "name\\n\\x1B[2J: unknown field"},
        {"a fault at the root", root.Fail("the record is not a JSON object").Message(),
         "the record is not a JSON object"},
        {"a fault of an inner record seen from outside", goal.Get("count").Fail("is below 1").Within("level").Message(),
         "level.subLevels[1].goals[0].count: is below 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, c.expected) << c.what;
    }
}

TEST(JsonReaderTest, TypedReadsGiveTheValue)
{
    JsonReader root = Read(R"({"n": 3, "f": 3.0, "d": 2.5, "t": "x", "b": false, "list": [1, 2, 3]})");
    EXPECT_EQ(*root.Get("n").Int(), 3);
    // Int accepts 3.0 because it has no fractional part, whereas Whole refuses a number written
    // that way, as the fault table above shows.
    EXPECT_EQ(*root.Get("f").Int(), 3);
    EXPECT_EQ(*root.Get("n").Whole(), 3);
    EXPECT_DOUBLE_EQ(*root.Get("d").Number(), 2.5);
    EXPECT_EQ(*root.Get("t").Text(), "x");
    EXPECT_FALSE(*root.Get("b").Bool());
    EXPECT_TRUE(root.Get("n").Present());
    EXPECT_FALSE(root.Get("absent").Present());

    int sum = 0;
    std::string paths;
    Result<void> each = root.Get("list").EachElement([&](const JsonReader& e) -> Result<void> {
        paths += e.Path() + " ";
        sum += *e.Int();
        // The value is added before the fault is returned, so the sum is 1 + 2 = 3 and the third
        // element is never visited.
        return *e.Int() == 2 ? e.Fail("stop") : Result<void>();
    });
    EXPECT_EQ(each.Message(), "list[1]: stop");
    EXPECT_EQ(sum, 3) << "reading stops at the first fault";
    EXPECT_EQ(paths, "list[0] list[1] ");
}

// A list gives its elements' values in order, or the first element's fault by its path; a value
// that is no array gives the caller's reason.
TEST(JsonReaderTest, ListReadsEachElementOrGivesTheFirstFault)
{
    JsonReader root = Read(R"({"counts": [1, 2, 3], "mixed": [1, "two", 3.5], "one": 1})");
    // The callback's Result type decides the element type of the list: Int gives std::int32_t, so
    // List gives a vector of those.
    auto count = [](const JsonReader& e) { return e.Int("must be a count"); };

    Result<std::vector<std::int32_t>> counts = root.Get("counts").List(count);
    ASSERT_TRUE(counts) << counts.Message();
    EXPECT_EQ(*counts, (std::vector<std::int32_t>{1, 2, 3}));

    int read = 0;
    auto counted = [&](const JsonReader& e) {
        ++read;
        return e.Int("must be a count");
    };
    // Element 0 reads well and "two" fails, so 3.5 is never tried although it would fail too. The
    // callback has then run twice.
    EXPECT_EQ(root.Get("mixed").List(counted).Message(), "mixed[1]: must be a count");
    EXPECT_EQ(read, 2) << "reading stops at the first fault";

    EXPECT_EQ(root.Get("one").List(count, "must be a list of counts").Message(), "one: must be a list of counts");
    // An absent member is reported as missing, which keeps it apart from a value of the wrong
    // kind.
    EXPECT_EQ(root.Get("none").List(count).Message(), "none: missing");
}

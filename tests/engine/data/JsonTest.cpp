/*
 * Pins down the behaviour of engine::Json by parsing text, building values in code, reading
 * members back and dumping the result as compact text. Parse returns a result that is true and
 * holds the value, or is false and carries a Message; on success that Message is empty, which the
 * limit tests rely on. Dump is the yardstick in many of the tests, because one text shows key
 * order, number form and nesting together. Each test makes its own values, so none depends on
 * another having run first.
 */
#include "engine/data/Json.h"

#include <gtest/gtest.h>

using engine::Json;

TEST(Json, CompactTextRoundTripsKeepingKeyOrder)
{
    // Dump must give back these exact bytes, so the texts are already in its own form: no spaces,
    // 1e-07 with a two-digit exponent, non-ASCII letters left unescaped, and keys out of
    // alphabetical order so that sorting them would show.
    const std::vector<std::string> texts = {
        R"({"zeta":1,"alpha":[true,false,null],"mid":{"b":-2,"a":0.5}})",
        R"({"label":"after \"drop\"\n","unicode":"Русский ✓","empty":{},"none":[]})",
        R"([1,-7,2.5,1e-07,"x",[[]],{"k":{"k":{}}}])",
        R"("just text")",
        R"(42)",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        auto json = Json::Parse(text);
        ASSERT_TRUE(json) << json.Message();
        EXPECT_EQ(json->Dump(), text);
        // Comparing values as well as text catches a kind that changes on the way without changing
        // how it prints.
        EXPECT_EQ(*Json::Parse(json->Dump()), *json);
    }
}

TEST(Json, BuildsObjectsAndArraysInInsertionOrder)
{
    Json state = Json::Object();
    state.Set("label", "after drop").Set("frame", 312).Set("time", 5.2f).Set("outcome", nullptr);
    state.Set("goals", Json::Array({Json::Object().Set("itemID", "Cola").Set("isCompleted", false)}));
    // A default-made value has no kind of its own yet; the first Push turns it into an array.
    Json shelf;
    shelf.Push(Json::Array({"Water", "Empty"})).Push(nullptr);
    state.Set("shelf", shelf);
    state.Set("frame", 313); // replacing keeps the key's place
    // The time was given as the float 5.2f and must print as 5.2, not as the longer digits of the
    // nearest double.
    EXPECT_EQ(state.Dump(), R"({"label":"after drop","frame":313,"time":5.2,"outcome":null,)"
                            R"("goals":[{"itemID":"Cola","isCompleted":false}],"shelf":[["Water","Empty"],null]})");
    EXPECT_EQ(state.Keys(), (std::vector<std::string>{"label", "frame", "time", "outcome", "goals", "shelf"}));
    EXPECT_TRUE(state.Remove("outcome"));
    EXPECT_FALSE(state.Contains("outcome"));

    // Building on a value of another kind does nothing rather than throwing.
    Json number(3);
    number.Set("k", 1).Push(2);
    EXPECT_EQ(number.Dump(), "3");
}

TEST(Json, FloatsDumpAsTheirShortestText)
{
    // Widened to double, 0.1f is 0.10000000149011612. Dump must still print the shortest text that
    // reads back as the same float.
    EXPECT_EQ(Json(0.1f).Dump(), "0.1");
    EXPECT_EQ(Json(57.1f).Dump(), "57.1");
    EXPECT_EQ(Json(0.5f).Dump(), "0.5");
    EXPECT_EQ(Json(0.1).Dump(), "0.1");
    EXPECT_EQ(Json(57.1f).AsFloat(), 57.1f);
}

TEST(Json, AccessorsReturnDefaultsForOtherKinds)
{
    // One member per kind, plus numbers chosen around the int conversion: a whole float, a
    // fraction and a value beyond 32 bits.
    auto json = Json::Parse(R"({"i":3,"f":2.0,"half":2.5,"big":30000000000,"s":"3","b":true,"a":[10,20],"n":null})");
    ASSERT_TRUE(json);
    const Json& j = *json;
    EXPECT_TRUE(j.Get("i").IsInt());
    EXPECT_FALSE(j.Get("f").IsInt());
    EXPECT_TRUE(j.Get("f").IsNumber());
    EXPECT_EQ(j.Get("i").AsInt(-1), 3);
    // A float converts to int only when nothing is lost: 2.0 gives 2, while 2.5 gives the default
    // instead of being rounded.
    EXPECT_EQ(j.Get("f").AsInt(-1), 2);
    EXPECT_EQ(j.Get("half").AsInt(-1), -1);
    // 30000000000 is above the int maximum of 2147483647, so AsInt gives the default where AsInt64
    // gives the number.
    EXPECT_EQ(j.Get("big").AsInt(-1), -1);
    EXPECT_EQ(j.Get("big").AsInt64(-1), 30000000000);
    EXPECT_EQ(j.Get("s").AsInt(-1), -1);
    EXPECT_EQ(j.Get("b").AsInt(-1), -1);
    EXPECT_EQ(j.Get("i").AsFloat(-1), 3.0f);
    EXPECT_EQ(j.Get("s").AsFloat(-1), -1.0f);
    EXPECT_EQ(j.Get("i").AsString("def"), "def");
    EXPECT_EQ(j.Get("s").AsString("def"), "3");
    EXPECT_TRUE(j.Get("b").AsBool(false));
    EXPECT_FALSE(j.Get("i").AsBool(false));
    EXPECT_TRUE(j.Get("n").IsNull());
    // A missing key and a stored null both read as null; only Contains tells them apart.
    EXPECT_TRUE(j.Get("missing").IsNull());
    EXPECT_FALSE(j.Contains("missing"));
    EXPECT_TRUE(j.Contains("n"));
    EXPECT_EQ(j.Get("a").Size(), 2u);
    EXPECT_EQ(j.Get("a").At(1).AsInt(), 20);
    // An index past the end, a name looked up in an array and an index into a number all yield
    // null, so chained reads need no check at each step.
    EXPECT_TRUE(j.Get("a").At(2).IsNull());
    EXPECT_TRUE(j.Get("a").Get("i").IsNull());
    EXPECT_TRUE(j.Get("i").At(0).IsNull());
    EXPECT_EQ(j.Get("s").Size(), 0u);
    EXPECT_EQ(j.Get("a").GetType(), Json::Type::Array);
}

TEST(Json, SyntaxErrorsNameLineAndColumn)
{
    struct Case {
        const char* text;
        const char* position;
    };
    // Lines and columns count from 1 and point at the first character that cannot be accepted. In
    // the first text the closing brace is character 7. In the second, two spaces, ten characters
    // of quoted key, a colon and a space put Grid_4x5 at column 15. Input that stops early is
    // reported one past its end: 14 characters give column 15.
    const std::vector<Case> cases = {
        {"{\"a\": }", "line 1, column 7"},
        {"{\n  \"level\": 3,\n  \"gridSize\": Grid_4x5\n}", "line 3, column 15"},
        {"[1, 2,\n\n]", "line 3, column 1"},
        {"{\"a\": 1} extra", "line 1, column 10"},
        {"", "line 1, column 1"},
        {"{\"open\": [1, 2", "line 1, column 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        error = Json::Parse(c.text).Message();
        EXPECT_FALSE(error.empty());
        // Searching backwards from position 0 can only match at the start, so this means the
        // message begins with the position.
        EXPECT_EQ(error.rfind(c.position, 0), 0u) << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
}

TEST(Json, AKeyNamedTwiceInOneObjectIsRefusedWhereItComesAgain)
{
    struct Case {
        const char* text;
        const char* error; // empty: parsed
    };
    const std::vector<Case> cases = {
        {R"({"level": 5, "level": 999})", R"(line 1, column 14: the key "level" appears twice in one object)"},
        {"{\"a\": {\"b\": 1,\n \"b\": 2}}", R"(line 2, column 2: the key "b" appears twice in one object)"},
        {R"({"s": "\"x\": ", "a": [{"k": 1}, {"k": 2, "x": {"k": 3}}], "a": 0})",
         R"(line 1, column 60: the key "a" appears twice in one object)"},
        {R"([{"k": 1}, {"k": 2}, {"o": {"k": 1}, "k": 1}])", ""},
        {R"({"k\u0041": 1, "kA": 2})", R"(line 1, column 16: the key "kA" appears twice in one object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Json::Parse(c.text).Message(), c.error);
    }
}

TEST(Json, InvalidUtf8IsReplacedWhenDumped)
{
    // The byte 0xFF cannot occur in UTF-8. Dump writes U+FFFD in its place, which is EF BF BD, so
    // the output stays valid text.
    Json text(std::string("bad \xff byte"));
    EXPECT_EQ(text.Dump(), "\"bad \xEF\xBF\xBD byte\"");
}

TEST(Json, CopiesAreIndependent)
{
    Json a = Json::Object().Set("k", 1);
    Json b = a;
    b.Set("k", 2);
    EXPECT_EQ(a.Get("k").AsInt(), 1);
    Json moved = std::move(b);
    EXPECT_EQ(moved.Get("k").AsInt(), 2);
}

TEST(Json, ReadMembersStayAsTheyWereWhenEitherSideChanges)
{
    auto parsed = Json::Parse(R"({"board": {"4": ["Cola"]}, "steps": [{"wait": 1}, {"dump": "x"}]})");
    ASSERT_TRUE(parsed);
    // A copy, so that changes to root leave parsed as it was for the second half of the test.
    Json root = *parsed;
    Json board = root.Get("board");
    Json firstStep = root.Get("steps").At(0);

    // Changing the whole leaves what was read out of it alone...
    root.Set("board", 7);
    root.Get("steps").Push(3);
    EXPECT_EQ(board.Dump(), R"({"4":["Cola"]})");
    EXPECT_EQ(firstStep.Dump(), R"({"wait":1})");
    EXPECT_EQ(root.Get("board").AsInt(), 7);

    // ...and changing a part read out leaves the whole alone.
    Json steps = parsed->Get("steps");
    steps.Push("more");
    firstStep.Set("wait", 2);
    EXPECT_EQ(parsed->Get("steps").Dump(), R"([{"wait":1},{"dump":"x"}])");
    EXPECT_EQ(steps.Size(), 3u);
    EXPECT_EQ(firstStep.Get("wait").AsInt(), 2);

    // A part outlives the value it was read from.
    Json kept;
    {
        Json whole = *Json::Parse(R"({"a": {"b": [1, 2, 3]}})");
        kept = whole.Get("a").Get("b");
    }
    EXPECT_EQ(kept.Dump(), "[1,2,3]");

    // A value set into itself is a copy of what it was.
    Json self = Json::Object().Set("k", 1);
    // The argument is the object being changed. Its old content has to be taken before the new
    // member goes in, or the value would contain itself.
    self.Set("again", self);
    EXPECT_EQ(self.Dump(), R"({"k":1,"again":{"k":1}})");
    // Here the new value is read out of the object that is being written to, and must survive the
    // replacement of the old member.
    self.Set("k", self.Get("again"));
    EXPECT_EQ(self.Dump(), R"({"k":{"k":1},"again":{"k":1}})");
}

TEST(Json, NestingDeeperThanTheLimitIsRefusedOnOneLine)
{
    // For depth 2 and square brackets this gives [[]].
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
    };
    std::string error;
    error = Json::Parse(nested(Json::kMaxDepth, '[', ']')).Message();
    EXPECT_TRUE(error.empty()) << error;
    error = Json::Parse(nested(Json::kMaxDepth + 1, '[', ']')).Message();
    EXPECT_FALSE(error.empty());
    // The bracket that goes one level too deep is reported, and with nothing before it the 65th
    // bracket stands in column 65.
    EXPECT_EQ(error, "line 1, column 65: arrays and objects nested deeper than 64 levels");

    // Objects count as arrays do; brackets inside strings do not count at all.
    std::string objects;
    for (int i = 0; i < 100; ++i) {
        objects += "{\"k\":";
    }
    objects += "1" + std::string(100, '}');
    error = Json::Parse(objects).Message();
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("nested deeper than 64"), std::string::npos) << error;
    // The string holds 200 opening brackets, an escaped quote and 200 opening braces. A depth
    // count that took the escaped quote for the end of the string would see the braces as nesting
    // and refuse the text.
    std::string text = "[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]";
    error = Json::Parse(text).Message();
    EXPECT_TRUE(error.empty()) << error;

    // Far deeper input, as a hostile file would hold, is refused as quickly.
    error = Json::Parse(std::string(200000, '[')).Message();
    EXPECT_FALSE(error.empty());
    // None of the brackets is closed, yet the error is about depth at column 65, so the limit is
    // applied before the end of the input is reached.
    EXPECT_EQ(error.rfind("line 1, column 65:", 0), 0u) << error;
}

TEST(Json, SyntaxErrorsQuoteTheInputOnOneLine)
{
    // Each text is broken next to a control character or a line break, and one carries 5000
    // letters before the fault. The message must show no raw control character and stay under 300
    // bytes however long the input is.
    const std::vector<std::string> texts = {
        "{\"a\": tru\x1b[2J}",
        "{\"a\": x\ry}",
        "[\"" + std::string(5000, 'a') + "\x01\"]",
        "{\"key\nwith a newline\": 1",
    };
    for (const std::string& text : texts) {
        std::string error;
        error = Json::Parse(text).Message();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find_first_of("\n\r\x1b\x01"), std::string::npos) << error;
        EXPECT_LT(error.size(), 300u) << error;
    }
}

TEST(Json, ObjectsOfMoreMembersThanTheLimitAreRefused)
{
    // The values are arrays with a comma of their own, and another member comes first, so only
    // members of the inner object may count towards its limit.
    auto object = [](int members) {
        std::string text = "{\"outer\": [1, 2], \"inner\": {";
        for (int i = 0; i < members; ++i) {
            text += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\": [0, 1]";
        }
        return text + "}}";
    };
    std::string error;
    error = Json::Parse(object(Json::kMaxMembers)).Message();
    EXPECT_TRUE(error.empty()) << error;
    error = Json::Parse(object(Json::kMaxMembers + 1)).Message();
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(": an object of more than 10000 members"), std::string::npos) << error;
    // Arrays may be long: their elements are not looked up by name.
    std::string array = "[0";
    // 30000 elements with two members each hold far more members in total than the limit, which
    // shows that the limit applies to each object alone.
    for (int i = 0; i < 3 * Json::kMaxMembers; ++i) {
        array += ",{\"a\":1,\"b\":2}";
    }
    error = Json::Parse(array + "]").Message();
    EXPECT_TRUE(error.empty()) << error;
}

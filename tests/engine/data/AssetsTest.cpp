/*
 * Checks how records and texts are found, read and refused. The fixture points the asset root at a
 * temporary folder, each test writes files there, and LogCapture collects the error lines a load
 * produces. A JSON load turns a name into a path, reads and parses the file within fixed limits,
 * then hands the record to a validator that may still refuse it. A failed load gives an empty
 * result, and the log line carries the reason.
 */
#include "engine/data/Assets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DataTestSupport.h"

#include "engine/core/Log.h"

using engine::Assets;
using engine::Error;
using engine::Json;
using engine::LogCapture;
using engine::Result;

namespace {

// Restores the default root lookup after a test that sets its own.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::SetRoot(dir.Path()); }
    // Runs before the fixture's members are destroyed, so the root no longer points at the
    // temporary folder when that goes away.
    void TearDown() override { Assets::SetRoot(""); }
    datatest::TempDir dir;
};

// A validator in the form LoadJson takes: an Error refuses the record and its text ends up in the
// log line, while an empty Result accepts it. A missing member and one of another type fail the
// same test.
Result<void> RefuseWithoutLevel(const Json& record)
{
    if (!record.Get("level").IsInt()) {
        return Error{"", "field level: missing or not an integer"};
    }
    return {};
}

} // namespace

TEST_F(AssetsTest, NamesMapToJsonFilesUnderTheRoot)
{
    EXPECT_EQ(Assets::JsonPath("Levels/LevelData_12"), dir / "Levels/LevelData_12.json");
    // The extension is added only where the name lacks it, and Path adds none.
    EXPECT_EQ(Assets::JsonPath("catalogue.json"), dir / "catalogue.json");
    EXPECT_EQ(Assets::Path("localization/strings.csv"), dir / "localization/strings.csv");

    datatest::WriteFile(dir / "Levels/LevelData_12.json", R"({"level": 12, "gridSize": "Grid_4x5"})");
    LogCapture log;
    auto record = Assets::LoadJson("Levels/LevelData_12", RefuseWithoutLevel);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get("level").AsInt(), 12);
    EXPECT_EQ(record->Get("gridSize").AsString(), "Grid_4x5");
    EXPECT_TRUE(Assets::JsonExists("Levels/LevelData_12"));
    EXPECT_TRUE(log.ErrorLines().empty());
}

TEST_F(AssetsTest, EachFaultGivesOneErrorLineNamingTheFile)
{
    // The fault sits where the unquoted value starts: two spaces, ten characters of quoted key, a
    // colon and a space put it at column 15, counted from 1.
    datatest::WriteFile(dir / "Levels/Syntax.json", "{\n  \"level\": 3,\n  \"gridSize\": Grid_4x5\n}");
    datatest::WriteFile(dir / "Levels/Refused.json", R"({"level": "three"})");
    std::filesystem::create_directories(dir / "Levels/Folder.json");
    // One byte over the limit is refused before it is read: the file is no JSON at all.
    datatest::WriteFile(dir / "Levels/Huge.json", std::string(Assets::kMaxRecordBytes + 1, '['));
    // The brackets balance, so nothing but the depth of 100 is wrong with this file.
    datatest::WriteFile(dir / "Levels/Deep.json", std::string(100, '[') + std::string(100, ']'));
    // Nothing ever writes to this FIFO: a read would wait for ever.
    ASSERT_EQ(mkfifo((dir / "Levels/Fifo.json").c_str(), 0600), 0);
    // The check has to follow the link to its target: /dev/zero never reaches an end, so reading
    // it whole would not finish.
    std::filesystem::create_symlink("/dev/zero", dir / "Levels/Device.json");
    struct Case {
        const char* name;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"Levels/Missing", "not found"},
        {"Levels/Syntax", "JSON syntax error at line 3, column 15"},
        {"Levels/Refused", "field level: missing or not an integer"},
        {"Levels/Folder", "is a directory"},
        {"Levels/Huge", "larger than 1 MiB"},
        {"Levels/Deep", "nested deeper than 64 levels"},
        {"Levels/Fifo", "is not a regular file"},
        {"Levels/Device", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the count at one line per fault.
        LogCapture log;
        EXPECT_FALSE(Assets::LoadJson(c.name, RefuseWithoutLevel));
        // Stops the test here if no line was logged, since the next line indexes the first one.
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        const std::string& line = log.ErrorLines()[0];
        EXPECT_NE(line.find(Assets::JsonPath(c.name)), std::string::npos) << line;
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
    }
}

TEST_F(AssetsTest, ErrorLinesShowControlCharactersAsEscapes)
{
    // A file name and a refusal that carry a line break and a terminal escape.
    datatest::WriteFile(dir / "Levels/Odd\nname\x1b[2J.json", R"({"level": "x"})");
    LogCapture log;
    // This validator refuses whatever it is given, so the line carries both the odd file name and
    // the odd reason, and both must come out escaped.
    EXPECT_FALSE(Assets::LoadJson("Levels/Odd\nname\x1b[2J", [](const Json&) -> Result<void> {
        return Error{"", "bad\rvalue"};
    }));
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    const std::string& line = log.ErrorLines()[0];
    EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
    EXPECT_NE(line.find("Odd\\nname\\x1B[2J.json: bad\\rvalue"), std::string::npos) << line;
}

TEST_F(AssetsTest, OptionalRecordsAreQuietOnlyWhenMissing)
{
    datatest::WriteFile(dir / "Levels/Refused.json", R"({})");
    LogCapture log;
    EXPECT_FALSE(Assets::TryLoadJson("Levels/Missing", RefuseWithoutLevel));
    EXPECT_TRUE(log.ErrorLines().empty());
    // A file that exists but is refused is still an error; only absence is quiet. The same capture
    // goes from zero lines to one.
    EXPECT_FALSE(Assets::TryLoadJson("Levels/Refused", RefuseWithoutLevel));
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST_F(AssetsTest, ReadsTextAndFilesOutsideTheRoot)
{
    datatest::WriteFile(dir / "notes/readme.txt", "line one\nline two\n");
    EXPECT_EQ(Assets::LoadText("notes/readme.txt").value_or(""), "line one\nline two\n");

    datatest::TempDir other;
    datatest::WriteFile(other / "script.json", R"({"seed": 7})");
    // ReadJsonFile takes the path as given and does not put the asset root in front of it.
    auto script = Assets::ReadJsonFile(other / "script.json");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->Get("seed").AsInt(), 7);

    LogCapture log;
    EXPECT_FALSE(Assets::LoadText("notes/none.txt"));
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(dir / "notes/none.txt"), std::string::npos);
}

// This test has a suite name of its own because googletest does not allow TEST and TEST_F to share
// one.
TEST(Assets, DefaultRootComesFromTheEnvironment)
{
    datatest::ScopedEnv env("CRATE_SORT_ASSETS", "/opt/crate-sort/assets");
    Assets::SetRoot("");
    EXPECT_EQ(Assets::Root(), "/opt/crate-sort/assets");
    Assets::SetRoot("");
}

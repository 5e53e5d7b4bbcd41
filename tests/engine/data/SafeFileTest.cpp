/*
 * Checks that ReplaceFile swaps in a whole new file, creates missing folders and leaves no
 * temporary file behind. It must not write through links found in the folder, and a failure must
 * come back as a message in the Result. The tests look at the folder's listing as well as the
 * file's content, because leftovers would show only there.
 */
#include "engine/data/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DataTestSupport.h"

namespace fs = std::filesystem;
using engine::ReplaceFile;
using engine::Result;

namespace {
// Sorted, because directory_iterator gives entries in no fixed order and the lists are compared
// whole.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(SafeFile, ReplacesTheWholeFileAndLeavesNothingElse)
{
    datatest::TempDir dir;
    // The Levels folder does not exist yet; the first call has to make it.
    std::string file = dir / "Levels/LevelData_4.json";
    Result<void> first = ReplaceFile(file, "first");
    ASSERT_TRUE(first) << first.Message();
    Result<void> second = ReplaceFile(file, "second, longer");
    ASSERT_TRUE(second) << second.Message();
    EXPECT_EQ(datatest::ReadFile(file), "second, longer");
    EXPECT_EQ(Names(dir / "Levels"), std::vector<std::string>{"LevelData_4.json"});
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask keeps only the permission bits, without the file type. The finished file must be
    // readable by everyone and writable by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(SafeFile, NeverWritesThroughWhatStandsInTheFolder)
{
    datatest::TempDir dir;
    datatest::TempDir outside;
    std::string victim = outside / "victim.txt";
    datatest::WriteFile(victim, "keep me");
    std::string file = dir / "LevelData_4.json";
    // Links planted under the names a fixed temporary file would take.
    for (const char* name : {"LevelData_4.json.tmp", ".LevelData_4.json.tmp", "LevelData_4.json~"}) {
        fs::create_symlink(victim, dir / name);
    }
    Result<void> written = ReplaceFile(file, "level");
    ASSERT_TRUE(written) << written.Message();
    EXPECT_EQ(datatest::ReadFile(victim), "keep me");
    EXPECT_EQ(datatest::ReadFile(file), "level");

    // A link standing as the target itself is replaced, not followed.
    std::string linked = dir / "LevelData_5.json";
    fs::create_symlink(victim, linked);
    written = ReplaceFile(linked, "level five");
    ASSERT_TRUE(written) << written.Message();
    EXPECT_EQ(datatest::ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(linked));
    EXPECT_EQ(datatest::ReadFile(linked), "level five");
}

TEST(SafeFile, AFolderThatCannotBeMadeGivesTheReason)
{
    datatest::TempDir dir;
    datatest::WriteFile(dir / "plain", "a file, not a folder");
    // The path runs through a plain file, so no folder can be created there.
    Result<void> written = ReplaceFile(dir / "plain/LevelData_1.json", "x");
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.Message().empty());
    // A folder in the target's place cannot be replaced by a file; nothing is left behind.
    fs::create_directories(dir / "sub/LevelData_2.json");
    // This is the system's own text for EISDIR, passed on unchanged.
    EXPECT_EQ(ReplaceFile(dir / "sub/LevelData_2.json", "x").Message(), "Is a directory");
    EXPECT_EQ(Names(dir / "sub"), std::vector<std::string>{"LevelData_2.json"});
}

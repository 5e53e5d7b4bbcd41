#pragma once
// A fresh temporary folder that is removed with everything in it at the end of the scope.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "crate-sort-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        char* made = mkdtemp(pattern.data());
        _path = made ? made : "";
    }
    ~TempDir()
    {
        if (_keepOnFailure && ::testing::UnitTest::GetInstance()->Failed()) {
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return (std::filesystem::path(_path) / name).string(); }
    // Writes <dir>/<name>, making its folders; returns the file's path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::path file = std::filesystem::path(_path) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file.string();
    }

    // One folder for the whole test program, for pictures a test writes and names in its
    // messages: removed at exit when every test passed, kept to be looked at when one failed.
    // Each run has its own, so programs running side by side never share a file.
    static const TempDir& ForProgram()
    {
        static const TempDir dir("crate-sort-test-output", true);
        return dir;
    }

private:
    TempDir(const std::string& prefix, bool keepOnFailure) : TempDir(prefix) { _keepOnFailure = keepOnFailure; }

    std::string _path;
    bool _keepOnFailure = false;
};

} // namespace testsupport

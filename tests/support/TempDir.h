#pragma once
// A fresh temporary folder that is removed with everything in it at the end of the scope.
#include <filesystem>
#include <fstream>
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

private:
    std::string _path;
};

} // namespace testsupport

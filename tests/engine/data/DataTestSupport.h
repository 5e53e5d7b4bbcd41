#pragma once
// Temporary folders and environment variables that clean up after a test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace datatest {

// Temporary folders of these tests carry their own prefix, so a leftover one tells whose it was.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("crate-sort-data") {}
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using ScopedEnv = testsupport::ScopedEnv;

} // namespace datatest

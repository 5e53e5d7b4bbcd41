#pragma once
// A small tmpfs of the test's own, for a real full or read-only disk. Only root may mount one:
// elsewhere Mounted() is false and the test skips.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace testsupport {

class Tmpfs {
public:
    explicit Tmpfs(const std::string& size)
    {
        if (geteuid() != 0) {
            return;
        }
        _mounted = mount("tmpfs", _dir.Path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~Tmpfs()
    {
        if (_mounted) {
            umount2(_dir.Path().c_str(), MNT_DETACH);
        }
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool Mounted() const { return _mounted; }
    std::string operator/(const std::string& name) const { return _dir / name; }
    const std::string& Path() const { return _dir.Path(); }
    bool MakeReadOnly() { return mount(nullptr, _dir.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    // Writes a file until the disk refuses more.
    void Fill()
    {
        FILE* f = std::fopen((_dir / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
        // Whatever fitted into the last page of the file system too.
        for (int i = 0; i < 64; ++i) {
            FILE* g = std::fopen((_dir / ("crumb" + std::to_string(i))).c_str(), "wb");
            if (!g) {
                break;
            }
            std::fputc('c', g);
            std::fclose(g);
        }
    }
    void Free()
    {
        std::error_code ec;
        std::filesystem::remove(_dir / "filler", ec);
    }

private:
    TempDir _dir{"crate-sort-tmpfs"};
    bool _mounted = false;
};

} // namespace testsupport

#pragma once
// `crate-sort progress export FILE` and `crate-sort progress import FILE`: the player's progress
// written to a file, or taken from one (the whole file or nothing), on the player's own store.
#include <iosfwd>
#include <string>

class ProgressCommand {
public:
    static constexpr int kRefused = 1;
    // `action` is "export" or "import". One line on `out` saying what was done, or one line on
    // `err` saying what is wrong (status kRefused; the progress is then as it was).
    static int Run(const std::string& action, const std::string& path, std::ostream& out, std::ostream& err);
};

/*
 * Splits the text at its commas and turns each trimmed entry into the tutorial's mark, a run of
 * numbers or a single number, in the order written. Number does the strict reading for both single
 * levels and range ends. The first bad entry ends the parse with an error that names it, so a
 * caller gets the whole list or none of it. Duplicates are kept.
 */
#include "game/Bot/LevelList.h"

#include <charconv>

namespace {

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    // Blank text fails both searches at once, so testing the first is enough.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A level number: digits only, from 1. The callers say what the number was for.
engine::Result<int> Number(const std::string& s)
{
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops quietly at the first foreign character and accepts a minus sign, so "7x" is
    // caught by the end check and "-3" by the lower bound. A number too large for int sets the
    // error code.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value < 1) {
        return engine::Error{"", "not a level number"};
    }
    return value;
}

} // namespace

engine::Result<std::vector<int>> LevelList::Parse(const std::string& text)
{
    constexpr int kMostLevels = 10000;
    std::vector<int> levels;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // After a trailing comma start equals the text's size, which substr allows: the part is
        // empty, so "1," is refused as having an empty entry.
        std::string part = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (part == "tutorial") {
            levels.push_back(kTutorial);
        } else if (size_t dash = part.find('-'); dash != std::string::npos) {
            // The split is at the first dash, so "1-2-3" leaves "2-3" as the second half, which
            // Number refuses.
            engine::Result<int> first = Number(Trim(part.substr(0, dash)));
            engine::Result<int> last = Number(Trim(part.substr(dash + 1)));
            if (!first || !last) {
                return engine::Error{"", "'" + part + "' is not a range of level numbers like 1-60"};
            }
            const int from = *first, to = *last;
            if (to < from) {
                return engine::Error{"", "the range '" + part + "' runs backwards"};
            }
            // Tested before the loop so that a huge range is never filled in. 1-10000 differs by
            // 9999 and passes, 1-10001 is refused.
            if (to - from >= kMostLevels) {
                return engine::Error{"", "the range '" + part + "' is too long"};
            }
            for (int n = from; n <= to; ++n) {
                levels.push_back(n);
            }
        } else {
            engine::Result<int> n = Number(part);
            if (!n) {
                return engine::Error{"", part.empty() ? "an empty entry"
                                                      : "'" + part + "' is not a level number, a range or 'tutorial'"};
            }
            levels.push_back(*n);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (levels.size() > static_cast<size_t>(kMostLevels)) {
        return engine::Error{"", "more than " + std::to_string(kMostLevels) + " levels"};
    }
    return levels;
}

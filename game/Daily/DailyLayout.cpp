/*
 * Fills a board by random trial: each attempt starts from plain open slots, places the design's
 * pieces kind by kind, and is thrown away whole when a piece finds no slot or the finished board
 * fails its test. Nothing is moved once placed. The attempts draw from the caller's one
 * DailyRandom, so failed ones also advance it, and whatever is drawn afterwards depends on how
 * many there were. Slots are numbered row by row, index = row * cols + column.
 */
#include "game/Daily/DailyLayout.h"

#include <algorithm>
#include <functional>

namespace {
// Both markers must stay negative, because levels from 0 up are cracks taken from the design.
constexpr int32_t kHole = -2;
constexpr int32_t kPlain = -1;

// One attempt at a layout: the board as it is being filled.
class Attempt {
public:
    Attempt(const DailyDesign& design, DailyRandom& random)
        : _d(design), _random(random),
          _count(design.cols * design.rows), _layout{std::string(static_cast<size_t>(_count), 'E'),
                                                     std::vector<int32_t>(_count, kPlain)}
    {
    }

    bool Run()
    {
        auto edge = [&](int i) {
            int r = i / _d.cols, c = i % _d.cols;
            return r == 0 || r == _d.rows - 1 || c == 0 || c == _d.cols - 1;
        };
        auto innerRows = [&](int i) { return i / _d.cols > 0 && i / _d.cols < _d.rows - 1; };
        auto any = [](int) { return true; };
        // Each step takes slots from the later ones, and changing the order changes the boards.
        // With PlaceBoxes ahead of PlaceCracks, no box could stand on a crack, since cracks go
        // only on slots without a box.
        return Place(_d.holes, edge, [&](int i) { _layout.levels[i] = kHole; }) &&
               Place(_d.unbreakable, innerRows, Letter('I')) && Place(_d.breakable, any, Letter('X')) &&
               Place(_d.openable, any, Letter('O')) && PlaceCracks() && PlaceBoxes() && Fits();
    }

    DailyBoardLayout Result() const { return _layout; }

private:
    std::function<void(int)> Letter(char letter)
    {
        return [this, letter](int i) { _layout.letters[static_cast<size_t>(i)] = letter; };
    }

    // With 4 columns, slot 5 (row 1, column 1) mirrors to 6; with 5 columns, slot 7 is the middle
    // of its row and mirrors to itself.
    int Mirror(int i) const { return (i / _d.cols) * _d.cols + (_d.cols - 1 - i % _d.cols); }

    bool Free(int i) const { return _layout.letters[static_cast<size_t>(i)] == 'E' && _layout.levels[i] == kPlain; }

    std::vector<int> FreeCells() const
    {
        std::vector<int> out;
        for (int i = 0; i < _count; ++i) {
            if (Free(i)) {
                out.push_back(i);
            }
        }
        return out;
    }

    // Mirrored pairs while two or more are left, then one, on the middle column if it can.
    bool Place(int howMany, const std::function<bool(int)>& prefer, const std::function<void(int)>& put)
    {
        // Five pieces take two pairs and then one single. `put` must make the slot no longer Free,
        // or the next round could pick it again.
        int left = howMany;
        while (left > 0) {
            std::vector<int> candidates;
            for (int i : FreeCells()) {
                if (prefer(i)) {
                    candidates.push_back(i);
                }
            }
            if (left >= 2) {
                // `prefer` was asked about one slot of the pair only, which is enough because the
                // rules passed in treat left and right alike.
                std::erase_if(candidates, [&](int i) { return Mirror(i) == i || !Free(Mirror(i)); });
            } else {
                std::vector<int> middle;
                std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(middle),
                             [&](int i) { return Mirror(i) == i; });
                if (!middle.empty()) {
                    candidates = middle;
                }
            }
            if (candidates.empty()) {
                return false;
            }
            int i = candidates[_random.Below(candidates.size())];
            bool single = left == 1 || Mirror(i) == i;
            put(i);
            if (!single) {
                put(Mirror(i));
            }
            left -= single ? 1 : 2;
        }
        return true;
    }

    bool PlaceCracks()
    {
        for (int level : _d.cracks) {
            std::vector<int> candidates = FreeCells();
            if (candidates.empty()) {
                return false;
            }
            _layout.levels[candidates[_random.Below(candidates.size())]] = level;
        }
        return true;
    }

    bool HasBoxNeighbour(int i) const
    {
        int r = i / _d.cols, c = i % _d.cols;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
            int rr = r + step[0], cc = c + step[1];
            if (rr >= 0 && rr < _d.rows && cc >= 0 && cc < _d.cols &&
                _layout.letters[static_cast<size_t>(rr * _d.cols + cc)] == 'D') {
                return true;
            }
        }
        return false;
    }

    bool PlaceBoxes()
    {
        for (int n = 0; n < _d.boxes; ++n) {
            std::vector<int> candidates;
            std::vector<int> apart;
            for (int i = 0; i < _count; ++i) {
                // Free(i) would be too strict here: a box may stand on a cracking platform, only
                // not on a hole or another box.
                if (_layout.letters[static_cast<size_t>(i)] == 'E' && _layout.levels[i] != kHole) {
                    candidates.push_back(i);
                    if (!HasBoxNeighbour(i)) {
                        apart.push_back(i);
                    }
                }
            }
            // Once every slot left touches a box, neighbours are accepted rather than failing the
            // attempt.
            const std::vector<int>& pool = apart.empty() ? candidates : apart;
            if (pool.empty()) {
                return false;
            }
            _layout.letters[static_cast<size_t>(pool[_random.Below(pool.size())])] = 'D';
        }
        return true;
    }

    // Breakable and openable boxes count as passable; only holes and unbreakable boxes cut the
    // board.
    bool Walkable(int i) const { return _layout.levels[i] != kHole && _layout.letters[static_cast<size_t>(i)] != 'I'; }

    bool Fits() const
    {
        int open = 0;
        std::vector<int> cells;
        for (int i = 0; i < _count; ++i) {
            open += _layout.levels[i] != kHole && _layout.letters[static_cast<size_t>(i)] == 'E' ? 1 : 0;
            if (Walkable(i)) {
                cells.push_back(i);
            }
        }
        if (cells.empty() || open < DailyLayout::kMinOpenSlots) {
            return false;
        }
        // Flood fill from the first walkable slot: the board is in one piece when it reaches as
        // many slots as were listed. `seen` is set on pushing, so no slot is counted twice.
        std::vector<bool> seen(static_cast<size_t>(_count), false);
        std::vector<int> stack{cells.front()};
        seen[static_cast<size_t>(cells.front())] = true;
        size_t reached = 1;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int r = i / _d.cols, c = i % _d.cols;
            const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (const auto& step : steps) {
                int rr = r + step[0], cc = c + step[1];
                int j = rr * _d.cols + cc;
                // The bounds tests must stand before the use of `j`: with 3 columns, row 0 column
                // 3 would give 3, which is really the first slot of row 1.
                if (rr >= 0 && rr < _d.rows && cc >= 0 && cc < _d.cols && Walkable(j) &&
                    !seen[static_cast<size_t>(j)]) {
                    seen[static_cast<size_t>(j)] = true;
                    ++reached;
                    stack.push_back(j);
                }
            }
        }
        return reached == cells.size();
    }

    const DailyDesign& _d;
    DailyRandom& _random;
    // Must be declared before _layout, whose initializer reads it.
    int _count;
    DailyBoardLayout _layout;
};
} // namespace

// Unsigned 64-bit arithmetic wraps the same way everywhere, which the shared board relies on.
uint64_t DailyRandom::Next()
{
    // SplitMix64.
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A count of 0 uses up no draw.
size_t DailyRandom::Below(size_t count)
{
    return count == 0 ? 0 : static_cast<size_t>(Next() % count);
}

std::optional<DailyBoardLayout> DailyLayout::Make(const DailyDesign& design, DailyRandom& random)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Attempt board(design, random);
        if (board.Run()) {
            return board.Result();
        }
    }
    return std::nullopt;
}

/*
 * Scores drops by simulating them: each legal pairing of shelf box and slot is played on a copy of
 * the board, Gain rates what the drop did and Worth rates the position it leaves. Choose sorts the
 * candidates by the sum and, with lookahead, rescores the leading ones with their best follow-up
 * drop. The goals travel separately from the board, and Gain passes on what is left of them, so a
 * second drop is judged against the goals as the first one left them.
 */
#include "game/Bot/MoveChooser.h"

#include <algorithm>
#include <set>

namespace {

bool Wanted(const std::vector<Goal>& goals, const std::string& id)
{
    return std::any_of(goals.begin(), goals.end(),
                       [&](const Goal& g) { return !g.isCompleted && g.count > 0 && g.itemID == id; });
}

bool AllMet(const std::vector<Goal>& goals)
{
    // True for an empty list too, which is why Gain also asks for goals before it grants the stage
    // bonus.
    return std::all_of(goals.begin(), goals.end(), [](const Goal& g) { return g.isCompleted || g.count <= 0; });
}

// The goods of a box of goods, without the empty placeholders.
std::vector<std::string> RealGoods(const BoardState::BoxState& box)
{
    std::vector<std::string> goods;
    for (const BoardState::Place& p : box.places) {
        if (p.set && p.category != Item::ItemCategory::Empty) {
            goods.push_back(p.id);
        }
    }
    return goods;
}

} // namespace

double MoveChooser::Gain(const BoardState& before, const BoardState& after, const std::vector<Goal>& goals,
                         std::vector<Goal>* left)
{
    // A loss outranks every other effect of the drop. `left` is not written on this path, so
    // callers must not use it for a full board.
    if (after.tally.full) {
        return kLost;
    }
    std::vector<Goal> remaining = goals;
    double score = 0;
    // Taken before the packs are counted, so the stage bonus goes only to the drop that completes
    // the goals, not to later drops on a stage already met.
    bool wasMet = AllMet(remaining);
    // The list of packed goods is read as a log: entries beyond the old size are the packs made in
    // between. This needs `after` to be played on from `before`.
    for (size_t k = before.tally.packedGoods.size(); k < after.tally.packedGoods.size(); ++k) {
        const std::string& id = after.tally.packedGoods[k];
        bool counted = false;
        // One pack counts toward each open goal for its good but is scored once: a wanted and an
        // unwanted pack together give 1,000 + 250 = 1,250.
        for (Goal& g : remaining) {
            if (!g.isCompleted && g.count > 0 && g.itemID == id) {
                g.count -= 1;
                g.isCompleted = g.count == 0;
                counted = true;
            }
        }
        score += counted ? kGoalPack : kOtherPack;
    }
    if (!wasMet && !remaining.empty() && AllMet(remaining)) {
        score += kStageDone;
    }
    score += kCleared * (after.tally.cleared - before.tally.cleared);
    score += kOpened * (after.tally.opened - before.tally.opened);
    if (left) {
        *left = std::move(remaining);
    }
    return score;
}

double MoveChooser::Worth(const BoardState& board, const std::vector<Goal>& goals)
{
    int free = board.FreeSlots();
    // Three free slots give 180, two give 120 - 120 = 0 and one gives 60 - 300 = -240, so the
    // score falls steeply as the board fills.
    double score = kFreeSlot * free;
    if (free == 2) {
        score += kTwoFree;
    } else if (free == 1) {
        score += kOneFree;
    }
    for (int i = 0; i < board.SlotCount(); ++i) {
        const BoardState::SlotState& s = board.slots[i];
        if (s.type != BoxType::Default || s.box < 0 || board.boxes[s.box].unknown) {
            continue;
        }
        std::vector<std::string> goods = RealGoods(board.boxes[s.box]);
        std::set<std::string> kinds(goods.begin(), goods.end());
        for (const std::string& id : kinds) {
            // Going through the distinct kinds scores a pair once, not once for each of its two
            // goods.
            if (std::count(goods.begin(), goods.end(), id) == 2) {
                score += kPair + (Wanted(goals, id) ? kWantedPair : 0);
            }
        }
        if (kinds.size() == 3) {
            // The size test on the branch below keeps a pair with a single beside it, two kinds
            // but three goods, clear of the penalty for two singles.
            score += kThreeKinds;
        } else if (kinds.size() == 2 && goods.size() == 2) {
            score += kTwoSingles;
        }
        // Right and lower neighbours, so each pair of neighbours is counted once.
        int row = i / board.cols, col = i % board.cols;
        // -1 stands for a neighbour beyond the edge. With 4 columns slot 3 has no right neighbour,
        // though i + 1 would be slot 4, the start of the next row; its lower one is slot 7.
        for (int j : {col + 1 < board.cols ? i + 1 : -1, row + 1 < board.rows ? i + board.cols : -1}) {
            if (j < 0 || j >= board.SlotCount()) {
                continue;
            }
            const BoardState::SlotState& n = board.slots[j];
            if (n.type != BoxType::Default || n.box < 0 || board.boxes[n.box].unknown) {
                continue;
            }
            std::vector<std::string> other = RealGoods(board.boxes[n.box]);
            for (const std::string& id : kinds) {
                if (Wanted(goals, id) && std::find(other.begin(), other.end(), id) != other.end()) {
                    score += kWantedNeighbours;
                }
            }
        }
    }
    return score;
}

MoveChooser::Choice MoveChooser::Choose(const BoardState& game, bool lookahead)
{
    std::vector<ShelfBox> shelf;
    for (size_t place = 0; place < game.shelf.size(); ++place) {
        if (game.shelf[place]) {
            // Empty places are left out, so a box's index here can differ from its place on the
            // shelf; the place is stored for the returned choice.
            shelf.push_back({static_cast<int>(place), *game.shelf[place]});
        }
    }
    // The candidates copy the board many times; the shelf and goals travel beside it.
    BoardState board = game;
    board.shelf = {};
    board.goals.clear();
    return Choose(board, shelf, game.goals, lookahead);
}

MoveChooser::Choice MoveChooser::Choose(const BoardState& board, const std::vector<ShelfBox>& shelf,
                                        const std::vector<Goal>& goals, bool lookahead, std::mt19937_64* tieBreaker)
{
    // Keeps the board and the goals after the drop, so the lookahead can play on from them without
    // repeating it.
    struct Candidate {
        Choice choice;
        BoardState after;
        std::vector<Goal> left;
        double gain = 0;
        size_t shelfIndex = 0;
    };
    std::vector<Candidate> candidates;
    for (size_t b = 0; b < shelf.size(); ++b) {
        for (int slot = 0; slot < board.SlotCount(); ++slot) {
            if (!board.CanTake(slot)) {
                continue;
            }
            Candidate c;
            c.after = board;
            c.after.Drop(shelf[b].box, slot);
            c.gain = Gain(board, c.after, goals, &c.left);
            c.choice.place = shelf[b].place;
            c.choice.slot = slot;
            c.choice.packs = static_cast<int>(c.after.tally.packedGoods.size() - board.tally.packedGoods.size());
            c.choice.loses = c.after.tally.full;
            // A lost board is not given a worth: its goals were never filled in, and free-slot
            // points would blur the loss.
            c.choice.score = c.after.tally.full ? c.gain : c.gain + Worth(c.after, c.left);
            c.shelfIndex = b;
            candidates.push_back(std::move(c));
        }
    }
    if (candidates.empty()) {
        // The default choice has place -1, the sign that no drop exists.
        return Choice{};
    }
    // Ties go to the first candidate (lowest shelf place, then lowest slot), so choices repeat,
    // unless the order is drawn first.
    if (tieBreaker) {
        // The stable sort below keeps the shuffled order among equal scores. The draw therefore
        // also decides which of several equal candidates make it into the lookahead.
        std::shuffle(candidates.begin(), candidates.end(), *tieBreaker);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.choice.score > b.choice.score; });
    // With a single shelf box there is no other box for a second drop, so the first scores stand.
    if (lookahead && shelf.size() > 1) {
        size_t width = std::min<size_t>(kLookaheadWidth, candidates.size());
        for (size_t k = 0; k < width; ++k) {
            Candidate& c = candidates[k];
            if (c.after.tally.full) {
                continue;
            }
            double best = kLost;
            bool any = false;
            for (size_t b = 0; b < shelf.size(); ++b) {
                if (b == c.shelfIndex) {
                    continue;
                }
                for (int slot = 0; slot < c.after.SlotCount(); ++slot) {
                    if (!c.after.CanTake(slot)) {
                        continue;
                    }
                    BoardState next = c.after;
                    next.Drop(shelf[b].box, slot);
                    std::vector<Goal> left;
                    // Measured from the first drop's board and its remaining goals, so packs and
                    // goals already credited to that drop are not paid twice.
                    double gain = Gain(c.after, next, c.left, &left);
                    // A wanted pack on the second drop brings 0.8 * 1,000 = 800, so the same pack
                    // made now is preferred. The loss value is not scaled down.
                    double value = next.tally.full ? gain : kLookaheadWeight * gain + Worth(next, left);
                    best = std::max(best, value);
                    any = true;
                }
            }
            // The follow-up's value replaces the worth of the board in between. When no second
            // drop is possible the candidate keeps its first score.
            c.choice.score = c.gain + (any ? best : Worth(c.after, c.left));
        }
        // Only the rescored candidates are sorted again: the rest carry scores without a second
        // drop, which are not comparable, and the winner comes from this leading group.
        std::stable_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(width),
                         [](const Candidate& a, const Candidate& b) { return a.choice.score > b.choice.score; });
    }
    return candidates.front().choice;
}

/*
 * Stands in for players of differing skill on the same legal drops. The expert hands the decision
 * to MoveChooser; the others list the drops with LegalDrops, rate how each looks beside its
 * neighbours, and draw among all of them or a promising part. Every draw comes from the one
 * generator held by the model, so a choice depends on the seed and on the calls made before it.
 * Repeating a run needs the same calls in the same order.
 */
#include "game/Bot/PlayerModel.h"

#include <algorithm>
#include <array>

namespace {

struct NamedKind {
    PlayerKind kind;
    const char* name;
};
// Names reads these three entries by position, so their order is the order in messages, and a
// further kind must be added there by hand.
constexpr std::array<NamedKind, 3> kKinds = {{
    {PlayerKind::Expert, "expert"},
    {PlayerKind::Casual, "casual"},
    {PlayerKind::Novice, "novice"},
}};

// What the drop looks like beside its neighbours: each good of the box that a neighbouring box
// of goods holds too counts 1, a goal's good 2; a box of three made at once (what a player sees
// coming) counts 10 more.
constexpr int kShared = 1;
constexpr int kSharedWanted = 2;
// A box with one wanted good and one other, both held by the same neighbour, looks 2 + 1 = 3; if
// the drop also makes a pack, 13.
constexpr int kMakesThree = 10;

bool Wanted(const std::vector<Goal>& goals, const std::string& id)
{
    return std::any_of(goals.begin(), goals.end(),
                       [&](const Goal& g) { return !g.isCompleted && g.count > 0 && g.itemID == id; });
}

// Adds up over the four neighbours and the places of the box, so a good the box holds twice counts
// twice beside the same neighbour, and again beside another that holds it.
int Looks(const BoardState& board, const BoardState::BoxState& box, int slot, const std::vector<Goal>& goals)
{
    int row = slot / board.cols, col = slot % board.cols;
    int looks = 0;
    for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        int r = row + dr, c = col + dc;
        // Row and column are tested apart, so a slot at the end of a row does not take the start
        // of the next for its neighbour.
        if (r < 0 || r >= board.rows || c < 0 || c >= board.cols) {
            continue;
        }
        std::vector<std::string> other = board.GoodsAt(r * board.cols + c);
        for (const BoardState::Place& p : box.places) {
            if (p.set && p.category != Item::ItemCategory::Empty &&
                std::find(other.begin(), other.end(), p.id) != other.end()) {
                looks += Wanted(goals, p.id) ? kSharedWanted : kShared;
            }
        }
    }
    return looks;
}

} // namespace

std::optional<PlayerKind> PlayerModel::OfName(const std::string& name)
{
    for (const NamedKind& k : kKinds) {
        if (name == k.name) {
            return k.kind;
        }
    }
    return std::nullopt;
}

const char* PlayerModel::Name(PlayerKind kind)
{
    for (const NamedKind& k : kKinds) {
        if (k.kind == kind) {
            return k.name;
        }
    }
    return "?";
}

std::string PlayerModel::Names()
{
    return std::string(kKinds[0].name) + ", " + kKinds[1].name + " or " + kKinds[2].name;
}

PlayerModel::PlayerModel(PlayerKind kind, bool lookahead, uint64_t seed)
    : _kind(kind), _lookahead(lookahead), _random(seed)
{
}

bool PlayerModel::Chance(double p)
{
    // The draw lies in [0, 1), so a chance of 0 never comes true and a chance of 1 always does.
    return std::uniform_real_distribution<double>(0, 1)(_random) < p;
}

std::vector<PlayerModel::Drop> PlayerModel::LegalDrops(const BoardState& board,
                                                       const std::vector<MoveChooser::ShelfBox>& shelf,
                                                       const std::vector<Goal>& goals) const
{
    std::vector<Drop> drops;
    for (const MoveChooser::ShelfBox& box : shelf) {
        for (int slot = 0; slot < board.SlotCount(); ++slot) {
            if (!board.CanTake(slot)) {
                continue;
            }
            // The drop is played on a copy to learn its packs and whether it loses, while Looks
            // below is given the untouched board, with the neighbours as the player sees them
            // before dropping.
            BoardState after = board;
            after.Drop(box.box, slot);
            Drop d;
            d.choice.place = box.place;
            d.choice.slot = slot;
            d.choice.packs = static_cast<int>(after.tally.packedGoods.size() - board.tally.packedGoods.size());
            d.choice.loses = after.tally.full;
            // Only the gain, without the worth of the board left behind, so this score is not on
            // the scale of an expert's. The casual and novice choices do not consult it.
            d.choice.score = MoveChooser::Gain(board, after, goals);
            d.looks = Looks(board, box.box, slot, goals) + (d.choice.packs > 0 ? kMakesThree : 0);
            drops.push_back(d);
        }
    }
    return drops;
}

MoveChooser::Choice PlayerModel::AnyOf(const std::vector<Drop>& drops)
{
    // The list must not be empty: size() - 1 would wrap around to a huge bound. Choose returns
    // early when there are no drops, and the filtered lists are known to hold one.
    size_t k = std::uniform_int_distribution<size_t>(0, drops.size() - 1)(_random);
    return drops[k].choice;
}

std::optional<MoveChooser::Choice> PlayerModel::BestLooking(const std::vector<Drop>& drops)
{
    // Starts at 0, so drops that share nothing and make no pack leave it there and none is
    // returned.
    int best = 0;
    for (const Drop& d : drops) {
        best = std::max(best, d.looks);
    }
    if (best <= 0) {
        return std::nullopt;
    }
    std::vector<Drop> top;
    std::copy_if(drops.begin(), drops.end(), std::back_inserter(top),
                 [best](const Drop& d) { return d.looks == best; });
    return AnyOf(top);
}

MoveChooser::Choice PlayerModel::Choose(const BoardState& game)
{
    std::vector<MoveChooser::ShelfBox> shelf;
    for (size_t place = 0; place < game.shelf.size(); ++place) {
        if (game.shelf[place]) {
            shelf.push_back({static_cast<int>(place), *game.shelf[place]});
        }
    }
    // The candidates copy the board many times; the shelf and goals travel beside it.
    BoardState board = game;
    board.shelf = {};
    board.goals.clear();
    return Choose(board, shelf, game.goals);
}

MoveChooser::Choice PlayerModel::Choose(const BoardState& board, const std::vector<MoveChooser::ShelfBox>& shelf,
                                        const std::vector<Goal>& goals)
{
    if (_kind == PlayerKind::Expert) {
        // The model's own generator draws the ties, so an expert's choices advance it as well.
        return MoveChooser::Choose(board, shelf, goals, _lookahead, &_random);
    }
    std::vector<Drop> drops = LegalDrops(board, shelf, goals);
    if (drops.empty()) {
        return MoveChooser::Choice{};
    }
    if (_kind == PlayerKind::Casual) {
        // A slip draws from the whole list, so it can still land on the best-looking drop, or on
        // one that loses.
        if (Chance(kCasualSlip)) {
            return AnyOf(drops);
        }
        std::optional<MoveChooser::Choice> looking = BestLooking(drops);
        return looking ? *looking : AnyOf(drops);
    }
    std::vector<Drop> sharing;
    // A drop that makes a pack passes as well, since its bonus alone puts looks above 0.
    std::copy_if(drops.begin(), drops.end(), std::back_inserter(sharing), [](const Drop& d) { return d.looks > 0; });
    // With nothing to share no chance is drawn. Otherwise the plain draw below can also hit a
    // sharing drop: with 4 of 10 drops sharing, one is taken with a chance of 0.5 + 0.5 * 0.4 =
    // 0.7.
    if (!sharing.empty() && Chance(kNoviceLooks)) {
        return AnyOf(sharing);
    }
    return AnyOf(drops);
}

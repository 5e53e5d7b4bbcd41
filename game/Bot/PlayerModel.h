#pragma once
// The kinds of player the balance bot can stand for, each choosing among the legal drops that the
// board state (BoardState) yields, from the boxes the shelf shows:
//   expert  MoveChooser's scored choice, with its lookahead unless turned off, equal scores drawn
//           by the run's seed;
//   casual  a drop beside boxes that share a good with it, a box of three first, the goals' goods
//           preferred; now and then (kCasualSlip) any legal drop; no lookahead;
//   novice  any legal drop, taken beside a box sharing a good half the time (kNoviceLooks).
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/Board/BoardState.h"
#include "game/Bot/MoveChooser.h"
#include "game/Level/Goal.h"

enum class PlayerKind { Expert, Casual, Novice };

class PlayerModel {
public:
    static constexpr double kCasualSlip = 0.1;
    static constexpr double kNoviceLooks = 0.5;

    // "expert", "casual", "novice"; nullopt for another name.
    static std::optional<PlayerKind> OfName(const std::string& name);
    static const char* Name(PlayerKind kind);
    // The names in order, "expert, casual or novice", for messages.
    static std::string Names();

    // `seed` makes a model's chances repeat from run to run.
    PlayerModel(PlayerKind kind, bool lookahead, uint64_t seed);

    // The drop this player makes on the game as it stands (its shelf and goals), or place -1
    // when no shelf box can go anywhere.
    MoveChooser::Choice Choose(const BoardState& game);
    // The same for these shelf boxes and goals.
    MoveChooser::Choice Choose(const BoardState& board, const std::vector<MoveChooser::ShelfBox>& shelf,
                               const std::vector<Goal>& goals);

    PlayerKind Kind() const { return _kind; }

private:
    struct Drop {
        MoveChooser::Choice choice;
        // How much the drop looks like a good one to a player who only sees the neighbours.
        int looks = 0;
    };
    std::vector<Drop> LegalDrops(const BoardState& board, const std::vector<MoveChooser::ShelfBox>& shelf,
                                 const std::vector<Goal>& goals) const;
    MoveChooser::Choice AnyOf(const std::vector<Drop>& drops);
    // One of the drops that look best; none when no drop looks like anything.
    std::optional<MoveChooser::Choice> BestLooking(const std::vector<Drop>& drops);
    bool Chance(double p);

    PlayerKind _kind;
    bool _lookahead;
    std::mt19937_64 _random;
};

#pragma once
// A player who presses at random: plays one short game in the real "Game" scene, through the
// same pointer input a person gives (drags and taps at the screen points of shelf boxes, slots
// and buttons), the boost buttons and the end screens' level moves. Everything a game does
// follows from its seed, so a game that fails plays again alike.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/Tables/ItemCategory.h"

class RandomPlayer {
public:
    // What one game is: drawn from the soak's seed and the game's number.
    struct Game {
        uint64_t seed = 0;
        // A shipped level (1..ShippedLevels()), 0 for the tutorial, -1 for a random level record.
        int level = 1;
        int width = 1080;
        int height = 1920;
        // Frames of 1/60 s the game lasts at most.
        int frames = 0;

        static Game Describe(uint64_t soakSeed, uint64_t index, int maxSeconds);
        std::string Text() const;
    };

    struct Tally {
        int64_t games = 0;
        int64_t frames = 0;
        int64_t drags = 0;
        int64_t taps = 0;
        int64_t boosts = 0;
        int64_t levelMoves = 0;
        int64_t won = 0;
        int64_t lost = 0;
        int64_t randomLevels = 0;
        // Error lines the game wrote, with how often each was seen.
        std::map<std::string, int64_t> errors;

        void Add(const Tally& other);
    };

    explicit RandomPlayer(std::vector<ItemCategory> catalogue);

    // How many levels the assets ship (level 1 on, without a gap).
    static int ShippedLevels();

    // Plays the game to its last frame and adds what happened to `tally`.
    void Play(const Game& game, Tally& tally);

private:
    std::vector<ItemCategory> _catalogue;
};

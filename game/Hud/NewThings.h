#pragma once
// The things a level can bring that a player has not met before, each named once on a card:
// the obstacle boxes, cracking platforms, holes, a level of several stages, a Random goal and
// each boost at the level that unlocks it.
#include <string>
#include <vector>

class LevelManager;

struct NewThing {
    // The card's store key is StoreKeys::kSeenPrefix followed by this name.
    const char* name;
    // Localization keys of the card's title and its line.
    const char* titleKey;
    const char* textKey;
    // The card's picture: a sprite of the interface, or a box or platform drawn for the card.
    const char* picture;
    // For a boost's card: its row's name in kBoostTypeRows, so the card can say the charges.
    const char* boost;
};

class NewThings {
public:
    static const std::vector<NewThing>& All();
    // What the running level shows of the table, in table order.
    static std::vector<const NewThing*> InLevel(const LevelManager& level);
    static std::string SeenKey(const NewThing& thing);
};

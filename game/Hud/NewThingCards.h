#pragma once
// The cards that name each new thing the first time a player meets it: a picture, its name and
// one line of what it does, over a still game until the player taps. Each card shows once (its
// store key); the pause panel's help entry shows them all again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine
struct NewThing;

class NewThingCards : public engine::Component {
public:
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> line;

    // After the level controller has built the board.
    void Start() override;
    // Shows every card of the table in turn, seen or not.
    void ShowAll();
    // Puts the card away: the next one shows, or the game goes on as it stood.
    void Next();
    bool IsShown() const;

    static NewThingCards* Find();
    // Scripted runs (the scenario runner, the scene tests) count a card whose key the store lacks
    // as seen, so their outputs stay as they were before the cards; a key set to 0 shows the card.
    // The game counts it as not seen.
    static void CountUnsetAsSeen(bool seen);

private:
    void Show(const NewThing& thing);
    void Close();

    std::vector<const NewThing*> _queue;
    const NewThing* _shown = nullptr;
    float _timeScaleBefore = 1;
};

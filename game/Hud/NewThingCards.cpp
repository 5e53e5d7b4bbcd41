/*
 * Shows queued cards one at a time over a stopped game and records each as seen when it is put
 * away. Start queues the level's unseen things and ShowAll the whole table; both save the time
 * scale and then call Next. Next marks the card on show, takes the following one, or closes and
 * restores the time scale when the queue is empty. The scale has to be saved before the first card
 * appears, because Show sets it to 0.
 */
#include "game/Hud/NewThingCards.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/Art/LocalizedFontSetter.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Game/GameManager.h"
#include "game/Hud/NewThingPictures.h"
#include "game/Hud/NewThings.h"
#include "game/Level/LevelManager.h"
#include "game/Tables/StoreKeys.h"

namespace {
// "Freeze ... You have 3." for a boost's card: how many charges it comes with.
std::string Line(const NewThing& thing)
{
    const engine::Localization& words = engine::Localization::Main();
    std::string text = words.Translate(thing.textKey);
    GameManager* game = GameManager::Instance();
    // A thing without a boost matches no row and keeps its plain text. A boost with no counter is
    // said to have 0 charges.
    for (const BoostTypeRow& row : kBoostTypeRows) {
        if (thing.boost && game && std::string(row.name) == thing.boost) {
            int* count = game->BoostCount(row.type);
            text += " " + words.Translate("card_charges") + " " + std::to_string(count ? *count : 0);
        }
    }
    return text;
}

bool& UnsetCountsAsSeen()
{
    static bool seen = false;
    return seen;
}
} // namespace

NewThingCards* NewThingCards::Find()
{
    return engine::World::Get().FindObjectOfType<NewThingCards>();
}

void NewThingCards::CountUnsetAsSeen(bool seen)
{
    UnsetCountsAsSeen() = seen;
}

void NewThingCards::Start()
{
    engine::KeyValueStore& store = GameManager::Store();
    LevelManager* level = LevelManager::Instance();
    // The tutorial teaches its things itself, a replayed one too. Every other player meets each
    // card once, whenever the store began (before the cards existed, or without the tutorial).
    if (!level || level->currentLevel < 1) {
        return;
    }
    const int unset = UnsetCountsAsSeen() ? 1 : 0;
    for (const NewThing* thing : NewThings::InLevel(*level)) {
        if (store.GetInt(NewThings::SeenKey(*thing), unset) == 0) {
            _queue.push_back(thing);
        }
    }
    // An empty queue must not reach Next: it would call Close, which writes _timeScaleBefore,
    // still 1 here, over whatever scale the game is running at.
    if (!_queue.empty()) {
        _timeScaleBefore = engine::Time::timeScale;
        Next();
    }
}

void NewThingCards::ShowAll()
{
    // While a card is up the time scale is already 0; saving that as the scale to return to would
    // leave the game frozen after the last card.
    if (IsShown()) {
        return;
    }
    _queue.clear();
    for (const NewThing& thing : NewThings::All()) {
        _queue.push_back(&thing);
    }
    _timeScaleBefore = engine::Time::timeScale;
    Next();
}

// With A and B queued, the first call has nothing to mark and shows A, the second marks A and
// shows B, and the third marks B and closes. A card counts as seen when it is put away, so one
// still up when the game quits comes back next time.
void NewThingCards::Next()
{
    if (_shown) {
        engine::KeyValueStore& store = GameManager::Store();
        store.SetInt(NewThings::SeenKey(*_shown), 1);
        store.Save();
        _shown = nullptr;
    }
    if (_queue.empty()) {
        Close();
        return;
    }
    const NewThing* thing = _queue.front();
    _queue.erase(_queue.begin());
    Show(*thing);
}

void NewThingCards::Show(const NewThing& thing)
{
    // The pointer stays valid after the queue drops its entry, since it points into the static
    // table of NewThings::All.
    _shown = &thing;
    engine::Log::Debug(std::string("New thing card: ") + thing.name);
    // A drawn picture has to be registered under its name before the image is given that name.
    NewThingPictures::Ensure(thing.picture);
    if (picture) {
        picture->sprite = thing.picture;
    }
    if (title) {
        title->text = engine::Localization::Main().Translate(thing.titleKey);
    }
    if (line) {
        line->text = Line(thing);
    }
    // Words set here take the font of the player's language, as every localized label does.
    if (engine::FontRef font = LocalizedFontSetter::LanguageFont()) {
        for (engine::Text* words : {title.Get(), line.Get()}) {
            if (words) {
                words->font = font;
            }
        }
    }
    if (screen) {
        screen->SetActive(true);
    }
    // The level stands still under the card: no clock, no drop.
    engine::Time::timeScale = 0;
}

void NewThingCards::Close()
{
    if (screen) {
        screen->SetActive(false);
    }
    engine::Time::timeScale = _timeScaleBefore;
}

bool NewThingCards::IsShown() const
{
    return screen && screen->ActiveSelf();
}

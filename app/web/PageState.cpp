// What the page can read of the running game: the state line scenarios print, with where the
// shelf's boxes and the board's slots show on the screen (CSS pixels from the page's top-left,
// as a page script or a test touches them). The page calls crate_sort_state() when it wants it.
#include <emscripten.h>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/data/KeyValueStore.h"
#include "engine/render/Camera.h"

#include "game/Board/Box.h"
#include "game/Board/DragAndDrop.h"
#include "game/Board/Grid.h"
#include "game/Board/LiveBoard.h"
#include "game/Board/Slot.h"
#include "game/Bot/MoveChooser.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameScene.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Map/MapState.h"
#include "game/Scenario/HeadlessGame.h"
#include "game/Scenario/StateLine.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/StoreKeys.h"
#include "game/Tutorial/Tutorial.h"

using engine::Json;

// clang-format off
// How far the canvas sits from the page's top-left (a notice above the game moves it down).
EM_JS(double, CrateSortCanvasLeft, (), { return Module.canvas ? Module.canvas.getBoundingClientRect().left : 0; });
EM_JS(double, CrateSortCanvasTop, (), { return Module.canvas ? Module.canvas.getBoundingClientRect().top : 0; });
// clang-format on

namespace {

Json ScreenPoint(const engine::Transform* t)
{
    engine::Camera* camera = engine::Camera::Main();
    if (!t || !camera) {
        return Json(nullptr);
    }
    engine::Vector3 p = camera->WorldToScreenPoint(t->Position());
    double ratio = emscripten_get_device_pixel_ratio();
    Json out = Json::Array();
    out.Push(CrateSortCanvasLeft() + static_cast<double>(p.x / ratio));
    out.Push(CrateSortCanvasTop() + static_cast<double>((float(engine::Screen::height) - p.y) / ratio));
    return out;
}

// An interface element's centre in CSS pixels (its world position is in screen pixels).
Json ElementPoint(const engine::GameObject* element)
{
    if (!element || !element->ActiveInHierarchy()) {
        return Json(nullptr);
    }
    engine::Vector3 p = element->transform->Position();
    double ratio = emscripten_get_device_pixel_ratio();
    Json out = Json::Array();
    out.Push(static_cast<double>(p.x / ratio));
    out.Push(static_cast<double>((float(engine::Screen::height) - p.y) / ratio));
    return out;
}

// Where the buttons a page test presses show: the map's Play, the pause button, the settings'
// Export and Import, the end screens' Map, the win screen's Next, and a new thing's card (a tap
// anywhere on it puts it away).
Json Buttons()
{
    Json out = Json::Object();
    for (const char* name : {"PlayButton", "PauseButton", "ExportButton", "ImportButton", "MapButton",
                             "NextLevelButton", "NewThingCard"}) {
        out.Set(name, ElementPoint(engine::GameObject::Find(name)));
    }
    return out;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* crate_sort_state()
{
    static std::string text;
    Json line = StateLine::Build("page", engine::KeyValueStore::Main(), {}, {});
    Json shelf = Json::Array();
    if (const Shelf* s = Shelf::Instance()) {
        for (int i = 0; i < Shelf::kPlaces; ++i) {
            const Box* box = s->BoxAt(i);
            shelf.Push(box ? ScreenPoint(box->transform) : Json(nullptr));
        }
    }
    line.Set("shelfOnScreen", std::move(shelf));
    line.Set("takesInput", HeadlessGame::ShelfTakesInput());
    Json slots = Json::Array();
    const LevelManager* level = LevelManager::Instance();
    if (const Grid* grid = level ? level->gridBase.Get() : nullptr) {
        for (const auto& slot : grid->slots) {
            slots.Push(slot ? ScreenPoint(slot->transform) : Json(nullptr));
        }
    }
    line.Set("slotsOnScreen", std::move(slots));
    const Tutorial* tutorial = Tutorial::Instance();
    line.Set("tutorialHand", tutorial && tutorial->hand && tutorial->hand->gameObject->ActiveInHierarchy());
    Json screen = Json::Array();
    screen.Push(engine::Screen::width);
    screen.Push(engine::Screen::height);
    line.Set("screen", std::move(screen));
    // The state line's own "screen" is the page's size here: which screen shows goes by this name.
    line.Set("shown", MapState::ScreenName());
    line.Set("buttonsOnScreen", Buttons());
    // The part of the screen clear of notches and the home indicator, in pixels from the
    // bottom-left: x, y, width, height.
    Json safe = Json::Array();
    for (float v : {engine::Screen::safeArea.x, engine::Screen::safeArea.y, engine::Screen::safeArea.width,
                    engine::Screen::safeArea.height}) {
        safe.Push(static_cast<double>(v));
    }
    line.Set("safeArea", std::move(safe));
    text = line.Dump();
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* crate_sort_play_board(const char* levelJson)
{
    static std::string error;
    error.clear();
    GameManager* game = GameManager::Instance();
    engine::Result<Json> json = Json::Parse(levelJson ? levelJson : "");
    if (!game) {
        error = "the game is not running yet";
    } else if (!json) {
        error = json.Message();
    } else {
        engine::Result<std::shared_ptr<LevelData>> read = LevelData::FromJson(*json, game->itemCategories);
        error = read.Message();
        if (read) {
            std::shared_ptr<LevelData> record = *read;
            // The board plays as its own level number, and with no tutorial over it.
            game->CurrentLevel = record->level;
            GameManager::Store().SetInt(StoreKeys::kCurrentLevel, record->level);
            game->SaveTutorial();
            SetGameScenePresetLevel(record);
            if (!engine::SceneManager::LoadScene(kGameScene)) {
                error = "the scene \"Game\" could not be built";
            }
        }
    }
    return error.c_str();
}

// The balance bot's next drop on the board as it stands: "[place, slot]" (a shelf place and a
// board slot index), or "null" when there is no level or no drop.
extern "C" EMSCRIPTEN_KEEPALIVE const char* crate_sort_suggest_move()
{
    static std::string text;
    text = "null";
    MoveChooser::Choice choice = MoveChooser::Choose(LiveBoard::Capture());
    if (choice.place >= 0) {
        text = "[" + std::to_string(choice.place) + ", " + std::to_string(choice.slot) + "]";
    }
    return text.c_str();
}

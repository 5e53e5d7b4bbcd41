#include "game/Scenario/ScenarioRunner.h"

#include <cstdlib>
#include <optional>
#include <ostream>

#include "engine/app/App.h"
#include "engine/app/OffscreenCapture.h"
#include "engine/core/Engine.h"
#include "engine/core/Printable.h"
#include "engine/core/Result.h"
#include "engine/data/Assets.h"
#include "engine/data/Json.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timing/Timing.h"
#include "engine/ui/Button.h"

#include "game/Board/Box.h"
#include "game/Board/CatalogueLoader.h"
#include "game/Board/DragAndDrop.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Boosts/Boost.h"
#include "game/Daily/DailyBoard.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameScene.h"
#include "game/Hud/HelpLayout.h"
#include "game/Hud/MarketingLayout.h"
#include "game/Hud/NewThingCards.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelData.h"
#include "game/Level/LevelManager.h"
#include "game/Map/LevelMap.h"
#include "game/Map/LevelMapScene.h"
#include "game/Scenario/HeadlessGame.h"
#include "game/Scenario/ScenarioFile.h"
#include "game/Scenario/StateLine.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/StoreKeys.h"

using engine::Vector3;

namespace {

// Sets an environment variable for the run and puts the old value back afterwards.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : _name(name)
    {
        // The old value is copied because the setenv below may invalidate the pointer getenv
        // returned. A variable that was not set leaves _old empty, which the destructor tells
        // apart from one set to an empty text.
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        // The final 1 makes setenv replace an existing value.
        setenv(name, value, 1);
    }
    ~EnvOverride()
    {
        if (_old) {
            setenv(_name.c_str(), _old->c_str(), 1);
        } else {
            unsetenv(_name.c_str());
        }
    }
    // A copy would put the old value back a second time, perhaps while the override is still
    // needed.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

// Empty: runs play on a fresh store in memory.
std::string& StorePath()
{
    static std::string path;
    return path;
}

// One run of a scenario: the engine, the store and the log belong to it while it lasts.
class Session {
public:
    // Both arguments are kept as references, so they must outlive the session.
    Session(const ScenarioFile& file, std::ostream& out) : _file(file), _out(out) {}

    ~Session() { ResetGame(); }

    // Every step ran, or the fault of the step that could not.
    engine::Result<void> Run()
    {
        ResetGame();
        engine::Random::InitState(_file.seed);
        engine::Screen::SetSize(_file.width, _file.height);

        ENGINE_TRY(PresetStore());

        SetGameScenePresetLevel(_file.inlineLevel);
        DailyBoard::SetToday(DailyDate::Parse(_file.date));
        RegisterGameScene();
        RegisterMapScene();
        if (_file.marketing) {
            EnableMarketingMode();
        }
        if (!engine::SceneManager::LoadScene(kGameScene)) {
            return engine::Error{"", "the scene \"Game\" could not be built"};
        }
        if (LevelManager* level = LevelManager::Instance()) {
            level->scriptedBoard = _file.board;
        }
        if (Shelf* shelf = Shelf::Instance()) {
            shelf->scriptedFills.clear();
            if (_file.shelf || !_file.refills.empty()) {
                shelf->scriptedFills.push_back(_file.shelf.value_or(ScenarioFile::Fill{}));
            }
            for (const ScenarioFile::Fill& fill : _file.refills) {
                shelf->scriptedFills.push_back(fill);
            }
        }

        for (const ScenarioStep& step : _file.steps) {
            ENGINE_TRY(RunStep(step));
        }
        return {};
    }

private:
    // The run's store: a fresh one in memory holding the file's store, or a data folder's store as
    // it stands unless the file gives a store of its own; then the file's level on top.
    engine::Result<void> PresetStore()
    {
        if (StorePath().empty()) {
            _store.OpenInMemory();
        } else if (!_store.Open(StorePath())) {
            return engine::Error{"--data-dir", "the store " + engine::Printable(StorePath(), engine::kPrintableWhole) +
                                                   " cannot be used"};
        }
        GameManager::SetStore(&_store);
        // Runs written before the new-thing cards play on as they did: a card shows only where the
        // file's store sets its key to 0.
        NewThingCards::CountUnsetAsSeen(true);
        const bool presetStore = _file.storeGiven || StorePath().empty();
        for (const auto& [key, value] : presetStore ? _file.store : decltype(_file.store){}) {
            if (value.IsString()) {
                _store.SetString(key, value.AsString());
            } else if (key == StoreKeys::kMusicVolume || key == StoreKeys::kEffectsVolume) {
                _store.SetFloat(key, value.AsFloat());
            } else {
                _store.SetInt(key, value.AsInt());
            }
        }
        if ((_file.inlineLevel || _file.levelNumber) && !presetStore) {
            // A level asked for is played as such, not after the tutorial of a fresh folder.
            _store.SetInt(StoreKeys::kTutorial, 0);
        }
        if (_file.inlineLevel) {
            _store.SetInt(StoreKeys::kCurrentLevel, _file.inlineLevel->level);
        } else if (_file.levelNumber) {
            _store.SetInt(StoreKeys::kCurrentLevel, *_file.levelNumber);
        } else if (_file.tutorial) {
            _store.SetInt(StoreKeys::kTutorial, 1);
        }
        return _store.Save() ? engine::Result<void>()
                             : engine::Error{"--data-dir", "the store could not save the file's values"};
    }

    engine::Result<void> Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine::HeadlessRunner::RunFrames(1);
            ENGINE_TRY(CheckBoard());
        }
        return {};
    }

    // The scripted board names slots of the first level's board: once it is built, each must be
    // a slot of it holding a box of goods.
    engine::Result<void> CheckBoard()
    {
        if (_boardChecked) {
            return {};
        }
        _boardChecked = true;
        if (_file.board.empty()) {
            return {};
        }
        LevelManager* level = LevelManager::Instance();
        Grid* grid = level ? level->gridBase.Get() : nullptr;
        if (!grid) {
            return engine::Error{"board", "the level has no board"};
        }
        for (const auto& [index, goods] : _file.board) {
            std::string where = "board." + std::to_string(index);
            if (index >= static_cast<int>(grid->slots.size())) {
                return engine::Error{where, "slot off the board (" + std::to_string(grid->slots.size()) + " slots)"};
            }
            const Slot* slot = grid->slots[static_cast<size_t>(index)].Get();
            if (!slot || slot->currentBoxType != BoxType::Default) {
                return engine::Error{where, "the slot holds no box of goods"};
            }
        }
        return {};
    }

    // The shelf box the step names. Like the slot below, it is for use before the step's next
    // frame: a frame can destroy it.
    engine::Result<Box*> ShelfBox(const ScenarioStep& step) const
    {
        Shelf* shelf = Shelf::Instance();
        Box* box = shelf ? shelf->BoxAt(step.shelf) : nullptr;
        if (!box) {
            return engine::Error{step.where + ".shelf", "no box at shelf place " + std::to_string(step.shelf)};
        }
        return box;
    }

    // The board slot at the step's row and column, with `field` naming them in a fault.
    engine::Result<Slot*> BoardSlot(const ScenarioStep& step, const std::string& field) const
    {
        LevelManager* level = LevelManager::Instance();
        Grid* grid = level ? level->gridBase.Get() : nullptr;
        const std::string where = step.where + "." + field;
        if (!grid || grid->numOfCols <= 0) {
            return engine::Error{where, "there is no board"};
        }
        std::string at = "(" + std::to_string(step.row) + ", " + std::to_string(step.col) + ")";
        if (step.row < 0 || step.row >= grid->numOfRows || step.col < 0 || step.col >= grid->numOfCols) {
            return engine::Error{where, "slot " + at + " is off the board (" + std::to_string(grid->numOfRows) +
                                            " rows, " + std::to_string(grid->numOfCols) + " columns)"};
        }
        size_t index = static_cast<size_t>(step.col + step.row * grid->numOfCols);
        Slot* slot = index < grid->slots.size() ? grid->slots[index].Get() : nullptr;
        if (!slot) {
            return engine::Error{where, "slot " + at + " is off the board"};
        }
        return slot;
    }

    static engine::Error NoCamera(const ScenarioStep& step) { return {step.where, "the scene has no camera"}; }

    engine::Result<void> Tap(Vector3 screen)
    {
        engine::InputSimulator::PointerDown(screen.x, screen.y);
        ENGINE_TRY(Frames(1));
        engine::InputSimulator::PointerUp();
        return Frames(1);
    }

    engine::Result<void> RunStep(const ScenarioStep& step)
    {
        using Kind = ScenarioStep::Kind;
        switch (step.kind) {
        case Kind::Wait:
            return Frames(static_cast<int>(std::lround(step.seconds * 60.0f)));
        case Kind::Ready:
            return WaitUntilReady(step);
        case Kind::Place:
            return Place(step);
        case Kind::Drag:
            return Drag(step);
        case Kind::Tap:
            return TapTarget(step);
        case Kind::Boost:
            return ClickBoost(step);
        case Kind::Key:
            return PressKey(step);
        case Kind::LevelMove:
            return MoveLevel(step);
        case Kind::Dump:
            return Dump(step);
        case Kind::Map:
            return OnMap(step);
        case Kind::Undo:
            return PressButton(step, HelpLayout::kUndoButton);
        case Kind::Hint:
            return PressButton(step, HelpLayout::kHintButton);
        }
        return engine::Error{step.where, "unknown step"};
    }

    engine::Result<void> WaitUntilReady(const ScenarioStep& step)
    {
        int limit = static_cast<int>(kReadyLimit * 60);
        for (int i = 0; i <= limit; ++i) {
            if (HeadlessGame::ShelfTakesInput()) {
                return {};
            }
            if (i < limit) {
                ENGINE_TRY(Frames(1));
            }
        }
        return engine::Error{step.where, "the shelf boxes did not take input within 30 s"};
    }

    engine::Result<void> Place(const ScenarioStep& step)
    {
        Box* box = nullptr;
        Slot* slot = nullptr;
        ENGINE_TRY_SET(box, ShelfBox(step));
        ENGINE_TRY_SET(slot, BoardSlot(step, "to"));
        if (slot->currentBoxType != BoxType::Empty || slot->slotType == SlotType::EMPTY) {
            return engine::Error{step.where + ".to", "slot (" + std::to_string(step.row) + ", " +
                                                         std::to_string(step.col) + ") takes no box"};
        }
        slot->DragAndDropBox(box, slot->transform->Position() + Vector3(0, DragAndDrop::constantDragY, 0));
        if (Shelf* shelf = Shelf::Instance()) {
            shelf->RemoveBox(box);
        }
        return {};
    }

    engine::Result<void> Drag(const ScenarioStep& step)
    {
        Box* box = nullptr;
        Slot* slot = nullptr;
        ENGINE_TRY_SET(box, ShelfBox(step));
        ENGINE_TRY_SET(slot, BoardSlot(step, step.onto ? "onto" : "to"));
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            return NoCamera(step);
        }
        Vector3 from = camera->WorldToScreenPoint(box->transform->Position());
        // A box is held over the board point under the pointer, so the release that lands it in
        // the slot ("to") is the one at the slot's own centre on screen ("onto").
        Vector3 to = camera->WorldToScreenPoint(slot->transform->Position());
        engine::InputSimulator::PointerDown(from.x, from.y);
        ENGINE_TRY(Frames(1 + static_cast<int>(std::lround(kLiftWait * 60))));
        for (int k = 1; k <= kMoveFrames; ++k) {
            float t = static_cast<float>(k) / kMoveFrames;
            engine::InputSimulator::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            ENGINE_TRY(Frames(1));
        }
        engine::InputSimulator::PointerUp();
        return Frames(1);
    }

    engine::Result<void> TapTarget(const ScenarioStep& step)
    {
        if (step.target == ScenarioStep::Target::Screen) {
            return Tap(Vector3(step.x, step.y, 0));
        }
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            return NoCamera(step);
        }
        if (step.target == ScenarioStep::Target::Shelf) {
            Box* box = nullptr;
            ENGINE_TRY_SET(box, ShelfBox(step));
            return Tap(camera->WorldToScreenPoint(box->transform->Position()));
        }
        Slot* slot = nullptr;
        ENGINE_TRY_SET(slot, BoardSlot(step, "slot"));
        return Tap(camera->WorldToScreenPoint(slot->transform->Position()));
    }

    engine::Result<void> ClickBoost(const ScenarioStep& step)
    {
        // A Bomb clicked here is aimed; a following tap on the board throws it.
        Boost* boost = Boost::Find(step.text);
        if (!boost || !boost->button) {
            return engine::Error{step.where, "the scene has no " + step.text + " boost button"};
        }
        boost->button->Click();
        return {};
    }

    // A click on the HUD's button as a player's press gives it; what it did shows in the next dump.
    static engine::Result<void> PressButton(const ScenarioStep& step, const char* name)
    {
        engine::GameObject* go = engine::GameObject::Find(name);
        engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
        if (!button) {
            return engine::Error{step.where, std::string("the scene has no ") + name};
        }
        button->Click();
        return {};
    }

    engine::Result<void> PressKey(const ScenarioStep& step)
    {
        engine::Key key = *engine::KeyFromName(step.text);
        engine::InputSimulator::KeyDown(key);
        ENGINE_TRY(Frames(1));
        engine::InputSimulator::KeyUp(key);
        return Frames(1);
    }

    engine::Result<void> MoveLevel(const ScenarioStep& step)
    {
        LevelManager* level = LevelManager::Instance();
        if (!level) {
            return engine::Error{step.where, "there is no level controller"};
        }
        // The scripted board and shelf belong to the first level only.
        _boardChecked = true;
        if (step.levelNumber) {
            level->LoadLevelNum(*step.levelNumber);
        } else if (step.text == "next") {
            level->LoadNextLevel();
        } else {
            level->EndAndRestart();
        }
        return {};
    }

    // What a player does on the level map: opens it from an end screen, taps a level's tile
    // (scrolled into view first), the Play button or the daily board's button.
    engine::Result<void> OnMap(const ScenarioStep& step)
    {
        _boardChecked = true;
        if (step.text == "open") {
            LevelMap::Show();
            // The scene is built at the end of the frame in which it was asked for.
            return Frames(1);
        }
        LevelMap* map = LevelMap::Current();
        if (!map) {
            return engine::Error{step.where, "the level map is not shown"};
        }
        std::optional<engine::Vector2> at;
        if (step.levelNumber) {
            at = map->RevealLevel(*step.levelNumber);
            if (!at) {
                return engine::Error{step.where + ".level",
                                     "level " + std::to_string(*step.levelNumber) + " is not on the map"};
            }
        } else {
            at = step.text == "play" ? map->PlayButtonCentre() : map->DailyButtonCentre();
        }
        if (!at) {
            return engine::Error{step.where, "the map has no such button"};
        }
        return Tap(Vector3(at->x, at->y, 0));
    }

    engine::Result<void> Dump(const ScenarioStep& step)
    {
        engine::Json line = StateLine::Build(step.text, _store, _log.DebugLines(), _log.ErrorLines());
        _out << line.Dump() << '\n';
        _out.flush();
        _log.Clear();
        return {};
    }

    static constexpr float kReadyLimit = ScenarioRunner::kReadyLimitSeconds;
    static constexpr float kLiftWait = ScenarioRunner::kLiftWaitSeconds;
    static constexpr int kMoveFrames = ScenarioRunner::kDragMoveFrames;

    const ScenarioFile& _file;
    std::ostream& _out;
    // Lives in memory for this session only; the game holds a plain pointer to it from Run until
    // the destructor.
    engine::KeyValueStore _store;
    engine::LogCapture _log;
    // True once the scripted board was checked or a level move made the check pointless.
    bool _boardChecked = false;
};

} // namespace

namespace {
// One path for the whole process, created on first use. Empty means no screenshot is wanted.
std::string& ScreenshotPath()
{
    static std::string path;
    return path;
}
} // namespace

// The same test the ready step waits for.
bool ScenarioRunner::IsPlayable()
{
    return HeadlessGame::ShelfTakesInput();
}

void ScenarioRunner::SetStoreFile(const std::string& path)
{
    StorePath() = path;
}

// Applies to each later run until it is called again; an empty path turns screenshots off.
void ScenarioRunner::SetScreenshot(const std::string& path)
{
    ScreenshotPath() = path;
}

int ScenarioRunner::RunFile(const std::string& path, std::ostream& out, std::ostream& err, bool verbose)
{
    engine::Result<std::string> text = engine::Assets::ReadRecordText(path);
    if (!text) {
        err << text.Message() << '\n';
        return kMalformed;
    }
    return RunText(*text, path, out, err, verbose);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& source, std::ostream& out, std::ostream& err,
                            bool verbose)
{
    const std::string shown = engine::Printable(source, engine::kPrintableWhole);
    engine::Result<engine::Json> json = engine::Json::Parse(text);
    if (!json) {
        err << shown << ": JSON syntax: " << json.Message() << '\n';
        return kMalformed;
    }
    const std::string& screenshot = ScreenshotPath();
    auto cannotWrite = [&](const std::string& reason) {
        err << "cannot write " << engine::Printable(screenshot, engine::kPrintableWhole) << ": " << reason << '\n';
        return kScreenshotFailed;
    };
    if (engine::Result<void> writable =
            screenshot.empty() ? engine::Result<void>() : engine::OffscreenCapture::CanWrite(screenshot);
        !writable) {
        return cannotWrite(writable.Message());
    }
    // Scripted runs print only their state lines; the game's log reaches them through the dumps.
    engine::Log::SetQuiet(!verbose);
    // Runs must not depend on the machine's language: the device speaks English.
    EnvOverride locale("LC_ALL", "en_US.UTF-8");

    engine::Result<ScenarioFile> parsed = ScenarioFile::Parse(*json, CatalogueLoader::Load());
    std::string fault = parsed.Message();
    ScenarioFile file = parsed ? *std::move(parsed) : ScenarioFile();
    // The window outlives the run, so the scene goes while its GL context still exists.
    engine::OffscreenCapture capture;
    bool rendering = false;
    if (fault.empty() && !screenshot.empty()) {
        engine::Result<void> opened = capture.Open(file.width, file.height);
        if (!opened) {
            engine::Log::SetQuiet(false);
            return cannotWrite(opened.Message());
        }
        rendering = true;
    }
    if (fault.empty()) {
        Session session(file, out);
        fault = session.Run().Message();
        if (engine::Result<void> saved = fault.empty() && rendering ? capture.Save(screenshot) : engine::Result<void>();
            !saved) {
            engine::Log::SetQuiet(false);
            return cannotWrite(saved.Message());
        }
    }
    engine::Log::SetQuiet(false);
    if (!fault.empty()) {
        // The parts quoting the file are printable already; this keeps the line one line whatever
        // a step reports.
        err << shown << ": " << engine::Printable(fault, engine::kPrintableWhole) << '\n';
        return kMalformed;
    }
    return kOk;
}

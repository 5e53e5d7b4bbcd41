/*
 * Turns a board edited on screen into a level record, and a record back into a board. Requests for
 * a board end in a delayed InstantiateGrid, which places the prefab and writes the pending slots
 * into it; presses then change the Slot objects, so the board itself holds those edits until
 * BuildRecord reads them off. SaveLevel, PlayLevel and RunBot each start from BuildRecord and so
 * refuse the same faults. levelData, _editedRecord and _editedFile together decide which file a
 * save may replace unasked. RunBot starts a child process with a temporary folder, which Update
 * collects through FinishBot, or the destructor ends.
 */
#include "game/Creator/LevelCreator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/app/ChildProcess.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SafeFile.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include "game/Board/BoxTypes.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Creator/LevelCreatorSlot.h"
#include "game/Game/GameManager.h"
#include "game/Tables/EnumNames.h"

using engine::Log;

namespace {

// Both lengths serve the deformable-mesh path of AlignGridRows: the first is taken off the
// measured depth before the rows share it, the second moves each row a little further towards
// lower z.
constexpr float kDepthCut = 0.04f;
constexpr float kRowInset = 0.02f;

// The letter that makes a slot show this box type when read back (the written 'N' would keep
// the template's type instead).
char16_t ReadLetter(BoxType type)
{
    return static_cast<char16_t>(BoxTypes::ReadLetter(type));
}

std::string VectorText(float x, float y, float z)
{
    return "(" + engine::FormatNumber(x) + ", " + engine::FormatNumber(y) + ", " + engine::FormatNumber(z) + ")";
}

// The record as a file: one member per line, one stage per line, so a diff of two versions of a
// level reads like the board it changes.
std::string FileText(const LevelData& record)
{
    engine::Json json = record.ToJson();
    std::string text = "{\n";
    std::vector<std::string> keys = json.Keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string& key = keys[k];
        engine::Json value = json.Get(key);
        text += "  \"" + key + "\": ";
        // A list of stages is opened up one per line; an empty list takes the plain branch and
        // stays on its key's line.
        if (key == "subLevels" && value.Size() > 0) {
            text += "[\n";
            for (size_t s = 0; s < value.Size(); ++s) {
                text += "    " + value.At(s).Dump() + (s + 1 < value.Size() ? ",\n" : "\n");
            }
            text += "  ]";
        } else {
            text += value.Dump();
        }
        // JSON allows no comma after the last member, so the last key ends in a bare newline; the
        // stage loop above does the same for its last stage.
        text += k + 1 < keys.size() ? ",\n" : "\n";
    }
    return text + "}\n";
}

// A failed save never leaves half a level, and writes nowhere but into the levels folder.
engine::Result<void> WriteFileAtomically(const std::filesystem::path& file, const std::string& text)
{
    return engine::ReplaceFile(file.string(), text);
}

// Whether the board on screen is the one the fields describe, so the record can be read off it.
engine::Result<void> BoardShown(const Grid* board, int32_t cols, int32_t rows, Enums::GridSize size)
{
    auto fail = [](std::string reason) { return engine::Error{"board", std::move(reason)}; };
    if (!board) {
        return fail("not shown yet; generate the grid first");
    }
    // gridSize can change while the board of the former size still stands, so the field alone
    // proves nothing. The slot count is compared as well, because BuildRecord indexes slots up to
    // cols * rows - 1.
    if (board->numOfCols != cols || board->numOfRows != rows ||
        board->slots.size() != static_cast<size_t>(cols * rows)) {
        return fail("shows " + std::to_string(board->numOfCols) + "x" + std::to_string(board->numOfRows) +
                    " slots but gridSize is " + EnumNames::Name(size) + "; generate the grid first");
    }
    for (const auto& slot : board->slots) {
        // BuildRecord dereferences each slot without a test of its own, so a null one has to be
        // refused here.
        if (!slot) {
            return fail("a slot is missing; generate the grid again");
        }
    }
    return {};
}

} // namespace

LevelCreator::LevelCreator() = default;

// A trial still under way is stopped before its folder goes, since the bot's log, table and assets
// lie in there. The error_code overload keeps a failed removal from throwing a filesystem_error
// out of the destructor.
LevelCreator::~LevelCreator()
{
    if (_bot) {
        _bot->Stop();
    }
    if (!_botFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_botFolder, ec);
    }
}

void LevelCreator::Start()
{
    // A board brought back decides the size; the record only gives it when there is none.
    if (levelData && !_restoreBoard) {
        LoadLevel();
    }
    GenerateGrid();
}

// Takes over the size alone; number, stages and goods stay as the component's own fields have
// them. LoadLevelFile is the one that copies the whole record into the fields.
void LevelCreator::LoadLevel()
{
    gridSize = levelData->gridSize;
}

// Takes the shown board to be child 0 of the container. The new one is not built here:
// InstantiateGrid reads gridSize, levelData and _restoreBoard when the delay has run out, so
// changes made to them in the meantime still count.
void LevelCreator::GenerateGrid()
{
    if (gridContainer && gridContainer->transform->ChildCount() > 0) {
        engine::Destroy(gridContainer->transform->GetChild(0)->gameObject);
    }
    // Only the last request builds: two boards at once would fight over the one Grid.
    _instantiateGridLater.Cancel();
    _instantiateGridLater.After(kGridDelay);
}

void LevelCreator::InstantiateGrid()
{
    GameManager* game = GameManager::Instance();
    engine::Prefab board = game ? game->GetGrid(gridSize) : engine::Prefab();
    // Leaving here keeps _restoreBoard, so a later GenerateGrid can still show those slots once
    // the size has a board.
    if (!gridContainer || !board.IsSet()) {
        Log::Error("LevelCreator: no board of " + EnumNames::Name(gridSize) +
                   (gridContainer ? " in the game manager" : ": the creator has no grid container"));
        return;
    }
    engine::GameObject* copy = board.Instantiate(gridContainer->transform);
    gridBase = copy->GetComponent<Grid>();
    copy->SetActive(true);

    // ApplySlots pairs this list with the record by position, while BuildRecord reads the board
    // through Grid::slots. A level comes back from a save unchanged only as long as both list the
    // slots in the same order, row by row.
    std::vector<Slot*> slots = copy->GetComponentsInChildren<Slot>(true);
    for (Slot* slot : slots) {
        // The press reaches whatever object of the slot the ray hits: the platform or its box.
        for (engine::Collider* collider : slot->gameObject->GetComponentsInChildren<engine::Collider>(true)) {
            // An object with two colliders turns up twice in this loop; the test keeps it from
            // getting a second LevelCreatorSlot, which would pass on one press twice.
            if (!collider->GetComponent<LevelCreatorSlot>()) {
                collider->gameObject->AddComponent<LevelCreatorSlot>()->creator = this;
            }
        }
    }
    if (_restoreBoard) {
        // The board as the author left it stands for the whole board: the record's slots under
        // it would show through wherever it keeps a template's box ('N').
        ApplySlots(slots, *_restoreBoard);
        // Good for one board only: the next rebuild shows the slots of levelData again.
        _restoreBoard.reset();
    } else if (levelData) {
        SetLevelData(slots);
    }
    // Has to come after the slots got their levels, so that a collider switched off along the way
    // ends up enabled.
    for (Slot* slot : slots) {
        KeepPressable(slot);
    }
}

void LevelCreator::SetLevelData(const std::vector<Slot*>& slots)
{
    ApplySlots(slots, *levelData);
}

// All or nothing: a record of another size, or with too few entries, changes no slot. Entries
// beyond the number of slots are ignored. slotType is derived from the level instead of being read
// separately, so the two cannot disagree, and SetSlotType runs once both are set.
void LevelCreator::ApplySlots(const std::vector<Slot*>& slots, const LevelData& record)
{
    if (record.gridSize != gridSize || record.gridSlots.size() < slots.size() ||
        record.gridSlotLevel.size() < slots.size()) {
        Log::Error("LevelCreator: the record of level " + std::to_string(record.level) + " is for " +
                   EnumNames::Name(record.gridSize) + ", the board is " + EnumNames::Name(gridSize) +
                   "; the board is shown without its slots");
        return;
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot* slot = slots[i];
        slot->SetNewBoxType(static_cast<char16_t>(record.gridSlots[i]));
        slot->slotLevel = record.gridSlotLevel[i];
        slot->slotType = LevelData::SlotTypeOfLevel(slot->slotLevel);
        slot->SetSlotType();
    }
}

// Only stores the slots; a GenerateGrid has to follow or be pending. gridSize must match the
// record by the time the board is built, because ApplySlots refuses another size and
// InstantiateGrid drops the stored slots even then.
void LevelCreator::RestoreBoard(std::shared_ptr<const LevelData> slots)
{
    _restoreBoard = std::move(slots);
}

// Works on a fresh record and leaves levelData and the fields alone, so callers can drop the
// result without undoing anything. The checks run from the cheap ones to the full validation, and
// the first fault found is the one reported.
engine::Result<std::shared_ptr<LevelData>> LevelCreator::BuildRecord() const
{
    if (level < 1) {
        return engine::Error{"level", std::to_string(level) + "; level numbers start at 1"};
    }
    auto record = std::make_shared<LevelData>(level);
    int32_t cols = 0, rows = 0;
    record->ConvertGrid(gridSize, cols, rows);
    // Both counts start at 0, and a zero left after ConvertGrid is taken as a size it does not
    // know.
    if (cols == 0 || rows == 0) {
        return engine::Error{"gridSize", "unknown size " + std::to_string(static_cast<int32_t>(gridSize))};
    }
    ENGINE_TRY(BoardShown(gridBase.Get(), cols, rows, gridSize));
    // The arrays get their full length first, because the loop below assigns by index and does not
    // append.
    record->gridSlots.assign(static_cast<size_t>(cols * rows), BoxTypes::WrittenLetter(BoxType::Empty));
    record->gridSlotLevel.assign(static_cast<size_t>(cols * rows), LevelData::kDefaultSlotLevel);
    record->gridSize = gridSize;
    record->subLevels = subLevels;
    record->itemsTypesInLevel = itemsTypes;
    record->maxItemsInLevel = maxItemsInLevel;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            // Row by row: with 3 columns, row 2 and column 1 give slot 2 * 3 + 1 = 7.
            size_t i = static_cast<size_t>(r * cols + c);
            const Slot& slot = *gridBase->slots[i];
            record->gridSlots[i] = LevelData::GetCurrentSlotType(slot);
            record->gridSlotLevel[i] = LevelData::GetCurrentSlotLevel(slot);
        }
    }

    GameManager* game = GameManager::Instance();
    if (!game) {
        return engine::Error{"", "the creator's scene has no game manager to check the goods against"};
    }
    ENGINE_TRY(LevelData::Validate(*record, game->itemCategories));
    // The format allows a stage without goals, but such a stage ends at its first pack.
    for (size_t s = 0; s < record->subLevels.size(); ++s) {
        // The fault names the stage by its index from 0, so a second stage without goals is
        // reported as subLevels[1].goals.
        if (record->subLevels[s].goals.empty()) {
            return engine::Error{"subLevels[" + std::to_string(s) + "].goals", "none; a stage needs at least one goal"};
        }
    }
    return record;
}

bool LevelCreator::SaveLevel()
{
    // A record being edited is tied to its number. To save the board under another one, the record
    // has to be dropped first with ForgetLevelData.
    if (levelData && levelData->level != level) {
        return Fail("Level is different from the level data. Please change the level.");
    }
    // Checked before any number moves, so a refused save leaves the creator as it was.
    engine::Result<std::shared_ptr<LevelData>> built = BuildRecord();
    if (!built) {
        return Fail("Level not saved: " + built.Message());
    }
    std::shared_ptr<LevelData> record = *std::move(built);
    // Only a board without a record moves to a free number. The record was built under the old
    // number, so its level has to follow, or the file name and the number inside would differ and
    // LoadLevelFile would refuse the file.
    if (!levelData && LevelExists(level)) {
        Log::Error("Level already exists. Changing level num to next in line.");
        level = GetNextLevelNumber();
        record->level = level;
    }
    std::filesystem::path file = LevelFilePath(level);
    std::error_code ec;
    bool replacing = std::filesystem::exists(file, ec);
    // The file counts as the record's own only if levelData is still the very object the path was
    // noted for; assigning another record to the public field breaks the tie. levelData is tested
    // first because an expired _editedRecord locks to null, which would equal an empty levelData.
    bool ownFile = levelData && _editedRecord.lock() == levelData && _editedFile == file.string();
    if (replacing && !ownFile && !allowOverwrite) {
        return Fail("Level not saved: " + file.string() +
                    " already exists; tick \"Overwrite\" to replace it or choose another level number");
    }
    if (engine::Result<void> written = WriteFileAtomically(file, FileText(*record)); !written) {
        return Fail("Level not saved: " + file.string() + ": " + written.Message());
    }
    // The permission is used up only when it was needed; saving a new file or the record's own
    // leaves it set.
    if (replacing && !ownFile) {
        allowOverwrite = false;
    }
    // From here on the written record is the one being edited, so the next save to the same path
    // passes as its own file.
    levelData = record;
    _editedRecord = record;
    _editedFile = file.string();
    Succeed(std::string(replacing ? "Replaced" : "Saved") + " level " + std::to_string(level) + " in " + file.string());
    return true;
}

bool LevelCreator::LoadLevelFile(int32_t number)
{
    if (number < 1) {
        return Fail("Level not loaded: level numbers start at 1, not " + std::to_string(number));
    }
    GameManager* game = GameManager::Instance();
    if (!game) {
        return Fail("Level not loaded: the creator's scene has no game manager");
    }
    std::shared_ptr<LevelData> record;
    std::string refusal;
    {
        // The asset loader writes the one line that names the file and its fault; the panel
        // shows that same line.
        engine::LogCapture capture;
        record = game->GetLevelData(number);
        if (!capture.ErrorLines().empty()) {
            refusal = capture.ErrorLines().back();
        }
    }
    if (!record) {
        // Sets the message without Fail, which would log the loader's line a second time.
        lastFailed = true;
        lastMessage = refusal.empty() ? "Level not loaded: " + LevelFilePath(number) : refusal;
        return false;
    }
    // SaveLevel picks the file by the level number, so a file 5 that holds level 7 would be opened
    // from one path and saved to another.
    if (record->level != number) {
        return Fail("Level not loaded: " + LevelFilePath(number) + " holds level " + std::to_string(record->level) +
                    ", not " + std::to_string(number));
    }
    // Reached only after the last refusal, so a failed load has changed nothing but the message.
    // The stage and goods lists are copied into the fields: changing those lists leaves the
    // record's own as loaded until a save builds a new one.
    levelData = record;
    _editedRecord = record;
    _editedFile = LevelFilePath(number);
    level = record->level;
    gridSize = record->gridSize;
    subLevels = record->subLevels;
    itemsTypes = record->itemsTypesInLevel;
    maxItemsInLevel = record->maxItemsInLevel;
    // InstantiateGrid prefers a waiting _restoreBoard to levelData, so one left over here would
    // hide the slots just loaded.
    _restoreBoard.reset();
    GenerateGrid();
    Succeed("Loaded level " + std::to_string(number) + " from " + LevelFilePath(number));
    return true;
}

bool LevelCreator::PlayLevel()
{
    engine::Result<std::shared_ptr<LevelData>> built = BuildRecord();
    if (!built) {
        return Fail("Level not played: " + built.Message());
    }
    std::shared_ptr<LevelData> record = *std::move(built);
    if (!playLevel) {
        return Fail("Level not played: this scene cannot start a level");
    }
    // The message is set before the hand-over, so the callback finds the creator's state complete.
    // levelData is not replaced: the played record remains unsaved.
    Succeed("Playing level " + std::to_string(record->level));
    playLevel(record);
    return true;
}

bool LevelCreator::BotRunning() const
{
    return _bot && _bot->Running();
}

// Copies the assets, writes the level into the copy, then starts the bot on it. Each exit after
// the folder is made removes it again; once the process runs, _botFolder hands that duty to
// FinishBot or the destructor.
bool LevelCreator::RunBot()
{
    if (BotRunning()) {
        return Fail("Bot not started: the bot is still playing level " + std::to_string(_botLevel));
    }
    engine::Result<std::shared_ptr<LevelData>> built = BuildRecord();
    if (!built) {
        return Fail("Bot not started: " + built.Message());
    }
    std::shared_ptr<LevelData> record = *std::move(built);
    std::string program = botProgram.empty() ? engine::ChildProcess::SelfPath() : botProgram;
    if (program.empty()) {
        return Fail("Bot not started: this program's own path cannot be found");
    }
    // The bot reads levels from an assets folder: a copy of the game's, holding the level as it
    // is now under its number, so the player's files stay as they are.
    namespace fs = std::filesystem;
    std::error_code ec;
    // The counter keeps two trials of this process apart even if the clock gives both the same
    // value.
    static int trial = 0;
    fs::path folder = fs::temp_directory_path(ec) /
                      ("crate-sort-bot-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                       "-" + std::to_string(++trial));
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    // Each filesystem call sets ec anew, so this test sees the result of create_directories alone.
    // If that failed, the copy is skipped and ec still holds the reason for the test below.
    if (!ec) {
        fs::copy(engine::Assets::Root(), folder / "assets", fs::copy_options::recursive, ec);
    }
    // Replaces the copied file of this number, or adds one if the level was never saved. The name
    // must be the one the level loader looks for, LevelData_<n>.json, or the bot would play the
    // old level or find none.
    engine::Result<void> written =
        ec ? engine::Error{"", ec.message()}
           : WriteFileAtomically(folder / "assets" / "Levels" /
                                     ("LevelData_" + std::to_string(record->level) + ".json"),
                                 FileText(*record));
    if (!written) {
        fs::remove_all(folder, ec);
        return Fail("Bot not started: the level could not be written for the bot (" + written.Message() + ")");
    }
    // The program comes first, as the process's own argument 0. A run count of 0 or less is raised
    // to 1, here and in the message below.
    std::vector<std::string> args = {program,    "bot",
                                     "--levels", std::to_string(record->level),
                                     "--runs",   std::to_string(std::max(1, botRuns)),
                                     "--csv",    (folder / "bot.csv").string(),
                                     "--assets", (folder / "assets").string()};
    if (botJobs > 0) {
        args.insert(args.end(), {"--jobs", std::to_string(botJobs)});
    }
    _bot = std::make_unique<engine::ChildProcess>();
    if (engine::Result<void> started = _bot->Start(args, (folder / "bot.log").string()); !started) {
        // Without a process object, BotRunning is false and Update has nothing to poll, so a new
        // attempt can follow at once.
        _bot.reset();
        fs::remove_all(folder, ec);
        return Fail("Bot not started: " + started.Message());
    }
    _botFolder = folder.string();
    _botLevel = record->level;
    botWinRate.reset();
    Succeed("Bot: playing level " + std::to_string(_botLevel) + ", " + std::to_string(std::max(1, botRuns)) +
            " runs ...");
    return true;
}

void LevelCreator::Update()
{
    // FinishBot resets _bot, so each trial is picked up once.
    if (_bot && _bot->Poll()) {
        FinishBot();
    }
}

// The order matters: the exit code is taken before the process object goes, and both files are
// read before their folder is removed. _botFolder is cleared early so that the destructor does not
// deal with the folder again.
void LevelCreator::FinishBot()
{
    namespace fs = std::filesystem;
    int code = _bot->ExitCode();
    _bot.reset();
    fs::path folder = _botFolder;
    _botFolder.clear();
    // A file that cannot be opened gives an empty text, so a bot that wrote no table ends up in
    // the failure branch below.
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::string table = read(folder / "bot.csv");
    // The bot's last word: its progress lines end in carriage returns, a fault in a newline.
    std::string lastLog;
    std::string log = read(folder / "bot.log");
    // Splits at either character and keeps the last piece that is not empty: "run 1\rrun 2\r\nno
    // level\n" gives "no level", and the empty piece between \r and \n is passed over.
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find_first_of("\r\n", start);
        std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) {
            lastLog = line;
        }
        start = end == std::string::npos ? log.size() : end + 1;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);

    // The table's second line: level,runs,wins,winRate,meanTimeLeft,meanMoves,meanPacks,
    // lostOutOfTime,lostOutOfSpace.
    std::istringstream lines(table);
    std::string header, row;
    std::getline(lines, header);
    std::getline(lines, row);
    std::vector<std::string> cells;
    std::istringstream split(row);
    for (std::string cell; std::getline(split, cell, ',');) {
        cells.push_back(cell);
    }
    // An exit status of 0 is not enough: the message below reads up to cells[8], so nine cells are
    // needed. On failure botWinRate stays empty, as RunBot left it.
    if (code != 0 || cells.size() < 9) {
        Fail("Bot: level " + std::to_string(_botLevel) + " was not played" +
             (lastLog.empty() ? " (exit status " + std::to_string(code) + ")" : ": " + lastLog));
        return;
    }
    double rate = std::atof(cells[3].c_str());
    botWinRate = rate;
    // Shows one decimal of a percentage: a rate of 0.6543 becomes 654.3, rounds to 654 and is
    // printed as 65.4.
    Succeed("Bot: level " + std::to_string(_botLevel) + " won " + cells[2] + " of " + cells[1] + " runs (" +
            engine::FormatNumber(static_cast<float>(std::round(rate * 1000) / 10)) + " %); lost " + cells[7] +
            " out of time, " + cells[8] + " out of space");
}

// Applies the same test as SaveLevel, so the path shown is the one a save may replace without the
// overwrite tick.
std::string LevelCreator::EditedFile() const
{
    return levelData && _editedRecord.lock() == levelData ? _editedFile : std::string();
}

// Ties record and file together again, but leaves number, size, stages and board as they are; the
// caller has to set those to match. A null record drops the path too.
void LevelCreator::EditRecord(std::shared_ptr<LevelData> record, const std::string& file)
{
    levelData = std::move(record);
    _editedRecord = levelData;
    _editedFile = levelData ? file : std::string();
}

// The level number stays. If a file already holds it, the next SaveLevel moves to the lowest free
// number.
void LevelCreator::ForgetLevelData()
{
    levelData.reset();
    _editedRecord.reset();
    _editedFile.clear();
}

bool LevelCreator::LevelExists(int i) const
{
    // A file that is there but broken still holds the number: a new level never lands on it.
    return engine::Assets::JsonExists(GameManager::LevelAssetName(i));
}

int LevelCreator::GetNextLevelNumber() const
{
    return FirstFreeLevelNumber();
}

// With files for 1, 2 and 4 it returns 3. The upper bound stops the count before it could
// overflow.
int32_t LevelCreator::FirstFreeLevelNumber()
{
    // From 1, not from the level asked for: the lowest gap is filled first.
    int32_t n = 1;
    while (n < std::numeric_limits<int32_t>::max() && engine::Assets::JsonExists(GameManager::LevelAssetName(n))) {
        ++n;
    }
    return n;
}

std::string LevelCreator::LevelFilePath(int32_t number)
{
    return engine::Assets::JsonPath(GameManager::LevelAssetName(number));
}

Slot* LevelCreator::SlotAt(int index) const
{
    if (!gridBase || index < 0 || index >= static_cast<int>(gridBase->slots.size())) {
        return nullptr;
    }
    return gridBase->slots[static_cast<size_t>(index)].Get();
}

int LevelCreator::SlotCount() const
{
    return gridBase ? static_cast<int>(gridBase->slots.size()) : 0;
}

// The row's distance from the start of the table is its index, and the remainder wraps it: of five
// rows, Empty at index 4 gives (4 + 1) % 5 = 0, which is Default. A type without a row starts the
// cycle afresh.
BoxType LevelCreator::NextBoxType(BoxType type)
{
    // The table's order, round: Default, Destructible, Indestructible, Openable, Empty, Default.
    const BoxTypeRow* row = BoxTypes::Row(type);
    if (!row) {
        return BoxType::Default;
    }
    size_t next = (static_cast<size_t>(row - kBoxTypeRows.data()) + 1) % kBoxTypeRows.size();
    return kBoxTypeRows[next].type;
}

// Runs from the plain platform to crack 0, up through the cracks, to the hole and back to the
// plain platform. With cracks up to 4, level 3 gives 4 and level 4 gives the hole; any other level
// outside the cycle also becomes a hole.
int32_t LevelCreator::NextSlotLevel(int32_t slotLevel)
{
    if (slotLevel == LevelData::kDefaultSlotLevel) {
        return 0;
    }
    if (slotLevel == LevelData::kEmptySlotLevel) {
        return LevelData::kDefaultSlotLevel;
    }
    // Cracks climb to the last level a platform survives, then the platform is a hole.
    return slotLevel >= 0 && slotLevel < Slot::kBreakLevel - 1 ? slotLevel + 1 : LevelData::kEmptySlotLevel;
}

void LevelCreator::CycleBoxType(int index)
{
    Slot* slot = SlotAt(index);
    if (!slot) {
        Log::Error("LevelCreator: no slot " + std::to_string(index) + " on the board");
        return;
    }
    BoxType next = NextBoxType(slot->currentBoxType);
    // An Empty box on a hole steps to Default, so one press brings back platform and box. The
    // platform comes back plain, without earlier cracks, and before the box is set on it.
    if (next != BoxType::Empty && slot->slotType == SlotType::EMPTY) {
        // A hole carries no box: asking for one there gives the slot its platform back.
        slot->SetNewSlotType(LevelData::kDefaultSlotLevel);
        KeepPressable(slot);
    }
    slot->SetNewBoxType(ReadLetter(next));
}

void LevelCreator::CycleSlotLevel(int index)
{
    Slot* slot = SlotAt(index);
    if (!slot) {
        Log::Error("LevelCreator: no slot " + std::to_string(index) + " on the board");
        return;
    }
    // Reads the level with the function BuildRecord uses, so the cycle goes on from the value a
    // save would write.
    int32_t next = NextSlotLevel(LevelData::GetCurrentSlotLevel(*slot));
    if (next == LevelData::kEmptySlotLevel) {
        // A hole carries no box; its box goes with the platform.
        slot->SetNewBoxType(ReadLetter(BoxType::Empty));
    }
    slot->SetNewSlotType(next);
    KeepPressable(slot);
}

void LevelCreator::OnSlotPressed(Slot* slot)
{
    if (!gridBase || !slot) {
        return;
    }
    int index = -1;
    for (size_t i = 0; i < gridBase->slots.size(); ++i) {
        if (gridBase->slots[i].Get() == slot) {
            index = static_cast<int>(i);
        }
    }
    // A press from a slot that is not on the board gridBase refers to is ignored.
    if (index < 0) {
        return;
    }
    bool shift = engine::Input::GetKey(engine::Key::LeftShift) || engine::Input::GetKey(engine::Key::RightShift);
    // Unequal means exactly one of the two is set: Shift alone or the option alone cycles the
    // platform, while both or neither cycle the box.
    if (clickCyclesPlatform != shift) {
        CycleSlotLevel(index);
    } else {
        CycleBoxType(index);
    }
}

// Accepts null and a slot without a collider. Only the collider on the slot's own object is
// enabled, not those of its children.
void LevelCreator::KeepPressable(Slot* slot)
{
    if (auto* collider = slot ? slot->GetComponent<engine::Collider>() : nullptr) {
        collider->SetEnabled(true);
    }
}

void LevelCreator::AlignGridRows()
{
    Grid* board = gridBase.Get();
    if (!board) {
        Log::Error("AlignGridRows: no board is shown");
        return;
    }
    engine::Transform* root = board->transform;
    gridRows.clear();
    for (int i = 0; i < root->ChildCount(); ++i) {
        gridRows.emplace_back(root->GetChild(i)->gameObject);
    }
    skinnedMeshRenderer = board->GetComponent<engine::SkinnedMeshRenderer>();
    // A board without a deformable mesh is measured by its platforms instead. The column test also
    // guards the division in AlignSlotRows, and the slot test guarantees it at least one row.
    if (!skinnedMeshRenderer && board->numOfCols > 0 && !board->slots.empty()) {
        AlignSlotRows(*board);
        return;
    }
    if (!skinnedMeshRenderer) {
        Log::Error("AlignGridRows: the board carries no deformable mesh to measure");
        return;
    }
    if (gridRows.empty()) {
        Log::Error("AlignGridRows: the board has no rows");
        return;
    }
    bakedMesh = std::make_shared<engine::Mesh>();
    skinnedMeshRenderer->BakeMesh(*bakedMesh);
    float depth = CalculateCustomBoundingBox(*bakedMesh) - kDepthCut;

    // Row 0 stands for all rows: its depth is used for each of them.
    auto* rowMesh = gridRows[0]->GetComponentInChildren<engine::MeshRenderer>();
    if (!rowMesh) {
        Log::Error("AlignGridRows: row 0 has no mesh to measure");
        return;
    }
    float rowDepth = rowMesh->WorldBounds().Size().z;
    auto n = static_cast<float>(gridRows.size());
    // The free depth is shared as n + 2 gaps: one before row 0, n - 1 between rows and two at the
    // low end. Depth 11 with four rows of depth 2 gives (11 - 8) / 6 = 0.5, and the rows go to z
    // 3.98, 1.48, -1.02 and -3.52. The sum takes z = 0 as the middle of the mesh.
    float gap = (depth - rowDepth * n) / (n + 2);
    Log::Debug(engine::FormatNumber(gap));
    Log::Debug(engine::FormatNumber(rowDepth));
    for (size_t i = 0; i < gridRows.size(); ++i) {
        engine::Transform* row = gridRows[i]->transform;
        engine::Vector3 p = row->LocalPosition();
        p.z = depth / 2 - rowDepth / 2 - kRowInset - gap - static_cast<float>(i) * (rowDepth + gap);
        row->SetLocalPosition(p);
    }
}

void LevelCreator::AlignSlotRows(Grid& board)
{
    // The rows are the slots numbered row by row. Each slot's platform is its own mesh; the
    // deepest one gives the row depth (a hole's or a crack's mesh may be smaller), and the rows
    // then cover the board from its far edge to its near edge with even gaps between them.
    const size_t cols = static_cast<size_t>(board.numOfCols);
    // Rounds up, so a last row that is not full still counts: 12 slots in 3 columns give 4 rows,
    // 13 give 5. Each row therefore holds at least one slot, which row.front() below relies on.
    const size_t n = (board.slots.size() + cols - 1) / cols;
    std::vector<std::vector<Slot*>> rows(n);
    float rowDepth = 0;
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < board.slots.size(); ++i) {
        Slot* slot = board.slots[i].Get();
        auto* platform = slot ? slot->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!platform) {
            // Measuring is finished before any slot moves, so leaving here keeps the board as it
            // was.
            Log::Error("AlignGridRows: slot " + std::to_string(i) + " has no platform mesh to measure");
            return;
        }
        rows[i / cols].push_back(slot);
        rowDepth = std::max(rowDepth, platform->WorldBounds().Size().z);
        lowest = std::min(lowest, slot->transform->Position().z);
        highest = std::max(highest, slot->transform->Position().z);
    }
    // Slot positions are taken as platform centres, so half a row is added at each end. Centres
    // from 0 to 9 with rows 2 deep give a depth of 11; four rows leave gaps of (11 - 8) / 3 = 1
    // and land at 0, 3, 6 and 9, so the outermost stay put. A single row has no gap to divide by.
    float depth = highest - lowest + rowDepth;
    float gap = n > 1 ? (depth - rowDepth * static_cast<float>(n)) / static_cast<float>(n - 1) : 0;
    Log::Debug(engine::FormatNumber(gap));
    Log::Debug(engine::FormatNumber(rowDepth));
    // Row 0 keeps its end of the board: the far end on the game's boards.
    auto rowZ = [](const std::vector<Slot*>& row) { return row.front()->transform->Position().z; };
    // Decided before the loop, since moving the rows would change the positions compared here.
    bool rowZeroLowest = n < 2 || rowZ(rows.front()) <= rowZ(rows.back());
    for (size_t r = 0; r < n; ++r) {
        float step = static_cast<float>(r) * (rowDepth + gap);
        float z = rowZeroLowest ? lowest + step : highest - step;
        for (Slot* slot : rows[r]) {
            engine::Vector3 p = slot->transform->Position();
            slot->transform->SetPosition(engine::Vector3(p.x, p.y, z));
        }
    }
}

// Returns the z extent; the other two sizes only go to the log. The bounds start at the first
// vertex, not at zero, so a mesh lying away from the origin is not stretched to reach it.
float LevelCreator::CalculateCustomBoundingBox(const engine::Mesh& mesh)
{
    const std::vector<engine::Vector3>& vertices = mesh.Vertices();
    if (vertices.empty()) {
        Log::Error("Baked mesh has no vertices. Ensure the mesh is properly assigned.");
        return 0;
    }
    engine::Vector3 lo = vertices[0], hi = vertices[0];
    for (const engine::Vector3& v : vertices) {
        lo = engine::Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = engine::Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    engine::Vector3 size = hi - lo;
    Log::Debug("Custom Bounding Box Size: " + VectorText(size.x, size.y, size.z));
    return size.z;
}

// Returns false so that a caller can report and leave in one statement. The same line goes to the
// log and to the panel.
bool LevelCreator::Fail(const std::string& line)
{
    Log::Error(line);
    lastMessage = line;
    lastFailed = true;
    return false;
}

void LevelCreator::Succeed(const std::string& line)
{
    Log::Debug(line);
    lastMessage = line;
    lastFailed = false;
}

/*
 * Checks that a player's progress can leave the game as a JSON file and come back whole, or not at
 * all. The tests fill a store, export it, and import good or damaged text through the file
 * functions, the command and the settings component. Before and after each import they compare the
 * store as one line of text, so a single changed value shows. Refusals must also carry a message
 * that names the reason, and the first test covers the table that decides which keys belong to the
 * store.
 */
#include "game/Progress/ProgressFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "GameTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

#include "game/Progress/ProgressCommand.h"
#include "game/Progress/ProgressTransfer.h"
#include "game/Scenario/StateLine.h"
#include "game/Tables/StoreKeyTable.h"
#include "game/Tables/StoreKeys.h"

namespace {

using gametest::GameTest;
using gametest::TempDir;

// A per-level key is a known prefix followed by a plain level number. Zero, a leading zero, a
// sign, trailing letters and a number as large as 99999 are refused, as are the bare prefix and a
// different case of the first letter.
TEST(StoreKeyTableTest, FindsEveryKeyAndEachLevelsOwnKeysOnly)
{
    struct Case {
        const char* key;
        bool known;
    } cases[] = {
        {"tutorial", true},
        {"currentLevel", true},
        {"bombBoost", true},
        {"lang", true},
        {"musicVolume", true},
        {"playMode", true},
        {"bestStars1", true},
        {"bestStars60", true},
        {"relaxedBestStars7", true},
        {"untimedBestStars12", true},
        {"dailyStreak", true},
        {"dailyLastWon", true},
        {"dailyDate", true},
        {"dailySeed", true},
        {"bestStars", false},
        {"bestStars0", false},
        {"bestStars07", false},
        {"bestStars-1", false},
        {"bestStars1x", false},
        {"bestStars99999", false},
        {"BestStars1", false},
        {"score", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreKeyTable::Find(c.key).has_value(), c.known) << c.key;
    }
    // The argument is the highest level to list keys for: with 2, the list has bestStars2 but
    // stops before bestStars3.
    std::vector<std::string> keys = StoreKeyTable::Keys(2);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "bestStars2"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "bestStars3"), keys.end());
}

// Adds a filled store, a one-line view of a store and a temporary folder to the game's test
// set-up.
class ProgressFileTest : public GameTest {
protected:
    // Mixes whole numbers, texts and a fraction, with plain and per-level keys, so a round trip
    // has to keep the types as well as the values. It ends with a save, so a later check for
    // pending changes sees only what an import left behind.
    void FillProgress(engine::KeyValueStore& into)
    {
        into.SetInt(StoreKeys::kTutorial, 0);
        into.SetInt(StoreKeys::kCurrentLevel, 14);
        into.SetInt("bombBoost", 3);
        into.SetString(StoreKeys::kLanguage, "de");
        into.SetFloat(StoreKeys::kMusicVolume, 0.25f);
        into.SetString(StoreKeys::kPlayMode, "relaxed");
        into.SetInt("bestStars2", 3);
        into.SetInt("relaxedBestStars13", 1);
        into.SetInt(StoreKeys::kDailyStreak, 5);
        into.SetString(StoreKeys::kDailyLastWon, "2027-01-04");
        ASSERT_TRUE(into.Save());
    }

    // Takes the "store" part of the state line as text, so one string comparison covers the values
    // together and a failure prints both sides.
    static std::string StoreLine(const engine::KeyValueStore& of)
    {
        return StateLine::Build("", of, {}, {}).Get("store").Dump();
    }

    TempDir dir;
};

// A file exported on one machine and imported on a fresh one brings back every stored value.
TEST_F(ProgressFileTest, ExportThenImportOnAFreshDataFolderReproducesTheStore)
{
    engine::KeyValueStore old;
    ASSERT_TRUE(old.Open(dir.Path() + "/old/progress.db"));
    FillProgress(old);
    ASSERT_TRUE(ProgressFile::ExportToFile(dir.Path() + "/moved.json", old));

    engine::KeyValueStore fresh;
    ASSERT_TRUE(fresh.Open(dir.Path() + "/fresh/progress.db"));
    // A key the exported file does not hold. An import that merely wrote the file's values over
    // the store would leave it behind.
    fresh.SetInt("bestStars40", 2);
    ASSERT_TRUE(fresh.Save());
    engine::Result<void> imported = ProgressFile::ImportFromFile(dir.Path() + "/moved.json", fresh);
    ASSERT_TRUE(imported) << imported.Message();
    EXPECT_EQ(StoreLine(fresh), StoreLine(old));
    EXPECT_FALSE(fresh.HasKey("bestStars40")) << "the import replaces the progress as a whole";
    // Closed and opened again from the same path, so the values compared next come from the file
    // on disk and not from memory.
    fresh.Close();
    engine::KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(dir.Path() + "/fresh/progress.db"));
    EXPECT_EQ(StoreLine(reopened), StoreLine(old)) << "committed, as a restart reads it";
    EXPECT_FLOAT_EQ(reopened.GetFloat(StoreKeys::kMusicVolume), 0.25f);
}

// Every field is checked; a refused file names its first bad field in one line and leaves the
// progress exactly as it was.
TEST_F(ProgressFileTest, ABadFileIsRefusedWithOneLineAndNothingChanges)
{
    FillProgress(*store);
    std::string good = ProgressFile::Export(*store);
    const std::string before = StoreLine(*store);
    // Puts a valid currentLevel of 20 ahead of the bad member. An import that wrote values as it
    // read them would leave 20 in the store, where the check below expects the 14 from
    // FillProgress().
    auto withStore = [](const std::string& members) {
        return R"({"format": "crate-sort-progress", "version": 1, "store": {"currentLevel": 20, )" + members + "}}";
    };
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {good.substr(0, good.size() / 2), "not JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"format": "crate-sort-progress", "version": 2, "store": {}})", "version: 2 is not a version"},
        {R"({"format": "crate-sort-progress", "version": "1", "store": {}})", "version: must be a whole number"},
        {R"({"format": "something", "version": 1, "store": {}})", "format: must be \"crate-sort-progress\""},
        {R"({"format": "crate-sort-progress", "version": 1})", "store: must be an object"},
        {R"({"format": "crate-sort-progress", "version": 1, "store": {}, "extra": 1})", "extra: is not a field"},
        {withStore(R"("score": 10)"), "store.score: is not a key of the game's store"},
        {withStore(R"("bestStars3": 4)"), "store.bestStars3: must be a whole number from 0 to 3"},
        {withStore(R"("bestStars3": 2.5)"), "store.bestStars3: must be a whole number"},
        {withStore(R"("tutorial": "0")"), "store.tutorial: must be a whole number"},
        {withStore(R"("musicVolume": 1.5)"), "store.musicVolume: must be a number from 0 to 1"},
        {withStore(R"("lang": "xx")"), "store.lang: must be a language code"},
        {withStore(R"("lang": 3)"), "store.lang: must be a text"},
        {withStore(R"("playMode": "fast")"), "store.playMode: must be \"normal\""},
        {withStore(R"("dailyLastWon": "2027-02-30")"), "store.dailyLastWon: must be a date"},
        {withStore(R"("bombBoost": 99999999999)"), "store.bombBoost: must be a whole number"},
    };
    // The cases share one store, so each starts from what the refusal before it left; the
    // comparison with the first state catches a change at the case that made it.
    for (const Case& c : cases) {
        engine::Result<void> imported = ProgressFile::Import(c.text, *store);
        ASSERT_FALSE(imported) << c.text;
        EXPECT_NE(imported.Message().find(c.message), std::string::npos) << imported.Message();
        EXPECT_EQ(imported.Message().find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(StoreLine(*store), before) << c.text;
        // The values alone are not enough: a change still waiting would be committed by the next
        // save, long after the import was refused.
        EXPECT_FALSE(store->HasPendingChanges()) << "nothing half-written waits either: " << c.text;
        EXPECT_EQ(store->GetInt(StoreKeys::kCurrentLevel), 14) << c.text;
    }
    // The untouched export is still accepted after the refusals, which shows that they came from
    // the texts and not from the state of the store.
    EXPECT_TRUE(ProgressFile::Import(good, *store));
    EXPECT_EQ(StoreLine(*store), before);
}

// The command works on real files: a damaged or wrong-version file is refused with one line on
// standard error and the progress stays.
TEST_F(ProgressFileTest, TheCommandRefusesADamagedFileAndKeepsTheProgress)
{
    FillProgress(*store);
    const std::string before = StoreLine(*store);
    std::ostringstream out, err;
    ASSERT_EQ(ProgressCommand::Run("export", dir.Path() + "/p.json", out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "progress written to " + dir.Path() + "/p.json\n");
    std::string text;
    {
        std::ifstream in(dir.Path() + "/p.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        std::ofstream damaged(dir.Path() + "/damaged.json");
        // Cutting the last five characters takes the closing brace away, so the text is no longer
        // valid JSON.
        damaged << text.substr(0, text.size() - 5);
        std::ofstream newer(dir.Path() + "/newer.json");
        std::string bumped = text;
        // The 12 is the length of the searched text, from its first quote to the digit. The search
        // relies on the export writing one space after the colon; without a match, replace() would
        // throw.
        bumped.replace(bumped.find("\"version\": 1"), 12, "\"version\": 7");
        newer << bumped;
    }
    // The third file is never written, so a path that cannot be read must be refused in the same
    // way as bad content.
    for (const char* name : {"/damaged.json", "/newer.json", "/missing.json"}) {
        std::ostringstream o, e;
        EXPECT_EQ(ProgressCommand::Run("import", dir.Path() + name, o, e), ProgressCommand::kRefused) << name;
        EXPECT_TRUE(o.str().empty());
        const std::string said = e.str();
        // Exactly one line break, the one that ends the message; standard output stays empty, so a
        // script can tell the two apart.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("crate-sort progress import: ", 0), 0u) << said;
        EXPECT_EQ(StoreLine(*store), before) << name;
    }
    std::ostringstream o, e;
    // The same command takes the undamaged file, and since that was exported from this very store,
    // the import leaves it as it was.
    EXPECT_EQ(ProgressCommand::Run("import", dir.Path() + "/p.json", o, e), 0) << e.str();
    EXPECT_EQ(StoreLine(*store), before);
}

} // namespace

namespace {
// Where files cannot be handed over by hand (the desktop) the settings panel shows no Export or
// Import; the component's import takes a good file whole and says why it refused a bad one.
TEST_F(ProgressFileTest, TheSettingsTransferTakesAGoodFileAndSaysWhyItRefusedABadOne)
{
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    ProgressTransfer::AddButtons(panel->transform);
    EXPECT_EQ(panel->transform->ChildCount(), 0) << "nothing to press on the desktop";

    FillProgress(*store);
    const std::string before = StoreLine(*store);
    engine::GameObject* holder = engine::GameObject::Create("Transfer");
    holder->AddComponent<engine::RectTransform>();
    auto* transfer = holder->AddComponent<ProgressTransfer>();
    // The component reports through this text, so it is set before the first import.
    transfer->status = holder->AddComponent<engine::Text>();
    EXPECT_FALSE(transfer->ImportText(R"({"format": "crate-sort-progress", "version": 4, "store": {}})"));
    // The term's key stands in place of a translation, followed by the reason from the import. The
    // 4 is the file's version and the 1 in brackets is the one the game reads.
    EXPECT_EQ(transfer->status->text, "import_refused: version: 4 is not a version this game reads (1)")
        << "the test's language table has no term for it";
    EXPECT_EQ(StoreLine(*store), before);
    EXPECT_TRUE(transfer->ImportText(
        R"({"format": "crate-sort-progress", "version": 1, "store": {"tutorial": 0, "currentLevel": 30}})"));
    // The two values in the file are all that is left: the boosts, stars and settings from
    // FillProgress() are gone, because a good file replaces the store and is not merged into it.
    EXPECT_EQ(StoreLine(*store), R"({"tutorial":0,"currentLevel":30})");
}
} // namespace

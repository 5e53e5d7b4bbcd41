// The crate-sort program: plays the game, runs scripted headless games, opens the level creator.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/app/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Result.h"
#include "engine/data/KeyValueStore.h"

#include "game/Bot/BotCommand.h"
#include "game/Creator/LevelCreatorScene.h"
#include "game/Daily/DailyCommand.h"
#include "game/Game/GameSetup.h"
#include "game/Hud/MarketingLayout.h"
#include "game/Level/LevelData.h"
#include "game/Map/LevelMap.h"
#include "game/Progress/ProgressCommand.h"
#include "game/Scenario/ScenarioRunner.h"
#include "game/Startup/GameAssets.h"
#include "game/Startup/InitScene.h"

namespace {
// The whole text as a number of that type: digits only (a leading minus for signed types), no
// sign, space, fraction or exponent, and within the type's range. The callers say which range.
template <class T> engine::Result<T> ParseWhole(const std::string& text)
{
    // from_chars stops at the first character it cannot use, so "12x" yields 12 with ptr short of
    // end and is refused by the second test. A number too large for T sets ec instead, and an
    // empty text sets it too.
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return engine::Error{"", "not a whole number within range"};
    }
    return value;
}

// The message goes to stderr and the status 2 comes back, so a caller can report and leave in one
// statement. The Run functions return the same 2 when the start-up fails.
int UsageError(const std::string& message)
{
    std::fprintf(stderr, "crate-sort: %s\n", message.c_str());
    return 2;
}

// What the command line asked for, as it was read.
struct CommandLine {
    engine::AppOptions options;
    // Stays empty unless --window was given. RunCreator relies on that to tell a size the user
    // chose from the default one.
    std::string window;
    // Numbers are read as text here, so that a bad one gets a message in words.
    std::string seedText;
    std::string framesText;
    bool marketing = false;
    std::string scenarioFile;
    // Stays 0 unless --level was given and passed the range check in ReadValues, so 0 means that
    // no level was asked for.
    int creatorLevel = 0;
    std::string creatorLevelText;
    // The option and command handles belong to the CLI::App and are null until AddOptions fills
    // them in. After the parse, a dereferenced handle tests true when that option or command stood
    // on the command line, which tells an empty or zero value from one that was not given.
    CLI::Option* creatorLevelOption = nullptr;
    CLI::Option* screenshotOption = nullptr;
    CLI::Option* scenarioScreenshotOption = nullptr;
    BotCommand::Arguments botArgs;
    std::string dailyDate;
    bool dailyPrint = false;
    int dailyJobs = 0;
    std::string progressFile;
    CLI::Option* seedOption = nullptr;
    CLI::Option* framesOption = nullptr;
    CLI::App* scenario = nullptr;
    CLI::App* creator = nullptr;
    CLI::App* bot = nullptr;
    CLI::App* daily = nullptr;
    CLI::App* progressExport = nullptr;
    CLI::App* progressImport = nullptr;
};

// CLI11 keeps references to the bound fields and writes them during the parse, so the CommandLine
// must stay in place until then. Export and import share progressFile, which works because one run
// takes only one of them.
void AddProgressCommands(CLI::App& cli, CommandLine& line)
{
    CLI::App* daily = cli.add_subcommand("daily", "Make a day's daily board and check it with the balance bot");
    daily->add_option("--date", line.dailyDate, "The day, YYYY-MM-DD (default: today)");
    daily->add_flag("--print", line.dailyPrint, "Print the day's record as JSON");
    daily->add_option("--jobs", line.dailyJobs, "Worker processes of the bot (default: the number of cores)");
    CLI::App* progress = cli.add_subcommand("progress", "Move the player's progress through a file");
    CLI::App* exporting = progress->add_subcommand("export", "Write the progress to FILE");
    exporting->add_option("FILE", line.progressFile, "Progress file (JSON)")->required();
    CLI::App* importing = progress->add_subcommand("import", "Replace the progress by FILE's (all of it, or nothing)");
    importing->add_option("FILE", line.progressFile, "Progress file (JSON)")->required();
    // Exactly one of the two must follow, so "progress" alone is a parse error and does not start
    // the game.
    progress->require_subcommand(1);
    // An option that a command does not know is handed to its parent. Both links are needed here:
    // in "progress export FILE --data-dir DIR" the option passes from export to progress and from
    // there to the program.
    for (CLI::App* command : {daily, progress, exporting, importing}) {
        command->fallthrough();
    }
    line.daily = daily;
    line.progressExport = exporting;
    line.progressImport = importing;
}

// Must run before the parse: it binds the options to the fields of the CommandLine and stores the
// handles that ReadValues and main test afterwards.
void AddOptions(CLI::App& cli, CommandLine& line)
{
    cli.set_version_flag("--version", std::string("crate-sort ") + CRATE_SORT_VERSION);
    engine::AppOptions& options = line.options;
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the saved progress and the log (a scenario then plays on its store)");
    cli.add_option("--assets", options.assetsDir, "Folder of the game's assets");
    line.seedOption = cli.add_option("--seed", line.seedText, "Seed of the random generator (0 to 4294967295)");
    cli.add_option("--window", line.window, "Window size WxH (default 540x960)");
    line.screenshotOption =
        cli.add_option("--screenshot", options.screenshot, "Save the last rendered frame to this PNG and exit");
    line.framesOption =
        cli.add_option("--frames", line.framesText,
                       "Frames to render before the screenshot (default: up to the first playable frame)");
    cli.add_flag("--verbose", options.verbose, "Show debug log lines on stderr");
    cli.add_flag("--marketing", line.marketing, "Play with the marketing capture mode");

    CLI::App* scenario = cli.add_subcommand("scenario", "Run a scripted game headless and print its states");
    scenario->add_option("FILE", line.scenarioFile, "Scenario file (JSON)")->required();
    // The command has a --screenshot of its own beside the program's, and both write the same
    // field. Which handle is set depends on where the option stood, so ReadValues has to ask both.
    line.scenarioScreenshotOption =
        scenario->add_option("--screenshot", options.screenshot, "Render the run and save its last frame to this PNG");
    CLI::App* creator = cli.add_subcommand("creator", "Open the level creator");
    line.creatorLevelOption =
        creator->add_option("--level", line.creatorLevelText,
                            "Open this level's file for editing (1 to " + std::to_string(LevelData::kMaxLevel) + ")");
    BotCommand::Arguments& botArgs = line.botArgs;
    CLI::App* bot = cli.add_subcommand("bot", "Play levels headless with the balance bot and report how hard they are");
    bot->add_option("--levels", botArgs.levels,
                    "Levels to play: numbers, ranges, 'tutorial' (default: every level with a record)");
    bot->add_option("--runs", botArgs.options.runs, "Seeded runs per level (default 20)");
    bot->add_option("--jobs", botArgs.options.jobs, "Worker processes (default: the number of cores)");
    bot->add_option("--pace", botArgs.options.pace, "Least game seconds between two drops (default 2.0)");
    bot->add_option("--mode", botArgs.mode, "Play mode: normal, relaxed (stage times x 2) or untimed (default normal)");
    bot->add_flag("--boosts", botArgs.options.boosts,
                  "Let the bot use the unlocked boosts with a player's charges: each run plays the levels in "
                  "order, starting with one of each, and carries what is left and what each win earns");
    bot->add_option("--player", botArgs.player, "Whom the bot plays as: expert (default), casual or novice");
    // The flag turns a setting off, so a callback clears it where a plain bound flag would set it.
    // The captured reference points into the CommandLine, which must outlive the parse.
    bot->add_flag(
        "--no-lookahead", [&botArgs](int64_t) { botArgs.options.lookahead = false; }, "The expert looks no drop ahead");
    bot->add_flag("--no-clock", botArgs.options.noClock,
                  "Every stage has 900 s: the drops the board needs, without the clock's pressure");
    bot->add_option("--csv", botArgs.csv, "Write the table as CSV to this file");
    bot->add_option("--chart", botArgs.chart, "Write the win-rate chart as SVG to this file");
    bot->footer("The program's --seed S (default 1), --assets DIR and --verbose (a line per drop) apply too.");
    AddProgressCommands(cli, line);
    // No command at all is allowed and means playing the game; two commands are a parse error. The
    // chain of tests in main depends on there being at most one.
    cli.require_subcommand(0, 1);
    // Common options may follow the command too: crate-sort scenario FILE --screenshot OUT.png
    scenario->fallthrough();
    creator->fallthrough();
    bot->fallthrough();
    line.scenario = scenario;
    line.creator = creator;
    line.bot = bot;
}

// The values given as text, read into the options; the usage error's status when one is bad.
std::optional<int> ReadValues(CommandLine& line)
{
    // Checks run in this order and the first bad value ends them, with nothing of the engine
    // started yet. An empty optional means that every given value was accepted.
    engine::AppOptions& options = line.options;
    if (!line.window.empty()) {
        engine::Result<engine::WindowSize> size = engine::ParseWindowSize(line.window);
        if (!size) {
            return UsageError("--window " + size.Message() + " (got '" + engine::Printable(line.window) + "')");
        }
        options.windowWidth = size->width;
        options.windowHeight = size->height;
    }
    // Reading into a wider type lets this code do the int check itself: 3000000000 parses, then
    // fails against 2147483647. A well-formed number below 1, such as -5, passes this test and
    // gets the message of the next one.
    if (*line.framesOption) {
        engine::Result<long long> parsed = ParseWhole<long long>(line.framesText);
        const long long frames = parsed.ValueOr(0);
        if (!parsed || frames > std::numeric_limits<int>::max()) {
            return UsageError("--frames must be a whole number from 1 to " +
                              std::to_string(std::numeric_limits<int>::max()) + " (got '" +
                              engine::Printable(line.framesText) + "')");
        }
        if (frames < 1) {
            return UsageError("--frames must be at least 1 (got '" + engine::Printable(line.framesText) + "')");
        }
        options.frames = static_cast<int>(frames);
    }
    // Applies only when no frame count was given; with --frames 10 the count alone decides and no
    // readiness test is installed.
    if (!options.screenshot.empty() && options.frames <= 0) {
        // The picture a player would first see: the game ready for the first move, once the
        // widgets of the stage's intro have come to rest (half a second).
        options.screenshotReady = [readyFrames = 0]() mutable {
            // The condition groups as (playable or map showing) ? count + 1 : 0. The 30 frames
            // must be consecutive: after 29 ready frames, one that is not ready sets the count
            // back to 0 and a full 30 are needed again.
            readyFrames = ScenarioRunner::IsPlayable() || LevelMap::Current() ? readyFrames + 1 : 0;
            return readyFrames >= 30;
        };
    }
    // An option given with an empty name would otherwise look the same as no screenshot asked for,
    // and the run would go on without writing a picture.
    if ((*line.screenshotOption || *line.scenarioScreenshotOption) && options.screenshot.empty()) {
        return UsageError("--screenshot needs the name of a PNG file to write (got an empty one)");
    }
    // The tests short-circuit, so the level is read out of the result only once the parse is known
    // to have worked.
    if (*line.creatorLevelOption) {
        engine::Result<int> level = ParseWhole<int>(line.creatorLevelText);
        if (!level || *level < 1 || *level > LevelData::kMaxLevel) {
            return UsageError("creator --level must be a level number from 1 to " +
                              std::to_string(LevelData::kMaxLevel) + " (got '" +
                              engine::Printable(line.creatorLevelText) + "')");
        }
        line.creatorLevel = *level;
    }
    // The unsigned type makes from_chars refuse a minus, so "-1" is an error and does not wrap
    // round to 4294967295. Without the option the seed is left unset, and RunBotCommand then falls
    // back to 1.
    if (*line.seedOption) {
        engine::Result<uint32_t> seed = ParseWhole<uint32_t>(line.seedText);
        if (!seed) {
            return UsageError("--seed must be a whole number from 0 to 4294967295 (got '" +
                              engine::Printable(line.seedText) + "')");
        }
        options.seed = *seed;
    }
    // The error_code form does not throw: a path that is missing or cannot be examined counts as
    // no directory here, and goes on to the runner.
    if (*line.scenario) {
        std::error_code ec;
        if (std::filesystem::is_directory(line.scenarioFile, ec)) {
            return UsageError(engine::Printable(line.scenarioFile, engine::kPrintableWhole) +
                              " is a directory, not a scenario file");
        }
    }
    return std::nullopt;
}

// Every command starts from the game's assets: a folder without them is refused at once.
bool AssetsUsable()
{
    engine::Result<void> assets = GameAssets::Check();
    if (!assets) {
        // Only the printing is wanted here, so the status is dropped; the callers shut the engine
        // down first and then return 2 themselves.
        UsageError(assets.Message());
    }
    return assets.Ok();
}

// Once Init has succeeded, each way out passes through Shutdown, and the runner's status is held
// in a local until that is done. The other commands keep the same shape, so a new early return
// needs its own Shutdown.
int RunScenario(CommandLine& line)
{
    // A throw-away store: a scripted game never touches the player's progress, unless a data
    // folder is named, whose store it then plays on as the game would.
    if (!engine::App::Init(line.options, true)) {
        return 2;
    }
    if (!AssetsUsable()) {
        engine::App::Shutdown();
        return 2;
    }
    // The folder is locked before the runner is given its store, so a failed lock ends the command
    // before the scenario plays.
    if (!line.options.dataDir.empty()) {
        if (!engine::App::LockDataFolder()) {
            engine::App::Shutdown();
            return 2;
        }
        ScenarioRunner::SetStoreFile(engine::KeyValueStore::DefaultPath());
    }
    if (!line.options.screenshot.empty()) {
        // A rendered run wears the game's art and interface, as in play.
        SetUpGame();
        ScenarioRunner::SetScreenshot(line.options.screenshot);
    }
    int status = ScenarioRunner::RunFile(line.scenarioFile, std::cout, std::cerr, line.options.verbose);
    engine::App::Shutdown();
    return status;
}

int RunBotCommand(CommandLine& line)
{
    // Every run plays on a throw-away store of its own.
    if (!engine::App::Init(line.options, true)) {
        return 2;
    }
    if (!AssetsUsable()) {
        engine::App::Shutdown();
        return 2;
    }
    // The bot has no seed option of its own: the program's --seed and --verbose are copied into
    // its options here, which must happen before Run reads them.
    line.botArgs.options.seed = line.options.seed.value_or(1);
    line.botArgs.options.verbose = line.options.verbose;
    int status = BotCommand::Run(line.botArgs, std::cout, std::cerr);
    engine::App::Shutdown();
    return status;
}

int RunDailyCommand(CommandLine& line)
{
    // The bot's runs play on throw-away stores; the player's progress is not read.
    if (!engine::App::Init(line.options, true)) {
        return 2;
    }
    int status = DailyCommand::Run(line.dailyDate, line.dailyJobs, line.dailyPrint, std::cout, std::cerr);
    engine::App::Shutdown();
    return status;
}

// Init is called without the throw-away flag that the headless commands pass, because this command
// works on the player's own progress.
int RunProgressCommand(CommandLine& line)
{
    if (!engine::App::Init(line.options)) {
        return 2;
    }
    // The parse lets exactly one of the two through and main comes here only for them, so "not
    // export" can only be import.
    std::string action = *line.progressExport ? "export" : "import";
    int status = ProgressCommand::Run(action, line.progressFile, std::cout, std::cerr);
    engine::App::Shutdown();
    return status;
}

int RunCreator(CommandLine& line)
{
    // Authoring plays its levels on a throw-away store: the player's progress stays as it was.
    if (!engine::App::Init(line.options, true)) {
        return 2;
    }
    if (!AssetsUsable()) {
        engine::App::Shutdown();
        return 2;
    }
    // The test looks at the text of --window, not at the sizes, so a user who asks for the default
    // 540x960 by name still gets it.
    if (line.window.empty()) {
        // The panel sits beside the board, so the creator opens wide.
        line.options.windowWidth = 1200;
        line.options.windowHeight = 860;
    }
    SetUpGame();
    RegisterLevelCreatorScene();
    // The scene must be registered and told its start level before the loop runs, since Run opens
    // it by name.
    SetLevelCreatorStartLevel(line.creatorLevel);
    int code = engine::GameLoop::Run(line.options, kLevelCreatorScene);
    engine::App::Shutdown();
    return code;
}

int RunGame(CommandLine& line)
{
    if (!engine::App::Init(line.options)) {
        return 2;
    }
    if (!AssetsUsable()) {
        engine::App::Shutdown();
        return 2;
    }
    SetUpGame();
    // --marketing is acted on here alone; the other commands accept the flag but do not read it.
    if (line.marketing) {
        EnableMarketingMode();
    }
    int code = engine::GameLoop::Run(line.options, kInitScene);
    engine::App::Shutdown();
    return code;
}

} // namespace

// Control runs one way: declare the options, parse, check the values, then hand over to one Run
// function whose result is the exit status. The engine starts inside those functions, so usage
// errors are answered without it.
int main(int argc, char** argv)
{
    CLI::App cli{"Crate Sort: drag boxes of goods onto the board and pack three alike."};
    CommandLine line;
    AddOptions(cli, line);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end well; every other parse error is a usage error, said on one
        // line however the argument it quotes is made.
        if (e.get_exit_code() == 0) {
            return cli.exit(e);
        }
        return UsageError(engine::Printable(e.what(), engine::kPrintableWhole) +
                          " (crate-sort --help lists the options)");
    }
    if (std::optional<int> bad = ReadValues(line)) {
        return *bad;
    }
    if (*line.scenario) {
        return RunScenario(line);
    }
    if (*line.bot) {
        return RunBotCommand(line);
    }
    if (*line.creator) {
        return RunCreator(line);
    }
    if (*line.daily) {
        return RunDailyCommand(line);
    }
    // The leaf commands are tested because "progress" cannot be parsed without one of them.
    if (*line.progressExport || *line.progressImport) {
        return RunProgressCommand(line);
    }
    return RunGame(line);
}

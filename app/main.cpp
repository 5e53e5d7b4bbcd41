// The crate-sort program: plays the game, runs scripted headless games, opens the level creator.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include "engine/app/App.h"
#include "engine/app/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"

#include "game/Bot/BotCommand.h"
#include "game/GameSetup.h"
#include "game/Scenario/ScenarioRunner.h"
#include "game/Scenes/InitScene.h"
#include "game/Scenes/LevelCreatorScene.h"
#include "game/Scenes/MarketingLayout.h"

namespace {
// The whole text as a number of that type: digits only (a leading minus for signed types), no
// sign, space, fraction or exponent, and within the type's range.
template <class T> bool ParseWhole(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "crate-sort: %s\n", message.c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"Crate Sort: drag boxes of goods onto the board and pack three alike."};
    cli.set_version_flag("--version", std::string("crate-sort ") + CRATE_SORT_VERSION);

    engine::AppOptions options;
    std::string window;
    // Numbers are read as text here, so that a bad one gets a message in words.
    std::string seedText;
    std::string framesText;
    bool marketing = false;
    cli.add_option("--data-dir", options.dataDir, "Folder of the saved progress and the log");
    cli.add_option("--assets", options.assetsDir, "Folder of the game's assets");
    auto* seedOption = cli.add_option("--seed", seedText, "Seed of the random generator (0 to 4294967295)");
    cli.add_option("--window", window, "Window size WxH (default 540x960)");
    cli.add_option("--screenshot", options.screenshot, "Save the last rendered frame to this PNG and exit");
    auto* framesOption = cli.add_option(
        "--frames", framesText, "Frames to render before the screenshot (default: up to the first playable frame)");
    cli.add_flag("--verbose", options.verbose, "Show debug log lines on stderr");
    cli.add_flag("--marketing", marketing, "Play with the marketing capture mode");

    std::string scenarioFile;
    auto* scenario = cli.add_subcommand("scenario", "Run a scripted game headless and print its states");
    scenario->add_option("FILE", scenarioFile, "Scenario file (JSON)")->required();
    scenario->add_option("--screenshot", options.screenshot, "Render the run and save its last frame to this PNG");
    auto* creator = cli.add_subcommand("creator", "Open the level creator");
    int creatorLevel = 0;
    creator->add_option("--level", creatorLevel, "Open this level's file for editing")->check(CLI::PositiveNumber);
    BotCommand::Arguments botArgs;
    auto* bot = cli.add_subcommand("bot", "Play levels headless with the balance bot and report how hard they are");
    bot->add_option("--levels", botArgs.levels,
                    "Levels to play: numbers, ranges, 'tutorial' (default: every level with a record)");
    bot->add_option("--runs", botArgs.options.runs, "Seeded runs per level (default 20)");
    bot->add_option("--jobs", botArgs.options.jobs, "Worker processes (default: the number of cores)");
    bot->add_option("--pace", botArgs.options.pace, "Least game seconds between two drops (default 2.0)");
    bot->add_flag("--boosts", botArgs.options.boosts, "Let the bot use the unlocked boosts");
    bot->add_option("--csv", botArgs.csv, "Write the table as CSV to this file");
    bot->add_option("--chart", botArgs.chart, "Write the win-rate chart as SVG to this file");
    bot->footer("The program's --seed S (default 1), --assets DIR and --verbose (a line per drop) apply too.");
    cli.require_subcommand(0, 1);
    // Common options may follow the command too: crate-sort scenario FILE --screenshot OUT.png
    scenario->fallthrough();
    creator->fallthrough();
    bot->fallthrough();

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
    if (!window.empty()) {
        engine::Result<engine::WindowSize> size = engine::ParseWindowSize(window);
        if (!size) {
            return UsageError("--window " + size.Message() + " (got '" + engine::Printable(window) + "')");
        }
        options.windowWidth = size->width;
        options.windowHeight = size->height;
    }
    if (*framesOption) {
        long long frames = 0;
        if (!ParseWhole(framesText, frames) || frames > std::numeric_limits<int>::max()) {
            return UsageError("--frames must be a whole number from 1 to " +
                              std::to_string(std::numeric_limits<int>::max()) + " (got '" +
                              engine::Printable(framesText) + "')");
        }
        if (frames < 1) {
            return UsageError("--frames must be at least 1 (got '" + framesText + "')");
        }
        options.frames = static_cast<int>(frames);
    }
    if (!options.screenshot.empty() && options.frames <= 0) {
        // The picture a player would first see: the game ready for the first move, once the
        // widgets of the stage's intro have come to rest (half a second).
        options.screenshotReady = [readyFrames = 0]() mutable {
            readyFrames = ScenarioRunner::IsPlayable() ? readyFrames + 1 : 0;
            return readyFrames >= 30;
        };
    }
    if (*seedOption) {
        uint32_t seed = 0;
        if (!ParseWhole(seedText, seed)) {
            return UsageError("--seed must be a whole number from 0 to 4294967295 (got '" +
                              engine::Printable(seedText) + "')");
        }
        options.seed = seed;
    }
    if (*scenario) {
        std::error_code ec;
        if (std::filesystem::is_directory(scenarioFile, ec)) {
            return UsageError(engine::Printable(scenarioFile, engine::kPrintableWhole) +
                              " is a directory, not a scenario file");
        }
    }

    if (*scenario) {
        // A throw-away store: a scripted game never touches the player's progress.
        if (!engine::App::Init(options, true)) {
            return 2;
        }
        if (!options.screenshot.empty()) {
            // A rendered run wears the game's art and interface, as in play.
            SetUpGame();
            ScenarioRunner::SetScreenshot(options.screenshot);
        }
        int status = ScenarioRunner::RunFile(scenarioFile, std::cout, std::cerr, options.verbose);
        engine::App::Shutdown();
        return status;
    }
    if (*bot) {
        // Every run plays on a throw-away store of its own.
        if (!engine::App::Init(options, true)) {
            return 2;
        }
        botArgs.options.seed = options.seed.value_or(1);
        botArgs.options.verbose = options.verbose;
        int status = BotCommand::Run(botArgs, std::cout, std::cerr);
        engine::App::Shutdown();
        return status;
    }
    if (*creator) {
        // Authoring plays its levels on a throw-away store: the player's progress stays as it was.
        if (!engine::App::Init(options, true)) {
            return 1;
        }
        if (window.empty()) {
            // The panel sits beside the board, so the creator opens wide.
            options.windowWidth = 1200;
            options.windowHeight = 860;
        }
        SetUpGame();
        RegisterLevelCreatorScene();
        SetLevelCreatorStartLevel(creatorLevel);
        int code = engine::GameLoop::Run(options, kLevelCreatorScene);
        engine::App::Shutdown();
        return code;
    }
    if (!engine::App::Init(options)) {
        return 1;
    }
    SetUpGame();
    if (marketing) {
        EnableMarketingMode();
    }
    int code = engine::GameLoop::Run(options, kInitScene);
    engine::App::Shutdown();
    return code;
}

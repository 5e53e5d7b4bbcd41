// The crate-sort program: plays the game, runs scripted headless games, opens the level creator.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/app/App.h"
#include "engine/app/GameLoop.h"
#include "engine/core/Log.h"

#include "game/Bot/BotCommand.h"
#include "game/GameSetup.h"
#include "game/Scenario/ScenarioRunner.h"
#include "game/Scenes/InitScene.h"
#include "game/Scenes/LevelCreatorScene.h"
#include "game/Scenes/MarketingLayout.h"

int main(int argc, char** argv)
{
    CLI::App cli{"Crate Sort: drag boxes of goods onto the board and pack three alike."};
    cli.set_version_flag("--version", std::string("crate-sort ") + CRATE_SORT_VERSION);

    engine::AppOptions options;
    std::string window;
    uint64_t seed = 0;
    bool marketing = false;
    cli.add_option("--data-dir", options.dataDir, "Folder of the saved progress and the log");
    cli.add_option("--assets", options.assetsDir, "Folder of the game's assets");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random generator");
    cli.add_option("--window", window, "Window size WxH (default 540x960)");
    cli.add_option("--screenshot", options.screenshot, "Save the last rendered frame to this PNG and exit");
    cli.add_option("--frames", options.frames, "Frames to render before the screenshot")->check(CLI::PositiveNumber);
    cli.add_flag("--verbose", options.verbose, "Show debug log lines on stderr");
    cli.add_flag("--marketing", marketing, "Play with the marketing capture mode");

    std::string scenarioFile;
    auto* scenario = cli.add_subcommand("scenario", "Run a scripted game headless and print its states");
    scenario->add_option("FILE", scenarioFile, "Scenario file (JSON)")->required();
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
    cli.require_subcommand(0, 1);
    // Common options may follow the command too: crate-sort scenario FILE --screenshot OUT.png
    scenario->fallthrough();
    creator->fallthrough();
    bot->fallthrough();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end well; every other parse error is a usage error.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (!window.empty() && !engine::ParseWindowSize(window, options.windowWidth, options.windowHeight)) {
        std::fprintf(stderr, "crate-sort: --window must be WxH with sizes 64..8192, e.g. 540x960 (got '%s')\n",
                     window.c_str());
        return 2;
    }
    if (!options.screenshot.empty() && options.frames <= 0) {
        options.frames = 60;
    }
    if (*seedOption) {
        options.seed = seed;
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
        game::RegisterLevelCreatorScene();
        game::SetLevelCreatorStartLevel(creatorLevel);
        int code = engine::GameLoop::Run(options, game::kLevelCreatorScene);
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

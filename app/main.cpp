// The crate-sort program: plays the game, runs scripted headless games, opens the level creator.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/app/App.h"
#include "engine/app/GameLoop.h"
#include "engine/core/Log.h"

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
    cli.add_option("--frames", options.frames,
                   "Frames to render before the screenshot (default: up to the first playable frame)")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--verbose", options.verbose, "Show debug log lines on stderr");
    cli.add_flag("--marketing", marketing, "Play with the marketing capture mode");

    std::string scenarioFile;
    auto* scenario = cli.add_subcommand("scenario", "Run a scripted game headless and print its states");
    scenario->add_option("FILE", scenarioFile, "Scenario file (JSON)")->required();
    scenario->add_option("--screenshot", options.screenshot, "Render the run and save its last frame to this PNG");
    auto* creator = cli.add_subcommand("creator", "Open the level creator");
    cli.require_subcommand(0, 1);
    // Common options may follow the command too: crate-sort scenario FILE --screenshot OUT.png
    scenario->fallthrough();
    creator->fallthrough();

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
        // The picture a player would first see: the game ready for the first move, once the
        // widgets of the stage's intro have come to rest (half a second).
        options.screenshotReady = [readyFrames = 0]() mutable {
            readyFrames = ScenarioRunner::IsPlayable() ? readyFrames + 1 : 0;
            return readyFrames >= 30;
        };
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

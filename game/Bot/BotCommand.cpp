#include "game/Bot/BotCommand.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <unistd.h>

#include "engine/data/Assets.h"

#include "game/Bot/BotChart.h"
#include "game/Bot/BotRunner.h"
#include "game/Bot/BotTable.h"
#include "game/Bot/LevelList.h"
#include "game/Helpers/CatalogueLoader.h"
#include "game/Managers/GameManager.h"

namespace {

// Where the search for the levels of a default run gives up.
constexpr int kMostLevels = 1000;

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

} // namespace

int BotCommand::Run(Arguments a, std::ostream& out, std::ostream& err)
{
    if (!engine::Assets::JsonExists(CatalogueLoader::kAssetName)) {
        err << "crate-sort bot: the assets folder '" << engine::Assets::Root() << "' has no readable "
            << CatalogueLoader::kAssetName << ".json\n";
        return kUsage;
    }
    if (a.levels.empty()) {
        for (int n = 1; n <= kMostLevels && engine::Assets::JsonExists(GameManager::LevelAssetName(n)); ++n) {
            a.options.levels.push_back(n);
        }
        if (a.options.levels.empty()) {
            err << "crate-sort bot: the assets folder '" << engine::Assets::Root() << "' has no level 1\n";
            return kUsage;
        }
    } else if (engine::Result<std::vector<int>> levels = LevelList::Parse(a.levels)) {
        a.options.levels = *levels;
    } else {
        err << "crate-sort bot: --levels: " << levels.Message() << '\n';
        return kUsage;
    }
    if (a.options.runs < 1) {
        err << "crate-sort bot: --runs must be at least 1\n";
        return kUsage;
    }
    if (a.options.jobs < 0) {
        err << "crate-sort bot: --jobs must be at least 1\n";
        return kUsage;
    }
    if (!(a.options.pace >= 0)) {
        err << "crate-sort bot: --pace must be 0 or more seconds\n";
        return kUsage;
    }
    for (int level : a.options.levels) {
        if (auto record = BotRunner::FindRecord(a.options, level); !record) {
            err << "crate-sort bot: " << record.Message() << '\n';
            return kUsage;
        }
    }

    // On a terminal the progress line is rewritten in place; into a file or pipe it is a new
    // line every few seconds.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    const auto every = terminal ? std::chrono::milliseconds(100) : std::chrono::milliseconds(5000);
    auto lastShown = std::chrono::steady_clock::now() - every;
    bool shown = false;
    a.options.onProgress = [&](const BotProgress& p) {
        auto now = std::chrono::steady_clock::now();
        if (now - lastShown < every && p.runsDone != p.runsTotal) {
            return;
        }
        lastShown = now;
        char line[160];
        std::snprintf(line, sizeof line, "%sbot: level %s  %d/%d runs  %.1f s%s", terminal ? "\r" : "",
                      BotTable::LevelName(p.level).c_str(), p.runsDone, p.runsTotal, p.seconds, terminal ? " " : "\n");
        err << line << std::flush;
        shown = terminal;
    };
    BotReport report = RunBot(a.options);
    if (shown) {
        err << '\n';
    }
    if (!report.error.empty()) {
        err << "crate-sort bot: " << report.error << '\n';
        return kFailed;
    }
    for (const LevelReport& level : report.levels) {
        out << BotTable::LevelLine(level) << '\n';
    }
    out << BotTable::SummaryLine(report) << '\n';
    out.flush();
    if (!a.csv.empty() && !WriteFile(a.csv, BotTable::Csv(report))) {
        err << "crate-sort bot: --csv: '" << a.csv << "' cannot be written\n";
        return kFailed;
    }
    if (!a.chart.empty() && !WriteFile(a.chart, BotChart::Svg(report, a.options))) {
        err << "crate-sort bot: --chart: '" << a.chart << "' cannot be written\n";
        return kFailed;
    }
    return kOk;
}

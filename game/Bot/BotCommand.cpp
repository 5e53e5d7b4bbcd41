#include "game/Bot/BotCommand.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <unistd.h>

#include "engine/data/Assets.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Bot/BotChart.h"
#include "game/Bot/BotRunner.h"
#include "game/Bot/BotTable.h"
#include "game/Bot/LevelList.h"
#include "game/Game/GameManager.h"

namespace {

// Where the search for the levels of a default run gives up.
constexpr int kMostLevels = 1000;

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

// The levels the run plays: those asked for, or every level from 1 on that has a record.
bool ReadLevels(BotCommand::Arguments& a, std::ostream& err)
{
    if (a.levels.empty()) {
        for (int n = 1; n <= kMostLevels && engine::Assets::JsonExists(GameManager::LevelAssetName(n)); ++n) {
            a.options.levels.push_back(n);
        }
        if (a.options.levels.empty()) {
            err << "crate-sort bot: the assets folder '" << engine::Assets::Root() << "' has no level 1\n";
            return false;
        }
    } else if (engine::Result<std::vector<int>> levels = LevelList::Parse(a.levels)) {
        a.options.levels = *levels;
    } else {
        err << "crate-sort bot: --levels: " << levels.Message() << '\n';
        return false;
    }
    return true;
}

// Everything the run needs is there and in range; says on err what is not.
bool CheckArguments(BotCommand::Arguments& a, std::ostream& err)
{
    if (!engine::Assets::JsonExists(CatalogueLoader::kAssetName)) {
        err << "crate-sort bot: the assets folder '" << engine::Assets::Root() << "' has no readable "
            << CatalogueLoader::kAssetName << ".json\n";
        return false;
    }
    if (!ReadLevels(a, err)) {
        return false;
    }
    if (a.options.runs < 1) {
        err << "crate-sort bot: --runs must be at least 1\n";
        return false;
    }
    if (a.options.jobs < 0) {
        err << "crate-sort bot: --jobs must be at least 1\n";
        return false;
    }
    if (!a.player.empty()) {
        std::optional<PlayerKind> kind = PlayerModel::OfName(a.player);
        if (!kind) {
            err << "crate-sort bot: --player must be " << PlayerModel::Names() << ", not '" << a.player << "'\n";
            return false;
        }
        a.options.player = *kind;
    }
    if (!(a.options.pace >= 0)) {
        err << "crate-sort bot: --pace must be 0 or more seconds\n";
        return false;
    }
    for (int level : a.options.levels) {
        if (auto record = BotRunner::FindRecord(a.options, level); !record) {
            err << "crate-sort bot: " << record.Message() << '\n';
            return false;
        }
    }
    return true;
}

// The progress line on err while the bot plays. On a terminal it is rewritten in place; into a
// file or pipe it is a new line every few seconds.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err)
        : _err(err), _terminal(isatty(STDERR_FILENO) != 0),
          _every(_terminal ? std::chrono::milliseconds(100) : std::chrono::milliseconds(5000)),
          _lastShown(std::chrono::steady_clock::now() - _every)
    {
    }

    void Show(const BotProgress& p)
    {
        auto now = std::chrono::steady_clock::now();
        if (now - _lastShown < _every && p.runsDone != p.runsTotal) {
            return;
        }
        _lastShown = now;
        char line[160];
        std::snprintf(line, sizeof line, "%sbot: level %s  %d/%d runs  %.1f s%s", _terminal ? "\r" : "",
                      BotTable::LevelName(p.level).c_str(), p.runsDone, p.runsTotal, p.seconds, _terminal ? " " : "\n");
        _err << line << std::flush;
        _shown = _terminal;
    }

    // A line rewritten in place is left open; the table starts on a line of its own.
    void End()
    {
        if (_shown) {
            _err << '\n';
        }
    }

private:
    std::ostream& _err;
    const bool _terminal;
    const std::chrono::milliseconds _every;
    std::chrono::steady_clock::time_point _lastShown;
    bool _shown = false;
};

// The table on out, then the CSV and the chart where they were asked for.
int WriteReport(const BotCommand::Arguments& a, const BotReport& report, std::ostream& out, std::ostream& err)
{
    for (const LevelReport& level : report.levels) {
        out << BotTable::LevelLine(level) << '\n';
    }
    out << BotTable::SummaryLine(report) << '\n';
    out.flush();
    if (!a.csv.empty() && !WriteFile(a.csv, BotTable::Csv(report))) {
        err << "crate-sort bot: --csv: '" << a.csv << "' cannot be written\n";
        return BotCommand::kFailed;
    }
    if (!a.chart.empty() && !WriteFile(a.chart, BotChart::Svg(report, a.options))) {
        err << "crate-sort bot: --chart: '" << a.chart << "' cannot be written\n";
        return BotCommand::kFailed;
    }
    return BotCommand::kOk;
}

} // namespace

int BotCommand::Run(Arguments a, std::ostream& out, std::ostream& err)
{
    if (!CheckArguments(a, err)) {
        return kUsage;
    }
    ProgressLine progress(err);
    a.options.onProgress = [&progress](const BotProgress& p) { progress.Show(p); };
    BotReport report = RunBot(a.options);
    progress.End();
    if (!report.error.empty()) {
        err << "crate-sort bot: " << report.error << '\n';
        return kFailed;
    }
    return WriteReport(a, report, out, err);
}

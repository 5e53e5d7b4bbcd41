#include "game/Bot/BotCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "engine/core/Printable.h"
#include "engine/data/Assets.h"
#include "engine/data/SafeFile.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Bot/BotChart.h"
#include "game/Bot/BotRunner.h"
#include "game/Bot/BotTable.h"
#include "game/Bot/LevelList.h"
#include "game/Game/GameManager.h"

namespace {

// Where the search for the levels of a default run gives up.
constexpr int kMostLevels = 1000;

// Arguments and paths are quoted whole, but as one printable line.
std::string Shown(const std::string& text)
{
    return engine::Printable(text, engine::kPrintableWhole);
}

// Whether a report file can be written there, found before any run: its folder exists and takes
// files, and the path is no folder and, if it is there, a file that may be replaced.
engine::Result<void> CanWriteReport(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, ec)) {
        return engine::Error{"", "the folder '" + Shown(folder.string()) + "' does not exist"};
    }
    if (access(folder.c_str(), W_OK) != 0) {
        return engine::Error{"", "the folder '" + Shown(folder.string()) + "' takes no new files"};
    }
    if (fs::is_directory(path, ec)) {
        return engine::Error{"", "is a directory"};
    }
    return {};
}

// The levels the run plays: those asked for, or every level from 1 on that has a record.
bool ReadLevels(BotCommand::Arguments& a, std::ostream& err)
{
    if (a.levels.empty()) {
        for (int n = 1; n <= kMostLevels && engine::Assets::JsonExists(GameManager::LevelAssetName(n)); ++n) {
            a.options.levels.push_back(n);
        }
        if (a.options.levels.empty()) {
            err << "crate-sort bot: the assets folder '" << Shown(engine::Assets::Root()) << "' has no level 1\n";
            return false;
        }
    } else if (engine::Result<std::vector<int>> levels = LevelList::Parse(a.levels)) {
        a.options.levels = *levels;
    } else {
        err << "crate-sort bot: --levels: " << Shown(levels.Message()) << '\n';
        return false;
    }
    return true;
}

// Everything the run needs is there and in range; says on err what is not.
bool CheckArguments(BotCommand::Arguments& a, std::ostream& err)
{
    if (!engine::Assets::JsonExists(CatalogueLoader::kAssetName)) {
        err << "crate-sort bot: the assets folder '" << Shown(engine::Assets::Root()) << "' has no readable "
            << CatalogueLoader::kAssetName << ".json\n";
        return false;
    }
    if (!ReadLevels(a, err)) {
        return false;
    }
    for (const auto& [option, path] :
         {std::pair<const char*, const std::string&>{"--csv", a.csv}, {"--chart", a.chart}}) {
        if (engine::Result<void> writable = path.empty() ? engine::Result<void>() : CanWriteReport(path); !writable) {
            err << "crate-sort bot: " << option << ": '" << Shown(path) << "' cannot be written: " << writable.Message()
                << '\n';
            return false;
        }
    }
    if (std::optional<PlayMode> mode = PlayModes::FromName(a.mode)) {
        a.options.mode = *mode;
    } else {
        err << "crate-sort bot: --mode must be normal, relaxed or untimed\n";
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
            err << "crate-sort bot: " << Shown(record.Message()) << '\n';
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
    if (a.options.mode != PlayMode::Normal) {
        out << "mode " << PlayModes::Name(a.options.mode) << '\n';
    }
    for (const LevelReport& level : report.levels) {
        out << BotTable::LevelLine(level) << '\n';
    }
    out << BotTable::SummaryLine(report) << '\n';
    out.flush();
    if (engine::Result<void> written =
            a.csv.empty() ? engine::Result<void>() : engine::ReplaceFile(a.csv, BotTable::Csv(report));
        !written) {
        err << "crate-sort bot: --csv: '" << Shown(a.csv) << "' cannot be written: " << Shown(written.Message())
            << '\n';
        return BotCommand::kFailed;
    }
    if (engine::Result<void> written =
            a.chart.empty() ? engine::Result<void>() : engine::ReplaceFile(a.chart, BotChart::Svg(report, a.options));
        !written) {
        err << "crate-sort bot: --chart: '" << Shown(a.chart) << "' cannot be written: " << Shown(written.Message())
            << '\n';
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
        err << "crate-sort bot: " << Shown(report.error) << '\n';
        return kFailed;
    }
    return WriteReport(a, report, out, err);
}

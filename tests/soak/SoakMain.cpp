// crate-sort-soak: a random player plays many short games on every shipped level, the tutorial
// and random level records. Each batch of games runs in a child process, so a crash ends only
// its batch: the soak names the game that crashed, with the command that plays it again, and
// goes on with the next one. Exit status 0 when no game crashed (and, with --strict, none wrote
// an error line), 1 otherwise, 2 for a bad command line.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "RandomPlayer.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameSetup.h"

namespace {

struct Options {
    uint64_t seed = 1;
    uint64_t first = 0;
    uint64_t games = 100;
    int jobs = 1;
    int batch = 200;
    int maxSeconds = 20;
    // Real seconds one game may take before the watchdog ends its batch as a failure.
    int watchdog = 120;
    bool art = true;
    bool strict = false;
    bool verbose = false;
};

struct Crash {
    uint64_t index = 0;
    std::string status;
};

struct Summary {
    RandomPlayer::Tally tally;
    std::vector<Crash> crashes;
};

// Lines between processes: "T <numbers>" per game, "E <count> <line>" per error line, "C <index>
// <status>" per crash, "S <index>" before a game starts.
std::string TallyLines(const RandomPlayer::Tally& t)
{
    std::ostringstream out;
    out << "T " << t.games << ' ' << t.frames << ' ' << t.drags << ' ' << t.taps << ' ' << t.boosts << ' '
        << t.levelMoves << ' ' << t.won << ' ' << t.lost << ' ' << t.randomLevels << '\n';
    for (const auto& [line, count] : t.errors) {
        std::string flat = line;
        for (char& c : flat) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        out << "E " << count << ' ' << flat << '\n';
    }
    return out.str();
}

void WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n <= 0) {
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Reads lines from a child until it closes the pipe; `started` is the last game begun.
void ReadLines(int fd, Summary& into, std::optional<uint64_t>& started)
{
    FILE* in = fdopen(fd, "r");
    char* buffer = nullptr;
    size_t size = 0;
    while (getline(&buffer, &size, in) > 0) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        std::istringstream words(line);
        char kind = 0;
        words >> kind;
        if (kind == 'S') {
            uint64_t index = 0;
            words >> index;
            started = index;
        } else if (kind == 'T') {
            RandomPlayer::Tally t;
            words >> t.games >> t.frames >> t.drags >> t.taps >> t.boosts >> t.levelMoves >> t.won >> t.lost >>
                t.randomLevels;
            into.tally.Add(t);
            started.reset();
        } else if (kind == 'E') {
            int64_t count = 0;
            words >> count;
            std::string text;
            std::getline(words >> std::ws, text);
            into.tally.errors[text] += count;
        } else if (kind == 'C') {
            Crash crash;
            words >> crash.index;
            std::getline(words >> std::ws, crash.status);
            into.crashes.push_back(crash);
        }
    }
    free(buffer);
    fclose(in);
}

std::string StatusText(int status, int watchdog = 0)
{
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM && watchdog > 0) {
        return "still running after the watchdog's " + std::to_string(watchdog) + " s";
    }
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

std::string Replay(const Options& o, uint64_t index)
{
    return "crate-sort-soak --seed " + std::to_string(o.seed) + " --first " + std::to_string(index) +
           " --games 1 --max-seconds " + std::to_string(o.maxSeconds);
}

// Plays the games of `indices` in this process, reporting each on `fd`.
[[noreturn]] void PlayBatch(const Options& o, const std::vector<uint64_t>& indices, int fd)
{
    engine::Log::SetQuiet(!o.verbose);
    engine::Log::SetVerbose(o.verbose);
    if (o.art) {
        SetUpGame();
    }
    RandomPlayer player(CatalogueLoader::Load());
    for (uint64_t index : indices) {
        WriteAll(fd, "S " + std::to_string(index) + "\n");
        RandomPlayer::Tally tally;
        const RandomPlayer::Game game = RandomPlayer::Game::Describe(o.seed, index, o.maxSeconds);
        // A game that never ends (a loop that never returns) is ended by the alarm's signal and
        // reported as the game that was running.
        alarm(static_cast<unsigned>(o.watchdog));
        player.Play(game, tally);
        alarm(0);
        WriteAll(fd, TallyLines(tally));
        for (const auto& [line, count] : tally.errors) {
            // Which game to play again to see the line.
            std::fprintf(stderr, "crate-sort-soak: game %llu (%s) wrote: %s\n", static_cast<unsigned long long>(index),
                         game.Text().c_str(), line.c_str());
        }
    }
    close(fd);
    // A normal exit, so that a leak checker built in (the sanitizer build) checks the games.
    ResetGame();
    std::exit(0);
}

// Plays the games of one job (every jobs-th game from `job`), a batch per child process.
Summary RunJob(const Options& o, int job)
{
    Summary summary;
    std::vector<uint64_t> mine;
    for (uint64_t i = o.first + static_cast<uint64_t>(job); i < o.first + o.games; i += static_cast<uint64_t>(o.jobs)) {
        mine.push_back(i);
    }
    size_t next = 0;
    while (next < mine.size()) {
        std::vector<uint64_t> batch(
            mine.begin() + static_cast<std::ptrdiff_t>(next),
            mine.begin() + static_cast<std::ptrdiff_t>(std::min(mine.size(), next + static_cast<size_t>(o.batch))));
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("crate-sort-soak: pipe");
            std::exit(1);
        }
        std::fflush(nullptr);
        pid_t child = fork();
        if (child < 0) {
            std::perror("crate-sort-soak: fork");
            std::exit(1);
        }
        if (child == 0) {
            close(fds[0]);
            PlayBatch(o, batch, fds[1]);
        }
        close(fds[1]);
        std::optional<uint64_t> started;
        ReadLines(fds[0], summary, started);
        int status = 0;
        waitpid(child, &status, 0);
        bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (clean && !started) {
            next += batch.size();
            if (job == 0 && o.games >= 1000) {
                // The first job speaks for all: they share the games evenly.
                std::fprintf(stderr, "crate-sort-soak: about %llu of %llu games played\n",
                             static_cast<unsigned long long>(next * static_cast<size_t>(o.jobs)),
                             static_cast<unsigned long long>(o.games));
            }
            continue;
        }
        // The game begun and not reported crashed; the batch goes on after it.
        uint64_t failed = started.value_or(batch.back());
        summary.crashes.push_back({failed, StatusText(status, o.watchdog)});
        std::fprintf(stderr, "crate-sort-soak: game %llu (%s) crashed: %s; play it again with: %s\n",
                     static_cast<unsigned long long>(failed),
                     RandomPlayer::Game::Describe(o.seed, failed, o.maxSeconds).Text().c_str(),
                     StatusText(status, o.watchdog).c_str(), Replay(o, failed).c_str());
        while (next < mine.size() && mine[next] <= failed) {
            ++next;
        }
    }
    return summary;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"Plays many short random games and reports any crash with the command that repeats it."};
    Options o;
    cli.add_option("--seed", o.seed, "Seed of the whole soak (each game draws its own from it)");
    cli.add_option("--first", o.first, "Number of the first game");
    cli.add_option("--games", o.games, "How many games to play")->check(CLI::PositiveNumber);
    cli.add_option("--jobs", o.jobs, "Processes playing at once")->check(CLI::Range(1, 64));
    cli.add_option("--batch", o.batch, "Games played by one child process")->check(CLI::Range(1, 100000));
    cli.add_option("--max-seconds", o.maxSeconds, "Longest game, in seconds of play")->check(CLI::Range(1, 3600));
    cli.add_option("--watchdog", o.watchdog, "Real seconds one game may take before it counts as hung")
        ->check(CLI::Range(1, 86400));
    cli.add_flag("!--no-art", o.art, "Play without the game's art (meshes and sounds of the goods)");
    cli.add_flag("--strict", o.strict, "Fail when a game writes an error line");
    cli.add_flag("--verbose", o.verbose, "Show the game's log lines");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (!std::getenv("CRATE_SORT_ASSETS")) {
        engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    }
    // Runs must not depend on the machine's language.
    setenv("LC_ALL", "en_US.UTF-8", 1);

    auto start = std::chrono::steady_clock::now();
    Summary total;
    std::vector<std::pair<pid_t, int>> jobs;
    for (int job = 0; job < o.jobs; ++job) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("crate-sort-soak: pipe");
            return 1;
        }
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Summary mine = RunJob(o, job);
            std::string text = TallyLines(mine.tally);
            for (const Crash& c : mine.crashes) {
                text += "C " + std::to_string(c.index) + ' ' + c.status + '\n';
            }
            WriteAll(fds[1], text);
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        jobs.emplace_back(pid, fds[0]);
    }
    for (auto& [pid, fd] : jobs) {
        std::optional<uint64_t> ignored;
        ReadLines(fd, total, ignored);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // Only the job's own bookkeeping is lost; its games' figures are not counted.
            std::fprintf(stderr, "crate-sort-soak: a job ended badly (%s)\n", StatusText(status).c_str());
            total.crashes.push_back({0, "a job ended badly: " + StatusText(status)});
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const RandomPlayer::Tally& t = total.tally;
    std::printf("soak: %lld games (%lld on random records) in %.0f s, %lld frames (%.1f min of play); "
                "%lld drags, %lld taps, %lld boosts, %lld level moves; %lld won, %lld lost\n",
                static_cast<long long>(t.games), static_cast<long long>(t.randomLevels), seconds,
                static_cast<long long>(t.frames), static_cast<double>(t.frames) / 3600.0,
                static_cast<long long>(t.drags), static_cast<long long>(t.taps), static_cast<long long>(t.boosts),
                static_cast<long long>(t.levelMoves), static_cast<long long>(t.won), static_cast<long long>(t.lost));
    for (const auto& [line, count] : t.errors) {
        std::printf("soak: error line x%lld: %s\n", static_cast<long long>(count), line.c_str());
    }
    for (const Crash& c : total.crashes) {
        std::printf("soak: CRASH in game %llu (%s): %s; again: %s\n", static_cast<unsigned long long>(c.index),
                    RandomPlayer::Game::Describe(o.seed, c.index, o.maxSeconds).Text().c_str(), c.status.c_str(),
                    Replay(o, c.index).c_str());
    }
    std::printf("soak: %zu crashes, %zu kinds of error line\n", total.crashes.size(), t.errors.size());
    bool failed = !total.crashes.empty() || (o.strict && !t.errors.empty());
    return failed ? 1 : 0;
}

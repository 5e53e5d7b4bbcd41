#include "game/Bot/BotRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Boosts/BoostRewards.h"
#include "game/Bot/BotRun.h"
#include "game/Bot/LevelMechanics.h"
#include "game/Game/GameManager.h"
#include "game/Level/LevelData.h"
#include "game/Tables/StoreKeys.h"

namespace {

// One finished run as a worker sends it: small enough to arrive whole through a pipe.
struct RunMessage {
    int32_t job = 0;
    uint8_t won = 0;
    uint8_t lostOutOfTime = 0;
    uint8_t lostOutOfSpace = 0;
    uint8_t stuck = 0;
    float timeLeft = 0;
    int32_t moves = 0;
    int32_t packs = 0;
    int32_t boostsUsed = 0;
    // The last game of the task it was handed.
    uint8_t endsTask = 1;
};

struct Job {
    // Index into the loaded records, not the level's number.
    size_t level = 0;
    // Counts from 0; messages to the user show it plus one.
    int run = 0;
};

// Each step (adding a constant, xor with a right shift, multiplying by an odd number) can be
// undone modulo 2^64, so different inputs never give the same output.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Moves all `size` bytes through `io` (read or write), going on after interruptions and
// partial transfers; false when the pipe ends or fails first.
template <typename Byte, typename Io> bool TransferAll(int fd, Byte* p, size_t size, Io io)
{
    while (size > 0) {
        ssize_t n = io(fd, p, size);
        // A signal before any byte moved is no failure; the same request is simply made again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // A job number of 4 bytes that arrives as 1 and then 3 takes two rounds, the second
        // starting at the second byte.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    return TransferAll(fd, static_cast<const char*>(data), size, ::write);
}

bool ReadAll(int fd, void* data, size_t size)
{
    return TransferAll(fd, static_cast<char*>(data), size, ::read);
}

// What a worker sends of one finished game.
RunMessage Message(int32_t j, const RunResult& r)
{
    RunMessage m;
    m.job = j;
    m.won = r.won;
    m.lostOutOfTime = r.lostOutOfTime;
    m.lostOutOfSpace = r.lostOutOfSpace;
    m.stuck = r.stuck;
    m.timeLeft = r.timeLeft;
    m.moves = r.moves;
    m.packs = r.packs;
    m.boostsUsed = r.boostsUsed;
    return m;
}

// A worker plays the tasks it is handed, one at a time, until its task pipe closes. A task is
// one game, or with boosts a run through every level in order, each level starting with the
// charges the one before left and its win earned, as a player's would.
[[noreturn]] void Work(int tasks, int results, const std::vector<Job>& jobs,
                       const std::vector<std::vector<int32_t>>& plan,
                       const std::vector<std::shared_ptr<const LevelData>>& records, const BotOptions& options)
{
    engine::Log::SetQuiet(!options.verbose);
    BotRun::Settings settings{options.pace, options.boosts, options.lookahead, options.mode, options.player};
    int32_t t = 0;
    while (ReadAll(tasks, &t, sizeof t)) {
        if (t < 0 || static_cast<size_t>(t) >= plan.size()) {
            break;
        }
        std::array<int32_t, BoostTypes::kCount> charges;
        charges.fill(StoreKeys::kBoostDefault);
        const std::vector<int32_t>& task = plan[static_cast<size_t>(t)];
        for (size_t k = 0; k < task.size(); ++k) {
            int32_t j = task[k];
            const Job& job = jobs[static_cast<size_t>(j)];
            const auto& record = records[job.level];
            if (options.boosts) {
                settings.charges = charges;
            }
            RunResult r = BotRun(record, BotRunner::RunSeed(options.seed, record->level, job.run), settings).Play();
            charges = r.chargesLeft;
            if (std::optional<size_t> earned = r.won ? BoostRewards::Earned(record->level, charges) : std::nullopt) {
                charges[*earned] += 1;
            }
            RunMessage m = Message(j, r);
            m.endsTask = k + 1 == task.size();
            if (!WriteAll(results, &m, sizeof m)) {
                _exit(3);
            }
        }
    }
    close(tasks);
    close(results);
    // No destructors or exit handlers: they belong to the process the worker was forked from.
    _exit(0);
}

struct Worker {
    pid_t pid = -1;
    // Results come in on fd; job numbers go out on tasks.
    int fd = -1;
    int tasks = -1;
    // The job being played and not yet reported, or -1; the task it belongs to and its place there.
    int32_t job = -1;
    int32_t task = -1;
    size_t taskPlace = 0;
    // Bytes received that do not yet make up a whole RunMessage.
    std::vector<char> pending;
};

} // namespace

uint64_t BotRunner::RunSeed(uint64_t seed, int level, int run)
{
    // Mixing after each part keeps neighbouring levels and runs from getting related seeds. For
    // one seed and level, different run numbers always give different results, because Mix never
    // maps two inputs to one. The cast through int64_t gives the tutorial's -1 a fixed 64-bit
    // pattern.
    return Mix(Mix(Mix(seed) ^ static_cast<uint64_t>(static_cast<int64_t>(level))) ^ static_cast<uint64_t>(run));
}

engine::Result<std::shared_ptr<const LevelData>> BotRunner::FindRecord(const BotOptions& options, int level)
{
    for (const auto& record : options.records) {
        if (record && record->level == level) {
            return record;
        }
    }
    std::string name = level == -1 ? GameManager::kTutorialAssetName : GameManager::LevelAssetName(level);
    std::string what = level == -1 ? std::string("the tutorial level") : "level " + std::to_string(level);
    if (!engine::Assets::JsonExists(name)) {
        return engine::Error{"", what + " has no record (" + engine::Assets::JsonPath(name) + ")"};
    }
    static const std::vector<ItemCategory> catalogue = CatalogueLoader::Load();
    std::shared_ptr<const LevelData> record;
    std::string refusal;
    // The refusal becomes the caller's one line, so the loader's own line stays off stderr.
    engine::LogCapture quiet;
    bool wasQuiet = engine::Log::Quiet();
    engine::Log::SetQuiet(true);
    engine::Assets::LoadJson(name, [&](const engine::Json& json) -> engine::Result<void> {
        engine::Result<std::shared_ptr<LevelData>> read = LevelData::FromJson(json, catalogue);
        if (!read) {
            refusal = read.Message();
            return read.GetError();
        }
        record = *read;
        return {};
    });
    engine::Log::SetQuiet(wasQuiet);
    if (!record) {
        return engine::Error{"", what + ": " + (quiet.ErrorLines().empty() ? refusal : quiet.ErrorLines().front())};
    }
    return record;
}

namespace {

// The records of the levels asked for, each once, in the order asked; an error when a level has
// none or nothing can be played.
std::string LoadRecords(const BotOptions& options, std::vector<std::shared_ptr<const LevelData>>& records)
{
    std::vector<int> levels;
    for (int level : options.levels) {
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) {
            levels.push_back(level);
        }
    }
    if (levels.empty()) {
        return "no level to play";
    }
    if (options.runs < 1) {
        return "--runs must be at least 1";
    }
    for (int level : levels) {
        auto record = BotRunner::FindRecord(options, level);
        if (!record) {
            return record.Message();
        }
        if (options.noClock) {
            auto untimed = std::make_shared<LevelData>(**record);
            for (SubLevel& stage : untimed->subLevels) {
                stage.time = BotOptions::kNoClockSeconds;
            }
            records.push_back(untimed);
        } else {
            records.push_back(*record);
        }
    }
    return {};
}

// The forked workers and what they report: jobs are handed out one at a time as workers come
// free, so a slow level holds no one back.
class WorkerPool {
public:
    WorkerPool(const std::vector<Job>& jobs, const std::vector<std::vector<int32_t>>& plan,
               const std::vector<std::shared_ptr<const LevelData>>& records, const BotOptions& options,
               std::chrono::steady_clock::time_point started)
        : _jobs(jobs), _plan(plan), _records(records), _options(options), _started(started), _results(jobs.size()),
          _got(jobs.size(), false)
    {
    }

    // Forks `workers` workers, each with a pipe for its jobs and one for its results.
    std::string Start(size_t workers)
    {
        _pool.resize(workers);
        for (size_t w = 0; w < _pool.size(); ++w) {
            int out[2], in[2];
            if (pipe(out) != 0 || pipe(in) != 0) {
                return std::string("cannot start a worker: ") + std::strerror(errno);
            }
            pid_t pid = fork();
            if (pid < 0) {
                for (int fd : {out[0], out[1], in[0], in[1]}) {
                    close(fd);
                }
                return std::string("cannot start a worker: ") + std::strerror(errno);
            }
            if (pid == 0) {
                close(out[0]);
                close(in[1]);
                for (size_t o = 0; o < w; ++o) {
                    close(_pool[o].fd);
                    close(_pool[o].tasks);
                }
                Work(in[0], out[1], _jobs, _plan, _records, _options);
            }
            close(out[1]);
            close(in[0]);
            _pool[w].pid = pid;
            _pool[w].fd = out[0];
            _pool[w].tasks = in[1];
        }
        return {};
    }

    void HandFirstJobs()
    {
        for (Worker& worker : _pool) {
            Hand(worker);
        }
    }

    // Reads the workers' results until every one has closed its pipe.
    std::string Collect()
    {
        size_t open = _pool.size();
        while (open > 0) {
            std::vector<pollfd> fds;
            std::vector<size_t> owners;
            for (size_t w = 0; w < _pool.size(); ++w) {
                if (_pool[w].fd >= 0) {
                    fds.push_back({_pool[w].fd, POLLIN, 0});
                    owners.push_back(w);
                }
            }
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::string("waiting for the workers failed: ") + std::strerror(errno);
            }
            for (size_t k = 0; k < fds.size(); ++k) {
                if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                    continue;
                }
                Worker& worker = _pool[owners[k]];
                char buffer[4096];
                ssize_t n = read(worker.fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    close(worker.fd);
                    worker.fd = -1;
                    --open;
                    continue;
                }
                worker.pending.insert(worker.pending.end(), buffer, buffer + n);
                while (worker.pending.size() >= sizeof(RunMessage)) {
                    RunMessage m;
                    std::memcpy(&m, worker.pending.data(), sizeof m);
                    worker.pending.erase(worker.pending.begin(), worker.pending.begin() + sizeof m);
                    if (m.job < 0 || static_cast<size_t>(m.job) >= _jobs.size() || _got[m.job]) {
                        continue;
                    }
                    _results[m.job] = m;
                    _got[m.job] = true;
                    ++_done;
                    worker.job = -1;
                    if (m.endsTask) {
                        Hand(worker);
                    } else if (worker.task >= 0 && ++worker.taskPlace < _plan[worker.task].size()) {
                        worker.job = _plan[worker.task][worker.taskPlace];
                    }
                    if (_options.onProgress) {
                        BotProgress progress;
                        progress.level = _records[_jobs[m.job].level]->level;
                        progress.runsDone = static_cast<int>(_done);
                        progress.runsTotal = static_cast<int>(_jobs.size());
                        progress.seconds =
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
                        _options.onProgress(progress);
                    }
                }
            }
        }
        return {};
    }

    // Closes the pipes and waits for every worker; an error (kept unless `error` already holds
    // one) when one did not end well, naming the game it was playing.
    void Stop(std::string& error)
    {
        for (Worker& worker : _pool) {
            if (worker.tasks >= 0) {
                close(worker.tasks);
            }
            if (worker.fd >= 0) {
                close(worker.fd);
            }
            if (worker.pid > 0) {
                int status = 0;
                while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
                }
                if (error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                    error = WIFSIGNALED(status)
                                ? "a bot worker stopped on signal " + std::to_string(WTERMSIG(status))
                                : "a bot worker failed with status " + std::to_string(WEXITSTATUS(status));
                    if (worker.job >= 0) {
                        // Enough to replay that one game: crate-sort bot --levels L --runs R+1 --seed S.
                        const Job& job = _jobs[static_cast<size_t>(worker.job)];
                        error += " while playing level " + std::to_string(_records[job.level]->level) + ", run " +
                                 std::to_string(job.run + 1) + " of seed " + std::to_string(_options.seed);
                    }
                }
            }
        }
    }

    size_t Done() const { return _done; }
    const std::vector<RunMessage>& Results() const { return _results; }

private:
    void Hand(Worker& worker)
    {
        if (worker.tasks < 0) {
            return;
        }
        if (_next < _plan.size()) {
            int32_t t = static_cast<int32_t>(_next++);
            worker.task = t;
            worker.taskPlace = 0;
            worker.job = _plan[static_cast<size_t>(t)].front();
            if (WriteAll(worker.tasks, &t, sizeof t)) {
                return;
            }
        }
        close(worker.tasks);
        worker.tasks = -1;
    }

    const std::vector<Job>& _jobs;
    const std::vector<std::vector<int32_t>>& _plan;
    const std::vector<std::shared_ptr<const LevelData>>& _records;
    const BotOptions& _options;
    std::chrono::steady_clock::time_point _started;
    std::vector<Worker> _pool;
    size_t _next = 0;
    std::vector<RunMessage> _results;
    std::vector<bool> _got;
    size_t _done = 0;
};

// One level's line of the report from the runs of its jobs.
LevelReport SumLevel(size_t l, const std::vector<std::shared_ptr<const LevelData>>& records,
                     const std::vector<std::vector<std::string>>& firsts, const std::vector<Job>& jobs,
                     const std::vector<RunMessage>& results)
{
    LevelReport lr;
    lr.level = records[l]->level;
    lr.introduces = firsts[l];
    double timeLeft = 0, moves = 0, wonMoves = 0, packs = 0, boosts = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        if (jobs[j].level != l) {
            continue;
        }
        const RunMessage& m = results[j];
        ++lr.runs;
        lr.wins += m.won;
        lr.lostOutOfTime += m.lostOutOfTime;
        lr.lostOutOfSpace += m.lostOutOfSpace;
        lr.stuck += m.stuck;
        timeLeft += m.won ? m.timeLeft : 0;
        moves += m.moves;
        wonMoves += m.won ? m.moves : 0;
        packs += m.packs;
        boosts += m.boostsUsed;
    }
    lr.winRate = lr.runs ? static_cast<double>(lr.wins) / lr.runs : 0;
    lr.meanTimeLeft = lr.wins ? timeLeft / lr.wins : 0;
    lr.meanMoves = lr.runs ? moves / lr.runs : 0;
    lr.meanWonMoves = lr.wins ? wonMoves / lr.wins : 0;
    lr.meanPacks = lr.runs ? packs / lr.runs : 0;
    lr.meanBoosts = lr.runs ? boosts / lr.runs : 0;
    return lr;
}

} // namespace

BotReport RunBot(const BotOptions& options)
{
    BotReport report;
    auto started = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<const LevelData>> records;
    report.error = LoadRecords(options, records);
    if (!report.error.empty()) {
        return report;
    }
    std::vector<std::vector<std::string>> firsts = LevelMechanics::FirstAppearances(records);

    std::vector<Job> jobs;
    for (int run = 0; run < options.runs; ++run) {
        for (size_t l = 0; l < records.size(); ++l) {
            jobs.push_back({l, run});
        }
    }
    // Each game alone, or with boosts one task per run that plays the levels in order.
    std::vector<std::vector<int32_t>> plan;
    for (size_t j = 0; j < jobs.size(); ++j) {
        if (!options.boosts || jobs[j].level == 0) {
            plan.emplace_back();
        }
        plan.back().push_back(static_cast<int32_t>(j));
    }
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    size_t workers = static_cast<size_t>(options.jobs > 0 ? options.jobs : cores);
    workers = std::min(workers, plan.size());
    report.jobs = static_cast<int>(workers);

    // Writing to a worker that has died must fail, not end the caller; the caller's own
    // handling comes back afterwards.
    struct IgnorePipe {
        void (*old)(int) = signal(SIGPIPE, SIG_IGN);
        ~IgnorePipe() { signal(SIGPIPE, old); }
    } ignorePipe;
    WorkerPool pool(jobs, plan, records, options, started);
    report.error = pool.Start(workers);
    if (report.error.empty()) {
        pool.HandFirstJobs();
        report.error = pool.Collect();
    }
    pool.Stop(report.error);
    if (report.error.empty() && pool.Done() != jobs.size()) {
        report.error =
            "the workers finished " + std::to_string(pool.Done()) + " of " + std::to_string(jobs.size()) + " runs";
    }
    if (!report.error.empty()) {
        return report;
    }

    for (size_t l = 0; l < records.size(); ++l) {
        LevelReport lr = SumLevel(l, records, firsts, jobs, pool.Results());
        report.runs += lr.runs;
        report.wins += lr.wins;
        report.levels.push_back(std::move(lr));
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

/*
 * Passes each log line to stderr, the optional file and the registered sinks, in that order. The
 * settings and outputs live in one state object shared by the whole program. A capture is just
 * another sink, which sorts lines into errors and debug text for later queries.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace engine {

namespace {
struct LogState {
    bool verbose = false;
    bool quiet = false;
    std::unique_ptr<std::ofstream> file;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

LogState& State()
{
    // Built on first use, so logging also works during the construction of other static objects.
    static LogState state;
    return state;
}

void Write(LogLevel level, const std::string& text)
{
    LogState& s = State();
    // Errors need no verbose flag, but quiet silences them too; the file and sinks still get the
    // line.
    if (!s.quiet && (level == LogLevel::Error || s.verbose)) {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", text.c_str());
    }
    if (s.file) {
        *s.file << (level == LogLevel::Error ? "E " : "D ") << text << '\n';
        // Flushed line by line, so the last lines are not left in the stream's buffer if the
        // program crashes.
        s.file->flush();
    }
    // Sinks may add or remove sinks while running; iterate over a copy.
    auto sinks = s.sinks;
    // A sink removed during this loop still receives the current line.
    for (auto& [id, sink] : sinks) {
        sink(level, text);
    }
}
} // namespace

void Log::Debug(const std::string& text)
{
    Write(LogLevel::Debug, text);
}
void Log::Error(const std::string& text)
{
    Write(LogLevel::Error, text);
}
void Log::SetVerbose(bool verbose)
{
    State().verbose = verbose;
}
bool Log::Verbose()
{
    return State().verbose;
}
void Log::SetQuiet(bool quiet)
{
    State().quiet = quiet;
}

bool Log::Quiet()
{
    return State().quiet;
}

void Log::SetFile(const std::string& path)
{
    LogState& s = State();
    // The old file is closed first, so a path that cannot be opened leaves no log file active.
    s.file.reset();
    if (path.empty()) {
        return;
    }
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (*f) {
        s.file = std::move(f);
    }
}

int Log::AddSink(Sink sink)
{
    LogState& s = State();
    int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id)
{
    State().sinks.erase(id);
}

LogCapture::LogCapture()
{
    // The sink holds this object's address, so it must be removed before the object goes.
    _sink = Log::AddSink([this](LogLevel level, const std::string& text) {
        (level == LogLevel::Error ? _errors : _debug).push_back(text);
    });
}

LogCapture::~LogCapture()
{
    Log::RemoveSink(_sink);
}

bool LogCapture::HasDebug(const std::string& line) const
{
    return std::find(_debug.begin(), _debug.end(), line) != _debug.end();
}

bool LogCapture::HasError(const std::string& line) const
{
    return std::find(_errors.begin(), _errors.end(), line) != _errors.end();
}

bool LogCapture::ErrorContains(const std::string& fragment) const
{
    return std::any_of(_errors.begin(), _errors.end(),
                       [&](const std::string& e) { return e.find(fragment) != std::string::npos; });
}

void LogCapture::Clear()
{
    _debug.clear();
    _errors.clear();
}

} // namespace engine

#pragma once
// Debug and error log of the program. Lines go to every sink: stderr (debug lines only when
// verbose), an optional log file, and any active capture (tests and scenario runs read those).
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Error };

class Log {
public:
    static void Debug(const std::string& text);
    static void Error(const std::string& text);

    static void SetVerbose(bool verbose);
    static bool Verbose();
    // Appends every line to this file as well; an empty path closes it.
    static void SetFile(const std::string& path);
    // When quiet, nothing goes to stderr (scripted runs keep their own copy).
    static void SetQuiet(bool quiet);
    static bool Quiet();

    using Sink = std::function<void(LogLevel, const std::string&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Records every line written while it lives; used by tests and scripted runs.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& DebugLines() const { return _debug; }
    const std::vector<std::string>& ErrorLines() const { return _errors; }
    bool HasDebug(const std::string& line) const;
    bool HasError(const std::string& line) const;
    // True when some error line contains the fragment.
    bool ErrorContains(const std::string& fragment) const;
    void Clear();

private:
    int _sink;
    std::vector<std::string> _debug;
    std::vector<std::string> _errors;
};

} // namespace engine

#pragma once
// Another program started beside this one without a shell, so its arguments reach it exactly as
// given; its output goes to a file or nowhere. The caller polls for its end frame by frame, so a
// window stays responsive while it runs. A child still running when this goes is ended.
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // This program's own executable; empty when it cannot be told.
    static std::string SelfPath();

    // Starts argv[0] with the arguments that follow; standard output and error go to
    // `outputFile` (replaced), or are dropped when it is empty. An error with the reason when
    // nothing was started.
    Result<void> Start(const std::vector<std::string>& argv, const std::string& outputFile);
    bool Running() const { return _pid > 0; }
    // True once the child has ended (at once when none was started); then ExitCode holds its
    // status, or -1 when a signal ended it.
    bool Poll();
    int ExitCode() const { return _exitCode; }
    // Ends a running child and waits for it.
    void Stop();

private:
    int _pid = -1;
    int _exitCode = -1;
};

} // namespace engine

/*
 * Starts another program with posix_spawn and follows it until it ends. The pid is the state
 * everything turns on: above 0 from a successful Start until Poll or Stop has collected the child,
 * and -1 otherwise. One object follows one child at a time and can start another once the last is
 * collected.
 */
#include "engine/app/ChildProcess.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine {

ChildProcess::~ChildProcess()
{
    Stop();
}

std::string ChildProcess::SelfPath()
{
    char buffer[PATH_MAX];
    // readlink does not end the text with a zero, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return "";
    }
    buffer[n] = '\0';
    return buffer;
}

Result<void> ChildProcess::Start(const std::vector<std::string>& argv, const std::string& outputFile)
{
    auto fail = [](std::string why) { return Error{"", std::move(why)}; };
    if (Running()) {
        return fail("a child is still running");
    }
    if (argv.empty() || argv[0].empty()) {
        return fail("no program to start");
    }
    // The pointers borrow argv's strings, which outlive the spawn call; the list must end with a
    // null.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* out = outputFile.empty() ? "/dev/null" : outputFile.c_str();
    // The actions run in this order in the child: error output is copied from the already opened
    // standard output, so both share one file position and do not overwrite each other.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, and takes args[0] as a path without searching
    // PATH.
    int status = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
        return fail(argv[0] + ": " + std::strerror(status));
    }
    _pid = pid;
    _exitCode = -1;
    return {};
}

bool ChildProcess::Poll()
{
    if (!Running()) {
        return true;
    }
    int status = 0;
    pid_t done = waitpid(_pid, &status, WNOHANG);
    // 0 means the child still runs; an interrupted call is simply asked again at the next Poll.
    if (done == 0 || (done < 0 && errno == EINTR)) {
        return false;
    }
    _exitCode = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    _pid = -1;
    return true;
}

void ChildProcess::Stop()
{
    if (!Running()) {
        return;
    }
    kill(_pid, SIGTERM);
    int status = 0;
    // The wait collects the ended child so that no zombie stays behind; a signal that interrupts
    // it only repeats it.
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    _pid = -1;
    _exitCode = -1;
}

} // namespace engine

// Child programs: arguments reach them as given (no shell), their output lands in the file
// asked for, their exit status comes back, and one still running when its owner goes is ended.
#include "engine/app/ChildProcess.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

namespace {

// Polls every 5 ms until the child reports that it is done. The limit counts sleeps, not clock
// time: the default 10000 allows 2000 polls, and the real wait can run a little longer. False
// means time ran out, so a hung child fails the test instead of blocking it.
bool WaitFor(engine::ChildProcess& child, int milliseconds = 10000)
{
    for (int waited = 0; waited < milliseconds; waited += 5) {
        if (child.Poll()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string Read(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ChildProcessTest, ArgumentsReachTheProgramAsGivenAndItsOutputLandsInTheFile)
{
    testsupport::TempDir dir;
    engine::ChildProcess child;
    const std::string out = dir / "out.txt";
    // A shell would expand $HOME and act on the quotes and the semicolon. Echo only joins its
    // arguments with single spaces and adds a newline.
    ASSERT_TRUE(child.Start({"/bin/echo", "a b", "$HOME", "'; rm -rf x'"}, out));
    EXPECT_TRUE(child.Running());
    ASSERT_TRUE(WaitFor(child));
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.ExitCode(), 0);
    EXPECT_EQ(Read(out), "a b $HOME '; rm -rf x'\n");
}

TEST(ChildProcessTest, ReportsTheExitStatusAndAProgramThatIsNotThere)
{
    engine::ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/false"}, ""));
    ASSERT_TRUE(WaitFor(child));
    EXPECT_EQ(child.ExitCode(), 1);

    // The same object is used again after a finished child, so a failed start must not leave it
    // looking busy.
    engine::Result<void> started = child.Start({"/nonexistent/program"}, "");
    EXPECT_FALSE(started);
    EXPECT_NE(started.Message().find("/nonexistent/program"), std::string::npos) << started.Message();
    EXPECT_FALSE(child.Running());
    EXPECT_TRUE(child.Poll()) << "nothing started, nothing to wait for";
}

TEST(ChildProcessTest, AChildStillRunningIsEndedWithItsOwner)
{
    auto started = std::chrono::steady_clock::now();
    {
        engine::ChildProcess child;
        ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, ""));
        // The block ends with 20-odd seconds of sleep to go, so the time limit below fails if the
        // destructor waits the child out.
        EXPECT_FALSE(child.Poll());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

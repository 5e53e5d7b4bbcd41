// One process at a time on a data folder: the lock is seen from another process, named by its
// pid, and given back when its holder lets go or ends.
#include "engine/data/FolderLock.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DataTestSupport.h"

namespace {

// What another process gets when it asks for the folder: 0 when it got the lock, 1 when it was
// refused with the line naming `holder`, 2 for any other answer.
int AcquireInAnotherProcess(const std::string& folder, pid_t holder)
{
    pid_t child = fork();
    if (child == 0) {
        // A forked child shares its parent's lock; letting go of its copy leaves the parent's.
        engine::FolderLock::Release();
        engine::Result<void> got = engine::FolderLock::Acquire(folder);
        const std::string expected = folder + " is in use by another Crate Sort (pid " + std::to_string(holder) + ")";
        _exit(got ? 0 : got.Message() == expected ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

} // namespace

TEST(FolderLock, ASecondProcessIsRefusedUntilTheFirstLetsGo)
{
    datatest::TempDir dir;
    const std::string folder = dir / "data";
    ASSERT_TRUE(engine::FolderLock::Acquire(folder));
    EXPECT_TRUE(engine::FolderLock::Acquire(folder)) << "taking it again in the same process";
    EXPECT_EQ(AcquireInAnotherProcess(folder, getpid()), 1);
    engine::FolderLock::Release();
    EXPECT_EQ(AcquireInAnotherProcess(folder, getpid()), 0);
}

TEST(FolderLock, AProcessThatEndsGivesTheFolderBack)
{
    datatest::TempDir dir;
    const std::string folder = dir / "data";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        bool got = engine::FolderLock::Acquire(folder).Ok();
        char answer = got ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        pause(); // until killed: no exit handler gives the lock back
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    EXPECT_EQ(AcquireInAnotherProcess(folder, holder), 1);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(AcquireInAnotherProcess(folder, holder), 0);
    close(ready[0]);
    close(ready[1]);
}

// A process killed with SIGKILL in the middle of writing the preference store leaves a whole file:
// either the last value it reported as committed or the one it was writing.
#include "support/temp_dir.hpp"

#include <sf/store/preferences.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sf::store {
namespace {

namespace fs = std::filesystem;

// The child: counts "counter" up from what the file holds, one write-through per value, and
// reports each value on the pipe only after setInt returned Ok (the value is then on disk).
[[noreturn]] void writeForever(const fs::path& file, int reportFd) {
    Preferences p(file);
    if (p.status() != PrefStatus::Ok)
        _exit(3);
    int value = p.getInt("counter");
    for (;;) {
        ++value;
        if (p.setInt("counter", value) != PrefStatus::Ok)
            _exit(4);
        if (::write(reportFd, &value, sizeof value) != sizeof value)
            _exit(5);
    }
}

TEST(PreferencesKill, KilledWriterLeavesCommittedOrNextValue) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.json";
    const std::string pad(6000, 'p'); // a file of several pages, so a kill can land mid-write
    {
        Preferences p(file);
        ASSERT_EQ(p.setString("pad", pad), PrefStatus::Ok);
        ASSERT_EQ(p.setInt("counter", 0), PrefStatus::Ok);
    }
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int totalCommits = 0;
    int killedMidWrite = 0; // rounds where the file held the value not yet reported
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int start;
        {
            Preferences before(file);
            ASSERT_EQ(before.status(), PrefStatus::Ok);
            start = before.getInt("counter");
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writeForever(file, fds[1]);
        }
        ::close(fds[1]);
        if (round % 2 == 1) {
            // Every other round waits for a first commit, so the kills also land deep in the loop
            // and the test always exercises real writes; the other rounds may kill at start-up.
            int first = 0;
            ASSERT_EQ(::read(fds[0], &first, sizeof first), ssize_t(sizeof first));
            ASSERT_EQ(first, start + 1);
            ++totalCommits;
            start = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int wstatus = 0;
        ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL)
            << "the writer stopped by itself with code " << (WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1);
        // Everything the child reported, in order, each one more than the last.
        int committed = start;
        for (int v; ::read(fds[0], &v, sizeof v) == ssize_t(sizeof v);) {
            ASSERT_EQ(v, committed + 1);
            committed = v;
            ++totalCommits;
        }
        ::close(fds[0]);

        Preferences after(file);
        ASSERT_EQ(after.status(), PrefStatus::Ok) << "the file must parse after a kill";
        ASSERT_EQ(after.entries().size(), 2u);
        EXPECT_EQ(after.getString("pad"), pad);
        const int onDisk = after.getInt("counter");
        ASSERT_TRUE(onDisk == committed || onDisk == committed + 1)
            << "file holds " << onDisk << ", last committed " << committed;
        killedMidWrite += onDisk == committed + 1;
    }
    EXPECT_GT(totalCommits, 0);
    // Opening the store after the last kill removed the temporaries the killed writers left.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "left behind: " << e.path();
    std::printf("[          ] %d commits in all; %d of 50 kills fell between a rename and its report\n",
                totalCommits, killedMidWrite);
}

} // namespace
} // namespace sf::store

// writeFileAtomically against real files in a temporary folder: the file is whole or the old one,
// nothing is ever written through a planted name, failures name their step and leave no
// temporary behind, and a file-size limit fails the write instead of killing the process.
#include "support/temp_dir.hpp"

#include <sf/store/atomic_file.hpp>
#include <sf/store/preferences.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sf::store {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Counts the entries directly in dir whose name contains ".tmp-"; subfolders are not searched.
// Each comparison adds 0 or 1.
int temporariesBeside(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

// Runs body in a forked child, so that limits and fatal signals stay out of the test process.
// Returns the child's exit code, -1 if a signal ended it, or -2 if fork or waitpid failed.
// Expectations that fail in the child would not reach the parent's results, so body reports
// through its return value.
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice. The alarm set before it ends a child that hangs, so
        // waitpid cannot block for good.
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AtomicFile, WritesNewAndReplacesOldFilesWholeInMissingFolders) {
    TempDir dir;
    // Neither "replays" nor "deep" exists yet; the write has to create both.
    const fs::path file = dir / "replays" / "deep" / "a.json";
    // Text with a NUL and no final newline: the bytes go through as they are.
    const std::string first("one\0two", 7);
    AtomicWriteResult r = writeFileAtomically(file, first);
    ASSERT_TRUE(r.ok()) << r.message(file);
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(readFile(file), first);
    r = writeFileAtomically(file, "second, longer than the first");
    ASSERT_TRUE(r.ok()) << r.message(file);
    EXPECT_EQ(readFile(file), "second, longer than the first");
    // Empty text is a valid content: the write succeeds and the old text is gone.
    r = writeFileAtomically(file, "");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(temporariesBeside(file.parent_path()), 0);
    EXPECT_TRUE(r.message(file).empty());
}

TEST(AtomicFile, PlantedLinksAndFilesAtTemporaryNamesAreNeverWrittenThrough) {
    TempDir dir;
    const fs::path file = dir / "r.json";
    const fs::path victim = dir / "victim.txt";
    writeFile(victim, "precious");
    // Temporary names carry the process id and a counter, as in r.json.tmp-<pid>-<n>, so the links
    // can be planted in advance.
    const std::string pid = std::to_string(::getpid());
    // The counter is process-wide: plant at every name the next writes could take.
    for (int n = 0; n < 40; ++n)
        fs::create_symlink(victim, dir / ("r.json.tmp-" + pid + "-" + std::to_string(n)));
    for (int i = 0; i < 3; ++i) {
        const AtomicWriteResult r = writeFileAtomically(file, "new " + std::to_string(i));
        ASSERT_TRUE(r.ok()) << r.message(file);
    }
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(readFile(file), "new 2");
    // Renaming a planted link onto the target would leave a link there, so the target itself is
    // checked as well as the victim.
    EXPECT_FALSE(fs::is_symlink(file));
}

TEST(AtomicFile, FailuresNameTheirStepKeepTheOldFileAndLeaveNoTemporary) {
    // Each make function prepares an empty folder so that the write fails at one known step, and
    // returns the path to write to.
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> make; // returns the file to write
        const char* step;
    };
    const Case cases[] = {
        {"folder is a file",
         [](const fs::path& d) {
             writeFile(d / "blocker", "x");
             return d / "blocker" / "r.json";
         },
         "create the folder"},
        {"target is a folder with files",
         [](const fs::path& d) {
             fs::create_directories(d / "r.json");
             writeFile(d / "r.json" / "inside", "kept");
             return d / "r.json";
         },
         "replace the file"},
    };
    // The two cases fail at opposite ends. With a file in place of the folder, no temporary can be
    // made; with a folder as the target, only the final replacement fails, so a temporary has to
    // be cleaned up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = c.make(dir.path());
        const AtomicWriteResult r = writeFileAtomically(file, "text");
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.replaced);
        ASSERT_NE(r.failedStep, nullptr);
        EXPECT_STREQ(r.failedStep, c.step);
        EXPECT_NE(r.error, 0);
        EXPECT_NE(r.message(file).find(c.step), std::string::npos) << r.message(file);
        EXPECT_NE(r.message(file).find(file.string()), std::string::npos);
        EXPECT_EQ(temporariesBeside(dir.path()), 0);
    }
    // The folders used in the loop are already removed, so the second case is set up again to look
    // at what the failed write left in place.
    TempDir dir;
    fs::create_directories(dir / "r.json");
    writeFile(dir / "r.json" / "inside", "kept");
    (void)writeFileAtomically(dir / "r.json", "text");
    EXPECT_EQ(readFile(dir / "r.json" / "inside"), "kept");
}

TEST(AtomicFile, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    TempDir dir;
    const fs::path file = dir / "r.json";
    writeFile(file, "old");
    // The limit is set in a child because an ordinary process cannot raise a lowered hard limit
    // again, and it would affect every later test.
    const int code = inChild([&] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        const AtomicWriteResult r = writeFileAtomically(file, std::string(1000, 'x'));
        // Exceeding the limit raises SIGXFSZ, which kills a process by default. EFBIG is seen only
        // when that signal is ignored, blocked or handled. The return codes tell the outcomes
        // apart: 10 for a failed setup, 1 for a wrong result, 2 for a wrong step.
        if (r.ok() || r.error != EFBIG)
            return 1;
        if (std::string(r.failedStep) != "write the temporary file")
            return 2;
        return 0;
    });
    EXPECT_EQ(code, 0) << "-1: killed by the file-size signal";
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(temporariesBeside(dir.path()), 0);
}

TEST(AtomicFile, StaleTemporariesOfGoneProcessesAreRemovedOthersKept) {
    TempDir dir;
    const fs::path file = dir / "r.json";
    // A process that is gone: a child that has exited and been reaped.
    const pid_t dead = ::fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    // Reaping the child matters, since an exited child keeps its process id until it has been
    // waited for and would still look present.
    const std::string d = std::to_string(dead);
    writeFile(dir / ("r.json.tmp-" + d), "old form");
    writeFile(dir / ("r.json.tmp-" + d + "-3"), "new form");
    writeFile(dir / ("r.json.tmp-" + std::to_string(::getpid()) + "-1"), "ours");
    writeFile(dir / ("r.json.tmp-" + std::to_string(::getppid()) + "-1"), "a running process's");
    writeFile(dir / "r.json.tmp-notes", "not a temporary");
    writeFile(dir / ("other.json.tmp-" + d), "another file's");
    // Only the two names with the dead process's id go, with or without a counter. Kept are those
    // of living processes, one without a process id, and one that belongs to another target.
    EXPECT_EQ(removeStaleTemporaries(file), 2);
    EXPECT_FALSE(fs::exists(dir / ("r.json.tmp-" + d)));
    EXPECT_FALSE(fs::exists(dir / ("r.json.tmp-" + d + "-3")));
    EXPECT_TRUE(fs::exists(dir / ("r.json.tmp-" + std::to_string(::getpid()) + "-1")));
    EXPECT_TRUE(fs::exists(dir / ("r.json.tmp-" + std::to_string(::getppid()) + "-1")));
    EXPECT_TRUE(fs::exists(dir / "r.json.tmp-notes"));
    EXPECT_TRUE(fs::exists(dir / ("other.json.tmp-" + d)));
}

TEST(AtomicFile, InMemoryStoreKeepsChangesAndTouchesNoFile) {
    TempDir dir;
    const fs::path before = fs::current_path();
    // Working inside the empty folder means that a file created under a relative path would be
    // caught by the final check.
    fs::current_path(dir.path());
    {
        // The inner scope destroys the store before the folder is checked, so a write made on
        // destruction would show too.
        Preferences p{Preferences::InMemory{}};
        EXPECT_EQ(p.setInt("level", 7), PrefStatus::Ok);
        EXPECT_EQ(p.setFloat("volume", 0.5f), PrefStatus::Ok);
        EXPECT_EQ(p.getInt("level"), 7);
        EXPECT_EQ(p.status(), PrefStatus::Ok);
        EXPECT_TRUE(p.path().empty());
        EXPECT_EQ(p.deleteAll(), PrefStatus::Ok);
        EXPECT_FALSE(p.hasKey("level"));
    }
    // Leaves the folder before TempDir removes it, and restores the working directory for later
    // tests.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
} // namespace sf::store

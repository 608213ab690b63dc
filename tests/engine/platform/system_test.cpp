// Platform services against the real environment: the data folder rules, address validation, and
// xdg-open started for real (a stand-in script on PATH records what it received).
#include "support/temp_dir.hpp"

#include <sf/log.hpp>
#include <sf/platform/system.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace sf::platform {

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the enum's own
// namespace and outside the unnamed one below. Failed comparisons then print the status text
// instead of a raw value.
void PrintTo(OpenUrlStatus s, std::ostream* os) {
    *os << toString(s);
}

namespace {

namespace fs = std::filesystem;

using test::readFile;
using test::TempDir;
using test::writeFile;

// Sets (or with nullopt unsets) environment variables for the life of the object.
class ScopedEnv {
  public:
    // Each call saves the value it replaces, even when the same name is set again, so the
    // destructor can step back through the changes.
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string first, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // Newest first matters once a name was set twice. PATH set to bin and then to empty saves
        // the original and then bin; undoing backwards restores bin and then the original, while
        // forwards would leave bin behind.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

  private:
    // A nullopt value records that the variable was not set at all, which is restored differently
    // from one that was set to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// ---- data folder -----------------------------------------------------------------------------

TEST(UserDataDir, FollowsTheVariablesInOrderAndIsCreated) {
    TempDir tmp;
    const std::string t = tmp.path().string();
    // In the rows, nullopt unsets a variable and "" sets it to empty; both have to fall through to
    // the next choice. SF_DATA_DIR is used as it stands, while the other two get a sixfronts
    // folder below them.
    const struct {
        const char* name;
        std::optional<std::string> sfDataDir, xdgDataHome, home;
        std::string expected; // relative to the temporary folder
    } cases[] = {
        {"SF_DATA_DIR wins", t + "/sf", t + "/xdg", t + "/home", "sf"},
        {"XDG_DATA_HOME next", std::nullopt, t + "/xdg", t + "/home", "xdg/sixfronts"},
        {"HOME last", std::nullopt, std::nullopt, t + "/home", "home/.local/share/sixfronts"},
        {"empty variables count as unset", "", "", t + "/home", "home/.local/share/sixfronts"},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, "relative/xdg", t + "/home",
         "home/.local/share/sixfronts"},
        {"nested SF_DATA_DIR", t + "/a/b/c", std::nullopt, t + "/home", "a/b/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so one row's variables are restored before the next row sets
        // its own.
        ScopedEnv env;
        env.set("SF_DATA_DIR", c.sfDataDir);
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", c.home);
        const fs::path dir = userDataDir();
        EXPECT_EQ(dir, tmp.path() / c.expected);
        EXPECT_TRUE(fs::is_directory(dir));
        EXPECT_EQ(userDataDir(), dir) << "a second call finds the folder that is already there";
    }
    EXPECT_FALSE(fs::exists(tmp / "relative")) << "nothing was created for the relative path";
}

// The log's folder: the saves stay in the data folder, the log goes to the state folder, except
// under SF_DATA_DIR, which keeps both in one place.
TEST(UserStateDir, FollowsTheVariablesInOrderAndIsApartFromTheSaves) {
    TempDir tmp;
    const std::string t = tmp.path().string();
    const struct {
        const char* name;
        std::optional<std::string> sfDataDir, xdgStateHome, home;
        std::string expected; // relative to the temporary folder
    } cases[] = {
        {"SF_DATA_DIR keeps the log with the saves", t + "/sf", t + "/xdg", t + "/home", "sf"},
        {"XDG_STATE_HOME next", std::nullopt, t + "/xdg", t + "/home", "xdg/sixfronts"},
        {"HOME last", std::nullopt, std::nullopt, t + "/home", "home/.local/state/sixfronts"},
        {"empty variables count as unset", "", "", t + "/home", "home/.local/state/sixfronts"},
        {"a relative XDG_STATE_HOME is ignored", std::nullopt, "rel/xdg", t + "/home",
         "home/.local/state/sixfronts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env;
        env.set("SF_DATA_DIR", c.sfDataDir);
        env.set("XDG_STATE_HOME", c.xdgStateHome);
        // Points the data folder at a known place apart from the state folder, so the two results
        // can be compared below without depending on the caller's environment.
        env.set("XDG_DATA_HOME", t + "/data");
        env.set("HOME", c.home);
        const fs::path dir = userStateDir();
        EXPECT_EQ(dir, tmp.path() / c.expected);
        EXPECT_TRUE(fs::is_directory(dir));
        // An empty SF_DATA_DIR counts as unset, so that row is checked too. Just the first row
        // skips this, since there both folders are the same one.
        if (!c.sfDataDir || c.sfDataDir->empty()) {
            EXPECT_NE(userDataDir(), dir) << "the saves do not move to the state folder";
        }
    }
}

TEST(DefaultLogFile, GoesToTheStateFolderNotTheDataFolder) {
    TempDir tmp;
    ScopedEnv env;
    // SF_DATA_DIR has to be out of the way, since it would put the log and the saves in one folder
    // and hide the difference tested here.
    env.set("SF_DATA_DIR", std::nullopt);
    env.set("XDG_DATA_HOME", (tmp / "data").string());
    env.set("XDG_STATE_HOME", (tmp / "state").string());
    log::setStderrEnabled(false);
    EXPECT_EQ(openDefaultLogFile(), tmp / "state" / "sixfronts" / "sixfronts.log");
    log::info("state marker");
    // The log's target is state of the whole process, so it is taken off this file before the file
    // is read and before the next test runs.
    log::setLogFile("");
    log::setStderrEnabled(true);
    EXPECT_NE(readFile(tmp / "state" / "sixfronts" / "sixfronts.log").find("state marker"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(tmp / "data" / "sixfronts" / "sixfronts.log"));
}

// Opens the default log twice: first over a file above the rotation size, which has to be moved
// aside, then over the small file that the first round left, which has to be kept and extended.
TEST(DefaultLogFile, OpensInTheDataFolderAndRotatesALargeLog) {
    TempDir tmp;
    ScopedEnv env;
    env.set("SF_DATA_DIR", tmp.path().string());
    const fs::path log = tmp / "sixfronts.log";
    // One byte above kLogRotateBytes, the smallest excess over the limit. The filler has no text
    // that the searches for the markers could match.
    writeFile(log, std::string(kLogRotateBytes + 1, 'o'));
    log::setStderrEnabled(false);
    EXPECT_EQ(openDefaultLogFile(), log);
    log::info("marker line {}", 42);
    log::setLogFile("");
    EXPECT_EQ(fs::file_size(tmp / "sixfronts.log.1"), kLogRotateBytes + 1) << "the old log is kept once";
    std::string text = readFile(log);
    EXPECT_NE(text.find("[info] marker line 42"), std::string::npos) << text;
    // A bound well below the old log's size: the new file holds the fresh lines and none of the
    // filler, while leaving room for whatever the logger puts around the message.
    EXPECT_LT(text.size(), 200u);

    // A small log is appended to, not rotated.
    EXPECT_EQ(openDefaultLogFile(), log);
    log::info("second marker");
    log::setLogFile("");
    log::setStderrEnabled(true);
    text = readFile(log);
    // The first marker still being there is what tells appending from starting the file over.
    EXPECT_NE(text.find("marker line 42"), std::string::npos);
    EXPECT_NE(text.find("second marker"), std::string::npos);
}

// ---- address validation ----------------------------------------------------------------------

TEST(OpenUrl, ValidationTable) {
    TempDir tmp;
    writeFile(tmp / "page.html", "<p>hi</p>");
    // The same file serves two rows: written with %20 its address is accepted, with a raw space it
    // is refused, so the refusal cannot come from a missing file.
    writeFile(tmp / "a b;$.html", "x");
    // A folder that does exist, so its row is refused for not being a file and not for being
    // absent.
    fs::create_directory(tmp / "folder");
    const std::string t = tmp.path().string();
    const struct {
        // A std::string and not a char pointer, because one row holds a zero byte: 20 characters
        // of address, the zero and an x make the 22 given there. A C string would end after 20 and
        // look like a valid address.
        std::string url;
        OpenUrlStatus expected;
    } cases[] = {
        {"https://example.com", OpenUrlStatus::Ok},
        {"http://example.com/privacy.html", OpenUrlStatus::Ok},
        {"HTTPS://Example.COM/x", OpenUrlStatus::Ok},
        {"https://example.com:8080/a?b=1&c=2#top", OpenUrlStatus::Ok},
        {"https://user@example.com/", OpenUrlStatus::Ok},
        {"https://example.com/a;b$c`d`&e|f'g\"h", OpenUrlStatus::Ok},
        {"https://example.com/%20space-encoded", OpenUrlStatus::Ok},
        {"https://[::1]:80/", OpenUrlStatus::Ok},
        {"file://" + t + "/page.html", OpenUrlStatus::Ok},
        {"file://localhost" + t + "/page.html", OpenUrlStatus::Ok},
        {"file://" + t + "/a%20b;$.html", OpenUrlStatus::Ok},
        {"", OpenUrlStatus::Rejected},
        {"example.com", OpenUrlStatus::Rejected},
        {"https://", OpenUrlStatus::Rejected},
        {"https:///path", OpenUrlStatus::Rejected},
        {"https://user@/", OpenUrlStatus::Rejected},
        {"https://:80/", OpenUrlStatus::Rejected},
        {"http:/example.com", OpenUrlStatus::Rejected},
        {"https://exa mple.com", OpenUrlStatus::Rejected},
        {"https://example.com/ x", OpenUrlStatus::Rejected},
        {"https://example.com/\n", OpenUrlStatus::Rejected},
        {"https://example.com/\t", OpenUrlStatus::Rejected},
        {"https://example.com/\x7f", OpenUrlStatus::Rejected},
        {std::string("https://example.com/\0x", 22), OpenUrlStatus::Rejected},
        {"https://d\xc3\xbcnya.example/", OpenUrlStatus::Rejected},
        {" https://example.com", OpenUrlStatus::Rejected},
        {"https://example.com/" + std::string(5000, 'a'), OpenUrlStatus::Rejected},
        {"javascript:alert(1)", OpenUrlStatus::Rejected},
        {"ftp://example.com/", OpenUrlStatus::Rejected},
        {"mailto:someone@example.com", OpenUrlStatus::Rejected},
        {"-https://example.com", OpenUrlStatus::Rejected},
        {"file://" + t + "/missing.html", OpenUrlStatus::Rejected},
        {"file://" + t + "/folder", OpenUrlStatus::Rejected},
        {"file://" + t + "/a b;$.html", OpenUrlStatus::Rejected},
        {"file://" + t + "/page%2", OpenUrlStatus::Rejected},
        {"file://" + t + "/page.html%00", OpenUrlStatus::Rejected},
        {"file://" + t + "/page.html#frag", OpenUrlStatus::Rejected},
        {"file://otherhost" + t + "/page.html", OpenUrlStatus::Rejected},
        {"file:relative.html", OpenUrlStatus::Rejected},
        {"file://page.html", OpenUrlStatus::Rejected},
    };
    // The long row is 20 + 5000 = 5020 characters, all of them allowed ones, so its length is the
    // only ground for refusing it.
    for (const auto& c : cases)
        EXPECT_EQ(validateUrl(c.url), c.expected) << "\"" << c.url << "\"";
}

// ---- starting xdg-open -----------------------------------------------------------------------

class OpenUrlRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // A stand-in xdg-open that writes its argument count and its first argument, then
        // publishes the record by renaming (so a reader never sees half of it).
        const std::string script = "#!/bin/sh\n"
                                   "printf '%s\\n%s' \"$#\" \"$1\" > '" +
                                   (tmp / "record.part").string() +
                                   "'\n"
                                   "/bin/mv '" +
                                   (tmp / "record.part").string() + "' '" + record().string() + "'\n";
        fs::create_directories(tmp / "bin");
        writeFile(tmp / "bin" / "xdg-open", script);
        ::chmod((tmp / "bin" / "xdg-open").c_str(), 0755);
        // PATH is replaced and not extended, so a real xdg-open on the machine cannot be started.
        // That is why the script names /bin/sh and /bin/mv in full.
        env.set("PATH", (tmp / "bin").string());
        log::setStderrEnabled(false);
    }
    void TearDown() override { log::setStderrEnabled(true); }

    fs::path record() const { return tmp / "record"; }

    // Waits for the stand-in to publish its record (it runs on after openUrl returned).
    std::optional<std::string> awaitRecord() {
        // Up to 2000 waits of 10 ms, about 20 seconds, before giving up; a record that is there
        // ends the wait at once.
        for (int i = 0; i < 2000; ++i) {
            if (fs::exists(record())) {
                std::string r = readFile(record());
                // Removed after reading, so the next wait cannot take this record for the one of a
                // later address.
                fs::remove(record());
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Tells "never ran" apart from a record with unexpected content.
        return std::nullopt;
    }

    // Children of this process that have ended but were not reaped.
    static int zombieChildren() {
        int n = 0;
        const std::string self = std::to_string(::getpid());
        // Entries of /proc that are not processes, or processes that end during the walk, give no
        // status lines; their ppid stays empty and does not match.
        for (auto& e : fs::directory_iterator("/proc")) {
            std::ifstream status(e.path() / "status");
            std::string line, state, ppid;
            while (std::getline(status, line)) {
                if (line.rfind("State:", 0) == 0)
                    state = line;
                if (line.rfind("PPid:", 0) == 0)
                    ppid = line.substr(5);
            }
            // The kernel puts a tab after the colon, so "PPid:\t1234" leaves "\t1234" above and
            // "1234" here, ready to compare with our own id.
            ppid.erase(0, ppid.find_first_not_of(" \t"));
            // The state line of an ended but unreaped process reads "Z (zombie)"; the capital Z is
            // what is looked for. The condition adds 1 or 0.
            n += ppid == self && state.find('Z') != std::string::npos;
        }
        return n;
    }

    // Declared before env, so it is destroyed after it: PATH is restored while the folder it
    // points to still exists.
    TempDir tmp;
    ScopedEnv env;
};

TEST_F(OpenUrlRun, ArgumentArrivesIntactWithoutAShell) {
    writeFile(tmp / "a;b$c.html", "page");
    // The second address is full of characters a shell would expand, split on or redirect with,
    // and the third has encoded ones that must arrive still encoded.
    const std::string urls[] = {
        "https://example.com/privacy",
        "https://example.com/a;b&c|d$HOME`id`$(id)'q'\"w\"\\>x<y*?#z",
        "http://example.com/%20%0a;echo%20pwned",
        "file://" + (tmp / "a;b$c.html").string(),
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        ASSERT_EQ(openUrl(url), OpenUrlStatus::Ok);
        auto got = awaitRecord();
        ASSERT_TRUE(got) << "the stand-in xdg-open never ran";
        // The script writes its argument count, a newline and its first argument. A count of 1
        // shows that the address was not split and that nothing was added to it.
        EXPECT_EQ(*got, "1\n" + url) << "exactly one argument, byte for byte";
    }
    EXPECT_FALSE(fs::exists(tmp / "pwned"));
    // Every started launcher has ended; each must have been reaped.
    int zombies = zombieChildren();
    // The record appears before the script has ended, so a child may still be running or waiting
    // to be reaped at the first count. The count is repeated for up to about 20 seconds.
    for (int i = 0; i < 2000 && zombies > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = zombieChildren();
    }
    EXPECT_EQ(zombies, 0);
}

TEST_F(OpenUrlRun, RejectedAddressStartsNothing) {
    EXPECT_EQ(openUrl("https://example.com/a b"), OpenUrlStatus::Rejected);
    EXPECT_EQ(openUrl("javascript:alert(1)"), OpenUrlStatus::Rejected);
    EXPECT_EQ(openUrl("file:///definitely/not/here.html"), OpenUrlStatus::Rejected);
    // A valid address afterwards is the first thing the stand-in records.
    ASSERT_EQ(openUrl("https://example.com/after"), OpenUrlStatus::Ok);
    // Reading the first record that turns up avoids waiting out the full 20 seconds just to show
    // that the refused addresses started nothing.
    auto got = awaitRecord();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "1\nhttps://example.com/after");
}

TEST_F(OpenUrlRun, MissingOrBrokenLauncherFails) {
    fs::create_directories(tmp / "empty");
    // A folder that exists but holds no xdg-open, so the launcher cannot be found at all.
    env.set("PATH", (tmp / "empty").string());
    EXPECT_EQ(openUrl("https://example.com"), OpenUrlStatus::Failed);
    env.set("PATH", (tmp / "bin").string());
    ::chmod((tmp / "bin" / "xdg-open").c_str(), 0644);
    // Root may run files without an execute bit only when some execute bit is set: none is.
    EXPECT_EQ(openUrl("https://example.com"), OpenUrlStatus::Failed);
    EXPECT_FALSE(fs::exists(record()));
}

} // namespace
} // namespace sf::platform

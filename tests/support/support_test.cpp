// The shared test helpers themselves: a temporary folder is unique, holds what is written into
// it (folders made on the way), and goes away with everything in it, read-only folders included;
// a log capture keeps the lines of its level and above, counts them three ways, and hands the log
// back to stderr when it ends.
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using sf::test::LogCapture;
using sf::test::TempDir;

TEST(TempDir, IsAFreshFolderRemovedWithItsContents) {
    fs::path kept;
    {
        TempDir a("sf-support");
        const TempDir b("sf-support");
        kept = a.path();
        EXPECT_TRUE(fs::is_directory(a.path()));
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_empty(a.path()));
        EXPECT_EQ(a.path().filename().string().rfind("sf-support-", 0), 0u) << a.path();
        a.write("scenes/deep/Field.json", "{}");
        fs::create_directories(a / "locked/inner");
        sf::test::writeFile(a / "locked/inner/file", "x");
        fs::permissions(a / "locked/inner", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(a / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(kept)) << "read-only folders inside are removed too";
}

TEST(TempDir, WritesAndReadsWholeFilesByteForByte) {
    const TempDir dir;
    const std::string bytes("a\0b\r\nc", 6);
    dir.write("sub/one.bin", bytes);
    EXPECT_EQ(dir.read("sub/one.bin"), bytes);
    EXPECT_EQ(sf::test::readFile(dir / "sub/one.bin"), bytes);
    dir.write("sub/one.bin", "short");
    EXPECT_EQ(dir.read("sub/one.bin"), "short") << "a write replaces the whole file";
    EXPECT_EQ(dir.read("absent"), "");
    // A parent that is a file: nothing is written and nothing throws.
    dir.write("plain", "p");
    sf::test::writeFile(dir / "plain/child", "c");
    EXPECT_EQ(dir.read("plain"), "p");
}

TEST(LogCapture, KeepsLinesOfItsLevelAndAboveAndCountsThem) {
    const sf::log::Level before = sf::log::level(); // the log drops lines below its own level first
    sf::log::setLevel(sf::log::Level::Info);
    LogCapture all;
    sf::log::write(sf::log::Level::Info, "quiet detail");
    sf::log::write(sf::log::Level::Warning, "loud part");
    sf::log::write(sf::log::Level::Error, "loud part");
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.count("part"), 2u);
    EXPECT_EQ(all.count(sf::log::Level::Error, "loud"), 1);
    EXPECT_EQ(all.errors("loud part"), 1);
    EXPECT_EQ(all.errors("loud"), 0) << "errors() matches whole lines";
    ASSERT_EQ(all.levels.size(), all.lines.size());
    EXPECT_EQ(all.levels[0], sf::log::Level::Info);
    sf::log::setLevel(before);
}

TEST(LogCapture, FiltersBelowItsLevel) {
    LogCapture warnings(sf::log::Level::Warning);
    sf::log::write(sf::log::Level::Info, "info");
    sf::log::write(sf::log::Level::Warning, "warning");
    sf::log::write(sf::log::Level::Error, "error");
    EXPECT_EQ(warnings.lines, (std::vector<std::string>{"warning", "error"}));
}

} // namespace

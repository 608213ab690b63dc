// Where the content folder is found: the one lookup every program and the host use.
#include <sf/core/assets.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A fake directory tree in a temporary folder stands in for the possible installations, and a
// table of cases runs findContentRoot over it with explicit inputs. The second test calls
// contentRoot(), which takes its input from the running process, and changes SF_CONTENT_DIR around
// the calls.
TEST(ContentRoot, ExplicitChoiceThenInstalledBesideTheProgramThenSourceTree) {
    sf::test::TempDir tmp;
    // An installed prefix with content, another whose share/sixfronts lacks scenes.json, and a
    // program with no share/ folder at all (a build folder).
    tmp.write("usr/share/sixfronts/scenes.json", R"({"scenes": []})");
    tmp.write("usr/bin/sixfronts", "");
    tmp.write("broken/share/sixfronts/templates/x.json", "{}");
    tmp.write("broken/bin/sixfronts", "");
    tmp.write("build/game/app/sixfronts", "");
    const fs::path t = tmp.path();
    // Neither this folder nor "mine" is ever created, yet both are expected results: the
    // environment choice and the source tree fallback are returned without checking that they
    // exist.
    const fs::path source = t / "src" / "content";
    const struct {
        const char* name;
        fs::path environment, program, expected;
    } cases[] = {
        {"installed: ../share/sixfronts beside bin/", {}, t / "usr/bin/sixfronts", t / "usr/share/sixfronts"},
        {"SF_CONTENT_DIR wins over the installed folder", t / "mine", t / "usr/bin/sixfronts", t / "mine"},
        {"a build folder falls back to the source tree", {}, t / "build/game/app/sixfronts", source},
        {"a share folder without scenes.json is not content", {}, t / "broken/bin/sixfronts", source},
        {"unknown program: the source tree", {}, {}, source},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            sf::findContentRoot({.environment = c.environment, .program = c.program, .sourceTree = source}),
            c.expected);
    }
}

TEST(ContentRoot, ThisBuildFindsTheSourceTreesContent) {
    const char* old = std::getenv("SF_CONTENT_DIR");
    // The text is copied because the pointer from getenv may become invalid once the variable is
    // changed.
    const std::string saved = old ? old : "";
    ::unsetenv("SF_CONTENT_DIR");
    EXPECT_EQ(sf::contentRoot(), fs::path(SF_CONTENT_DIR)) << "a test program lives in the build folder";
    EXPECT_TRUE(sf::isContentFolder(sf::contentRoot()));
    ::setenv("SF_CONTENT_DIR", "/elsewhere", 1);
    // The second call must follow the new value, so contentRoot() may not remember its first
    // answer.
    EXPECT_EQ(sf::contentRoot(), fs::path("/elsewhere"));
    // Put the environment back, including the case where the variable was not set at all, so that
    // later tests in this process see what they started with.
    if (old)
        ::setenv("SF_CONTENT_DIR", saved.c_str(), 1);
    else
        ::unsetenv("SF_CONTENT_DIR");
}

} // namespace

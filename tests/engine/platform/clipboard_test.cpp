// The clipboard through SDL's video subsystem: nothing without it (a headless run), the text back
// as it went once it runs (the X server of the test run, or SDL's own store under its offscreen
// driver), a long text cut to the size asked for, and an emptied clipboard reported as empty.
#include <sf/platform/clipboard.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using sf::platform::ClipboardStatus;

TEST(Clipboard, WithoutAWindowSystemNothingIsTouched) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(sf::platform::setClipboardText("SF1-AAAA"), ClipboardStatus::Unavailable);
    const sf::platform::ClipboardText t = sf::platform::clipboardText();
    EXPECT_EQ(t.status, ClipboardStatus::Unavailable);
    EXPECT_TRUE(t.text.empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the clipboard must not start the video subsystem";
}

TEST(Clipboard, TextGoesOnAndComesBackWhileTheVideoRuns) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no video on this machine: " << SDL_GetError();
    struct Quit {
        ~Quit() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    } quit;
    std::string error;
    const std::string code = "SF1-AQQIJAA4rUbA";
    ASSERT_EQ(sf::platform::setClipboardText(code, &error), ClipboardStatus::Ok) << error;
    sf::platform::ClipboardText t = sf::platform::clipboardText();
    EXPECT_EQ(t.status, ClipboardStatus::Ok) << t.error;
    EXPECT_EQ(t.text, code);
    EXPECT_FALSE(t.truncated);

    const std::string longText(5000, 'Q');
    ASSERT_EQ(sf::platform::setClipboardText(longText), ClipboardStatus::Ok);
    t = sf::platform::clipboardText(100);
    EXPECT_EQ(t.status, ClipboardStatus::Ok);
    EXPECT_EQ(t.text, std::string(100, 'Q'));
    EXPECT_TRUE(t.truncated);

    ASSERT_EQ(sf::platform::setClipboardText(""), ClipboardStatus::Ok);
    t = sf::platform::clipboardText();
    EXPECT_EQ(t.status, ClipboardStatus::Empty);
    EXPECT_TRUE(t.text.empty());
}

} // namespace

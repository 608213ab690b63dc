#include <sf/audio/audio_output.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace sf::audio {
namespace {

ClipPtr tone(int frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = 0.1f * std::sin(float(i) * 0.05f);
    return std::make_shared<AudioClip>("tone", std::move(s), 1, 48000);
}

// Sets an environment variable for one test and puts the old value back.
struct EnvGuard {
    std::string name;
    std::string old;
    bool had;
    EnvGuard(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had)
            old = o;
        setenv(n, value, 1);
    }
    ~EnvGuard() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// Runs the same play/stop/clip-end script against any output.
void playScript(Mixer& m, AudioOutput& out) {
    SourceId shortClip = m.createSource({.clip = tone(4800)}); // 0.1 s
    SourceId loop = m.createSource({.clip = tone(4800), .loop = true});
    m.play(shortClip);
    m.play(loop);
    EXPECT_TRUE(m.isPlaying(shortClip));
    // Half a second of frames at 60 Hz; on a device the queue is topped up, silently the
    // sources advance by the frame time. Either way the short clip has ended afterwards.
    for (int f = 0; f < 30; ++f)
        out.update(1.0 / 60);
    if (out.hasDevice()) {
        EXPECT_GT(out.queuedFrames(), 0);
        // A device is fed ahead of time, not by the frame clock: feed until the clip has gone.
        std::vector<float> scratch(2 * 4800);
        m.mix(scratch.data(), 4800);
    }
    EXPECT_FALSE(m.isPlaying(shortClip));
    EXPECT_TRUE(m.isPlaying(loop));
    m.stop(loop);
    EXPECT_FALSE(m.isPlaying(loop));
    out.update(1.0 / 60);
}

TEST(AudioOutput, DummyDriverOpensADeviceAndPlays) {
    EnvGuard env("SDL_AUDIODRIVER", "dummy");
    Mixer m;
    AudioOutput out(m);
    EXPECT_TRUE(out.hasDevice()) << out.silentReason();
    EXPECT_EQ(out.driver(), "dummy");
    playScript(m, out);
}

TEST(AudioOutput, UnknownDriverFallsBackToSilenceAndCarriesOn) {
    EnvGuard env("SDL_AUDIODRIVER", "no-such-driver");
    Mixer m;
    AudioOutput out(m);
    EXPECT_FALSE(out.hasDevice());
    EXPECT_EQ(out.driver(), "silent");
    EXPECT_FALSE(out.silentReason().empty());
    EXPECT_EQ(out.queuedFrames(), 0);
    playScript(m, out);
}

TEST(AudioOutput, SilentOutputAdvancesByHostTime) {
    Mixer m;
    AudioOutput out(m, {.forceSilent = true});
    EXPECT_FALSE(out.hasDevice());
    SourceId id = m.createSource({.clip = tone(48000)}); // 1 s
    m.play(id);
    // 59 frames of 1/60 s: not yet at the end; frame time is accumulated without drift.
    for (int f = 0; f < 59; ++f)
        out.update(1.0 / 60);
    EXPECT_TRUE(m.isPlaying(id));
    EXPECT_NEAR(m.playbackTime(id), 59.0 / 60, 1.0 / 48000);
    out.update(1.0 / 60);
    EXPECT_FALSE(m.isPlaying(id));
}

} // namespace
} // namespace sf::audio

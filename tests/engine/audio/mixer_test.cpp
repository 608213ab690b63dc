#include <sf/audio/mixer.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace sf::audio {
namespace {

constexpr int kRate = 48000;

// A mono clip holding one constant value: mixing it gives that value times the gains, so
// levels can be checked exactly.
ClipPtr constantClip(float value, int frames, int rate = kRate) {
    return std::make_shared<AudioClip>("const", std::vector<float>(size_t(frames), value), 1, rate);
}

struct Block {
    std::vector<float> s;
    explicit Block(int frames) : s(2 * size_t(frames)) {}
    float left(int i) const { return s[2 * size_t(i)]; }
    float right(int i) const { return s[2 * size_t(i) + 1]; }
    int frames() const { return int(s.size() / 2); }
    float maxAbs() const {
        float m = 0;
        for (float v : s)
            m = std::max(m, std::fabs(v));
        return m;
    }
};

Block mixOnce(Mixer& m, int frames) {
    Block b(frames);
    m.mix(b.s.data(), frames);
    return b;
}

TEST(Mixer, PlayStopAndStaleIds) {
    Mixer m;
    SourceId id = m.createSource({.clip = constantClip(0.5f, 1000)});
    EXPECT_FALSE(m.isPlaying(id));
    m.play(id);
    EXPECT_TRUE(m.isPlaying(id));
    EXPECT_FLOAT_EQ(mixOnce(m, 10).left(0), 0.5f);
    m.stop(id);
    EXPECT_FALSE(m.isPlaying(id));
    EXPECT_EQ(mixOnce(m, 10).maxAbs(), 0.0f);

    // A source without a clip cannot start.
    SourceId empty = m.createSource();
    m.play(empty);
    EXPECT_FALSE(m.isPlaying(empty));

    // A destroyed id stays dead even when its slot is reused.
    m.destroySource(id);
    EXPECT_FALSE(m.alive(id));
    SourceId reused = m.createSource({.clip = constantClip(0.1f, 10)});
    EXPECT_EQ(reused.index, id.index);
    EXPECT_FALSE(m.alive(id));
    m.play(id); // ignored
    EXPECT_FALSE(m.isPlaying(reused));
    EXPECT_EQ(m.sourceCount(), 2u);
}

// The scene pushes each source's settings with one call every frame; it must clamp exactly as the
// single setters do, including for values out of range and not finite.
TEST(Mixer, FollowClampsLikeTheSingleSetters) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const SourceFollow cases[] = {
        {.volume = 0.5f,
         .pitch = 1.5f,
         .loop = true,
         .spatial = true,
         .minDistance = 2,
         .maxDistance = 60,
         .position = {1, 2, 3}},
        {.volume = -1, .pitch = 0.01f, .minDistance = -5, .maxDistance = -1},
        {.volume = 7, .pitch = 100, .minDistance = 10, .maxDistance = 10},
        {.volume = nan, .pitch = nan, .minDistance = nan, .maxDistance = nan},
        {.volume = inf, .pitch = -inf, .minDistance = inf, .maxDistance = inf},
    };
    for (const SourceFollow& f : cases) {
        Mixer m;
        SourceId bySetters = m.createSource();
        SourceId byFollow = m.createSource();
        m.setVolume(bySetters, f.volume);
        m.setPitch(bySetters, f.pitch);
        m.setLoop(bySetters, f.loop);
        m.setSpatial(bySetters, f.spatial);
        m.setDistances(bySetters, f.minDistance, f.maxDistance);
        m.setPosition(bySetters, f.position);
        ASSERT_TRUE(m.follow(byFollow, f));
        const SourceDesc& a = *m.desc(bySetters);
        const SourceDesc& b = *m.desc(byFollow);
        SCOPED_TRACE(::testing::Message() << "volume " << f.volume << " pitch " << f.pitch << " distances "
                                          << f.minDistance << ".." << f.maxDistance);
        EXPECT_EQ(a.volume, b.volume);
        EXPECT_EQ(a.pitch, b.pitch);
        EXPECT_EQ(a.loop, b.loop);
        EXPECT_EQ(a.spatial, b.spatial);
        EXPECT_EQ(a.minDistance, b.minDistance);
        EXPECT_EQ(a.maxDistance, b.maxDistance);
        EXPECT_EQ(a.position, b.position);
        EXPECT_TRUE(std::isfinite(b.volume) && std::isfinite(b.pitch) && b.maxDistance > b.minDistance);
    }
    Mixer m;
    SourceId dead = m.createSource();
    m.destroySource(dead);
    EXPECT_FALSE(m.follow(dead, {}));
}

TEST(Mixer, NonLoopingClipEndsByItselfAndLoopingKeepsGoing) {
    Mixer m;
    ClipPtr clip = constantClip(0.25f, 100);
    SourceId once = m.createSource({.clip = clip});
    SourceId looped = m.createSource({.clip = clip, .loop = true});
    m.play(once);
    m.play(looped);
    Block b = mixOnce(m, 250);
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_TRUE(m.isPlaying(looped));
    // Both for the first 100 frames, then the loop alone.
    EXPECT_FLOAT_EQ(b.left(99), 0.5f);
    EXPECT_FLOAT_EQ(b.left(100), 0.25f);
    EXPECT_FLOAT_EQ(b.left(249), 0.25f);
    EXPECT_NEAR(m.playbackTime(looped), 50.0 / kRate, 1e-9);
    // Advancing without output (no device) ends clips the same way.
    m.play(once);
    m.advance(99);
    EXPECT_TRUE(m.isPlaying(once));
    m.advance(1);
    EXPECT_FALSE(m.isPlaying(once));
    m.advance(1'000'000);
    EXPECT_TRUE(m.isPlaying(looped));
}

TEST(Mixer, ClipAtAnotherRateAndPitchChangeTheLength) {
    Mixer m;
    // 100 frames at 24 kHz last 200 output frames at 48 kHz; pitch 2 halves that.
    struct Case {
        float pitch;
        int endsAfter;
    };
    for (Case c : {Case{1.0f, 200}, Case{2.0f, 100}, Case{0.5f, 400}}) {
        SourceId id = m.createSource({.clip = constantClip(0.5f, 100, 24000), .pitch = c.pitch});
        m.play(id);
        m.advance(c.endsAfter - 1);
        EXPECT_TRUE(m.isPlaying(id)) << c.pitch;
        m.advance(1);
        EXPECT_FALSE(m.isPlaying(id)) << c.pitch;
        m.destroySource(id);
    }
}

TEST(Mixer, MasterVolumeScalesTheWholeMix) {
    for (float master : {1.0f, 0.5f, 0.0f}) {
        Mixer m;
        m.setMasterVolume(master);
        ClipPtr clip = constantClip(0.3f, 48000);
        SourceId a = m.createSource({.clip = clip, .loop = true});
        SourceId b = m.createSource({.clip = clip, .volume = 0.5f, .loop = true});
        m.play(a);
        m.play(b);
        Block out = mixOnce(m, 480);
        for (int i = 0; i < out.frames(); i += 97) {
            EXPECT_FLOAT_EQ(out.left(i), 0.45f * master) << master;
            EXPECT_FLOAT_EQ(out.right(i), 0.45f * master) << master;
        }
        if (master == 0.0f) {
            EXPECT_EQ(out.maxAbs(), 0.0f);
        }
    }
    Mixer m;
    m.setMasterVolume(7);
    EXPECT_EQ(m.masterVolume(), 1.0f);
    m.setMasterVolume(-1);
    EXPECT_EQ(m.masterVolume(), 0.0f);
}

TEST(Mixer, OutputIsClampedToFullScale) {
    Mixer m;
    ClipPtr loud = constantClip(0.9f, 100);
    for (int i = 0; i < 3; ++i)
        m.play(m.createSource({.clip = loud}));
    EXPECT_FLOAT_EQ(mixOnce(m, 10).left(0), 1.0f);
}

TEST(Mixer, DistanceAttenuation) {
    struct Case {
        Rolloff rolloff;
        float distance;
        float expected;
    };
    const Case cases[] = {
        {Rolloff::Linear, 0.5f, 1.0f},   {Rolloff::Linear, 2.0f, 1.0f},    {Rolloff::Linear, 6.0f, 0.5f},
        {Rolloff::Linear, 10.0f, 0.0f},  {Rolloff::Linear, 500.0f, 0.0f},  {Rolloff::Inverse, 1.0f, 1.0f},
        {Rolloff::Inverse, 2.0f, 1.0f},  {Rolloff::Inverse, 4.0f, 0.5f},   {Rolloff::Inverse, 8.0f, 0.25f},
        {Rolloff::Inverse, 10.0f, 0.2f}, {Rolloff::Inverse, 100.0f, 0.2f},
    };
    for (const Case& c : cases) {
        Mixer m;
        m.setListener({5, 1, 5});
        // Straight ahead of the listener, so no panning: both channels carry the attenuation.
        SourceId id = m.createSource({.clip = constantClip(0.5f, 1000),
                                      .spatial = true,
                                      .position = {5, 1, 5 + c.distance},
                                      .minDistance = 2,
                                      .maxDistance = 10,
                                      .rolloff = c.rolloff});
        m.play(id);
        EXPECT_NEAR(m.audibility(id), c.expected, 1e-6) << int(c.rolloff) << " at " << c.distance;
        Block b = mixOnce(m, 16);
        EXPECT_NEAR(b.left(0), 0.5f * c.expected, 1e-6) << int(c.rolloff) << " at " << c.distance;
        EXPECT_NEAR(b.right(0), 0.5f * c.expected, 1e-6);
    }
}

TEST(Mixer, PanningFollowsTheListenerRight) {
    Mixer m;
    SourceId id = m.createSource({.clip = constantClip(0.5f, 1000),
                                  .loop = true,
                                  .spatial = true,
                                  .position = {3, 0, 0},
                                  .minDistance = 5});
    m.play(id);
    Block b = mixOnce(m, 8);
    EXPECT_FLOAT_EQ(b.left(0), 0.0f);
    EXPECT_FLOAT_EQ(b.right(0), 0.5f);
    // Turned 180 degrees about up, the same source is on the listener's left. The gain moves
    // there over the anti-click ramp; after it the level is exact.
    m.setListener({0, 0, 0}, angleAxis(180, kUp));
    mixOnce(m, 512);
    b = mixOnce(m, 8);
    EXPECT_NEAR(b.left(0), 0.5f, 1e-6);
    EXPECT_NEAR(b.right(0), 0.0f, 1e-6);
}

TEST(Mixer, VoiceLimitMixesOnlyTheNearest) {
    // 200 spatial sources, one every metre along z, each holding a distinct tiny level so the
    // output tells exactly which were mixed.
    constexpr int kSources = 200, kLimit = 8;
    Mixer m({.voiceLimit = kLimit});
    std::vector<SourceId> ids;
    for (int i = 0; i < kSources; ++i) {
        // Created far-to-near so that creation order is not the answer.
        float dist = float(kSources - i);
        ids.push_back(m.createSource({.clip = constantClip(0.001f * float(i % 7 + 1), 4800),
                                      .loop = true,
                                      .spatial = true,
                                      .position = {0, 0, dist},
                                      .minDistance = 1,
                                      .maxDistance = 1000}));
        m.play(ids.back());
    }
    Block b = mixOnce(m, 64);
    ASSERT_EQ(m.lastMixed().size(), size_t(kLimit));
    double expected = 0;
    for (int k = 0; k < kLimit; ++k) {
        int i = kSources - 1 - k; // the k-th nearest
        EXPECT_EQ(m.lastMixed()[size_t(k)], ids[size_t(i)]) << k;
        expected += 0.001 * double(i % 7 + 1) * m.audibility(ids[size_t(i)]);
    }
    EXPECT_NEAR(b.left(0), expected, 1e-6);
    EXPECT_EQ(m.playingCount(), size_t(kSources)); // the rest still play, unheard

    // Walking the listener to the far end gives the voices to the other end.
    m.setListener({0, 0, 200});
    mixOnce(m, 64);
    for (SourceId id : m.lastMixed())
        EXPECT_GE(m.desc(id)->position.z, 200.0f - kLimit);
}

TEST(Mixer, VoiceChoiceTiesGoToTheLowerIndex) {
    Mixer m({.voiceLimit = 3});
    std::vector<SourceId> ids;
    for (int i = 0; i < 10; ++i) {
        ids.push_back(m.createSource({.clip = constantClip(0.1f, 100), .volume = i == 7 ? 0.9f : 0.5f}));
        m.play(ids.back());
    }
    mixOnce(m, 4);
    EXPECT_EQ(m.lastMixed(), (std::vector<SourceId>{ids[7], ids[0], ids[1]}));
}

TEST(Mixer, VoiceLosingItsPlaceFadesOutInsteadOfClicking) {
    Mixer m({.voiceLimit = 1});
    SourceId a = m.createSource({.clip = constantClip(0.5f, 48000), .volume = 1.0f, .loop = true});
    SourceId b = m.createSource({.clip = constantClip(0.25f, 48000), .volume = 0.5f, .loop = true});
    m.play(a);
    m.play(b);
    EXPECT_FLOAT_EQ(mixOnce(m, 512).left(511), 0.5f);
    m.setVolume(a, 0.1f); // b (0.5) now wins the single voice
    Block out = mixOnce(m, 512);
    EXPECT_EQ(m.lastMixed(), std::vector<SourceId>{b});
    // No jump larger than a ramp step between neighbouring frames, and the end is b alone.
    for (int i = 1; i < out.frames(); ++i)
        EXPECT_LT(std::fabs(out.left(i) - out.left(i - 1)), 0.01f) << i;
    EXPECT_FLOAT_EQ(out.left(511), 0.125f);
}

TEST(Mixer, StereoClipsKeepTheirChannels) {
    Mixer m;
    auto clip = std::make_shared<AudioClip>("st", std::vector<float>{0.2f, -0.4f, 0.2f, -0.4f}, 2, kRate);
    SourceId id = m.createSource({.clip = clip});
    m.play(id);
    Block b = mixOnce(m, 4);
    EXPECT_FLOAT_EQ(b.left(0), 0.2f);
    EXPECT_FLOAT_EQ(b.right(1), -0.4f);
    EXPECT_FLOAT_EQ(b.left(2), 0.0f); // ended after two frames
}

} // namespace
} // namespace sf::audio

// The committed sound files: each loads, has a sane level, ends or loops without a click, and
// is what the generator (tools/sounds) makes today, so content and code cannot drift apart.
#include "sound_synth.hpp"

#include <sf/audio/audio_clip.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace sf::audio {
namespace {

TEST(ContentSounds, EveryEffectIsCommittedAndMatchesTheGenerator) {
    const std::filesystem::path dir = std::filesystem::path(SF_CONTENT_DIR) / "sounds";
    for (const sounds::Effect& e : sounds::effects()) {
        SCOPED_TRACE(e.name);
        ClipResult r = loadWav(dir / (e.name + ".wav"));
        ASSERT_TRUE(r) << r.message << " (run sf_make_sounds to regenerate)";
        const AudioClip& clip = *r.clip;
        EXPECT_EQ(clip.channels(), 1);
        EXPECT_EQ(clip.sampleRate(), sounds::kRate);
        EXPECT_GT(clip.peak(), 0.3f);
        EXPECT_LE(clip.peak(), 0.95f) << "headroom for mixing";

        AudioClip fresh = sounds::make(e.name);
        ASSERT_EQ(fresh.frames(), clip.frames()) << "stale file: run sf_make_sounds";
        float worst = 0;
        for (int64_t i = 0; i < clip.frames(); ++i)
            worst = std::max(worst, std::fabs(fresh.samples()[i] - clip.samples()[i]));
        EXPECT_LT(worst, 2.0f / 32767) << "stale file: run sf_make_sounds";

        const float* s = clip.samples();
        const int64_t n = clip.frames();
        if (e.loop) {
            // The jump from the last sample back to the first is no bigger than a normal step.
            float biggestStep = 0;
            for (int64_t i = 1; i < n; ++i)
                biggestStep = std::max(biggestStep, std::fabs(s[i] - s[i - 1]));
            EXPECT_LE(std::fabs(s[0] - s[n - 1]), biggestStep);
        } else {
            EXPECT_LT(std::fabs(s[n - 1]), 0.01f) << "ends without a click";
        }
    }
}

} // namespace
} // namespace sf::audio

/*
 * Checks the quality presets and the step from stored settings to the values in use. The presets
 * must not fall in shadow distance or anti-aliasing from one level to the next, and applyLevel
 * must copy a preset whole. The effective functions round and clamp their result but leave the
 * stored field as it was.
 */
#include <sf/render/quality.hpp>

#include <gtest/gtest.h>

using namespace sf::render;

namespace {

TEST(Quality, LevelsRiseInCostAndApplyWhole) {
    const auto& levels = qualityLevels();
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels.front().name, "Very Low");
    EXPECT_EQ(levels.back().name, "Ultra");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].settings.level, int(i));
        if (i > 0) {
            EXPECT_GE(levels[i].settings.shadowDistance, levels[i - 1].settings.shadowDistance);
            EXPECT_GE(levels[i].settings.antiAliasing, levels[i - 1].settings.antiAliasing);
        }
    }
    QualitySettings q;
    // These two values are set so that the comparison below fails if applyLevel leaves any earlier
    // setting in place.
    q.vSyncCount = 0;
    q.shadowDistance = 3;
    q.applyLevel(4);
    EXPECT_EQ(q, levels[4].settings);
    q.applyLevel(99); // clamped
    EXPECT_EQ(q.level, 5);
    q.applyLevel(-3);
    EXPECT_EQ(q.level, 0);
    EXPECT_EQ(defaultQuality().level, 3);
}

TEST(Quality, StoredValuesAreKeptAndMappedToWhatTheGpuDoes) {
    struct Case {
        int aa, maxSamples, expect;
    };
    // The result is the largest of 0, 2, 4 and 8 that exceeds neither number: 3 on 4 gives 2, 8 on
    // 4 gives 4.
    const Case cases[] = {{0, 4, 0}, {1, 4, 0}, {2, 4, 2},  {3, 4, 2}, {4, 4, 4},
                          {8, 4, 4}, {8, 8, 8}, {16, 8, 8}, {4, 0, 0}, {-2, 4, 0}};
    for (const Case& c : cases) {
        QualitySettings q;
        q.antiAliasing = c.aa;
        EXPECT_EQ(q.effectiveSamples(c.maxSamples), c.expect) << c.aa << " on " << c.maxSamples;
        EXPECT_EQ(q.antiAliasing, c.aa); // stored as given
    }
    // Counts go down to the nearest of 1, 2 and 4, so 3 becomes 2, and zero or less still gives
    // one cascade.
    const std::pair<int, int> cascades[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {6, 4}, {-1, 1}};
    for (auto [stored, used] : cascades) {
        QualitySettings q;
        q.shadowCascades = stored;
        EXPECT_EQ(q.effectiveShadowCascades(), used) << stored;
    }
    QualitySettings q;
    q.textureLimit = 12;
    EXPECT_EQ(q.effectiveTextureLimit(), 8);
    q.textureLimit = -1;
    EXPECT_EQ(q.effectiveTextureLimit(), 0);
}

} // namespace

/*
 * Holds the table of quality presets and turns raw settings into values the renderer can use.
 * applyLevel copies a whole preset over the current settings, while the effective functions leave
 * the stored fields alone and return a corrected value on each call.
 */
#include <sf/render/quality.hpp>

#include <algorithm>

namespace sf::render {

namespace {

QualityLevel make(const char* name, int level, int aa, int vsync, int tex, int skin, AnisotropicMode aniso,
                  float shadowDist, int cascades, int res, bool soft) {
    QualityLevel l;
    l.name = name;
    QualitySettings& s = l.settings;
    s.level = level;
    s.antiAliasing = aa;
    s.vSyncCount = vsync;
    s.textureLimit = tex;
    s.skinWeights = skin;
    s.anisotropicFiltering = aniso;
    s.shadowDistance = shadowDist;
    s.shadowCascades = cascades;
    s.shadowProjection = ShadowProjection::StableFit;
    s.shadowResolution = res;
    s.softShadows = soft;
    return l;
}

} // namespace

const std::vector<QualityLevel>& qualityLevels() {
    using A = AnisotropicMode;
    static const std::vector<QualityLevel> levels = {
        make("Very Low", 0, 0, 0, 1, 1, A::Disabled, 0.0f, 1, 512, false),
        make("Low", 1, 0, 0, 0, 2, A::Disabled, 25.0f, 1, 512, false),
        make("Medium", 2, 0, 1, 0, 2, A::PerTexture, 45.0f, 1, 1024, false),
        make("High", 3, 2, 1, 0, 2, A::PerTexture, 70.0f, 2, 2048, true),
        make("Very High", 4, 4, 1, 0, 4, A::ForceEnabled, 110.0f, 4, 2048, true),
        make("Ultra", 5, 8, 1, 0, 4, A::ForceEnabled, 150.0f, 4, 2048, true),
    };
    return levels;
}

QualitySettings defaultQuality() {
    // Index 3 is the "High" preset, so the table's order matters here.
    return qualityLevels()[3].settings;
}

void QualitySettings::applyLevel(int index) {
    const auto& levels = qualityLevels();
    // Out-of-range levels go to the nearest end: -1 becomes 0 and 99 becomes 5.
    index = std::clamp(index, 0, int(levels.size()) - 1);
    *this = levels[std::size_t(index)].settings;
}

int QualitySettings::effectiveSamples(int maxSamples) const {
    // Rounds down to a supported count, then halves until the limit allows it: 6 becomes 4, and
    // with a limit of 2 it ends at 2.
    int s = antiAliasing >= 8 ? 8 : antiAliasing >= 4 ? 4 : antiAliasing >= 2 ? 2 : 0;
    while (s > 0 && s > maxSamples)
        s /= 2;
    // Halving can reach 1, which means no multisampling.
    return s < 2 ? 0 : s;
}

int QualitySettings::effectiveShadowCascades() const {
    return shadowCascades >= 4 ? 4 : shadowCascades >= 2 ? 2 : 1;
}

int QualitySettings::effectiveTextureLimit() const {
    return std::clamp(textureLimit, 0, 8);
}

} // namespace sf::render

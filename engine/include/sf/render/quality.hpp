#pragma once
// Quality settings: renderer state the settings menu changes at run time. The renderer reads them
// at the start of every frame, so a change takes effect on the next frame drawn.
//
// Values are stored exactly as given (the settings menu hands unlisted values on as they are and
// reads them back); the renderer derives what it can actually do from them, see effective*().
#include <string>
#include <vector>

namespace sf::render {

enum class AnisotropicMode : int {
    Disabled = 0,     ///< plain trilinear filtering everywhere
    PerTexture = 1,   ///< each picture's own anisotropy level (TextureDesc::anisotropy)
    ForceEnabled = 2, ///< at least kForcedAnisotropy on every mipmapped picture
};

enum class ShadowProjection : int {
    CloseFit =
        0, ///< tight box around each cascade's view slice: sharper, edges shimmer when the camera turns
    StableFit = 1, ///< bounding sphere snapped to shadow texels: steady edges, a little softer
};

inline constexpr int kForcedAnisotropy = 8;

struct QualitySettings {
    int level = 3;        ///< index into qualityLevels(); set through applyLevel
    int antiAliasing = 2; ///< multisample count: 0 (off), 2, 4, 8
    int vSyncCount = 1;   ///< vertical blanks per frame: 0 off, 1, 2
    int textureLimit = 0; ///< mipmaps skipped on pictures: 0 full size, 1 half, 2 quarter, 3 eighth
    int skinWeights = 2;  ///< bones per skinned vertex: 1, 2 or 4. Stored and reported only: the
                          ///< host's soldiers are rigid parts with no skinned meshes, so it changes no pixel.
    AnisotropicMode anisotropicFiltering = AnisotropicMode::PerTexture;
    float shadowDistance = 70.0f; ///< metres from the camera up to which shadows are drawn; <= 0 no shadows
    int shadowCascades = 2;       ///< 1, 2 or 4 (0 reads as 1); see effectiveShadowCascades
    ShadowProjection shadowProjection = ShadowProjection::StableFit;
    int shadowResolution = 2048; ///< texels per side of each cascade's shadow map (set by the level)
    bool softShadows = true;     ///< 4-tap filtered shadow edges, else one bilinear tap (set by the level)

    /// Switches to quality level `index` (clamped to the list) and takes all of its values.
    void applyLevel(int index);

    /// What the renderer draws with: the largest of 0, 2, 4, 8 not above antiAliasing, then capped
    /// by what the GPU allows (`maxSamples`; llvmpipe allows 4).
    int effectiveSamples(int maxSamples) const;
    /// 1 for <= 1, 2 for 2..3, 4 for >= 4.
    int effectiveShadowCascades() const;
    /// textureLimit clamped to [0, 8].
    int effectiveTextureLimit() const;
    bool operator==(const QualitySettings&) const = default;
};

struct QualityLevel {
    std::string name;
    QualitySettings settings; ///< settings.level is the level's own index
};

/// The host's quality levels, lowest first: "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
const std::vector<QualityLevel>& qualityLevels();
/// Settings of the default level ("High").
QualitySettings defaultQuality();

} // namespace sf::render

#pragma once
// The fifteen settings entries of the preference store, spelt exactly as stored (case matters),
// and the rule that tells them from the campaign progress entries.
//
// Other modules that read a setting use these names: the battle's speed control restores the
// master volume from kVolume.
#include <string_view>

namespace game::settings {

inline constexpr const char* kQualityLevel = "QualityLevel";                 // int, host quality level index
inline constexpr const char* kAntiAliasing = "AntiAliasing";                 // int, samples 0, 2, 4, 8
inline constexpr const char* kVsync = "Vsync";                               // int, 0 off, 1, 2
inline constexpr const char* kTextureQuality = "textureQuality";             // int, texture limit 0..3
inline constexpr const char* kBlendWeights = "blendWeights";                 // int, 0/1/2 = 1/2/4 bones
inline constexpr const char* kAnisotropicFiltering = "anisotropicFiltering"; // int, 0..2
inline constexpr const char* kShadowDistance = "shadowDistance";             // int, world units
inline constexpr const char* kShadowCascades = "shadowCascades";             // int, 0..2 = 1/2/4 cascades
inline constexpr const char* kShadowProjection = "shadowProjection";         // int, 0 close, 1 stable fit
inline constexpr const char* kAmbientLight = "ambientLight";                 // float, brightness
inline constexpr const char* kVolume = "volume";                             // float, master volume 0..1
inline constexpr const char* kCamMoveSpeed = "camMoveSpeed"; // float, also the first-start marker
inline constexpr const char* kCamZoomSpeed = "camZoomSpeed"; // float
inline constexpr const char* kCamMouseSensitivity = "camMouseSensitivity"; // float
inline constexpr const char* kCamClampAngle = "camClampAngle";             // float, degrees

/// Entries beside the fifteen (no control of their own; a settings reset clears them too):
inline constexpr const char* kVolumeBeforeMute = "volumeBeforeMute"; // float, the volume MUTE silenced
inline constexpr const char* kFullScreen = "fullScreen";             // int, 1 full screen, 0 a window
inline constexpr const char* kWindowWidth = "windowWidth";           // int, windowed size in pixels
inline constexpr const char* kWindowHeight = "windowHeight";         // int

/// Every settings key, in the order of the table above.
inline constexpr const char* kAllKeys[] = {
    kQualityLevel,     kAntiAliasing,         kVsync,          kTextureQuality,
    kBlendWeights,     kAnisotropicFiltering, kShadowDistance, kShadowCascades,
    kShadowProjection, kAmbientLight,         kVolume,         kCamMoveSpeed,
    kCamZoomSpeed,     kCamMouseSensitivity,  kCamClampAngle,
};

/// Whether `key` is a campaign progress entry: "level" or "level" followed by a decimal integer
/// ("level5", "level-1"). A settings reset on the first start keeps these.
bool isProgressKey(std::string_view key);

} // namespace game::settings

#pragma once
// Animation clips: keyed values over time on an object's parts.
//
// A clip does not know scene objects. Each track names its target by a path below the animated
// object ("" for the object itself, "Body/ArmR" for the child ArmR of its child Body) and a
// property. Evaluation yields (track, value) pairs; a binding layer resolves the path once and
// applies the values (see ControllerInstance and, in a world, the Animator component).
//
// Properties:
//   "position"  local position, metres (3 values)
//   "rotation"  local rotation as Euler degrees x, y, z (3 values; interpolated per angle, so
//               keys 350 -> 370 turn through 360, and 350 -> 10 turns back the long way)
//   "scale"     local scale (3 values)
//   any other name: a named value of 1 to 4 floats that some module applies, e.g. "color"
//               (r, g, b, a), "alpha" (1), "offset" (x, y), "active" (1, > 0.5 shows).
#include <sf/math.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sf::anim {

enum class AnimWrap : uint8_t {
    Clamp, ///< Holds the last key after the end.
    Loop,  ///< Starts again from the beginning.
};

enum class AnimPropertyKind : uint8_t { LocalPosition, LocalRotation, LocalScale, Named };

enum class AnimInterp : uint8_t {
    Linear, ///< Straight line between neighbouring keys.
    Step,   ///< Holds each key's value until the next key.
};

/// One to four floats.
struct AnimValue {
    std::array<float, 4> v{};
    uint8_t count = 0;

    Vec3 vec3() const { return {v[0], v[1], v[2]}; }
    Vec2 vec2() const { return {v[0], v[1]}; }
    float scalar() const { return v[0]; }
    /// r, g, b, a; a missing alpha reads as 1.
    Color color() const { return {v[0], v[1], v[2], count >= 4 ? v[3] : 1.0f}; }
    bool operator==(const AnimValue&) const = default;
};

struct AnimKey {
    float time = 0; ///< Seconds from the start of the clip, >= 0, non-decreasing along a track.
    AnimValue value;
};

struct AnimTrack {
    std::string path;     ///< Child path below the animated object; "" is the object itself.
    std::string property; ///< "position", "rotation", "scale" or a named value.
    AnimPropertyKind kind = AnimPropertyKind::Named;
    uint8_t components = 1; ///< 3 for transform properties; 1-4 for named values.
    AnimInterp interp = AnimInterp::Linear;
    std::vector<AnimKey> keys; ///< At least one.

    /// Value at `time` seconds (already wrapped into the clip): the first key's value before
    /// it, the last key's value after it.
    AnimValue sample(float time) const;
};

/// Kind of a property name: transform properties by name, everything else Named.
AnimPropertyKind propertyKind(const std::string& property);

class AnimClip {
  public:
    std::string name;
    /// Seconds, > 0. Normalized time of a state playing this clip is time / length.
    float length = 1.0f;
    AnimWrap wrap = AnimWrap::Clamp;
    std::vector<AnimTrack> tracks;

    /// `time` seconds of play mapped into [0, length]: wrapped for a loop (also for negative
    /// times), clamped otherwise.
    float localTime(float time) const;
};

using AnimClipPtr = std::shared_ptr<const AnimClip>;

} // namespace sf::anim

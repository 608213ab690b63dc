#include <sf/anim/anim_clip.hpp>

#include <algorithm>
#include <cmath>

namespace sf {

AnimPropertyKind propertyKind(const std::string& p) {
    if (p == "position") return AnimPropertyKind::LocalPosition;
    if (p == "rotation") return AnimPropertyKind::LocalRotation;
    if (p == "scale") return AnimPropertyKind::LocalScale;
    return AnimPropertyKind::Named;
}

AnimValue AnimTrack::sample(float t) const {
    if (keys.empty()) return AnimValue{{}, components};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key strictly after t; its predecessor is at or before t. Tracks have a few keys (the
    // soldiers' 1-5): a forward scan beats a binary search there; long tracks search.
    auto hi = keys.begin() + 1;
    if (keys.size() <= 16) {
        while (hi->time <= t) ++hi; // stops at the last key at the latest, as t < keys.back().time
    } else {
        hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
        if (hi == keys.end()) --hi; // only for a time that is not a number
    }
    auto lo = hi - 1;
    if (interp == AnimInterp::Step) return lo->value;
    float span = hi->time - lo->time;
    float w = span > 0 ? (t - lo->time) / span : 1.0f;
    AnimValue out;
    out.count = components;
    for (int i = 0; i < components; ++i) out.v[size_t(i)] = lo->value.v[size_t(i)] + (hi->value.v[size_t(i)] - lo->value.v[size_t(i)]) * w;
    return out;
}

float AnimClip::localTime(float t) const {
    if (!(length > 0)) return 0;
    if (wrap == AnimWrap::Loop) {
        float r = std::fmod(t, length);
        if (r < 0) r += length;
        return r;
    }
    return std::clamp(t, 0.0f, length);
}

} // namespace sf

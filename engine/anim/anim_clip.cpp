#include <sf/anim/anim_clip.hpp>

#include <algorithm>
#include <cmath>

namespace sf::anim {

AnimPropertyKind propertyKind(const std::string& p) {
    if (p == "position")
        return AnimPropertyKind::LocalPosition;
    if (p == "rotation")
        return AnimPropertyKind::LocalRotation;
    if (p == "scale")
        return AnimPropertyKind::LocalScale;
    return AnimPropertyKind::Named;
}

AnimValue AnimTrack::sample(float t) const {
    if (keys.empty())
        return AnimValue{{}, components};
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    // First key strictly after t; its predecessor is at or before t. Tracks have a few keys (the
    // soldiers' 1-5): a forward scan beats a binary search there; long tracks search.
    auto hi = keys.begin() + 1;
    if (keys.size() <= 16) {
        while (hi->time <= t)
            ++hi; // stops at the last key at the latest, as t < keys.back().time
    } else {
        hi = std::upper_bound(keys.begin(), keys.end(), t,
                              [](float x, const AnimKey& k) { return x < k.time; });
        if (hi == keys.end())
            --hi; // only for a time that is not a number
    }
    auto lo = hi - 1;
    if (interp == AnimInterp::Step)
        return lo->value;
    float span = hi->time - lo->time;
    float w = span > 0 ? (t - lo->time) / span : 1.0f;
    // All four lanes at once (unused ones 0): the value leaves in one store, so that reading it
    // back does not wait for the stores before it to drain (narrow stores then a wide load would).
    const std::array<float, 4>& a = lo->value.v;
    const std::array<float, 4>& b = hi->value.v;
    const int n = components;
    AnimValue out;
    out.v = {0 < n ? a[0] + (b[0] - a[0]) * w : 0.0f, 1 < n ? a[1] + (b[1] - a[1]) * w : 0.0f,
             2 < n ? a[2] + (b[2] - a[2]) * w : 0.0f, 3 < n ? a[3] + (b[3] - a[3]) * w : 0.0f};
    out.count = components;
    return out;
}

float AnimClip::localTime(float t) const {
    if (!(length > 0))
        return 0;
    if (wrap == AnimWrap::Loop) {
        float r = std::fmod(t, length);
        if (r < 0)
            r += length;
        return r;
    }
    return std::clamp(t, 0.0f, length);
}

} // namespace sf::anim

#pragma once
// One playing copy of an animation controller: parameter values, the current state and its
// time, and the fading state of a crossfade. Plain data plus update/evaluate; the world's
// Animator component owns one and applies what evaluate() writes.
#include <sf/anim/anim_controller.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace sf::anim {

/// One evaluated value: the controller's binding (path, property) and what to set it to.
struct PropertyWrite {
    uint16_t binding = 0;
    AnimValue value;
};

class ControllerInstance {
  public:
    /// Starts in the controller's default state at time 0 with every parameter at its default.
    /// `controller` must not be null.
    explicit ControllerInstance(AnimControllerPtr controller);

    const AnimController& controller() const { return *controller_; }
    const AnimControllerPtr& controllerPtr() const { return controller_; }

    // ---- parameters. Setters return false (and change nothing) when the controller has no
    // parameter of that name and type: several controllers below one object are driven with the
    // same names and not all of them have every parameter.
    bool setBool(std::string_view name, bool value);
    bool setTrigger(std::string_view name);
    bool resetTrigger(std::string_view name);
    bool setFloat(std::string_view name, float value);
    bool setInt(std::string_view name, int value);
    /// False for an unknown name (as an absent parameter reads).
    bool getBool(std::string_view name) const;
    /// Whether a trigger is set and not yet consumed.
    bool getTrigger(std::string_view name) const;
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    bool hasParameter(std::string_view name) const { return controller_->findParameter(name) >= 0; }

    /// Advances time by `dt` seconds (>= 0; negative or non-finite is treated as 0) and takes
    /// at most one transition (see AnimController for the rules).
    void update(float dt);
    /// Jumps to a state at a normalized time, with no transition. False for an unknown state.
    bool play(std::string_view state, float normalizedTime = 0);

    int currentState() const { return state_; }
    const std::string& currentStateName() const { return controller_->states[size_t(state_)].name; }
    /// Seconds played in the current state (speed applied).
    float stateTime() const { return time_; }
    /// stateTime / state length. Grows past 1 on a looping clip (1.25 a quarter into the second
    /// cycle) and keeps growing on a clamped one.
    float normalizedTime() const { return time_ / controller_->states[size_t(state_)].length(); }
    /// True while the pose of the previous state is still fading out.
    bool inTransition() const { return fromState_ >= 0; }
    /// Number of transitions taken so far (tests and debugging).
    uint64_t transitionCount() const { return transitions_; }

    /// Appends the current pose: one write per binding that the current (and fading) state's
    /// clip keys. During a crossfade a binding keyed by both states is blended; one keyed by
    /// one of them alone takes that state's value.
    void evaluate(std::vector<PropertyWrite>& out) const;
    /// The same writes as evaluate(), in the same order, handed to `write(binding, value)` as
    /// they are made (no list). `write` must not change this instance.
    template <class F> void forEachWrite(F&& write) const;

  private:
    int param(std::string_view name, AnimParamType type) const;
    bool conditionsHold(const AnimTransition& t) const;
    bool exitReached(const AnimTransition& t, float prevNorm, float curNorm) const;
    void take(const AnimTransition& t);
    float speedOf(int state) const;

    // One value per parameter (bools and triggers 0/1), inside the instance for the usual few
    // parameters (read by name every step by the soldiers' code: no extra cache miss), in
    // moreValues_ when the controller has more than kInlineParams.
    static constexpr size_t kInlineParams = 8;
    float* values() { return paramCount_ <= kInlineParams ? inlineValues_.data() : moreValues_.data(); }
    const float* values() const {
        return paramCount_ <= kInlineParams ? inlineValues_.data() : moreValues_.data();
    }

    AnimControllerPtr controller_;
    size_t paramCount_ = 0;
    std::array<float, kInlineParams> inlineValues_{};
    std::vector<float> moreValues_;
    int state_ = 0;
    float time_ = 0;
    bool justEntered_ = true; // exit time counts from before the state's start
    int fromState_ = -1;
    float fromTime_ = 0;
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    uint64_t transitions_ = 0;
    // scratch for evaluate (per binding)
    mutable std::vector<AnimValue> blendA_;
    mutable std::vector<uint8_t> has_;
};

template <class F> void ControllerInstance::forEachWrite(F&& write) const {
    const AnimStateDef& cur = controller_->states[size_t(state_)];
    if (fromState_ < 0) {
        if (!cur.clip)
            return;
        const float t = cur.clip->localTime(time_);
        const auto& tracks = cur.clip->tracks;
        for (size_t i = 0; i < tracks.size(); ++i)
            write(cur.trackBindings[i], tracks[i].sample(t));
        return;
    }
    // Crossfade: the fading state's values first, then the current state's blended over them.
    const AnimStateDef& from = controller_->states[size_t(fromState_)];
    const float w = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
    const size_t nb = controller_->bindings.size();
    blendA_.resize(nb);
    has_.assign(nb, 0);
    if (from.clip) {
        const float t = from.clip->localTime(fromTime_);
        for (size_t i = 0; i < from.clip->tracks.size(); ++i) {
            uint16_t b = from.trackBindings[i];
            blendA_[b] = from.clip->tracks[i].sample(t);
            has_[b] = 1;
        }
    }
    if (cur.clip) {
        const float t = cur.clip->localTime(time_);
        for (size_t i = 0; i < cur.clip->tracks.size(); ++i) {
            uint16_t b = cur.trackBindings[i];
            AnimValue v = cur.clip->tracks[i].sample(t);
            if (has_[b]) {
                // All four lanes at once, the ones past the count kept (see AnimTrack::sample).
                const std::array<float, 4>& a = blendA_[b].v;
                const std::array<float, 4> z = v.v;
                const int n = v.count;
                v.v = {0 < n ? a[0] + (z[0] - a[0]) * w : z[0], 1 < n ? a[1] + (z[1] - a[1]) * w : z[1],
                       2 < n ? a[2] + (z[2] - a[2]) * w : z[2], 3 < n ? a[3] + (z[3] - a[3]) * w : z[3]};
            }
            has_[b] = 2;
            write(b, static_cast<const AnimValue&>(v));
        }
    }
    for (size_t b = 0; b < nb; ++b)
        if (has_[b] == 1)
            write(uint16_t(b), static_cast<const AnimValue&>(blendA_[b]));
}

} // namespace sf::anim

#pragma once
// One playing copy of an animation controller: parameter values, the current state and its
// time, and the fading state of a crossfade. Plain data plus update/evaluate; the world's
// Animator component owns one and applies what evaluate() writes.
#include <sf/anim/anim_controller.hpp>

#include <string_view>
#include <vector>

namespace sf {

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

private:
    int param(std::string_view name, AnimParamType type) const;
    bool conditionsHold(const AnimTransition& t) const;
    bool exitReached(const AnimTransition& t, float prevNorm, float curNorm) const;
    void take(const AnimTransition& t);
    float speedOf(int state) const;

    AnimControllerPtr controller_;
    std::vector<float> values_; // one per parameter; bools and triggers 0/1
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

} // namespace sf

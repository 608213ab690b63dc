/*
 * Runs one animation state machine: parameter values, the current state with its time, and an
 * optional earlier state that is being faded out. Callers set parameters by name, and update()
 * then advances the clocks and takes at most one transition whose conditions and exit time hold.
 * Parameters of all types share one float array in the controller's parameter order, so conditions
 * and speed multipliers read it by index. play() jumps straight to a state without a fade.
 * evaluate() only collects the resulting values and leaves the instance unchanged.
 */
#include <sf/anim/controller_instance.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sf::anim {

ControllerInstance::ControllerInstance(AnimControllerPtr controller) : controller_(std::move(controller)) {
    if (!controller_ || controller_->states.empty()) {
        log::error("anim: a controller instance needs a loaded controller with at least one state");
        std::abort();
    }
    // When the count exceeds kInlineParams, the vector is sized for the full count, not just the
    // excess, so the values stay one contiguous array.
    paramCount_ = controller_->parameters.size();
    if (paramCount_ > kInlineParams)
        moreValues_.resize(paramCount_);
    float* v = values();
    for (size_t i = 0; i < paramCount_; ++i)
        v[i] = controller_->parameters[i].defaultValue;
    // A default state out of range moves to the nearest valid index: 7 with three states becomes
    // 2. The check for empty states above keeps the upper bound from falling below 0, which clamp
    // needs.
    state_ = std::clamp(controller_->defaultState, 0, int(controller_->states.size()) - 1);
}

// A name that exists with another type gives -1, just like an unknown name, so setFloat() on an
// Int parameter fails instead of storing a value.
int ControllerInstance::param(std::string_view name, AnimParamType type) const {
    int i = controller_->findParameter(name);
    return i >= 0 && controller_->parameters[size_t(i)].type == type ? i : -1;
}

bool ControllerInstance::setBool(std::string_view name, bool v) {
    int i = param(name, AnimParamType::Bool);
    if (i < 0)
        return false;
    values()[size_t(i)] = v ? 1.0f : 0.0f;
    return true;
}
bool ControllerInstance::setTrigger(std::string_view name) {
    int i = param(name, AnimParamType::Trigger);
    if (i < 0)
        return false;
    values()[size_t(i)] = 1.0f;
    return true;
}
bool ControllerInstance::resetTrigger(std::string_view name) {
    int i = param(name, AnimParamType::Trigger);
    if (i < 0)
        return false;
    values()[size_t(i)] = 0.0f;
    return true;
}
bool ControllerInstance::setFloat(std::string_view name, float v) {
    int i = param(name, AnimParamType::Float);
    // NaN and infinity are refused and the old value stays, because a stored NaN would make later
    // comparisons meaningless.
    if (i < 0 || !std::isfinite(v))
        return false;
    values()[size_t(i)] = v;
    return true;
}
bool ControllerInstance::setInt(std::string_view name, int v) {
    int i = param(name, AnimParamType::Int);
    if (i < 0)
        return false;
    // A float holds integers exactly only up to 16777216 in size; 16777217 reads back as 16777216.
    values()[size_t(i)] = float(v);
    return true;
}
bool ControllerInstance::getBool(std::string_view name) const {
    int i = param(name, AnimParamType::Bool);
    return i >= 0 && values()[size_t(i)] != 0.0f;
}
bool ControllerInstance::getTrigger(std::string_view name) const {
    int i = param(name, AnimParamType::Trigger);
    return i >= 0 && values()[size_t(i)] != 0.0f;
}
float ControllerInstance::getFloat(std::string_view name) const {
    int i = param(name, AnimParamType::Float);
    return i >= 0 ? values()[size_t(i)] : 0.0f;
}
int ControllerInstance::getInt(std::string_view name) const {
    int i = param(name, AnimParamType::Int);
    return i >= 0 ? int(values()[size_t(i)]) : 0;
}

float ControllerInstance::speedOf(int state) const {
    const AnimStateDef& s = controller_->states[size_t(state)];
    float sp = s.speed;
    if (s.speedParam >= 0)
        sp *= values()[size_t(s.speedParam)];
    // Two finite factors can still overflow when multiplied. Such a speed becomes 0, which holds
    // the state still instead of spoiling its time for good. Negative speeds pass through and run
    // time backwards.
    return std::isfinite(sp) ? sp : 0.0f;
}

// All conditions must hold, so the first failure ends the search and an empty list counts as true.
bool ControllerInstance::conditionsHold(const AnimTransition& t) const {
    const float* vals = values();
    for (const AnimCondition& c : t.conditions) {
        float v = vals[c.param];
        bool ok = false;
        switch (c.op) {
        case AnimCondOp::IsTrue:
            ok = v != 0.0f;
            break;
        case AnimCondOp::IsFalse:
            ok = v == 0.0f;
            break;
        // The test is the same as for IsTrue; the difference lies in take(), which resets only the
        // parameters tested with TriggerSet.
        case AnimCondOp::TriggerSet:
            ok = v != 0.0f;
            break;
        case AnimCondOp::Greater:
            ok = v > c.threshold;
            break;
        case AnimCondOp::Less:
            ok = v < c.threshold;
            break;
        case AnimCondOp::Equals:
            ok = v == c.threshold;
            break;
        case AnimCondOp::NotEquals:
            ok = v != c.threshold;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool ControllerInstance::exitReached(const AnimTransition& t, float prev, float cur) const {
    if (!t.exitTime)
        return true;
    const float e = *t.exitTime;
    // In a loop the exit point comes round again in each cycle, and the transition is open only in
    // the update that crosses it. With e = 0.25, going from 1.2 to 1.3 raises the count from 1 to
    // 2 and passes; going on to 1.4 leaves it at 2 and fails.
    if (controller_->states[size_t(state_)].loops() && e < 1.0f) {
        // How many of the points e, e+1, e+2, ... lie at or before x.
        auto passed = [e](float x) { return x >= e ? std::floor(x - e) + 1.0f : 0.0f; };
        return passed(cur) > passed(prev);
    }
    // Here the exit stays open once reached, so the conditions may come true in a later update.
    return cur >= e;
}

void ControllerInstance::take(const AnimTransition& t) {
    // Triggers are used up only by the transition that is taken; one that was tested and rejected
    // leaves them set.
    for (const AnimCondition& c : t.conditions)
        if (c.op == AnimCondOp::TriggerSet)
            values()[c.param] = 0.0f;
    // The state being left becomes the source of the fade at its present time. A fade already
    // running loses its older source, since only one is kept.
    if (t.duration > 0) {
        fromState_ = state_;
        fromTime_ = time_;
        fadeElapsed_ = 0;
        fadeDuration_ = t.duration;
    } else {
        fromState_ = -1;
    }
    state_ = t.to;
    // The offset is a fraction of the target's length, so state_ must already be the new state:
    // 0.25 into a state of length 2 starts at 0.5.
    time_ = t.offset * controller_->states[size_t(state_)].length();
    justEntered_ = true;
    ++transitions_;
}

void ControllerInstance::update(float dt) {
    // The negated test also catches NaN. A zero step still goes on to the transitions, so a
    // parameter change can take effect without time passing.
    if (!(dt > 0) || !std::isfinite(dt))
        dt = 0;
    const AnimStateDef& cur = controller_->states[size_t(state_)];
    // Before the first update of a state, its normalized time counts as just below its start,
    // so an exit time equal to the start is passed by the first update.
    const float prevNorm = justEntered_ ? time_ / cur.length() - 1e-6f : normalizedTime();
    // prevNorm has to be read before this line, because exitReached() compares the times on both
    // sides of the advance.
    time_ += dt * speedOf(state_);
    justEntered_ = false;
    if (fromState_ >= 0) {
        fromTime_ += dt * speedOf(fromState_);
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_)
            fromState_ = -1;
    }
    const float curNorm = normalizedTime();
    // The first pass tries transitions from any state and the second those from the current one,
    // so the former win. Within a pass the controller's order decides.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimTransition& t : controller_->transitions) {
            if (pass == 0 ? t.from != AnimTransition::kAnyState : t.from != state_)
                continue;
            if (pass == 0 && t.to == state_ && !t.canTransitionToSelf)
                continue;
            if (!conditionsHold(t) || !exitReached(t, prevNorm, curNorm))
                continue;
            take(t);
            // Stop after one transition: prevNorm and curNorm belong to the state just left and
            // say nothing about the new one.
            return;
        }
    }
}

bool ControllerInstance::play(std::string_view state, float normalizedTime) {
    int s = controller_->findState(state);
    // An unknown name leaves the running state and its fade as they were.
    if (s < 0)
        return false;
    state_ = s;
    time_ = (std::isfinite(normalizedTime) ? normalizedTime : 0.0f) * controller_->states[size_t(s)].length();
    justEntered_ = true;
    fromState_ = -1;
    return true;
}

// Values are appended, so a caller that reuses the vector must clear it first.
void ControllerInstance::evaluate(std::vector<PropertyWrite>& out) const {
    forEachWrite([&out](uint16_t binding, const AnimValue& value) { out.push_back({binding, value}); });
}

} // namespace sf::anim

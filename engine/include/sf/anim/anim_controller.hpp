#pragma once
// Animation controller assets: parameters, states playing clips, transitions between them.
// Immutable once loaded and shared by every instance (ControllerInstance) that plays it.
//
// Semantics, in the order one update applies them:
// - A state's time advances by dt × speed (× its speed parameter, if it names one).
// - Transitions are tested: those from "any state" first, then those of the current state, each
//   group in authored order; the first whose conditions all hold and whose exit time is reached
//   is taken, at most one per update. Trigger parameters in its conditions are consumed (reset).
//   A trigger that no transition uses stays set until resetTrigger.
// - Exit time e (normalized time): on a looping clip with e < 1 it is reached each time the
//   normalized time passes e + k (k = 0, 1, ...) during the update, so the transition leaves at
//   that point of some cycle; otherwise it is reached once normalized time >= e and stays so.
// - Taking a transition makes its destination the current state at once (normalized time reads
//   the destination from then on), starting at `offset` × length. With a duration > 0 the pose of
//   the state left behind fades out linearly over that many seconds of update time.
// - An "any state" transition never re-enters the current state unless canTransitionToSelf.
// A state without a clip (or with an empty one) counts as 1 second long and writes nothing.
#include <sf/anim/anim_clip.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::anim {

enum class AnimParamType : uint8_t { Bool, Trigger, Float, Int };
const char* toString(AnimParamType t);

struct AnimParamDef {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultValue = 0; ///< bool/trigger: 0 or 1; int: a whole number.
};

enum class AnimCondOp : uint8_t {
    IsTrue,     ///< bool is true
    IsFalse,    ///< bool is false
    TriggerSet, ///< trigger is set (consumed when the transition is taken)
    Greater,    ///< float/int > threshold
    Less,       ///< float/int < threshold
    Equals,     ///< int == threshold
    NotEquals,  ///< int != threshold
};

struct AnimCondition {
    uint16_t param = 0;
    AnimCondOp op = AnimCondOp::IsTrue;
    float threshold = 0;
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; ///< State index, or kAnyState.
    int to = 0;
    std::vector<AnimCondition> conditions;
    std::optional<float> exitTime; ///< Normalized time; none: conditions alone decide.
    float duration = 0;            ///< Seconds of crossfade; 0 is instant.
    float offset = 0;              ///< Normalized time the destination starts at, [0, 1).
    bool canTransitionToSelf = false;
};

/// A (path, property) pair written by some clip of the controller. Instances resolve each
/// binding to a target once; every evaluated value names its binding by index.
struct AnimBinding {
    std::string path;
    std::string property;
    AnimPropertyKind kind = AnimPropertyKind::Named;
    uint8_t components = 1;
};

struct AnimStateDef {
    std::string name;
    AnimClipPtr clip;    ///< May be null (an empty state).
    float speed = 1.0f;  ///< Multiplies time; negative plays backwards.
    int speedParam = -1; ///< Float parameter multiplying speed, or -1.
    /// For each track of `clip`, its index in AnimController::bindings.
    std::vector<uint16_t> trackBindings;

    /// Seconds one pass of the state takes at speed 1 (1 for an empty state).
    float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
    bool loops() const { return clip && clip->wrap == AnimWrap::Loop; }
};

class AnimController {
  public:
    std::string name;
    std::vector<AnimParamDef> parameters;
    std::vector<AnimStateDef> states; ///< At least one.
    std::vector<AnimTransition> transitions;
    int defaultState = 0;
    std::vector<AnimBinding> bindings;

    /// Index of the parameter, or -1.
    int findParameter(std::string_view name) const;
    /// Index of the state, or -1.
    int findState(std::string_view name) const;
    /// Fills trackBindings of every state and the binding table from the states' clips.
    /// Returns an error text when two clips key the same property with different sizes.
    std::string buildBindings();
};

using AnimControllerPtr = std::shared_ptr<const AnimController>;

} // namespace sf::anim

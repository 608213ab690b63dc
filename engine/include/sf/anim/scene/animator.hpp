#pragma once
// Animator: the component that plays an animation controller on its object. It owns one
// ControllerInstance, and the AnimationSystem steps it once a frame (frame phase "animation",
// after the per-frame hooks and resumed sequences, before the late hooks) by the frame's game
// time, so it stretches with the global time scale and stands still at 0.
//
// Writes are applied by binding: each (path, property) of the controller is resolved once to
// the object at that path below this one ("" is this object):
//   position / rotation (Euler degrees) / scale  -> the target's local transform;
//   "active"                                     -> target.setActive(value > 0.5);
//   any other name                               -> the applier another module registered with
//                                                   AnimationSystem::setNamedApplier (the user
//                                                   interface registers "alpha", "offset", ...);
//                                                   without one the value is dropped.
// A path that names no object is reported once in the log and skipped.
#include <sf/anim/controller_instance.hpp>
#include <sf/core/component.hpp>
#include <sf/core/handle.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf {
class AssetRegistry;
} // namespace sf

namespace sf::anim {

class AnimationSystem;

/// Registers the loaders for controllers (content/anim/<Name>.controller.json) and clips
/// (content/anim/<Name>.clip.json) with the registry, once. Clips named by controllers are
/// loaded through the registry too, so every controller shares one copy of each clip.
void registerAnimationLoaders(AssetRegistry& assets);
/// The controller asset named `name` ("Soldier"), loaded once per registry; null with `error`
/// set when it is missing or bad.
AnimControllerPtr loadAnimController(AssetRegistry& assets, std::string_view name,
                                     std::string* error = nullptr);

class Animator final : public Component {
  public:
    /// Asset name of the controller: content/anim/<controller>.controller.json. Empty: none.
    std::string controller;
    /// Multiplies the frame time for this animator (1 = as authored), >= 0.
    float speed = 1.0f;

    // Parameters. Without a loaded controller, or for a name the controller lacks (several
    // animators under one soldier are driven with the same names), setters return false and
    // getters read false / 0.
    bool setBool(std::string_view name, bool value);
    bool setTrigger(std::string_view name);
    bool resetTrigger(std::string_view name);
    bool setFloat(std::string_view name, float value);
    bool setInt(std::string_view name, int value);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    /// Normalized time of the current state (time / clip length; 1.25 a quarter into the second
    /// cycle of a loop). 0 without a controller.
    float getCurrentStateNormalizedTime() const;
    /// Name of the current state; empty without a controller.
    const std::string& currentStateName() const;
    bool isInState(std::string_view state) const { return currentStateName() == state; }
    /// Jumps to a state (no transition). False for an unknown state or without a controller.
    bool play(std::string_view state, float normalizedTime = 0);

    /// The playing instance, loading the controller on first use; null when it does not load.
    ControllerInstance* instance() const {
        if (instance_ && loadedName_ == controller) [[likely]]
            return &*instance_;
        return loadInstance();
    }
    /// Advances by `dt` game seconds (× speed) and applies the pose. Called by AnimationSystem;
    /// tests may call it directly.
    void step(float dt);
    /// Applies the current pose without advancing time.
    void applyPose();

    void onCreate() override;
    void onEnable() override;
    void onDestroy() override;

  private:
    friend class AnimationSystem;
    ControllerInstance* loadInstance() const;
    void bind();
    void apply(ControllerInstance& c);
    /// Joins the world's AnimationSystem's list once (on create, and on each enable in case the
    /// system was added after this animator came to life).
    void enlist();
    /// Has the system report the destruction of each bound target object (see Target).
    void watchTargets();
    void unwatchTargets();
    /// A target object is being destroyed: it reads as absent from now on.
    void forget(const Object* object);
    /// Pulls what the next step reads into the caches: called by the system a few animators
    /// ahead of the one it steps (a battle's animators are far apart in memory).
    void prefetchTargets() const;
    void prefetchParts() const;

    // The playing instance lives inside the animator: the soldiers' code reads and writes its
    // parameters every step, and the system steps it every frame, with no pointer to chase.
    mutable std::optional<ControllerInstance> instance_;
    mutable std::string loadedName_;
    mutable bool loadFailed_ = false;
    /// One per binding of the controller: where its values go, and what was written last.
    struct Target {
        // The object. With an AnimationSystem (always, in a game), which tells the animator when
        // a target object is destroyed, `object` is used directly and nulled then. Without one
        // (an animator stepped by hand in a world without the system) the world's slot table
        // checks the object's generation on each write, as an ObjectRef would.
        Object* object = nullptr;
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
        // Rotation writes: the Euler angles last written and what the transform held after the
        // write. A write of the same angles onto a transform that still holds that value changes
        // nothing and is skipped (held poses); any other write is made as the plain path makes
        // it, so the bits are always those of the plain path.
        Vec3 lastEuler{0, 0, 0};
        Quat lastStored{1, 0, 0, 0};
        AnimPropertyKind kind = AnimPropertyKind::Named;
        bool present = false;
        bool active = false; ///< the "active" named value
        bool written = false;
        const std::function<void(Object&, const AnimValue&)>* named = nullptr;
    };
    void write(Target& t, const AnimValue& value);
    std::vector<Target> targets_;
    bool bound_ = false;
    bool transformsOnly_ = true;        ///< no binding is a named value
    AnimationSystem* system_ = nullptr; ///< the system whose list holds this animator
    bool watched_ = false;              ///< system_ reports the destruction of the targets
    std::vector<PropertyWrite> writes_;
};

} // namespace sf::anim

#pragma once
// AnimationSystem: steps every live Animator of its world once a frame, in creation order, by
// the frame's game time. Add it to every world that plays animation (the app, the battle runner,
// tests of behaviours that read normalized times): world.addSystem<AnimationSystem>().
#include <sf/anim/scene/animator.hpp>
#include <sf/core/system.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace sf::anim {

class AnimationSystem final : public System {
  public:
    using NamedApplier = std::function<void(Object& target, const AnimValue& value)>;

    int order() const override { return SystemOrder::Animation; }
    void onAdded() override;
    void onAnimation() override;
    void onObjectDestroyed(Object& object) override;

    /// Sets how a named clip value ("alpha", "offset", "color", ...) is applied to its target.
    /// Register before the first frame: animators bind their properties on their first step.
    void setNamedApplier(const std::string& property, NamedApplier applier);
    /// The applier for a property, null when none ("active" is built in).
    const NamedApplier* namedApplier(const std::string& property) const;

    /// Animators stepped by the last frame (tests, statistics).
    std::size_t lastStepped() const { return lastStepped_; }

  private:
    friend class Animator;
    /// Animator list, kept as animators come and go instead of searched for every frame.
    void enlist(Animator& a);
    void unlist(Animator& a);
    /// eulerRotation(degrees), remembered: the soldiers of a battle move in step (they start
    /// walking together and change state on the same frames), so the same angles come up again
    /// and again within a frame and from frame to frame (some 20,000 rotation writes a frame of
    /// 2,000 a side take a few hundred distinct angles). Exactly eulerRotation's bits.
    Quat rotation(Vec3 degrees);
    void watch(const Object* target, Animator& a);
    void unwatch(const Object* target, const Animator& a);

    std::map<std::string, NamedApplier, std::less<>> appliers_;
    std::size_t lastStepped_ = 0;
    /// Every animator of the world that came to life and is not destroyed, in creation order.
    std::vector<Animator*> animators_;
    /// The animators one pass steps: those live, or on an object active in the hierarchy, at
    /// its start (so a step that shows another animator's object steps it from the next frame).
    std::vector<Animator*> pass_;
    /// Direct-mapped table of rotation(): the angles' bits and their quaternion. Every entry
    /// is valid from the start (angles +0, +0, +0 and their quaternion).
    struct RememberedRotation {
        std::uint32_t x = 0, y = 0, z = 0;
        Quat q{1, 0, 0, 0};
    };
    static constexpr std::size_t kRememberedRotations = 4096; // a power of two; 128 KB
    std::vector<RememberedRotation> rotations_;
    /// Target objects of the animators, to tell them when one is destroyed.
    std::unordered_multimap<const Object*, Animator*> watched_;
};

} // namespace sf::anim

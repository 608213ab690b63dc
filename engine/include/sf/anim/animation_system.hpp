#pragma once
// AnimationSystem: steps every live Animator of its world once a frame, in creation order, by
// the frame's game time. Add it to every world that plays animation (the app, the battle runner,
// tests of behaviours that read normalized times): world.addSystem<AnimationSystem>().
#include <sf/anim/animator.hpp>
#include <sf/core/system.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sf {

class AnimationSystem final : public System {
public:
    using NamedApplier = std::function<void(Object& target, const AnimValue& value)>;

    int order() const override { return SystemOrder::Animation; }
    void onAdded() override;
    void onAnimation() override;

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

    std::map<std::string, NamedApplier, std::less<>> appliers_;
    std::size_t lastStepped_ = 0;
    /// Every animator of the world that came to life and is not destroyed, in creation order.
    std::vector<Animator*> animators_;
    /// The animators one pass steps: those live, or on an object active in the hierarchy, at
    /// its start (so a step that shows another animator's object steps it from the next frame).
    std::vector<Animator*> pass_;
};

} // namespace sf

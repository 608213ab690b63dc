#pragma once
// Archer: the visible arrows of an archer (a soldier whose fighting is all its Unit's). At the end
// of each attack cycle of its animation (phase >= 0.95 while "Attacking") it clones an arrow at its
// spawner, and in the same frame's late update throws it towards the Unit's target with a force
// that grows with distance and height difference; at most one shot per 0.5 s of game time. The
// arrow held in the bow shows from a quarter of each cycle until the release. Arrows deal no damage.
#include <sf/anim/scene/animator.hpp>
#include <sf/core/world.hpp>

namespace game {

class Archer final : public sf::Behaviour {
  public:
    /// The arrow to clone: carries Arrow, a RigidBody and a trigger collider.
    sf::TemplateRef arrow;
    /// Where clones appear: its world position and rotation.
    sf::ObjectRef arrowSpawner;
    /// The arrow held in the bow, shown only during the draw.
    sf::ObjectRef animationArrow;

    // --- Run-time state.
    bool shooting = false;      ///< the shoot sequence runs (0.5 s after each clone)
    bool addArrowForce = false; ///< the latest clone still waits for its launch force
    sf::ObjectRef newArrow;     ///< the latest clone
    float shootingForce = 0;    ///< distance archer-target at the last launch, metres
    sf::Ref<sf::anim::Animator> animator;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onLateFrame() override;
    /// One shot: clone, mark the force as pending, 0.5 s of game time with `shooting` set.
    sf::Sequence shoot();

    /// The launch force of a shot at a target `distance` metres away and `heightDifference` metres
    /// above the archer, in the archer's own axes (x right, y up, z forward), newtons.
    static sf::Vec3 launchForce(float distance, float heightDifference);

  private:
    /// Fractional part of the normalized time of the controller's current state.
    float phase() const;
};

} // namespace game

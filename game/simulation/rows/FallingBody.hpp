#pragma once
// FallingBody: a fallen soldier without a ragdoll. It tips the object over backwards about its
// feet (its own x axis) from upright to lying on its back across `fallSeconds` of game time, easing
// in as a body gives way, and then lies still; the object stays, as a ragdoll would. Added by
// RowBattle to soldiers that fall away from the camera or beyond its ragdoll limit.
#include <sf/core/world.hpp>

namespace game::rows {

class FallingBody final : public sf::Behaviour {
  public:
    /// Game seconds from upright to lying.
    float fallSeconds = 0.6f;
    /// Metres the body is raised once lying, so that it stays above the ground.
    float restHeight = 0.15f;

    void onFirstFrame() override;
    void onFrame() override;

    /// Degrees tipped backwards so far (0 upright, 90 lying).
    float tipped() const { return tipped_; }

  private:
    sf::Quat upright_{1, 0, 0, 0};
    sf::Vec3 feet_{0};
    double elapsed_ = 0;
    float tipped_ = 0;
    bool lying_ = false;
};

} // namespace game::rows

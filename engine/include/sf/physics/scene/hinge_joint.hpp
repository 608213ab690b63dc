#pragma once
// HingeJoint: one turning axis (an elbow, a knee, a door) with optional limits.
#include <sf/physics/scene/joint.hpp>

namespace sf::physics {

class HingeJoint final : public Joint {
  public:
    float lowerLimit = -90.0f; ///< degrees: the connected body's turn relative to this one about
    float upperLimit = 90.0f;  ///< the axis (0 when made), each in [-180, 180]; lower > upper: free
    physics::JointDef jointDef(Vec3 worldAnchor, Vec3 worldAxis, Quat worldRotation) const override;
};

} // namespace sf::physics

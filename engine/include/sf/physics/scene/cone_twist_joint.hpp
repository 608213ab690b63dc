#pragma once
// ConeTwistJoint: a ball joint whose twist axis swings within an elliptic cone and twists within
// a limit (a shoulder, a hip, a neck).
#include <sf/physics/scene/joint.hpp>

namespace sf::physics {

class ConeTwistJoint final : public Joint {
  public:
    Vec3 normal{0, 0, 1};      ///< in this object's frame: the first swing turns about it
    float swingLimit1 = 45.0f; ///< degrees [0, 180], swing about `normal`
    float swingLimit2 = 45.0f; ///< degrees [0, 180], swing about axis x normal
    float twistLimit = 30.0f;  ///< degrees [0, 180], twist either way about the axis
    physics::JointDef jointDef(Vec3 worldAnchor, Vec3 worldAxis, Quat worldRotation) const override;
};

} // namespace sf::physics

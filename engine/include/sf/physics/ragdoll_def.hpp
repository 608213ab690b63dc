#pragma once
// Ragdoll descriptions: bodies with shapes and poses in the ragdoll's own frame, and the joints
// between them. PhysicsWorld::instantiateRagdoll turns one into live bodies at a world pose.
#include <sf/physics/types.hpp>

#include <string>
#include <vector>

namespace sf::physics {

struct RagdollBoneDef {
    std::string name;          ///< for lookups and logs; need not be unique
    ColliderDef collider;      ///< its one shape, relative to the bone's pose
    float mass = 1.0f;         ///< kilograms, (0, 1e6]
    Vec3 position{0, 0, 0};    ///< bone origin in the ragdoll's frame, metres
    Quat rotation{1, 0, 0, 0}; ///< bone rotation in the ragdoll's frame
};

struct RagdollJointDef {
    int parent = 0; ///< bone index, [0, bones.size())
    int child = 1;  ///< bone index, [0, bones.size()), not equal to parent
    JointType type = JointType::ConeTwist;
    Vec3 anchor{0, 0, 0};      ///< in the ragdoll's frame, metres
    Vec3 axis{0, 1, 0};        ///< in the ragdoll's frame: hinge axis or twist axis
    Vec3 normal{0, 0, 0};      ///< ConeTwist swing reference in the ragdoll's frame; zero picks one
    float lowerLimit = -90.0f; ///< Hinge, degrees (see JointDef)
    float upperLimit = 90.0f;
    float swingLimit1 = 45.0f; ///< ConeTwist, degrees (see JointDef)
    float swingLimit2 = 45.0f;
    float twistLimit = 30.0f;
};

struct RagdollDef {
    std::vector<RagdollBoneDef> bones;
    std::vector<RagdollJointDef> joints;
    float linearDamping = 0.05f;     ///< per bone, see BodyDef
    float angularDamping = 0.85f;    ///< per bone; high so limbs stop flailing quickly
    float sleepLinearSpeed = 0.5f;   ///< m/s, see BodyDef; high so that a limb slowly rolling off
    float sleepAngularSpeed = 90.0f; ///< deg/s, see BodyDef; another one lets the ragdoll sleep
    std::uint64_t userId = 0;        ///< given to every bone's body and collider
    void* userPtr = nullptr;
};

/// What instantiateRagdoll made, bone i's body and collider at index i.
struct RagdollInstance {
    std::vector<BodyId> bodies;
    std::vector<ColliderId> colliders;
    std::vector<JointId> joints;
};

/// An eleven-bone humanoid (pelvis, chest, head, upper and lower arms, thighs, shins) of capsules,
/// standing with its feet at the frame's origin, facing +z, `height` metres tall (in [0.1, 100]),
/// `mass` kilograms in all. Every collider gets `group` and `mask`.
RagdollDef humanoidRagdoll(float height = 1.8f, float mass = 64.0f, LayerMask group = kDefaultLayer,
                           LayerMask mask = kAllLayers);

} // namespace sf::physics

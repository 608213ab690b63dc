#pragma once
// Ragdoll: a humanoid of eleven jointed capsule bones (see humanoidRagdoll) that falls from its
// object's pose when it comes alive and settles on the ground. After every fixed step the
// PhysicsSystem writes each bone's world pose to the child object named after the bone ("pelvis",
// "chest", "head", "left upper arm", "left lower arm", "right upper arm", "right lower arm",
// "left thigh", "left shin", "right thigh", "right shin"; found anywhere below the object);
// bones without such a child are simulated but not shown. Switched off, it leaves the
// simulation; switched on again, it falls anew from the object's pose.
#include <sf/core/component.hpp>
#include <sf/core/handle.hpp>
#include <sf/math.hpp>
#include <sf/physics/ragdoll_def.hpp>

#include <vector>

namespace sf::physics {

class Ragdoll final : public Component {
  public:
    float height = 1.8f;    ///< metres, [0.1, 100]; feet at the object's origin, facing its +z
    float mass = 64.0f;     ///< kilograms for the whole body, (0, 1e6]
    int layer = 0;          ///< 0..31, for every bone
    Vec3 velocity{0, 0, 0}; ///< metres per second every bone starts with (world axes)

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// The live bones (empty before the system built them or while switched off).
    const physics::RagdollInstance& instance() const { return instance_; }
    /// The object showing bone i, or null.
    Object* boneObject(std::size_t i) const { return i < bones_.size() ? bones_[i].get() : nullptr; }

  private:
    friend class PhysicsSystem;
    physics::RagdollInstance instance_;
    std::vector<ObjectRef> bones_;
    bool built_ = false;
};

} // namespace sf::physics

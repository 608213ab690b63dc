#pragma once
// NavAgent: the navigation agent of a scene object. While live (enabled, object active) it walks
// its object on the scene's navigation mesh: the NavSystem steps all agents in the fixed step
// after physics and writes their positions (and facing along the velocity) to their objects.
// Switched off (component disabled or object inactive) it leaves the crowd and its object stands
// still; switched on again it continues from wherever its object stands then.
//
// The declared fields are set by templates in JSON and may be changed at run time; changes take
// effect at the next fixed step. While an agent is live the crowd owns its object's position:
// move it with warp(), not through the transform.
#include <sf/core/component.hpp>
#include <sf/math.hpp>
#include <sf/nav/nav_crowd.hpp>

#include <cstdint>
#include <optional>

namespace sf::nav {

class NavSystem;

class NavAgent final : public Component {
  public:
    float speed = 3.5f;            ///< m/s, top speed; >= 0
    float acceleration = 8.0f;     ///< m/s², speeding up and braking; >= 0
    float angularSpeed = 120.0f;   ///< degrees/s, how fast the object turns to face along its velocity; >= 0
    float stoppingDistance = 0.0f; ///< m, stops when its remaining path is at most this; >= 0
    float radius = 0.5f;           ///< m, (0, the scene's NavMeshSettings::maxAgentRadius]
    float height = 2.0f;           ///< m, > 0
    float baseOffset = 0.0f;       ///< m, the object's origin stands this high above the mesh surface
    bool updatePosition = true;    ///< write the agent's position to the object each fixed step
    bool updateRotation = true;    ///< turn the object about +y to face along the velocity

    /// Walks to `worldPosition` (snapped to the mesh; an unreachable one leads to the nearest
    /// reachable point). Call it every step to follow a moving target: small moves do not
    /// re-plan. Kept while the agent is off and used when it comes back. False when the world
    /// has no navigation mesh yet (the destination is still kept).
    bool setDestination(Vec3 worldPosition);
    /// The last destination given (as given, before snapping); zero without one.
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    /// Forgets the destination: the agent brakes and stands.
    void resetPath();
    /// A stopped agent brakes and stands but keeps its destination and path.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    /// Moves the agent and its object to `worldPosition` at once (placed on the mesh).
    bool warp(Vec3 worldPosition);

    /// Metres left along the path (straight line while the path is pending); 0 without destination.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    /// Has a destination and stands within stoppingDistance of its path's end.
    bool reached() const;
    /// m/s; zero while off.
    Vec3 velocity() const;
    /// Live and placed on the navigation mesh (false while off, or when placed too far from it).
    bool isOnNavMesh() const;
    /// The crowd's full view of the agent, none while it is not in a crowd.
    std::optional<NavAgentState> state() const;

    NavAgentParams params() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class NavSystem;
    NavSystem* system_ = nullptr; // while listed in a system
    NavAgentId id_;               // in the system's crowd of epoch_
    std::uint64_t epoch_ = 0;
    std::size_t listIndex_ = SIZE_MAX; // position in the system's list of live agents
    NavAgentParams applied_;           // the params last handed to the crowd
    Vec3 destination_{};
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool warnedNoSystem_ = false;
    float writtenYaw_ = 0; // the facing last written to the object
    // The object's world rotation as last read and its Euler angles: turning a quaternion into
    // angles (two arc tangents and an arc sine) for every agent in every step costs more than the
    // rest of the copy, and most objects' rotations do not change from one step to the next.
    Quat seenRotation_{1, 0, 0, 0};
    Vec3 seenEuler_{};
    bool seenValid_ = false;
    /// toEuler(rotation), from the cache while `rotation` is bit for bit the one last seen.
    const Vec3& eulerOf(const Quat& rotation);
};

} // namespace sf::nav

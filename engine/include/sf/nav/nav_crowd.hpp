#pragma once
// A crowd of navigation agents walking on one navigation mesh: each agent has a destination, a
// stopped flag, a stopping distance, a speed, an acceleration and a turn rate for its facing;
// agents steer around each other and the mesh's walls and never leave the mesh.
//
// Built on the library crowd (local steering, velocity-sampling avoidance, a path corridor per
// agent) with these things of our own on top, because the library leaves them out:
//  - stopping distance and braking: the library only slows down within two radii of the end;
//    we cap each agent's speed at sqrt(2 a (remaining - stoppingDistance)) so it stops at its reach;
//  - following a moving destination: a destination that moved less than `replanDistance` slides
//    the end of the agent's existing corridor along the mesh instead of asking for a new path. The
//    crowd's path queue serves only 8 requests at a time, so re-planning every soldier every step
//    floods it (agents then wait seconds for a path);
//  - switching agents off and on (they leave the crowd and come back where their object stands),
//    placement onto the mesh within a configurable search box, and generation-checked ids;
//  - separation-only crowds stepped in turns (separationOnlyStepInterval): the library's cost per step is
//    divided by the interval, agents still move every step.
//
// Time: fixed steps (the host's 0.02 s). Deterministic: the same calls with the same arguments in
// the same order give bit-identical positions. One thread.
//
// Limits: at most kMaxCapacity agents per crowd (the library's neighbour grid numbers its items
// with 16 bits and stores up to 4 items per agent); at most 6 neighbours are avoided per agent.
#include <sf/math.hpp>
#include <sf/nav/nav_mesh.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtCrowd;

namespace sf::nav {

/// Generation-checked id of an agent in one crowd. Reads as invalid once the agent is removed.
struct NavAgentId {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const NavAgentId&) const = default;
};

/// How hard agents work to avoid each other, from cheapest to best.
enum class NavAvoidance : std::uint8_t {
    /// Only pushed apart when they touch (agents may bump into each other, never overlap for long).
    None,
    /// Steer away from neighbours within the neighbour range (weight separationWeight); no sampling.
    Separation,
    /// Velocity sampling against neighbours and walls, coarse to fine:
    Low,
    Medium,
    High,
};
const char* toString(NavAvoidance avoidance);

/// Per-agent movement settings.
struct NavAgentParams {
    float radius = 0.5f;           // m, (0, NavCrowdConfig::maxAgentRadius]; larger is clamped.
    float height = 2.0f;           // m, > 0; agents overlap vertically only within this.
    float speed = 3.5f;            // m/s, top speed; >= 0.
    float acceleration = 8.0f;     // m/s², how fast speed changes (speeding up and braking); >= 0.
    float angularSpeed = 120.0f;   // degrees/s, how fast the facing turns towards the velocity; >= 0.
    float stoppingDistance = 0.0f; // m, stops when its remaining path is at most this; >= 0.
};

/// The navigation module's reference-path switches: each turns one fast path of the crowd off in
/// favour of the plain rule it must match. They exist only so tests and benchmarks can compare the
/// two; the game keeps the defaults.
struct NavReferencePathSwitches {
    /// Agents with a speed cap of 0 (stopped, arrived, or without a destination) skip the velocity
    /// sampling of NavAvoidance::Low..High, whose answer for them is a zero velocity anyway: the
    /// same positions, much less work in a battle where most soldiers stand fighting. false runs
    /// the sampling for every agent.
    bool skipStandingSampling = true;
};

struct NavCrowdConfig {
    /// Most agents the crowd holds, on or off, 1..NavCrowd::kMaxCapacity. Memory is taken at
    /// construction: about 3 KB per agent.
    int capacity = 1024;
    /// Largest agent radius, m. Sets the neighbour grid's cell (3x this) and the library's own
    /// placement search; keep it near the real largest radius.
    float maxAgentRadius = 0.6f;
    /// An agent placed (added, switched on, warped) farther than this box from the mesh stays
    /// still, off the mesh, and logs one line naming its owner. Half sizes, m.
    Vec3 placementHalfExtents{2.0f, 4.0f, 2.0f};
    /// A destination is snapped to the nearest mesh point in this box, or else to the nearest
    /// point of the whole mesh; unreachable ones lead to the nearest reachable point. Half sizes, m.
    Vec3 destinationHalfExtents{4.0f, 8.0f, 4.0f};
    /// A destination that jumps farther than this from the one the agent's path was planned to is
    /// re-planned; nearer moves slide the end of the existing path. m, >= 0.
    float replanDistance = 2.0f;
    /// Once a followed destination has slid this far in total since its path was planned, the
    /// path is planned afresh (queued like any plan), so that long chases keep straight paths
    /// instead of an ever longer chain of slides. m, > 0.
    float refreshDistance = 8.0f;
    /// Neighbours and walls within this distance are avoided, m, > 0. The neighbour search is the
    /// crowd's biggest cost after velocity sampling and grows with the square of this range in
    /// dense crowds; the grid also hands each agent at most 32 candidates, in grid order, not
    /// nearest first, so a wide range in a dense crowd can miss the nearest ones.
    float neighbourRange = 2.5f;
    /// How far ahead an agent looks for shortcuts along its path, m.
    float pathOptimizationRange = 15.0f;
    NavAvoidance avoidance = NavAvoidance::Medium;
    /// With more agents on the mesh than this (up to separationOnlyThreshold; back below 90 % of it)
    /// the crowd steps with the coarse-sampling crowd's settings below: coarser sampling, a shorter neighbour
    /// range and agents stepped in turns (as separationOnlyStepInterval). Far above any campaign
    /// battle (a few hundred soldiers): it is a mass battle's second half, where the normal
    /// settings cost several times as much per agent as the separation-only crowd's. It costs a fraction of
    /// the normal settings; soldiers overlap and wobble more than with them, far less than in a
    /// separation-only crowd (bench/nav's chase reports cost, overlap and wobble for each setting).
    /// kMaxCapacity: never.
    int coarseSamplingThreshold = 1000;
    NavAvoidance coarseSamplingAvoidance = NavAvoidance::Low;
    float coarseSamplingNeighbourRange = 2.0f; // m, > 0
    int coarseSamplingStepInterval = 2;        // 1..kMaxStepInterval
    /// With more agents on the mesh than this, the crowd steps with `separationOnlyAvoidance` and
    /// `separationOnlyNeighbourRange` instead (back below 90 % of it): velocity sampling and the
    /// neighbour search dominate big battles (see bench/nav for the figures).
    int separationOnlyThreshold = 2000;
    NavAvoidance separationOnlyAvoidance = NavAvoidance::Separation;
    float separationOnlyNeighbourRange = 1.5f; // m, > 0
    /// In a separation-only crowd the library steps each agent only every this many steps, 1..4, with that
    /// many steps' time: a different share of the agents each step (by slot), so each step costs
    /// the library about 1/this of its work. In the steps between, an agent's reported position
    /// trails the library's by its velocity times the steps still to come, so objects move a
    /// little every step instead of a double distance every other one (never ahead of where the
    /// crowd has placed the agent: never into a wall or a neighbour). Braking and `reached` use
    /// the library's position. Agents react to a new destination, a push or a neighbour up to
    /// this many steps later. 1 steps every agent every step.
    int separationOnlyStepInterval = 2;
    /// Fast paths a test or benchmark may turn off to compare with the plain rule.
    NavReferencePathSwitches referencePath;
    /// Strength of NavAvoidance::Separation, > 0.
    float separationWeight = 2.0f;
    /// Full path searches per step, >= 1. Agents whose destination jumped wait in order for theirs
    /// (reported as pathPending) and keep walking their old path meanwhile. A straight walk over
    /// open ground costs a few microseconds, an A* search around obstacles tens.
    int maxPlansPerStep = 256;
};

/// Read-only view of one agent after the last step.
struct NavAgentState {
    Vec3 position{};     // m, on the mesh when onMesh (stepped in turns, it trails the crowd's own by up to a
                         // step's walk: see separationOnlyStepInterval)
    Vec3 velocity{};     // m/s; zero while off, stopped at rest, or off the mesh
    float facingYaw = 0; // degrees in [0, 360), turned towards the velocity at angularSpeed
    float remainingDistance = 0; // m, along the path's next corners (straight line while pending or off the
                                 // mesh); 0 without destination
    Vec3 destination{};          // m, the snapped destination (valid when hasDestination)
    bool hasDestination = false;
    bool hasPath = false;     // a path towards the destination is being followed
    bool pathPending = false; // on the mesh and its path is being searched (it may still walk its old one)
    bool partialPath = false; // the destination is unreachable; the path ends at the nearest reachable point
    bool reached = false;     // has a destination and is within stoppingDistance of its path's end
    bool stopped = false;     // the stopped flag
    bool enabled = false;     // switched on
    bool onMesh = false;      // switched on and placed on the mesh: moved by the crowd
};

/// Where an agent stands and faces (NavCrowd::poses).
struct NavAgentPose {
    Vec3 position{};     // m, on the mesh
    float facingYaw = 0; // degrees in [0, 360)
    bool onMesh = false; // false: a stale id or an agent off the mesh (position and facing are zero)
};

/// Running totals, for tests and benchmarks.
struct NavCrowdStats {
    std::uint64_t plans = 0;  // full path searches
    std::uint64_t slides = 0; // moved destinations followed by sliding the path's end
    std::uint64_t steps = 0;
    int waitingPlans = 0;              // agents waiting for a full path after the last step
    std::uint64_t velocitySamples = 0; // velocities tried by the avoidance's sampling, all steps
};

class NavCrowd {
  public:
    /// The library's neighbour grid keeps up to 4 items per agent with 16-bit item numbers
    /// (0xffff ends a list): 4 x 16383 < 65535. More agents need several crowds.
    static constexpr int kMaxCapacity = 16383;
    /// Largest NavCrowdConfig::separationOnlyStepInterval: stepped more rarely, agents react too late
    /// to pushes and new targets.
    static constexpr int kMaxStepInterval = 4;

    NavCrowd(std::shared_ptr<const NavMesh> mesh, const NavCrowdConfig& config = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    const NavCrowdConfig& config() const { return config_; }
    const NavMesh& mesh() const { return *mesh_; }
    int capacity() const { return config_.capacity; }
    /// Agents held (on or off).
    int size() const { return size_; }
    /// Agents switched on and on the mesh (moved by the crowd).
    int movingCount() const { return movingCount_; }

    /// Adds an agent standing at `position` facing `facingYaw` degrees. `owner` names it in log
    /// lines (e.g. the scene object's name). A switched-on agent is placed on the mesh at once
    /// (or stays still off it, with a log line). Returns an invalid id, with a log line, when the
    /// crowd is full.
    NavAgentId add(Vec3 position, const NavAgentParams& params, std::string owner, bool enabled = true,
                   float facingYaw = 0);
    /// Removes an agent; its id and copies of it read as invalid afterwards. False for a stale id.
    bool remove(NavAgentId id);
    bool contains(NavAgentId id) const;

    /// Switches an agent off: it leaves the crowd, stands still where it is and keeps its settings
    /// and destination.
    bool disable(NavAgentId id);
    /// Switches an agent on at `position` (where its object stands now): placed on the mesh and,
    /// if it has a destination, walking to it again.
    bool enable(NavAgentId id, Vec3 position);
    /// Moves an agent to `position` at once (placed on the mesh as on enable); keeps its destination.
    bool warp(NavAgentId id, Vec3 position);

    bool setParams(NavAgentId id, const NavAgentParams& params);
    const NavAgentParams* params(NavAgentId id) const;
    /// Sets where the agent walks to; it may be called every step with a moving target (see the
    /// top of this file). False for a stale id.
    bool setDestination(NavAgentId id, Vec3 destination);
    /// Forgets the destination: the agent brakes and stands.
    bool clearDestination(NavAgentId id);
    /// A stopped agent brakes and stands but keeps its path; clearing the flag resumes it.
    bool setStopped(NavAgentId id, bool stopped);
    bool setFacing(NavAgentId id, float yawDegrees);

    /// The agent's state after the last step (or since the last call that changed it); nullopt for
    /// a stale id.
    std::optional<NavAgentState> state(NavAgentId id) const;
    /// Where an agent on the mesh stands and faces after the last step (what the scene layer
    /// copies to its objects every step, without building a whole NavAgentState). False, with the
    /// outputs left alone, for a stale id or an agent off the mesh.
    bool pose(NavAgentId id, Vec3& position, float& facingYaw) const;
    /// pose() of `count` agents at once, reading ahead (a soldier's slot is rarely in the cache
    /// when a battle's thousands are copied). out[i].onMesh is false for a stale id or an agent
    /// off the mesh; its other fields are then zero.
    void poses(const NavAgentId* ids, std::size_t count, NavAgentPose* out) const;
    /// The agent's owner name ("" for a stale id).
    const std::string& owner(NavAgentId id) const;

    /// Advances every switched-on agent by `dt` seconds (> 0; the host's fixed step is 0.02 s).
    void step(float dt);
    /// How many agents the last step's settings were chosen for (see coarseSamplingThreshold and
    /// separationOnlyThreshold).
    enum class Tier : std::uint8_t { Normal, CoarseSampling, SeparationOnly };
    Tier tier() const { return tier_; }
    /// The library steps each agent every this many steps (1, or the coarse-sampling or separation-only
    /// crowd's interval).
    int stepInterval() const {
        return tier_ == Tier::SeparationOnly   ? config_.separationOnlyStepInterval
               : tier_ == Tier::CoarseSampling ? config_.coarseSamplingStepInterval
                                               : 1;
    }
    /// Avoidance used by the last step (see coarseSamplingThreshold and separationOnlyThreshold).
    NavAvoidance lastAvoidance() const {
        return tier_ == Tier::SeparationOnly   ? config_.separationOnlyAvoidance
               : tier_ == Tier::CoarseSampling ? config_.coarseSamplingAvoidance
                                               : config_.avoidance;
    }
    float neighbourRange() const {
        return tier_ == Tier::SeparationOnly   ? config_.separationOnlyNeighbourRange
               : tier_ == Tier::CoarseSampling ? config_.coarseSamplingNeighbourRange
                                               : config_.neighbourRange;
    }
    const NavCrowdStats& stats() const { return stats_; }

  private:
    struct Slot;
    Slot* slot(NavAgentId id);
    const Slot* slot(NavAgentId id) const;
    void place(Slot& s, std::uint32_t index, Vec3 position);
    void unplace(Slot& s);
    void applyParams(Slot& s, float maxSpeed);
    void updateDestination(Slot& s, std::uint32_t index);
    void plan(Slot& s);
    void refreshState(Slot& s);
    void setTier(Tier tier);

    std::shared_ptr<const NavMesh> mesh_;
    NavCrowdConfig config_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;     // free slot indices, popped from the back
    std::deque<std::uint32_t> planQueue_; // slots waiting for a full path, first come first served
    int size_ = 0;
    int movingCount_ = 0;
    NavCrowdStats stats_;
    Tier tier_ = Tier::Normal;
};

} // namespace sf::nav

#include <sf/nav/nav_crowd.hpp>

#include "nav_assert.hpp"

#include <sf/log.hpp>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>

namespace sf::nav {

namespace {

constexpr int kMaxPathPolys = 256;    // the library corridor's own limit
constexpr float kArriveSlack = 0.02f; // m, counts as arrived this close beyond stoppingDistance
constexpr float kAdjustTolerance =
    0.05f; // m, a slid path end this far from the wish means a wall was in the way
constexpr float kFacingMinSpeed = 0.1f; // m/s, slower agents keep their facing
constexpr float kTierHysteresis = 0.9f;

// Avoidance presets, indices into the library's table: Low, Medium, High.
constexpr unsigned char kAvoidanceIndex[] = {0, 1, 2};

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

} // namespace

const char* toString(NavAvoidance a) {
    switch (a) {
    case NavAvoidance::None:
        return "none";
    case NavAvoidance::Separation:
        return "separation";
    case NavAvoidance::Low:
        return "low";
    case NavAvoidance::Medium:
        return "medium";
    case NavAvoidance::High:
        return "high";
    }
    return "?";
}

// Fields read in every step by the loops over all slots come first (the id check, the pose and
// the speed cap share the first cache line); the owner's name, read only by log lines, is last.
struct NavCrowd::Slot {
    std::uint32_t generation = 0;
    int crowdIndex = -1; // library agent index while on the mesh, else -1
    bool alive = false;
    bool enabled = false;
    bool stopped = false;
    bool hasDestination = false;
    bool dirty = false;  // wanted changed since it was last handed to the crowd
    bool queued = false; // waiting in planQueue for a full path
    bool hasPlanned = false;
    bool partial = false; // the current path ends short of `planned` (unreachable)
    Vec3 position{};
    float yaw = 0;
    float appliedMaxSpeed = -1; // speed cap last handed to the library
    float remaining = 0;
    bool hasPath = false;
    bool pathPending = false;
    bool awaitingStep =
        false; // planned while set aside (stepInterval): its corners are those of the old path
    Vec3 velocity{};
    NavAgentParams params;

    Vec3 requested{}; // last destination asked for, before snapping
    NavPoint wanted;  // snapped destination
    NavPoint planned; // the destination the current path leads to
    float slid = 0;   // m the destination slid since the path was planned
    std::string owner;
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, const NavCrowdConfig& config)
    : mesh_(std::move(mesh)), config_(config) {
    SF_NAV_ASSERT(mesh_ != nullptr, "a crowd needs a baked navigation mesh (NavMesh::bake)");
    SF_NAV_ASSERT(config_.capacity >= 1 && config_.capacity <= kMaxCapacity,
                  "crowd capacity {} is outside 1..{}: the library's neighbour grid numbers its items with "
                  "16 bits (4 per agent); split bigger armies over several crowds",
                  config_.capacity, kMaxCapacity);
    SF_NAV_ASSERT(config_.maxAgentRadius > 0, "maxAgentRadius must be > 0 m (got {})",
                  config_.maxAgentRadius);
    SF_NAV_ASSERT(config_.neighbourRange > 0 && config_.coarseSamplingNeighbourRange > 0 &&
                      config_.separationOnlyNeighbourRange > 0,
                  "neighbourRange, coarseSamplingNeighbourRange and separationOnlyNeighbourRange must be > 0 "
                  "m (got {}, {}, {})",
                  config_.neighbourRange, config_.coarseSamplingNeighbourRange,
                  config_.separationOnlyNeighbourRange);
    SF_NAV_ASSERT(config_.coarseSamplingStepInterval >= 1 &&
                      config_.coarseSamplingStepInterval <= kMaxStepInterval,
                  "coarseSamplingStepInterval must be 1..{} steps (got {})", kMaxStepInterval,
                  config_.coarseSamplingStepInterval);
    SF_NAV_ASSERT(config_.separationWeight > 0, "separationWeight must be > 0 (got {})",
                  config_.separationWeight);
    SF_NAV_ASSERT(config_.refreshDistance > 0, "refreshDistance must be > 0 m (got {})",
                  config_.refreshDistance);
    SF_NAV_ASSERT(config_.maxPlansPerStep >= 1, "maxPlansPerStep must be >= 1 (got {})",
                  config_.maxPlansPerStep);
    SF_NAV_ASSERT(config_.separationOnlyStepInterval >= 1 &&
                      config_.separationOnlyStepInterval <= kMaxStepInterval,
                  "separationOnlyStepInterval must be 1..{} steps (got {})", kMaxStepInterval,
                  config_.separationOnlyStepInterval);
    crowd_ = dtAllocCrowd();
    SF_NAV_ASSERT(crowd_ && crowd_->init(config_.capacity, config_.maxAgentRadius, mesh_->detourMesh()),
                  "out of memory creating a crowd of {} agents", config_.capacity);

    // Coarse to fine velocity sampling; weights are the library's defaults.
    for (int q = 0; q < 3; ++q) {
        dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = q == 2 ? 7 : 5;
        p.adaptiveRings = 2;
        p.adaptiveDepth = static_cast<unsigned char>(q + 1);
        crowd_->setObstacleAvoidanceParams(kAvoidanceIndex[q], &p);
    }
    slots_.resize(static_cast<std::size_t>(config_.capacity));
    free_.reserve(slots_.size());
    for (std::size_t i = slots_.size(); i-- > 0;)
        free_.push_back(static_cast<std::uint32_t>(i));
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
}

NavCrowd::Slot* NavCrowd::slot(NavAgentId id) {
    if (id.index >= slots_.size())
        return nullptr;
    Slot& s = slots_[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}
const NavCrowd::Slot* NavCrowd::slot(NavAgentId id) const {
    return const_cast<NavCrowd*>(this)->slot(id);
}
bool NavCrowd::contains(NavAgentId id) const {
    return slot(id) != nullptr;
}

const std::string& NavCrowd::owner(NavAgentId id) const {
    static const std::string none;
    const Slot* s = slot(id);
    return s ? s->owner : none;
}

// ---------------------------------------------------------------------------------------------
// Library parameters

void NavCrowd::applyParams(Slot& s, float maxSpeed) {
    if (s.crowdIndex < 0)
        return;
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    p.radius = s.params.radius;
    p.height = s.params.height;
    p.maxAcceleration = s.params.acceleration;
    p.maxSpeed = maxSpeed;
    const float range = neighbourRange();
    p.collisionQueryRange = std::max(range, s.params.radius * 2.5f);
    p.pathOptimizationRange = std::max(config_.pathOptimizationRange, s.params.radius * 4.0f);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const NavAvoidance avoidance = lastAvoidance();
    switch (avoidance) {
    case NavAvoidance::None:
        break;
    case NavAvoidance::Separation:
        p.updateFlags |= DT_CROWD_SEPARATION;
        p.separationWeight = config_.separationWeight;
        break;
    case NavAvoidance::Low:
    case NavAvoidance::Medium:
    case NavAvoidance::High:
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType =
            kAvoidanceIndex[static_cast<int>(avoidance) - static_cast<int>(NavAvoidance::Low)];
        break;
    }
    p.queryFilterType = 0;
    crowd_->updateAgentParameters(s.crowdIndex, &p);
    s.appliedMaxSpeed = maxSpeed;
}

void NavCrowd::setTier(Tier tier) {
    if (tier == tier_)
        return;
    tier_ = tier;
    for (Slot& s : slots_)
        if (s.alive && s.crowdIndex >= 0)
            applyParams(s, s.appliedMaxSpeed);
}

static NavAgentParams sanitized(NavAgentParams p, const NavCrowdConfig& c, const std::string& owner) {
    if (!(p.radius > 0) || p.radius > c.maxAgentRadius) {
        const float r =
            std::clamp(std::isfinite(p.radius) ? p.radius : c.maxAgentRadius, 0.01f, c.maxAgentRadius);
        log::warn(
            "navigation agent '{}': radius {} m is outside (0, {}] (the crowd's maxAgentRadius): using {}",
            owner, p.radius, c.maxAgentRadius, r);
        p.radius = r;
    }
    auto nonNegative = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    p.height = p.height > 0 && std::isfinite(p.height) ? p.height : 0.01f;
    p.speed = nonNegative(p.speed);
    p.acceleration = nonNegative(p.acceleration);
    p.angularSpeed = nonNegative(p.angularSpeed);
    p.stoppingDistance = nonNegative(p.stoppingDistance);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Placement

void NavCrowd::place(Slot& s, std::uint32_t index, Vec3 position) {
    unplace(s);
    s.position = position;
    s.velocity = Vec3(0);
    const auto onMesh = mesh_->nearestPoint(position, config_.placementHalfExtents);
    if (!onMesh) {
        log::warn(
            "navigation agent '{}' at ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh (nothing within "
            "+-({}, {}, {}) m): it stands still",
            s.owner, position.x, position.y, position.z, config_.placementHalfExtents.x,
            config_.placementHalfExtents.y, config_.placementHalfExtents.z);
        return;
    }
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    p.radius = s.params.radius;
    p.height = s.params.height;
    const int ci = crowd_->addAgent(&onMesh->position.x, &p);
    SF_NAV_ASSERT(ci >= 0,
                  "the library crowd is full although slot {} is free: slots and library agents "
                  "must stay one to one",
                  index);
    const dtCrowdAgent* ag = crowd_->getAgent(ci);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
        // The library's own placement search is smaller than ours; never expected on a mesh point.
        crowd_->removeAgent(ci);
        log::warn("navigation agent '{}' could not be placed at ({:.2f}, {:.2f}, {:.2f}): it stands still",
                  s.owner, onMesh->position.x, onMesh->position.y, onMesh->position.z);
        return;
    }
    s.crowdIndex = ci;
    s.position = toVec(ag->npos);
    ++movingCount_;
    applyParams(s, 0.0f);
    const float zero[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(ci, zero);
    // The path of the previous placement is gone; plan again from here.
    s.hasPlanned = false;
    s.partial = false;
    if (s.hasDestination)
        s.dirty = true;
}

void NavCrowd::unplace(Slot& s) {
    if (s.crowdIndex < 0)
        return;
    crowd_->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    s.velocity = Vec3(0);
    s.hasPlanned = false;
    s.hasPath = false;
    s.awaitingStep = false;
    if (s.hasDestination)
        s.dirty = true;
    --movingCount_;
}

NavAgentId NavCrowd::add(Vec3 position, const NavAgentParams& params, std::string owner, bool enabled,
                         float facingYaw) {
    if (free_.empty()) {
        log::warn("navigation agent '{}' not added: the crowd is full ({} agents); raise its capacity", owner,
                  config_.capacity);
        return {};
    }
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Slot& s = slots_[index];
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.alive = true;
    s.owner = std::move(owner);
    s.params = sanitized(params, config_, s.owner);
    s.enabled = enabled;
    s.position = position;
    s.yaw = wrap360(facingYaw);
    ++size_;
    if (enabled)
        place(s, index, position);
    refreshState(s);
    return {index, generation};
}

bool NavCrowd::remove(NavAgentId id) {
    Slot* s = slot(id);
    if (!s)
        return false;
    unplace(*s);
    s->alive = false;
    s->owner.clear();
    ++s->generation;
    free_.push_back(id.index);
    --size_;
    return true;
}

bool NavCrowd::disable(NavAgentId id) {
    Slot* s = slot(id);
    if (!s)
        return false;
    unplace(*s);
    s->enabled = false;
    refreshState(*s);
    return true;
}

bool NavCrowd::enable(NavAgentId id, Vec3 position) {
    Slot* s = slot(id);
    if (!s)
        return false;
    s->enabled = true;
    place(*s, id.index, position);
    refreshState(*s);
    return true;
}

bool NavCrowd::warp(NavAgentId id, Vec3 position) {
    Slot* s = slot(id);
    if (!s)
        return false;
    if (s->enabled)
        place(*s, id.index, position);
    else
        s->position = position;
    refreshState(*s);
    return true;
}

bool NavCrowd::setParams(NavAgentId id, const NavAgentParams& params) {
    Slot* s = slot(id);
    if (!s)
        return false;
    s->params = sanitized(params, config_, s->owner);
    if (s->crowdIndex >= 0)
        applyParams(*s, std::min(s->appliedMaxSpeed, s->params.speed));
    refreshState(*s);
    return true;
}

const NavAgentParams* NavCrowd::params(NavAgentId id) const {
    const Slot* s = slot(id);
    return s ? &s->params : nullptr;
}

bool NavCrowd::setFacing(NavAgentId id, float yawDegrees) {
    Slot* s = slot(id);
    if (!s)
        return false;
    s->yaw = wrap360(yawDegrees);
    return true;
}

bool NavCrowd::setStopped(NavAgentId id, bool stopped) {
    Slot* s = slot(id);
    if (!s)
        return false;
    s->stopped = stopped;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Destinations

bool NavCrowd::setDestination(NavAgentId id, Vec3 destination) {
    Slot* s = slot(id);
    if (!s)
        return false;
    if (s->hasDestination && std::memcmp(&s->requested, &destination, sizeof(Vec3)) == 0)
        return true;
    const auto snapped = s->hasDestination
                             ? mesh_->nearestPointFrom(s->wanted, destination, config_.destinationHalfExtents)
                             : mesh_->nearestPointAnywhere(destination, config_.destinationHalfExtents);
    if (!snapped)
        return false; // cannot happen on a baked mesh (it has at least one polygon)
    // An agent following a path keeps its remaining distance (along the path the library has,
    // whose end moves in the next step) and reports a pending path; the rest is refreshed in full.
    const bool keepsRemaining = s->hasDestination && s->hasPath && !s->awaitingStep;
    s->requested = destination;
    s->hasDestination = true;
    s->wanted = *snapped;
    s->dirty = true;
    if (keepsRemaining)
        s->pathPending = true;
    else
        refreshState(*s);
    return true;
}

bool NavCrowd::clearDestination(NavAgentId id) {
    Slot* s = slot(id);
    if (!s)
        return false;
    s->hasDestination = false;
    s->dirty = false;
    s->hasPlanned = false;
    s->partial = false;
    if (s->crowdIndex >= 0) {
        const float zero[3] = {0, 0, 0};
        crowd_->requestMoveVelocity(s->crowdIndex, zero);
    }
    refreshState(*s);
    return true;
}

// Hands a changed destination to the crowd: slide the path end for small moves, queue a full plan
// otherwise. Only for agents on the mesh.
void NavCrowd::updateDestination(Slot& s, std::uint32_t index) {
    s.dirty = false;
    if (s.queued)
        return; // the queued plan will use the latest wish
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
    const bool following = s.hasPlanned && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    const float jump = following ? glm::distance(s.wanted.position, s.planned.position) : INFINITY;
    if (following && jump <= config_.replanDistance) {
        if (s.partial)
            return; // unreachable either way; re-plan only on a big jump
        if (jump == 0)
            return;
        dtPathCorridor& c = ag->corridor;
        if (c.moveTargetPosition(&s.wanted.position.x, mesh_->detourQuery(), &mesh_->detourFilter())) {
            const float* t = c.getTarget();
            const float dx = t[0] - s.wanted.position.x, dz = t[2] - s.wanted.position.z;
            if (dx * dx + dz * dz <= kAdjustTolerance * kAdjustTolerance) {
                dtVcopy(ag->targetPos, t);
                ag->targetRef = c.getLastPoly();
                s.planned = s.wanted;
                ++stats_.slides;
                s.slid += jump;
                if (s.slid <= config_.refreshDistance)
                    return;
                // Long chase: the slid path is usable meanwhile; queue a fresh one.
                s.queued = true;
                planQueue_.push_back(index);
                return;
            }
        }
    }
    s.queued = true;
    planQueue_.push_back(index);
}

// A full path for one agent, searched at once (no library path queue): a straight walk when
// nothing is in the way, else the shortest path; an unreachable destination gives the path to the
// reachable point nearest to it.
void NavCrowd::plan(Slot& s) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
    dtNavMeshQuery* q = mesh_->detourQuery();
    const dtQueryFilter* f = &mesh_->detourFilter();
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    const dtPolyRef start = ag->corridor.getFirstPoly();
    // A destination on another island: aim at the nearest point of the agent's own island.
    NavPoint aim = s.wanted;
    bool cutOff = false;
    const std::uint32_t island = mesh_->component(start);
    if (mesh_->component(aim.poly) != island) {
        if (auto p = mesh_->nearestPointInComponent(aim.position, island, config_.destinationHalfExtents)) {
            aim = *p;
            cutOff = true;
        }
    }
    const dtPolyRef goal = aim.poly;
    float target[3];
    dtVcopy(target, &aim.position.x);
    bool reaches = false;
    bool outOfNodes = false;

    float t = 0;
    float hitNormal[3];
    if (dtStatusSucceed(q->raycast(start, ag->npos, target, f, &t, hitNormal, path, &npath, kMaxPathPolys)) &&
        t == FLT_MAX && npath > 0 && path[npath - 1] == goal) {
        reaches = true;
    } else {
        npath = 0;
        const dtStatus st = q->findPath(start, goal, ag->npos, target, f, path, &npath, kMaxPathPolys);
        if (dtStatusFailed(st) || npath == 0) {
            path[0] = start;
            npath = 1;
            dtVcopy(target, ag->npos);
        } else {
            reaches = path[npath - 1] == goal;
            outOfNodes = dtStatusDetail(st, DT_OUT_OF_NODES) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
            if (!reaches) {
                float nearest[3];
                if (dtStatusSucceed(
                        q->closestPointOnPoly(path[npath - 1], &aim.position.x, nearest, nullptr)))
                    dtVcopy(target, nearest);
            }
        }
    }
    ag->corridor.setCorridor(target, path, npath);
    ag->boundary.reset();
    // A search cut short by its node budget keeps the real goal so that the library extends the
    // path when its end comes near; a truly unreachable goal ends at the nearest reachable point.
    ag->targetRef = outOfNodes ? goal : path[npath - 1];
    dtVcopy(ag->targetPos, target);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    s.planned = s.wanted;
    s.hasPlanned = true;
    s.partial = cutOff || (!reaches && !outOfNodes);
    s.slid = 0;
    ++stats_.plans;
}

// ---------------------------------------------------------------------------------------------
// Step

void NavCrowd::refreshState(Slot& s) {
    s.hasPath = false;
    s.pathPending = false;
    if (!s.hasDestination) {
        s.remaining = 0;
        return;
    }
    if (s.crowdIndex < 0) {
        s.remaining = glm::distance(s.position, s.wanted.position);
        return;
    }
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
    // From where the library has the agent: the reported position may trail it (stepInterval).
    const Vec3 at = toVec(ag->npos);
    const bool libraryBusy = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                             ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                             ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    s.pathPending = s.dirty || s.queued || s.awaitingStep || libraryBusy;
    s.hasPath = s.hasPlanned && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    if (!s.hasPath || s.awaitingStep) {
        s.remaining = glm::distance(at, s.wanted.position);
        return;
    }
    // Along the corners found in the last step (the library keeps 4); beyond them, straight on to
    // the path's end.
    float d = 0;
    Vec3 from = at;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c = toVec(&ag->cornerVerts[i * 3]);
        d += glm::distance(from, c);
        from = c;
    }
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += glm::distance(from, toVec(ag->corridor.getTarget()));
    s.remaining = d;
}

std::optional<NavAgentState> NavCrowd::state(NavAgentId id) const {
    const Slot* s = slot(id);
    if (!s)
        return std::nullopt;
    NavAgentState st;
    st.position = s->position;
    st.velocity = s->velocity;
    st.facingYaw = s->yaw;
    st.remainingDistance = s->remaining;
    st.destination = s->wanted.position;
    st.hasDestination = s->hasDestination;
    st.hasPath = s->hasPath;
    st.pathPending = s->pathPending;
    st.partialPath = s->hasPath && s->partial;
    st.reached = s->hasDestination && s->hasPath && !s->pathPending &&
                 s->remaining <= s->params.stoppingDistance + kArriveSlack;
    st.stopped = s->stopped;
    st.enabled = s->enabled;
    st.onMesh = s->crowdIndex >= 0;
    return st;
}

bool NavCrowd::pose(NavAgentId id, Vec3& position, float& facingYaw) const {
    const Slot* s = slot(id);
    if (!s || s->crowdIndex < 0)
        return false;
    position = s->position;
    facingYaw = s->yaw;
    return true;
}

void NavCrowd::poses(const NavAgentId* ids, std::size_t count, NavAgentPose* out) const {
    constexpr std::size_t kAhead = 8; // slots read ahead: enough to hide a memory load behind the copies
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && ids[i + kAhead].index < slots_.size())
            __builtin_prefetch(&slots_[ids[i + kAhead].index]);
        NavAgentPose& p = out[i];
        const Slot* s = slot(ids[i]);
        if (s && s->crowdIndex >= 0) {
            p.position = s->position;
            p.facingYaw = s->yaw;
            p.onMesh = true;
        } else {
            p = NavAgentPose{};
        }
    }
}

void NavCrowd::step(float dt) {
    SF_NAV_ASSERT(dt > 0 && std::isfinite(dt), "step dt must be > 0 s (got {})", dt);

    // Cheaper settings for big crowds, each tier entered above its threshold and left below 90 % of
    // it, so that it does not flap.
    auto within = [this](int threshold, bool inside) {
        return inside ? movingCount_ >= static_cast<int>(static_cast<float>(threshold) * kTierHysteresis)
                      : movingCount_ > threshold;
    };
    if (within(config_.separationOnlyThreshold, tier_ == Tier::SeparationOnly))
        setTier(Tier::SeparationOnly);
    else if (within(config_.coarseSamplingThreshold, tier_ != Tier::Normal))
        setTier(Tier::CoarseSampling);
    else
        setTier(Tier::Normal);

    // A separation-only crowd has the library step a share of its agents each time (stepInterval): those
    // whose turn it is (`group`, by slot) this step.
    const int interval = stepInterval();
    const int phase = static_cast<int>(stats_.steps % static_cast<std::uint64_t>(interval));
    auto group = [interval](std::size_t slotIndex) {
        return static_cast<int>(slotIndex % static_cast<std::size_t>(interval));
    };

    // New destinations of the agents stepped now; the others' wait for their turn (pathPending
    // meanwhile), so that a slid or new path and the library's corners along it stay in step.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.alive && s.crowdIndex >= 0 && s.hasDestination && s.dirty && group(i) == phase)
            updateDestination(s, i);
    }
    for (int n = 0; n < config_.maxPlansPerStep && !planQueue_.empty(); ++n) {
        const std::uint32_t i = planQueue_.front();
        planQueue_.pop_front();
        Slot& s = slots_[i];
        if (!s.queued)
            continue;
        s.queued = false;
        if (s.alive && s.crowdIndex >= 0 && s.hasDestination) {
            plan(s);
            // Waited for a plan past its turn: pending until the library has stepped it on the new path.
            if (group(i) != phase)
                s.awaitingStep = true;
        } else {
            --n; // a dropped entry costs nothing
        }
    }

    // Each agent on the mesh, in one pass:
    //  - its speed cap: 0 when stopped or without destination, else braking towards the stopping
    //    distance;
    //  - the agents not stepped now are set aside for the library's update by the state it gives
    //    agents on off-mesh links, which it leaves where they are but keeps in its neighbour grid,
    //    so the agents stepped still steer round them and are pushed off them (each is handed
    //    back walking after the update);
    //  - straightening the path (a ray cast along it in every step) helps only with a turn ahead:
    //    with the path's end as its only corner the agent walks straight at it already (and the
    //    ray finds the corridor it has), so it is left out then.
    //  - an agent held still (speed cap 0) skips the velocity sampling: the library scales every
    //    sample by the cap, so the answer is a zero velocity whatever its neighbours do, and without
    //    sampling it takes its desired velocity, also zero. Pushes apart still move it. In the
    //    middle of a battle most soldiers stand fighting, and sampling was the crowd's biggest cost.
    const bool sampling = config_.referencePath.skipStandingSampling && lastAvoidance() >= NavAvoidance::Low;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.alive || s.crowdIndex < 0)
            continue;
        float cap = s.params.speed;
        if (s.stopped || !s.hasDestination) {
            cap = 0;
        } else if (s.hasPath || s.hasPlanned) {
            const float left = s.remaining - s.params.stoppingDistance;
            cap = left <= kArriveSlack ? 0.0f : std::min(cap, std::sqrt(2.0f * s.params.acceleration * left));
        }
        if (cap != s.appliedMaxSpeed)
            applyParams(s, cap);
        dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
        if (group(i) != phase) {
            ag->state = DT_CROWDAGENT_STATE_OFFMESH;
            continue;
        }
        if (ag->ncorners == 1 && (ag->cornerFlags[0] & DT_STRAIGHTPATH_END))
            ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
        else
            ag->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
        if (sampling) {
            if (cap == 0)
                ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
            else
                ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        }
    }
    crowd_->update(dt * static_cast<float>(interval), nullptr);
    ++stats_.steps;
    stats_.velocitySamples += static_cast<std::uint64_t>(crowd_->getVelocitySampleCount());
    stats_.waitingPlans = static_cast<int>(planQueue_.size());

    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.alive || s.crowdIndex < 0)
            continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
        if (group(i) != phase && ag->state == DT_CROWDAGENT_STATE_OFFMESH)
            ag->state = DT_CROWDAGENT_STATE_WALKING;
        s.position = toVec(ag->npos);
        s.velocity = toVec(ag->vel);
        if (group(i) == phase)
            s.awaitingStep = false;
        if (interval > 1) {
            // Stepped `ago` steps back over `interval` steps' time: trails by the steps to come.
            const int ago = (phase - group(i) + interval) % interval;
            const float trail = static_cast<float>(interval - 1 - ago) * dt;
            s.position.x -= s.velocity.x * trail;
            s.position.z -= s.velocity.z * trail;
        }
        const float speedXZ = std::sqrt(s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z);
        if (speedXZ > kFacingMinSpeed) {
            const float want = std::atan2(s.velocity.x, s.velocity.z) * kRadToDeg;
            const float turn =
                std::clamp(deltaAngle(s.yaw, want), -s.params.angularSpeed * dt, s.params.angularSpeed * dt);
            s.yaw = wrap360(s.yaw + turn);
        }
        // A path the library dropped (its own re-plan failed) is planned again by us.
        if (s.hasDestination && (ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
                                 ag->targetState == DT_CROWDAGENT_TARGET_NONE)) {
            s.hasPlanned = false;
            s.dirty = true;
        }
        refreshState(s);
    }
}

} // namespace sf::nav

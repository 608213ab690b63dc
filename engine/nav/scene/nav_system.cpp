/*
 * Bakes the scene into a navigation mesh, runs a crowd on it and carries poses between that crowd
 * and the agents' objects on each fixed step. rebuild() gathers geometry, reuses or bakes the
 * mesh, then makes a crowd and adds the attached agents. attach(), detach() and forget() keep the
 * agent list and the crowd in line with each component's lifetime. An agent's id counts only while
 * its epoch_ equals the system's, which outdates every id at once when a crowd is dropped.
 */
#include <sf/nav/scene/nav_system.hpp>

#include <sf/core/world.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/nav/scene/nav_mesh_settings.hpp>
#include <sf/nav/scene/nav_obstacle.hpp>
#include <sf/nav/scene/nav_surface.hpp>
#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/rigid_body.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace sf::nav {

namespace {

constexpr float kYawEpsilon = 1e-3f; // degrees; smaller turns of the object are not fed back

float yawOf(const Transform& t) {
    return toEuler(t.rotation()).y;
}

// The centre is moved by the full matrix, scale included: on an unrotated object scaled by 2, a
// centre of (0, 1, 0) lies 2 m above the origin. Callers pass the half size separately.
Mat4 boxMatrix(const Transform& t, Vec3 center) {
    return t.localToWorldMatrix() * glm::translate(Mat4(1.0f), center);
}

// A static collider's shape, in the host's frame, added to the bake input.
void addCollider(NavBakeInput& in, const physics::Collider& c, float planeSize) {
    const Transform& t = c.transform();
    const physics::ColliderDef d = c.shapeDef(t.lossyScale());
    // Holds position and rotation only, because the scale already went into shapeDef(); using
    // localToWorldMatrix() here would bring it in a second time.
    const Mat4 body = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    const Mat4 shape = body * glm::translate(Mat4(1.0f), d.center) * glm::mat4_cast(d.rotation);
    switch (d.shape) {
    case physics::ShapeType::Box:
        in.addBox(shape, d.size * 0.5f, NavArea::Ground);
        break;
    case physics::ShapeType::Sphere:
        // A sphere is baked as the cube around it: radius 0.5 gives a cube with 1 m sides.
        in.addBox(shape, Vec3(d.radius), NavArea::Ground);
        break;
    // A capsule becomes its enclosing box: radius 0.5 and height 2 along y give half extents (0.5,
    // 1, 0.5). A height below twice the radius gives the sphere's cube.
    case physics::ShapeType::Capsule: {
        Vec3 h(d.radius);
        if (d.axis >= 0 && d.axis <= 2)
            h[d.axis] = std::max(d.radius, d.height * 0.5f);
        in.addBox(shape, h, NavArea::Ground);
        break;
    }
    case physics::ShapeType::Mesh:
        if (d.mesh)
            in.addMesh(d.mesh->vertices, d.mesh->indices, shape, NavArea::Ground);
        break;
    case physics::ShapeType::Plane: {
        const float e = planeSize * 0.5f;
        in.addMesh({{-e, 0, -e}, {e, 0, -e}, {e, 0, e}, {-e, 0, e}}, {0, 1, 2, 0, 2, 3}, shape,
                   NavArea::Ground);
        break;
    }
    }
}

bool bakedFromCollider(const physics::Collider& c) {
    if (!c.live() || c.isTrigger)
        return false;
    const Object& o = c.object();
    if (o.getComponent<physics::RigidBody>())
        return false; // moves: dynamic or kinematic
    if (o.getComponentInParent<NavAgent>(true))
        return false; // a soldier's own collider
    if (o.getComponent<NavSurface>() || o.getComponent<NavObstacle>())
        return false; // described already
    return true;
}

} // namespace

void NavSystem::onSceneLoaded(const std::string&) {
    rebuild();
}

// Only the crowd goes; mesh_ and its cache keys stay, so loading the same geometry again can skip
// the bake.
void NavSystem::onSceneUnloaded(const std::string&) {
    dropCrowd();
}

// Raising the epoch invalidates the ids held by agents without visiting them, including disabled
// agents that are not in agents_.
void NavSystem::dropCrowd() {
    crowd_.reset();
    ++epoch_;
}

// Returns a reference to bake_, which the next rebuild overwrites. The first live NavMeshSettings
// found wins; without one, default values apply.
const NavBakeResult& NavSystem::rebuild() {
    World& w = world();
    const NavMeshSettings* settings = nullptr;
    for (NavMeshSettings* s : w.findComponents<NavMeshSettings>())
        if (s->live()) {
            settings = s;
            break;
        }
    const NavMeshSettings defaults;
    const NavMeshSettings& cfg = settings ? *settings : defaults;

    NavBakeInput input;
    for (NavSurface* s : w.findComponents<NavSurface>())
        if (s->live())
            input.addBox(boxMatrix(s->transform(), s->center), s->size * 0.5f, NavArea::Ground);
    for (NavObstacle* o : w.findComponents<NavObstacle>())
        if (o->live())
            input.addBox(boxMatrix(o->transform(), o->center), o->size * 0.5f, NavArea::Blocked);
    if (cfg.bakeColliders)
        for (physics::Collider* c : w.findComponents<physics::Collider>())
            if (bakedFromCollider(*c))
                addCollider(input, *c, cfg.planeSize);

    dropCrowd();
    const NavBakeConfig bakeConfig = cfg.bakeConfig();
    const std::uint64_t hash = input.contentHash();
    // The hash stands for the geometry and the config for the bake settings; both must match. A
    // null mesh_ never matches, so a bake that gave no mesh is tried again even with the same
    // input.
    if (mesh_ && hash == cachedHash_ && bakeConfig == cachedConfig_) {
        bake_.status = NavBakeStatus::Ok;
        bake_.reason.clear();
        bake_.mesh = mesh_;
    } else if (input.empty()) {
        // Clearing the mesh also disables the cache, so the old hash and config can stay as they
        // are.
        mesh_.reset();
        bake_ = {};
        bake_.status = NavBakeStatus::NoWalkableSurface;
        bake_.reason = "the scene has no live NavSurface, NavObstacle or static collider";
    } else {
        bake_ = NavMesh::bake(input, bakeConfig);
        ++bakes_;
        mesh_ = bake_.mesh;
        cachedHash_ = hash;
        cachedConfig_ = bakeConfig;
        if (!bake_)
            log::error("navigation mesh of scene '{}' not baked ({}): {}; its agents stand still",
                       w.sceneName(), toString(bake_.status), bake_.reason);
    }
    if (!mesh_)
        return bake_;

    if (cfg.maxAgents < 1 || cfg.maxAgents > NavCrowd::kMaxCapacity)
        log::warn("NavMeshSettings.maxAgents {} of scene '{}' is outside 1..{}: using {}", cfg.maxAgents,
                  w.sceneName(), NavCrowd::kMaxCapacity, cfg.crowdConfig().capacity);
    if (cfg.separationOnlyStepInterval < 1 || cfg.separationOnlyStepInterval > NavCrowd::kMaxStepInterval)
        log::warn("NavMeshSettings.separationOnlyStepInterval {} of scene '{}' is outside 1..{}: using {}",
                  cfg.separationOnlyStepInterval, w.sceneName(), NavCrowd::kMaxStepInterval,
                  cfg.crowdConfig().separationOnlyStepInterval);
    crowd_ = std::make_unique<NavCrowd>(mesh_, cfg.crowdConfig());
    // Disabled agents are not in this list; attach() adds them when they are enabled, since their
    // epoch is then out of date.
    for (NavAgent* a : agents_)
        addToCrowd(*a);
    return bake_;
}

// The epoch is compared before the id is looked up, because an id from an older crowd could match
// another agent in this one.
bool NavSystem::inCrowd(const NavAgent& a) const {
    return crowd_ && a.epoch_ == epoch_ && crowd_->contains(a.id_);
}

void NavSystem::addToCrowd(NavAgent& a) {
    if (!crowd_)
        return;
    a.applied_ = a.params();
    const Transform& t = a.transform();
    a.writtenYaw_ = yawOf(t);
    // The crowd works with the point on the mesh: an object at y 1.5 with baseOffset 1 is added at
    // y 0.5.
    const Vec3 feet = t.position() - Vec3(0, a.baseOffset, 0);
    a.id_ = crowd_->add(feet, a.applied_, a.object().path(), true, a.writtenYaw_);
    // Set even when add() gave no valid id, so a matching epoch alone does not prove membership;
    // onFixedStep() checks both.
    a.epoch_ = epoch_;
    if (!a.id_.valid())
        return;
    crowd_->setStopped(a.id_, a.stopped_);
    if (a.hasDestination_)
        crowd_->setDestination(a.id_, a.destination_);
}

// An agent enabled again in the same crowd keeps its id, but its position, facing and parameters
// are sent anew because they may have changed meanwhile. An agent without a place in this crowd is
// added from scratch.
void NavSystem::attach(NavAgent& a) {
    if (a.system_ == this)
        return;
    a.system_ = this;
    a.listIndex_ = agents_.size();
    agents_.push_back(&a);
    if (!crowd_)
        return;
    if (inCrowd(a)) {
        const Transform& t = a.transform();
        crowd_->enable(a.id_, t.position() - Vec3(0, a.baseOffset, 0));
        a.writtenYaw_ = yawOf(t);
        crowd_->setFacing(a.id_, a.writtenYaw_);
        syncParams(a);
    } else {
        addToCrowd(a);
    }
}

void NavSystem::detach(NavAgent& a) {
    if (a.system_ != this)
        return;
    if (inCrowd(a))
        crowd_->disable(a.id_);
    // Swap-remove; the order of the list does not reach the crowd's own order.
    NavAgent* last = agents_.back();
    // In a list A, B, C, detaching A moves C to index 0 and leaves C, B. When the agent is itself
    // the last, it is written onto itself, so its own index must be cleared only after this.
    agents_[a.listIndex_] = last;
    last->listIndex_ = a.listIndex_;
    agents_.pop_back();
    a.listIndex_ = SIZE_MAX;
    a.system_ = nullptr;
}

// detach() does nothing for an agent already disabled, yet the removal still happens because
// inCrowd() does not depend on system_.
void NavSystem::forget(NavAgent& a) {
    detach(a);
    if (inCrowd(a))
        crowd_->remove(a.id_);
    a.id_ = {};
}

void NavSystem::syncParams(NavAgent& a) {
    const NavAgentParams p = a.params();
    const NavAgentParams& q = a.applied_;
    if (p.radius != q.radius || p.height != q.height || p.speed != q.speed ||
        p.acceleration != q.acceleration || p.angularSpeed != q.angularSpeed ||
        p.stoppingDistance != q.stoppingDistance) {
        // applied_ changes only when the crowd accepts the values, so refused ones are offered
        // again on the next step.
        if (crowd_->setParams(a.id_, p))
            a.applied_ = p;
    }
}

namespace {

// The object's pose: its transform and, on the next line, the parent pointer that every world
// position or rotation read looks at.
void prefetchTransform(const Transform& t) {
    __builtin_prefetch(&t);
    __builtin_prefetch(reinterpret_cast<const char*>(&t) + 64);
}

} // namespace

// Runs in three stages: agent settings and turns go into the crowd, the crowd steps, and the
// resulting poses go back to the objects. stepAgents_, stepIds_ and stepPoses_ share one index, so
// an agent skipped in the first pass must be left out of them all.
void NavSystem::onFixedStep() {
    if (!crowd_)
        return;
    // A battle's soldiers are scattered in memory and rarely in the cache when navigation runs, so
    // both passes are tight loops that read ahead: agents 16 ahead, their objects 8 ahead. An
    // agent of an older crowd (epoch) is skipped; a stale id of this crowd is refused by the
    // crowd's own calls, which changes nothing here.
    constexpr std::size_t kAgentsAhead = 16, kObjectsAhead = 8;

    // Before: settings changed by behaviours this step, and turns given to the objects (an
    // attacking soldier looks at its target) become the agents' facing.
    stepAgents_.clear();
    stepIds_.clear();
    const std::size_t n = agents_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAgentsAhead < n) {
            __builtin_prefetch(agents_[i + kAgentsAhead]);
            __builtin_prefetch(reinterpret_cast<const char*>(agents_[i + kAgentsAhead]) + 64);
        }
        if (i + kObjectsAhead < n)
            prefetchTransform(agents_[i + kObjectsAhead]->transform());
        NavAgent* a = agents_[i];
        if (a->epoch_ != epoch_ || !a->id_.valid())
            continue;
        syncParams(*a);
        Transform& t = a->transform();
        if (a->updateRotation) {
            const float yaw = a->eulerOf(t.rotation()).y;
            // writtenYaw_ is the last yaw both sides agreed on. If it is 90 and the object now
            // faces 120, something else turned the object, and the crowd takes over 120. A refused
            // facing leaves writtenYaw_ alone, so it is tried again.
            if (std::fabs(deltaAngle(yaw, a->writtenYaw_)) > kYawEpsilon && crowd_->setFacing(a->id_, yaw))
                a->writtenYaw_ = yaw;
        }
        // Copied after the facing update, so the second pass compares against the current yaw and
        // touches the agent itself only when it has to turn.
        stepAgents_.push_back({a, &t, a->baseOffset, a->writtenYaw_, a->updatePosition, a->updateRotation});
        stepIds_.push_back(a->id_);
    }
    crowd_->step(world().time().fixedDeltaTime);
    // After: positions (plus baseOffset) and changed facings to the objects.
    const std::size_t m = stepAgents_.size();
    stepPoses_.resize(m);
    crowd_->poses(stepIds_.data(), m, stepPoses_.data());
    for (std::size_t i = 0; i < m; ++i) {
        if (i + kObjectsAhead < m)
            prefetchTransform(*stepAgents_[i + kObjectsAhead].transform);
        const NavAgentPose& p = stepPoses_[i];
        if (!p.onMesh)
            continue; // stale, or off the mesh
        const StepAgent& sa = stepAgents_[i];
        Transform& t = *sa.transform;
        if (sa.updatePosition)
            t.setPosition(p.position + Vec3(0, sa.baseOffset, 0));
        if (sa.updateRotation && std::fabs(deltaAngle(sa.writtenYaw, p.facingYaw)) > kYawEpsilon) {
            // Replaces only the yaw, keeping the object's other two angles. Recording the new yaw
            // in writtenYaw_ stops the next step from mistaking this turn for one made by a
            // behaviour.
            Vec3 e = sa.agent->eulerOf(t.rotation());
            e.y = p.facingYaw;
            t.setRotation(fromEuler(e));
            sa.agent->writtenYaw_ = p.facingYaw;
        }
    }
}

} // namespace sf::nav

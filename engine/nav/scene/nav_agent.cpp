/*
 * Links an object to the crowd simulation that NavSystem owns. Enabling attaches the agent,
 * disabling detaches it but keeps its crowd id, and destroying gives that id up. Destination and
 * stop requests are stored here first and passed on only while the agent is in the current crowd,
 * so NavSystem::addToCrowd() can replay them into a crowd built later. Queries read the crowd's
 * state, or fall back to stored or default values.
 */
#include <sf/nav/scene/nav_agent.hpp>

#include <sf/core/world.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_system.hpp>

#include <cstring>

namespace sf::nav {

SF_COMPONENT(NavAgent, "Navigation agent: walks its object on the navigation mesh",
             SF_FIELD(speed, "m/s, top speed, >= 0"),
             SF_FIELD(acceleration, "m/s², speeding up and braking, >= 0"),
             SF_FIELD(angularSpeed, "degrees/s, how fast the object turns to face along its velocity"),
             SF_FIELD(stoppingDistance,
                      "m, stops when its remaining path is at most this (a soldier's reach)"),
             SF_FIELD(radius, "m, how much room the agent takes among others"), SF_FIELD(height, "m"),
             SF_FIELD(baseOffset, "m, the object's origin stands this high above the mesh surface"),
             SF_FIELD(updatePosition, "write the agent's position to the object each fixed step"),
             SF_FIELD(updateRotation, "turn the object about +y to face along the velocity"));

// Leaves out baseOffset, updatePosition and updateRotation, which NavSystem applies itself. A
// parameter added here must also join the comparison in NavSystem::syncParams(), or a change to it
// alone is not passed on.
NavAgentParams NavAgent::params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.angularSpeed = angularSpeed;
    p.stoppingDistance = stoppingDistance;
    return p;
}

// The reference points into the cache, so a later call with another rotation overwrites what it
// shows; copy it to keep it.
const Vec3& NavAgent::eulerOf(const Quat& rotation) {
    // Bitwise, not ==: +0 and -0 (or two NaNs) must not share a cached answer they would not give.
    if (!seenValid_ || std::memcmp(&rotation, &seenRotation_, sizeof(Quat)) != 0) {
        seenRotation_ = rotation;
        seenEuler_ = toEuler(rotation);
        seenValid_ = true;
    }
    return seenEuler_;
}

void NavAgent::onEnable() {
    if (world().isTemplateWorld())
        return;
    NavSystem* s = world().system<NavSystem>();
    if (!s) {
        if (!warnedNoSystem_)
            log::warn("NavAgent on '{}': this world has no NavSystem, so the agent stands still "
                      "(add world.addSystem<NavSystem>())",
                      object().path());
        warnedNoSystem_ = true;
        return;
    }
    s->attach(*this);
}

void NavAgent::onDisable() {
    if (system_)
        system_->detach(*this);
}

// Asks the world for the system because detach() has already cleared system_ on a disabled agent,
// while the crowd may still hold its id.
void NavAgent::onDestroy() {
    if (NavSystem* s = world().isTemplateWorld() ? nullptr : world().system<NavSystem>())
        s->forget(*this);
}

// False means there is no system or no crowd yet; the destination is stored all the same and sent
// when the agent is added.
bool NavAgent::setDestination(Vec3 p) {
    destination_ = p;
    hasDestination_ = true;
    NavSystem* s = system_;
    if (!s || !s->inCrowd(*this))
        return s && s->crowd();
    return s->crowd()->setDestination(id_, p);
}

void NavAgent::resetPath() {
    destination_ = Vec3(0);
    hasDestination_ = false;
    if (system_ && system_->inCrowd(*this))
        system_->crowd()->clearDestination(id_);
}

void NavAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    if (system_ && system_->inCrowd(*this))
        system_->crowd()->setStopped(id_, stopped);
}

// Takes a point on the mesh, not the object's origin: with baseOffset 1, an agent the crowd puts
// at (2, 0, 3) has its object at (2, 1, 3).
bool NavAgent::warp(Vec3 p) {
    if (!system_ || !system_->inCrowd(*this)) {
        transform().setPosition(p);
        return false;
    }
    NavCrowd& c = *system_->crowd();
    c.warp(id_, p);
    if (auto st = c.state(id_); st && st->onMesh && updatePosition)
        transform().setPosition(st->position + Vec3(0, baseOffset, 0));
    else
        transform().setPosition(p);
    return c.state(id_)->onMesh;
}

std::optional<NavAgentState> NavAgent::state() const {
    if (!system_ || !system_->inCrowd(*this))
        return std::nullopt;
    return system_->crowd()->state(id_);
}

// Outside the crowd this is the straight line to the stored destination, ignoring walls: from (0,
// 0, 0) to (3, 0, 4) it gives 5.
float NavAgent::remainingDistance() const {
    if (auto s = state())
        return s->remainingDistance;
    return hasDestination_ ? glm::distance(transform().position(), destination_) : 0.0f;
}
bool NavAgent::hasPath() const {
    return state().value_or(NavAgentState{}).hasPath;
}
// Outside the crowd, a live agent with a stored destination counts as pending, since joining a
// crowd will send the request.
bool NavAgent::pathPending() const {
    if (auto s = state())
        return s->pathPending;
    return hasDestination_ && live();
}
bool NavAgent::reached() const {
    return state().value_or(NavAgentState{}).reached;
}
Vec3 NavAgent::velocity() const {
    return state().value_or(NavAgentState{}).velocity;
}
bool NavAgent::isOnNavMesh() const {
    return state().value_or(NavAgentState{}).onMesh;
}

} // namespace sf::nav

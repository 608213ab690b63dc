/*
 * Plays a bow shot in two halves: onFrame watches the attack animation and starts shoot(), which
 * clones the arrow and raises addArrowForce, and onLateFrame answers that flag with a physics
 * force. newArrow carries the clone between the halves and is a single slot, so a newer shot
 * replaces an arrow still waiting for its force. The target comes from the Unit on the same
 * object, and shots are counted when the world has a SoldierSystem.
 */
#include "simulation/soldiers/Archer.hpp"

#include "simulation/soldiers/Arrow.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/physics/scene/rigid_body.hpp>

#include <cmath>

namespace game {

namespace {
/// The release: the last 5 % of each attack cycle.
constexpr float kReleasePhase = 0.95f;
/// The bow's arrow shows from this phase on until the release.
constexpr float kDrawPhase = 0.25f;
/// Game seconds after a shot before the next may start.
constexpr double kShotPause = 0.5;
} // namespace

sf::Vec3 Archer::launchForce(float distance, float heightDifference) {
    // At equal height the lift is 12/55 of the forward part, about 12 degrees at any distance.
    // Height changes only the lift: 10 m away and 3 m lower gives 120 - 135 = -15, slightly
    // downwards.
    return {0.0f, 12.0f * distance + 45.0f * heightDifference, 55.0f * distance};
}

void Archer::onCreate() {
    // An archer built in code: the soldier's entry in the target choice learns it is an archer.
    if (auto* s = world().system<SoldierSystem>())
        s->refresh(object());
}

void Archer::onFirstFrame() {
    animator = getComponent<sf::anim::Animator>();
}

float Archer::phase() const {
    const sf::anim::Animator* a = animator.get();
    return a ? std::fmod(a->getCurrentStateNormalizedTime(), 1.0f) : 0.0f;
}

void Archer::onFrame() {
    const sf::anim::Animator* a = animator.get();
    // The release window can span several frames; shooting keeps the later ones from starting a
    // second arrow.
    if (a && a->getBool("Attacking") && phase() >= kReleasePhase && !shooting)
        startSequence(shoot());
    if (sf::Object* held = animationArrow.get()) {
        const float p = phase();
        held->setActive(p > kDrawPhase && p < kReleasePhase);
    }
}

sf::Sequence Archer::shoot() {
    shooting = true;
    const sf::Object* spawner = arrowSpawner.get();
    // Without a spawner the arrow appears at the archer's own position and rotation.
    const sf::Transform& at = spawner ? spawner->transform() : transform();
    sf::Object* clone = world().clone(arrow, at.position(), at.rotation());
    newArrow = clone;
    SoldierSystem* system = world().system<SoldierSystem>();
    const StatsId owner = system ? system->statsOf(&object()) : kNoStats;
    if (system)
        system->stats().arrowFired(owner);
    if (clone) {
        if (Arrow* a = clone->getComponent<Arrow>()) {
            a->setOwner(object());
            a->ownerStats = owner;
        }
    }
    addArrowForce = true;
    co_await sf::wait(kShotPause);
    shooting = false;
}

void Archer::onLateFrame() {
    if (!addArrowForce)
        return;
    const Unit* unit = getComponent<Unit>();
    const sf::Object* target = unit ? unit->currentTarget.get() : nullptr;
    sf::Object* shot = newArrow.get();
    if (!target || !shot || !arrowSpawner)
        return; // pending: applied once all of them hold
    const sf::Vec3 from = transform().position();
    const sf::Vec3 to = target->transform().position();
    // The full 3D distance, height included: a target 4 m ahead and 3 m up gives 5, hence an
    // upward force of 60 + 135 = 195 and a forward one of 275.
    shootingForce = glm::length(to - from);
    const sf::Vec3 local = launchForce(shootingForce, to.y - from.y);
    // The heading comes from the archer's rotation alone, so it has to face its target at this
    // moment.
    if (sf::physics::RigidBody* body = shot->getComponent<sf::physics::RigidBody>())
        body->addForce(transform().rotation() * local, sf::physics::ForceMode::Force);
    addArrowForce = false;
}

SF_BEHAVIOUR(Archer, "Fires visible arrows at the Unit's target at the end of each attack cycle",
             SF_FIELD(arrow, "arrow template: Arrow, RigidBody and a trigger collider"),
             SF_FIELD(arrowSpawner, "where arrows appear (position and rotation)"),
             SF_FIELD(animationArrow, "the arrow held in the bow, shown during the draw"),
             SF_FIELD(shooting, "run time: a shot's 0.5 s pause runs"),
             SF_FIELD(addArrowForce, "run time: the latest arrow waits for its launch force"),
             SF_FIELD(newArrow, "run time: the latest arrow"),
             SF_FIELD(shootingForce, "run time: distance to the target at the last launch, metres"),
             SF_FIELD(animator, "run time: the archer's animation controller"));

} // namespace game

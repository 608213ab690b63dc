#include "simulation/soldiers/Unit.hpp"

#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/HealthBar.hpp"
#include "simulation/soldiers/SimulationLayers.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/WalkArea.hpp"

#include <sf/physics/scene/physics_system.hpp>

namespace game {

namespace {

constexpr std::string_view kAttacking = "Attacking";
/// Wandering: the stopping distance is capped at this, metres.
constexpr float kWanderStoppingDistance = 2.0f;
/// The navigation crowd stops an agent once its remaining path is within its stopping distance
/// plus this (sf::nav::NavCrowd's arrival slack), so a soldier may come to rest up to this far beyond
/// its reach: it counts as within reach, or it would stand beside its target for ever. Metres.
constexpr float kReachSlack = 0.025f;
/// Wandering: a new destination is drawn once the soldier is closer than this to the current one.
constexpr float kWanderArrival = 3.0f;

float distance(sf::Vec3 a, sf::Vec3 b) {
    return glm::length(a - b);
}

} // namespace

void Unit::onCreate() {
    // A soldier built in code may get its parts after it was first seen.
    if (auto* s = world().system<SoldierSystem>())
        s->refresh(object());
}

void Unit::onFirstFrame() {
    system_ = world().system<SoldierSystem>();
    SF_ASSERT(system_,
              "Unit on '{}': this world has no SoldierSystem; register it where the world is built "
              "(world.addSystem<game::SoldierSystem>(), after the PhysicsSystem)",
              object().name());
    // 1. Only the player's melee soldiers ever spread.
    if (getComponent<Archer>() || object().compareTag(kEnemyTag))
        spread = false;
    // 2.
    source = getComponent<sf::audio::AudioSource>();
    maxAlliesPerEnemy = 1;
    agent = getComponent<sf::nav::NavAgent>();
    animator = getComponent<sf::anim::Animator>();
    // 3. The health bar, hidden until the first damage.
    sf::Object* h = object().findChild("Health");
    health = h;
    sf::Object* b = h ? h->findChild("Healthbar") : nullptr;
    healthbar = b;
    if (h)
        h->setActive(false);
    bar_ = b ? b->getComponent<HealthBar>() : nullptr;
    if (HealthBar* bar = bar_.get()) {
        bar->setMaxValue(lives);
        bar->setValue(lives);
    }
    // 4.
    startLives = lives;
    if (sf::nav::NavAgent* a = agent.get())
        defaultStoppingDistance = a->stoppingDistance;
    // 5.
    sf::Object* d = object().findChild("dust");
    dustEffect = d ? d->getComponent<sf::render::ParticleEmitter>() : nullptr;
    // 6.
    area = world().findComponent<WalkArea>();
}

void Unit::onFixedStep() {
    if (rowView_)
        return; // RowBattle steps the row and writes this soldier's fields
    sf::Transform& self = transform();
    const float dt = time().deltaTime; // the fixed step's game time
    if (!dead)
        system_->stats().step(system_->statsOf(*this), self.position(), double(dt));

    // 1. Health bar.
    if (lives != startLives) {
        if (sf::Object* h = health.get()) {
            if (!h->activeSelf())
                h->setActive(true);
            // Face away from the camera along the camera-to-soldier line.
            if (auto camera = system_->mainCameraPosition())
                h->transform().lookAt(2.0f * self.position() - *camera);
        }
        if (HealthBar* bar = bar_.get())
            bar->setValue(lives);
    }

    // 2. Target.
    if (!currentTarget && world().countWithTag(attackTag) > 0)
        currentTarget = findCurrentTarget();

    // 3. Death; the soldier goes on acting until its object is destroyed at the end of the frame.
    if (lives < 1 && !dead)
        die();

    // 4. Dust while moving, none while fighting. "Attacking" is read once per step and followed
    // through this step's own changes (nothing else writes it meanwhile).
    bool fighting = attacking();
    if (sf::render::ParticleEmitter* dust = dustEffect.get()) {
        const bool playing = dust->isPlaying();
        if (!fighting && !playing)
            dust->play();
        if (fighting && playing)
            dust->stop();
    }

    // 5.
    sf::Object* target = currentTarget.get();
    if (!target) {
        walkRandomly(fighting);
        return;
    }

    // 6. Chase.
    sf::nav::NavAgent* a = agent.get();
    const sf::Vec3 targetPosition = target->transform().position();
    if (a) {
        if (a->stoppingDistance != defaultStoppingDistance)
            a->stoppingDistance = defaultStoppingDistance;
        if (a->isStopped())
            a->setStopped(false);
        a->setDestination(targetPosition);
    }
    const float reach = (a ? a->stoppingDistance : defaultStoppingDistance) + kReachSlack;

    // 7. Attack. (The target and this soldier stand where they stood: nothing moves them within
    // this step, so the distance measured again in step 8 is this one.)
    const sf::Vec3 position = self.position();
    const float d = distance(targetPosition, position);
    if (d <= reach) {
        self.lookAt(sf::Vec3(targetPosition.x, position.y, targetPosition.z));
        if (!fighting)
            setAttacking(fighting = true);
        playClip(attackAudio);
        // Dealt at the end of the step (SoldierSystem::hit), so that no soldier gains from
        // acting earlier in the step than its opponent.
        if (Unit* u = targetUnit())
            system_->hit(*this, *u, damage * dt);
    }

    // 8. Disengage.
    if (fighting && d > reach) {
        setAttacking(false);
        playClip(runAudio);
    }
}

void Unit::onDestroy() {
    if (auto* s = system_ ? system_ : world().system<SoldierSystem>())
        s->forget(*this);
}

sf::Object* Unit::findCurrentTarget() {
    SoldierSystem* s = system_ ? system_ : world().system<SoldierSystem>();
    SF_ASSERT(s,
              "Unit::findCurrentTarget on '{}': this world has no SoldierSystem "
              "(world.addSystem<game::SoldierSystem>())",
              object().name());
    return s->findTarget(*this);
}

bool Unit::canAttack(const sf::Object& target) const {
    int count = 0;
    for (sf::Object* o : const_cast<sf::World&>(world()).findAllWithTag(object().tag())) {
        const Unit* u = o->getComponent<Unit>();
        if (!u || o->getComponent<Archer>())
            continue;
        if (u->currentTarget.get() == &target)
            ++count;
    }
    return count < maxAlliesPerEnemy;
}

void Unit::walkRandomly() {
    walkRandomly(attacking());
}

void Unit::walkRandomly(bool fighting) {
    const WalkArea* w = area.get();
    if (!w)
        return;
    sf::nav::NavAgent* a = agent.get();
    if (a && a->stoppingDistance > kWanderStoppingDistance)
        a->stoppingDistance = kWanderStoppingDistance;
    if (randomTarget == sf::Vec3(0) || distance(transform().position(), randomTarget) < kWanderArrival)
        randomTarget = getRandomPosition(*w);
    if (randomTarget == sf::Vec3(0))
        return; // no ground found: the next step tries again
    if (fighting) {
        setAttacking(false);
        playClip(runAudio);
    }
    if (a) {
        if (a->isStopped())
            a->setStopped(false);
        a->setDestination(randomTarget);
    }
}

sf::Vec3 Unit::getRandomPosition(const WalkArea& walkArea) {
    SoldierSystem* s = system_ ? system_ : world().system<SoldierSystem>();
    sf::Random& random = s ? s->random() : world().random();
    const sf::Vec3 size = walkArea.area;
    const float rx = random.range(-size.x / 2, size.x / 2);
    const float rz = random.range(-size.z / 2, size.z / 2);
    const sf::Vec3 origin(walkArea.center.x + rx, walkArea.center.y + size.y / 2, walkArea.center.z + rz);
    // Triggers (arrows) and ragdolls are left out: see groundProbeMask.
    const auto hit =
        sf::physics::raycast(world(), origin, sf::Vec3(0, -1, 0), size.y, groundProbeMask(), false);
    return hit ? hit->point : sf::Vec3(0);
}

void Unit::die() {
    dead = true;
    if (system_)
        system_->stats().died(statsId_);
    if (ragdoll)
        world().clone(ragdoll, transform().position(), transform().rotation());
    // Until its object goes (see DeathTiming) the soldier still counts and fights.
    SoldierSystem* s = system_ ? system_ : world().system<SoldierSystem>();
    if (s)
        s->bury(object());
    else
        world().destroy(object());
}

bool Unit::attacking() const {
    const sf::anim::Animator* a = animator.get();
    return a && a->getBool(kAttacking);
}

void Unit::setAttacking(bool value) {
    if (sf::anim::Animator* a = animator.get())
        a->setBool(kAttacking, value);
}

void Unit::playClip(const sf::audio::ClipPtr& clip) {
    sf::audio::AudioSource* s = source.get();
    if (!s || s->clip == clip)
        return;
    s->setClip(clip);
    s->play();
}

Unit* Unit::targetUnit() {
    sf::Object* t = currentTarget.get();
    if (!t)
        return nullptr;
    if (targetUnitOf_.get() != t || !targetUnit_) {
        targetUnitOf_ = t;
        targetUnit_ = t->getComponent<Unit>();
    }
    return targetUnit_.get();
}

SF_BEHAVIOUR(
    Unit, "A soldier: chooses an opposing soldier, walks to it, damages it within reach, dies below 1 life",
    SF_FIELD(lives, "current hit points; the template's value is the starting value; dies below 1"),
    SF_FIELD(damage, "lives taken from the target per second of game time while within reach"),
    SF_FIELD(attackTag, "tag of the army it fights: Enemy on player templates, Knight on enemy templates"),
    SF_FIELD(ragdoll, "template cloned where the soldier dies"),
    SF_FIELD(attackAudio, "sound played while attacking"), SF_FIELD(runAudio, "sound played while moving"),
    SF_FIELD(currentTarget, "run time: the opposing soldier being fought"),
    SF_FIELD(spread, "run time: choose targets by the spread rule (copied from the level)"),
    SF_FIELD(agent, "run time: the soldier's navigation agent"),
    SF_FIELD(health, "run time: child Health, hidden until first damaged"),
    SF_FIELD(healthbar, "run time: Health/Healthbar with the bar"),
    SF_FIELD(startLives, "run time: lives on the first active frame"),
    SF_FIELD(defaultStoppingDistance, "run time: the agent's stopping distance then (the reach), metres"),
    SF_FIELD(animator, "run time: the soldier's animation controller"),
    SF_FIELD(source, "run time: the soldier's audio source"),
    SF_FIELD(randomTarget, "run time: wandering destination; zero when none"),
    SF_FIELD(area, "run time: the scene's walk area"),
    SF_FIELD(dustEffect, "run time: the particle effect of child dust"),
    SF_FIELD(maxAlliesPerEnemy, "run time: spread rule limit of allies per enemy; only grows"),
    SF_FIELD(dead, "run time: dying has begun"));

} // namespace game

/*
 * Plays a battle on rows while the soldier objects serve as their views. start builds the rows,
 * and takeOver switches off the parts of each object that would compete with them. Each fixed step
 * carries outside changes of lives into the rows, advances the battle, books its statistics, and
 * then writes the rows back to the objects or lets the newly fallen drop. Each frame places what
 * moves between steps: the arrow on the bow and the arrows in flight. Per-row arrays, indexed like
 * the rows, link the two sides, and fallen_ marks rows whose fall has been handled.
 */
#include "simulation/rows/RowBattle.hpp"

#include "simulation/rows/FallingBody.hpp"
#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/Arrow.hpp"
#include "simulation/soldiers/HealthBar.hpp"
#include "simulation/soldiers/RagdollRest.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/rigid_body.hpp>
#include <sf/render/scene/particle_emitter.hpp>

#include <algorithm>
#include <cmath>

namespace game::rows {

namespace {

using game::mass::kNoRow;
using game::mass::MassBattle;
using game::mass::Row;
using game::mass::State;

constexpr std::string_view kAttacking = "Attacking";
constexpr std::string_view kStart = "Start";
constexpr std::string_view kUntagged = "Untagged";
/// The bow's arrow shows from this phase of the cycle until the release.
constexpr float kDrawPhase = 0.25f;
constexpr float kReleasePhase = 0.95f;

// Setting the clip already in place does nothing, so a running loop is not restarted from its
// beginning.
void playClip(sf::audio::AudioSource* s, const sf::audio::ClipPtr& clip) {
    if (!s || s->clip == clip)
        return;
    s->setClip(clip);
    s->play();
}

sf::Quat yawRotation(float degrees) {
    return sf::fromEuler(sf::Vec3(0, degrees, 0));
}

/// Distance along the ray (from `o`, unit direction `d`, at most maxT) of its closest approach to
/// the segment a-b when that approach is within `radius`; none otherwise. The closest points of
/// two segments (the ray cut at maxT), clamped to both.
std::optional<float> rayCapsule(sf::Vec3 o, sf::Vec3 d, sf::Vec3 a, sf::Vec3 b, float radius, float maxT) {
    // u spans the whole cut ray, so t and s both run from 0 to 1. Example: o (0, 1, -5), d (0, 0,
    // 1), maxT 10, segment (0, 0.5, 0) to (0, 1.5, 0) gives uu 100, vv 1, uv 0, uw -50, vw 0.5; t
    // is 50 / 100 = 0.5, s is 0.5, the gap is 0 and the result is 5.
    const sf::Vec3 u = d * maxT, v = b - a, w = o - a;
    const float uu = glm::dot(u, u), vv = glm::dot(v, v), uv = glm::dot(u, v), uw = glm::dot(u, w),
                vw = glm::dot(v, w);
    if (uu < 1e-12f)
        return std::nullopt;
    float t = 0, s = 0; // along the ray (0..1 of maxT) and along the segment (0..1)
    const float den = uu * vv - uv * uv;
    // A segment of no length is a single point, as for a body no taller than a sphere; dividing by
    // vv below would fail for it.
    if (vv < 1e-12f) {
        t = std::clamp(-uw / uu, 0.0f, 1.0f);
    } else {
        // A ray parallel to the segment has no single closest pair, so t starts at 0 and s is
        // solved from that.
        t = den > 1e-12f ? std::clamp((uv * vw - vv * uw) / den, 0.0f, 1.0f) : 0.0f;
        s = (uv * t + vw) / vv;
        // Clamping s moves the point on the segment, so t has to be solved again for the end that
        // was chosen.
        if (s < 0) {
            s = 0;
            t = std::clamp(-uw / uu, 0.0f, 1.0f);
        } else if (s > 1) {
            s = 1;
            t = std::clamp((uv - uw) / uu, 0.0f, 1.0f);
        }
    }
    const sf::Vec3 gap = (o + u * t) - (a + v * s);
    if (glm::dot(gap, gap) > radius * radius)
        return std::nullopt;
    // This is the distance to the closest approach, not to where the ray enters the capsule's
    // surface.
    return t * maxT;
}

} // namespace

// The rows are built before the object is created, so on failure no Row Battle object is left in
// the world. The reason goes to error when the caller passed one.
RowBattle* RowBattle::start(sf::World& world, const CampaignRowsOptions& options, std::string* error) {
    std::string why;
    auto rows = buildCampaignRows(world, battleSoldiers(world), options, why);
    if (!rows) {
        if (error)
            *error = why;
        return nullptr;
    }
    RowBattle& b = world.createObject("Row Battle").addComponent<RowBattle>();
    b.takeOver(std::move(*rows));
    return &b;
}

// Returns null both when rows were not chosen and when they could not be built; the second case is
// logged, and the soldiers keep their own behaviour.
RowBattle* RowBattle::startIfChosen(sf::World& world) {
    SoldierSystem* system = world.system<SoldierSystem>();
    if (!system || system->simulation != BattleSimulation::Rows)
        return nullptr;
    CampaignRowsOptions options;
    options.threads = system->rowThreads;
    // The rows' own random stream (wandering), from the soldiers' stream of this battle.
    const std::uint64_t high = system->random().nextU32();
    // The two draws stand in separate statements because C++ does not fix the order in which the
    // operands of | are evaluated; in one expression, the same stream could give different seeds
    // on different compilers.
    options.seed = high << 32 | system->random().nextU32();
    std::string error;
    RowBattle* b = start(world, options, &error);
    if (!b)
        sf::log::warn("RowBattle: the battle keeps the per-soldier step: {}", error);
    return b;
}

RowBattle* RowBattle::of(sf::World& world) {
    return world.findComponent<RowBattle>();
}

// Must run once the component is in a world, before the first step: it sizes the per-row arrays
// that the other methods index without checks.
void RowBattle::takeOver(CampaignRows rows) {
    rows_ = std::move(rows);
    const std::size_t n = rows_.objects.size();
    statsIds_.assign(n, kNoStats);
    fallen_.assign(n, 0);
    wasAttacking_.assign(n, 0);
    shownLives_.assign(n, 0.0f);
    SoldierSystem* system = world().system<SoldierSystem>();
    for (Row r = 0; r < n; ++r) {
        sf::Object* o = rows_.objects[r].get();
        rowBySerial_[o->serial()] = r;
        // The row moves and fights now: no crowd agent, no body in the physics, no arrows of the
        // archer behaviour's own.
        if (auto* agent = o->getComponent<sf::nav::NavAgent>())
            agent->setEnabled(false);
        for (sf::physics::Collider* c : o->getComponents<sf::physics::Collider>())
            c->setEnabled(false);
        if (auto* archer = o->getComponent<Archer>()) {
            archer->setEnabled(false);
            // The first archer that has an arrow supplies the template for the arrow views of both
            // armies.
            if (!arrowTemplate_)
                arrowTemplate_ = archer->arrow;
        }
        if (Unit* u = o->getComponent<Unit>()) {
            u->setRowView(true);
            // The starting value for the comparison in onFixedStep, which treats a Unit whose
            // lives differ from it as changed from outside.
            shownLives_[r] = rows_.battle->lives()[r];
            if (system)
                statsIds_[r] = system->statsOf(*u);
        }
    }
    // These soldiers have no row to move them, so their objects are removed instead of standing
    // idle on the field.
    for (const sf::ObjectRef& o : rows_.leftOut)
        if (sf::Object* s = o.get()) {
            sf::log::warn("RowBattle: soldier '{}' at ({}, {}) stands on no walkable ground: left out of the "
                          "battle",
                          s->name(), s->transform().position().x, s->transform().position().z);
            world().destroy(o);
        }
}

sf::Object* RowBattle::objectOf(Row row) const {
    return row < rows_.objects.size() ? rows_.objects[row].get() : nullptr;
}

// The pointer comparison rejects an entry whose object is gone or is not the one asked about, so a
// matching serial is not enough by itself.
Row RowBattle::rowOf(const sf::Object& soldier) const {
    auto it = rowBySerial_.find(soldier.serial());
    return it == rowBySerial_.end() || objectOf(it->second) != &soldier ? kNoRow : it->second;
}

// Tests each standing row against the ray, cut at the best distance found so far, so the search
// shortens as it goes. slack widens the bodies to make them easier to hit. A direction of no
// length finds nothing.
sf::Object* RowBattle::pick(sf::Vec3 origin, sf::Vec3 direction, float maxDistance, float slack) const {
    if (!rows_.battle || glm::dot(direction, direction) < 1e-12f)
        return nullptr;
    const sf::Vec3 d = glm::normalize(direction);
    const MassBattle& b = *rows_.battle;
    sf::Object* best = nullptr;
    float bestT = maxDistance;
    for (Row r = 0; r < b.size(); ++r) {
        if (b.states()[r] == State::Fallen)
            continue;
        const game::mass::TroopStats& t = b.troop(b.troops()[r]);
        const sf::Vec3 p = b.positions()[r];
        const float radius = t.hitRadius + slack;
        // The capsule's axis stops one radius short of both ends: a height of 1.8 and a hit radius
        // of 0.3 give an axis from 0.3 to 1.5 above the row's position.
        const sf::Vec3 lo = p + sf::Vec3(0, t.hitRadius, 0), hi = p + sf::Vec3(0, t.height - t.hitRadius, 0);
        // The strict comparison matters because a capsule close to the cut end of the ray can
        // return exactly bestT; such a tie keeps the row found first.
        if (auto hit = rayCapsule(origin, d, lo, hi, radius, bestT); hit && (!best || *hit < bestT)) {
            if (sf::Object* o = objectOf(r)) {
                best = o;
                bestT = *hit;
            }
        }
    }
    return best;
}

// The order is fixed: outside lives go in before the step, so that it fights with them, and count
// runs before the loop that calls fall, because it recognises a new death by fallen_ still being
// 0.
void RowBattle::onFixedStep() {
    if (!rows_.battle)
        return;
    MassBattle& b = *rows_.battle;
    SoldierSystem* system = world().system<SoldierSystem>();
    BattleStats* stats = system ? &system->stats() : nullptr;
    const double dt = double(b.config().fixedStep);
    // Lives written to a view's Unit since the last step go into its row.
    for (Row r = 0; r < b.size(); ++r) {
        if (fallen_[r])
            continue;
        const sf::Object* o = objectOf(r);
        const Unit* u = o ? o->getComponent<Unit>() : nullptr;
        // Example: the view last showed 80 and something set the Unit to 50; they differ, so the
        // row takes 50. An untouched Unit still equals shownLives_ and leaves the row alone.
        if (u && u->lives != shownLives_[r])
            b.setLives(r, u->lives);
    }
    if (stats)
        for (Row r = 0; r < b.size(); ++r)
            if (!fallen_[r])
                stats->step(statsIds_[r], b.positions()[r], dt);

    b.step();

    if (stats)
        count(*stats);
    const std::optional<sf::Vec3> camera = system ? system->mainCameraPosition() : std::nullopt;
    for (Row r = 0; r < b.size(); ++r) {
        if (fallen_[r])
            continue;
        if (b.states()[r] == State::Fallen)
            fall(r, system);
        else
            updateView(r, camera);
    }
}

// Books one step's damage, shots, arrow hits, kills and deaths. It reads the battle's results for
// the step just made, so it must be called once after each step.
void RowBattle::count(BattleStats& stats) {
    const MassBattle& b = *rows_.battle;
    const float dt = b.config().fixedStep;
    const auto hits = b.hits();
    // The kill of a row that fell in this step goes to its hardest hitter (the lowest row of equals).
    std::vector<Row> killer(b.size(), kNoRow);
    std::vector<float> hardest(b.size(), 0.0f);
    for (Row r = 0; r < b.size(); ++r) {
        const Row t = hits[r];
        if (t == kNoRow)
            continue;
        // Damage is a rate per second: 10 with a step of 0.02 s takes 0.2 lives.
        const float lives = b.troop(b.troops()[r]).damage * dt;
        stats.damage(statsIds_[r], statsIds_[t], double(lives));
        if (killer[t] == kNoRow || lives > hardest[t]) {
            killer[t] = r;
            hardest[t] = lives;
        }
    }
    for (Row r = 0; r < b.size(); ++r)
        if (b.fired()[r])
            stats.arrowFired(statsIds_[r]);
    const game::mass::ArrowView arrows = b.arrows();
    for (std::size_t a = 0; a < arrows.justStuck.size(); ++a)
        if (arrows.justStuck[a] && arrows.owner[a] < statsIds_.size())
            stats.arrowHit(statsIds_[arrows.owner[a]]);
    for (Row r = 0; r < b.size(); ++r) {
        // A Fallen state with fallen_ still 0 means the row fell in this step, so a death is
        // booked once. Without a hitter in this step the death counts but no kill does.
        if (fallen_[r] || b.states()[r] != State::Fallen)
            continue;
        if (killer[r] != kNoRow)
            stats.kill(statsIds_[killer[r]]);
        stats.died(statsIds_[r]);
    }
}

// Besides answering, this drops ragdolls that are gone, at rest or without a RagdollRest from the
// list, so the limit applies to bodies still moving. Without a camera the answer is no.
bool RowBattle::ragdollAllowed(sf::Vec3 at, std::optional<sf::Vec3> camera) {
    if (!camera || glm::distance(at, *camera) > ragdollDistance)
        return false;
    std::erase_if(ragdolls_, [](const sf::ObjectRef& r) {
        const sf::Object* o = r.get();
        const RagdollRest* rest = o ? o->getComponentInChildren<RagdollRest>() : nullptr;
        return !o || !rest || rest->resting();
    });
    return int(ragdolls_.size()) < maxRagdolls;
}

// Ends a row's view in one of two ways: the object is replaced by a ragdoll clone in the same
// pose, or it stays and tips over by FallingBody. fallen_ is set first, so the row is handled once
// even if its object is already gone.
void RowBattle::fall(Row r, SoldierSystem* system) {
    fallen_[r] = 1;
    const MassBattle& b = *rows_.battle;
    sf::Object* o = objectOf(r);
    if (!o)
        return;
    const sf::Vec3 p = b.positions()[r];
    const sf::Quat q = yawRotation(b.yaws()[r]);
    o->transform().setPositionAndRotation(p, q);
    Unit* u = o->getComponent<Unit>();
    if (u) {
        u->lives = b.lives()[r];
        u->dead = true;
        u->currentTarget = nullptr;
    }
    const std::optional<sf::Vec3> camera = system ? system->mainCameraPosition() : std::nullopt;
    if (u && u->ragdoll && ragdollAllowed(p, camera)) {
        if (sf::Object* body = world().clone(u->ragdoll, p, q)) {
            ragdolls_.push_back(body->ref());
            ++ragdollsCloned_;
        }
        if (system)
            system->bury(*o);
        else
            world().destroy(o->ref());
        return;
    }
    // Falls by animation: no longer a soldier of either army.
    ++animatedFalls_;
    // battleSoldiers finds soldiers by tag, so the object that stays behind must lose its own. Its
    // sound, particles and animation flags are stopped below for the same reason: nothing else
    // will end them.
    o->setTag(std::string(kUntagged));
    if (u)
        if (sf::Object* h = u->health.get())
            h->setActive(false);
    if (auto* s = o->getComponent<sf::audio::AudioSource>())
        s->stop();
    for (sf::render::ParticleEmitter* p2 : o->getComponentsInChildren<sf::render::ParticleEmitter>())
        p2->stop();
    for (sf::anim::Animator* a : o->getComponentsInChildren<sf::anim::Animator>()) {
        a->setBool(kAttacking, false);
        a->setBool(kStart, false);
    }
    // FallingBody takes its upright pose from the transform on its first frame, so the pose set
    // above must be in place; updateView no longer moves this row.
    o->addComponent<FallingBody>();
}

void RowBattle::updateView(Row r, std::optional<sf::Vec3> camera) {
    const MassBattle& b = *rows_.battle;
    sf::Object* o = objectOf(r);
    if (!o)
        return;
    const sf::Vec3 p = b.positions()[r];
    o->transform().setPositionAndRotation(p, yawRotation(b.yaws()[r]));
    Unit* u = o->getComponent<Unit>();
    if (!u)
        return;
    // Written to both places together, so that the next step's comparison reacts to outside writes
    // and not to the row's own losses.
    u->lives = shownLives_[r] = b.lives()[r];
    const Row t = b.targets()[r];
    u->currentTarget = t == kNoRow ? nullptr : objectOf(t);
    u->maxAlliesPerEnemy = std::max(1, b.maxAlliesPerEnemy(r));

    // Attacking, its clips and the dust, as the soldier behaviour drove them.
    const bool attacking = b.states()[r] == State::Attacking;
    // Flag and clip change on a transition alone. wasAttacking_ starts at 0, so a row that begins
    // without attacking triggers nothing here until its first attack.
    if (attacking != bool(wasAttacking_[r])) {
        wasAttacking_[r] = attacking ? 1 : 0;
        if (sf::anim::Animator* a = u->animator.get())
            a->setBool(kAttacking, attacking);
        playClip(u->source.get(), attacking ? u->attackAudio : u->runAudio);
    }
    if (sf::render::ParticleEmitter* dust = u->dustEffect.get()) {
        const bool playing = dust->isPlaying();
        if (!attacking && !playing)
            dust->play();
        if (attacking && playing)
            dust->stop();
    }

    // The health bar, once damaged, facing away from the camera.
    if (u->lives != u->startLives) {
        if (sf::Object* h = u->health.get()) {
            if (!h->activeSelf())
                h->setActive(true);
            // The target is the camera mirrored through the soldier: with p at the origin and the
            // camera at (0, 10, -10), the bar looks at (0, -10, 10).
            if (camera)
                h->transform().lookAt(2.0f * p - *camera);
        }
        if (sf::Object* bar = u->healthbar.get())
            if (HealthBar* hb = bar->getComponent<HealthBar>())
                hb->setValue(u->lives);
    }
}

void RowBattle::onFrame() {
    if (!rows_.battle)
        return;
    const MassBattle& b = *rows_.battle;
    // The bow's arrow, by the phase of whatever the archer's animation plays (as Archer did).
    for (Row r = 0; r < b.size(); ++r) {
        if (fallen_[r] || !b.troop(b.troops()[r]).archer)
            continue;
        const sf::Object* o = objectOf(r);
        const Archer* archer = o ? o->getComponent<Archer>() : nullptr;
        sf::Object* held = archer ? archer->animationArrow.get() : nullptr;
        if (!held)
            continue;
        const float cycle = b.troop(b.troops()[r]).attackCycle;
        float phase = 0;
        // Whole cycles are dropped to leave a phase from 0 to 1. With a 1.2 s cycle, 0.6 s gives
        // 0.5 and the arrow shows; 1.17 s gives 0.975, past the release, and it is hidden. With no
        // animator to ask, the phase stays 0 and hides it too.
        if (b.states()[r] == State::Attacking && cycle > 0)
            phase = std::fmod(b.phases()[r] / cycle, 1.0f);
        else if (const sf::anim::Animator* a = archer->animator.get())
            phase = std::fmod(a->getCurrentStateNormalizedTime(), 1.0f);
        held->setActive(phase > kDrawPhase && phase < kReleasePhase);
    }
    placeArrows();
}

// Keeps a pool of arrow objects that grows to the largest number of arrows seen and is then
// reused. View i shows whichever arrow has index i in this frame, so nothing about a particular
// arrow may be stored on a view.
void RowBattle::placeArrows() {
    const game::mass::ArrowView arrows = rows_.battle->arrows();
    const std::size_t n = arrows.position.size();
    while (arrowViews_.size() < n && arrowTemplate_) {
        sf::Object* a =
            world().clone(arrowTemplate_, arrows.position[arrowViews_.size()], sf::Quat{1, 0, 0, 0});
        if (!a)
            break;
        // A picture only: the rows fly and stick it.
        for (sf::physics::Collider* c : a->getComponents<sf::physics::Collider>())
            c->setEnabled(false);
        if (auto* body = a->getComponent<sf::physics::RigidBody>())
            body->setEnabled(false);
        if (auto* arrow = a->getComponent<Arrow>())
            arrow->setEnabled(false); // no 5 s timer, no trigger: the view is reused
        arrowViews_.push_back(a->ref());
    }
    for (std::size_t i = 0; i < arrowViews_.size(); ++i) {
        sf::Object* a = arrowViews_[i].get();
        if (!a)
            continue;
        // Views beyond the current count are hidden, not destroyed: with 5 views and 3 arrows,
        // views 3 and 4 go inactive until they are needed again.
        const bool shown = i < n;
        if (a->activeSelf() != shown)
            a->setActive(shown);
        if (shown)
            a->transform().setPositionAndRotation(arrows.position[i], sf::lookRotation(arrows.direction[i]));
    }
}

SF_BEHAVIOUR(RowBattle, "Plays a campaign battle on rows; the soldiers' objects are views of their rows",
             SF_FIELD(ragdollDistance,
                      "world units from the main camera within which a fallen soldier gets its ragdoll"),
             SF_FIELD(maxRagdolls, "most ragdolls falling at once; the rest fall by animation"));

} // namespace game::rows

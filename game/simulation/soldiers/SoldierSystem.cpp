/*
 * Serves the soldiers of one world with target choice, damage, death and a shared camera lookup. A
 * search first syncs the selection with the tagged objects, then records its choice there, so
 * later searches in the same step count it. Hits and deaths inside a fixed step are only queued;
 * onAfterFixedStep applies the damage, limits the falling bodies and destroys the dying, in that
 * order. Objects are matched to soldier ids through slots_, where the generation tells a reused
 * slot from the object it once described.
 */
#include "simulation/soldiers/SoldierSystem.hpp"

#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/RagdollRest.hpp"
#include "simulation/soldiers/SimulationLayers.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/core/world.hpp>
#include <sf/log.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/scene/camera.hpp>

#include <algorithm>

namespace game {

using game::targeting::Army;
using game::targeting::kNoSoldier;
using game::targeting::SoldierId;

namespace {

// Indexed by the Army value, so the order here must match that enum; sync also casts the index
// back to Army.
constexpr std::string_view kArmyTags[2] = {kPlayerTag, kEnemyTag};

std::string_view tagOf(Army a) {
    return kArmyTags[static_cast<int>(a)];
}

} // namespace

void SoldierSystem::onAdded() {
    if (auto* physics = world().system<sf::physics::PhysicsSystem>())
        configureSimulationLayers(*physics);
    sf::Random& r = world().random();
    // Two separate statements fix which draw becomes the high half. Inside one expression the
    // order of the calls would be unspecified, and the same world seed could give different
    // streams.
    const std::uint64_t high = r.nextU32();
    const std::uint64_t low = r.nextU32();
    random_.setSeed(high << 32 | low);
}

// --- membership ----------------------------------------------------------------------------------

SoldierSystem::SlotEntry& SoldierSystem::entryOf(const sf::Object& object) {
    const std::uint32_t slot = object.slotIndex();
    // Growing the table can move it, so a reference returned by an earlier call must not be used
    // after this one.
    if (slot >= slots_.size())
        slots_.resize(std::size_t(slot) + 1);
    SlotEntry& e = slots_[slot];
    if (e.generation != object.slotGeneration()) {
        // A new object in this slot (or one refreshed): its soldier behaviour is looked up once.
        if (e.id != kNoSoldier)
            removeMember(e.id);
        // The Unit is cached even when it is null, so a tagged object that is no soldier costs one
        // lookup, not one per sync.
        e = SlotEntry{object.slotGeneration(), object.getComponent<Unit>(), kNoSoldier};
    }
    return e;
}

SoldierId SoldierSystem::idOf(const sf::Object* object) const {
    if (!object || object->slotIndex() >= slots_.size())
        return kNoSoldier;
    const SlotEntry& e = slots_[object->slotIndex()];
    // A differing generation means that the slot now holds another object, whose soldier is not
    // known yet.
    return e.generation == object->slotGeneration() ? e.id : kNoSoldier;
}

void SoldierSystem::removeMember(SoldierId id) {
    (void)selection_.remove(id);
    Member& m = members_[id];
    // The last entry fills the gap, which keeps removal constant in time: removing id 4 from
    // present_ {4, 7, 9} gives {9, 7}, and member 9 takes index 0. The member is reset last, so
    // this also works when id is itself the last entry. The slot entry still holds the id; callers
    // must clear it.
    const std::size_t i = m.presentIndex;
    const SoldierId last = present_.back();
    present_[i] = last;
    members_[last].presentIndex = i;
    present_.pop_back();
    m = Member{};
}

void SoldierSystem::refresh(const sf::Object& object) {
    const std::uint32_t slot = object.slotIndex();
    if (slot >= slots_.size())
        return;
    SlotEntry& e = slots_[slot];
    if (e.generation != object.slotGeneration())
        return;
    if (e.id != kNoSoldier)
        removeMember(e.id);
    // The empty entry has generation 0, so the next sync that meets the object looks up its Unit
    // again.
    e = SlotEntry{};
}

void SoldierSystem::forget(Unit& unit) {
    refresh(unit.object());
}

void SoldierSystem::syncIfNeeded() {
    const sf::Time& t = world().time();
    // Inside a fixed step nothing moves soldiers between the behaviours' hooks, so one sync per
    // step serves every search of that step. Outside a step (a direct call) always sync.
    if (t.inFixedStep && t.frameCount == syncedFrame_ && t.fixedStepCount == syncedStep_)
        return;
    syncedFrame_ = t.frameCount;
    syncedStep_ = t.fixedStepCount;
    sync();
}

void SoldierSystem::sync() {
    using game::targeting::SoldierDef;
    using game::targeting::Status;
    // Members reached by the tag queries below get this stamp; an older one marks those that were
    // not returned.
    ++stamp_;
    ++syncs_;
    for (int a = 0; a < 2; ++a) {
        const Army army = static_cast<Army>(a);
        for (sf::Object* o : world().findAllWithTag(kArmyTags[a])) {
            SlotEntry& e = entryOf(*o);
            if (!e.unit)
                continue;
            const sf::Vec3 p = o->transform().position();
            // The army is given when a soldier is added, so one whose tag changed sides is removed
            // and added again under a new id.
            if (e.id != kNoSoldier && selection_.army(e.id) != army) {
                removeMember(e.id);
                e.id = kNoSoldier;
            }
            if (e.id == kNoSoldier) {
                SoldierDef d;
                d.army = army;
                d.archer = o->getComponent<Archer>() != nullptr;
                d.position = p;
                d.active = true;
                d.hostOrder = o->serial();
                d.maxAlliesPerEnemy = std::max(1, e.unit->maxAlliesPerEnemy);
                Status why = Status::Ok;
                const SoldierId id = selection_.add(d, &why);
                if (id == kNoSoldier) {
                    // A position beyond the battle's reach (not finite): not a candidate this step.
                    sf::log::warn("soldier '{}' left out of target choice: {}", o->name(),
                                  game::targeting::statusName(why));
                    // The id stays kNoSoldier, so the next sync tries again, and until then
                    // findTarget serves this soldier through plainNearest.
                    continue;
                }
                if (members_.size() <= id)
                    members_.resize(std::size_t(id) + 1);
                // presentIndex takes the size before the push, which is the index the id is about
                // to get.
                members_[id] = Member{e.unit, sf::ObjectRef(o), stamp_, present_.size()};
                present_.push_back(id);
                e.id = id;
            } else {
                (void)selection_.setPosition(e.id, p);
                if (!selection_.isActive(e.id))
                    (void)selection_.setActive(e.id, true);
                members_[e.id].seen = stamp_;
            }
        }
    }
    // Members the tag queries did not return are inactive in the hierarchy (or lost their tag);
    // and every write of a current target or a spread limit made outside the searches is mirrored.
    for (const SoldierId id : present_) {
        Member& m = members_[id];
        if (m.seen != stamp_ && selection_.isActive(id))
            (void)selection_.setActive(id, false);
        // This pass must follow both tag queries: only then has a target added in this same sync
        // an id to be found by. A destroyed target reads empty and gives kNoSoldier.
        const SoldierId want = idOf(m.unit->currentTarget.get());
        if (selection_.target(id) != want && selection_.setTarget(id, want) != Status::Ok)
            (void)selection_.clearTarget(id);
        if (m.unit->maxAlliesPerEnemy >= 1 && m.unit->maxAlliesPerEnemy != selection_.maxAlliesPerEnemy(id))
            (void)selection_.setMaxAlliesPerEnemy(id, m.unit->maxAlliesPerEnemy);
    }
}

// --- death -------------------------------------------------------------------------------------

void SoldierSystem::bury(sf::Object& soldier) {
    // Only a death inside a fixed step under EndOfStep is queued for onAfterFixedStep; otherwise
    // the world's own deferred destruction handles it.
    if (deathTiming == DeathTiming::EndOfFrame || !world().time().inFixedStep)
        world().destroy(soldier.ref());
    else
        dying_.push_back(soldier.ref());
}

StatsId SoldierSystem::statsOf(Unit& unit) {
    // Enrolment happens once, on first use, and the id is kept in the unit. A unit with neither
    // army tag stays at kNoStats and is checked again at the next call.
    if (unit.statsId_ == kNoStats && stats_.enabled) {
        const sf::Object& o = unit.object();
        const int army = o.compareTag(kPlayerTag) ? 0 : o.compareTag(kEnemyTag) ? 1 : -1;
        if (army >= 0)
            unit.statsId_ = stats_.enrol(o, army);
    }
    return unit.statsId_;
}

StatsId SoldierSystem::statsOf(const sf::Object* object) {
    Unit* u = object ? object->getComponent<Unit>() : nullptr;
    return u ? statsOf(*u) : kNoStats;
}

void SoldierSystem::hit(Unit& attacker, Unit& target, float lives) {
    if (stats_.enabled) {
        const StatsId a = statsOf(attacker);
        stats_.damage(a, statsOf(target), lives);
        // The kill goes to the hardest hitter of the step in which the lives fall below 1.
        if (world().time().inFixedStep && (!target.hitThisStep_ || lives > target.stepBestHit_)) {
            // This runs before the plain hit below sets hitThisStep_, so the first hit of a step
            // always takes the record. Of equal hits the earlier keeps it. With 3 lives left, hits
            // of 1 and then 2 leave 0, and the second attacker gets the kill.
            target.stepBestHit_ = lives;
            target.stepBestAttacker_ = a;
        } else if (!world().time().inFixedStep && target.lives >= 1 && target.lives - lives < 1) {
            // Outside a fixed step there is nothing to gather, so the hit that takes the lives
            // from 1 or more to below 1 earns the kill at once.
            stats_.kill(a);
        }
    }
    hit(target, lives);
}

void SoldierSystem::hit(Unit& target, float lives) {
    if (!world().time().inFixedStep) {
        target.lives -= lives;
        return;
    }
    target.pendingDamage_ += lives;
    // The flag lets each target enter hit_ once however often it is struck; a second entry would
    // find its damage already dealt.
    if (!target.hitThisStep_) {
        target.hitThisStep_ = true;
        hit_.emplace_back(&target);
    }
}

void SoldierSystem::ragdollFalling(RagdollRest& body) {
    falling_.emplace_back(&body);
}

void SoldierSystem::onAfterFixedStep() {
    for (const sf::Ref<Unit>& r : hit_) {
        if (Unit* u = r.get()) {
            // Requiring at least 1 life beforehand keeps a soldier that is already dying from
            // being counted as a second kill.
            if (u->lives >= 1 && u->lives - u->pendingDamage_ < 1 && u->stepBestAttacker_ != kNoStats)
                stats_.kill(u->stepBestAttacker_);
            u->stepBestAttacker_ = kNoStats;
            u->stepBestHit_ = 0;
            u->lives -= u->pendingDamage_;
            u->pendingDamage_ = 0;
            u->hitThisStep_ = false;
        }
    }
    hit_.clear();
    stats_.endStep(double(world().time().fixedDeltaTime));
    if (!falling_.empty()) {
        // Bodies that are gone or already at rest are dropped first, so the excess counts only
        // those still falling.
        std::erase_if(falling_, [](const sf::Ref<RagdollRest>& r) {
            const RagdollRest* b = r.get();
            return !b || b->resting();
        });
        if (maxFallingRagdolls > 0) {
            // With 50 falling and a limit of 48 the excess is 2, and the two oldest that may rest
            // do so. If too few may rest yet, the number stays above the limit until a later step.
            std::size_t excess = falling_.size() > std::size_t(maxFallingRagdolls)
                                     ? falling_.size() - std::size_t(maxFallingRagdolls)
                                     : 0;
            // Oldest first; one still within its minimum fall keeps falling (so is every later one,
            // unless its own minimum is shorter).
            for (auto it = falling_.begin(); excess > 0 && it != falling_.end();) {
                RagdollRest* b = it->get();
                if (b && b->mayRest()) {
                    b->rest();
                    it = falling_.erase(it);
                    --excess;
                } else {
                    ++it;
                }
            }
        }
    }
    if (dying_.empty())
        return;
    std::vector<sf::ObjectRef> dying;
    // The list is swapped out first, so a soldier buried while these are being destroyed goes into
    // the fresh dying_ and cannot disturb the loop.
    dying.swap(dying_);
    for (const sf::ObjectRef& d : dying)
        world().destroyNow(d);
}

// --- searches ------------------------------------------------------------------------------------

sf::Object* SoldierSystem::findTarget(Unit& unit) {
    using game::targeting::Rule;
    syncIfNeeded();
    const SoldierId id = idOf(&unit.object());
    // The selection only answers for a known soldier attacking the opposing army's tag; other
    // cases use the direct search.
    if (id == kNoSoldier || unit.attackTag != tagOf(game::targeting::opposing(selection_.army(id))))
        return plainNearest(unit);
    // The old target is dropped before searching, so the soldier's own earlier choice is not
    // counted among the allies on that enemy.
    if (selection_.target(id) != kNoSoldier)
        (void)selection_.clearTarget(id);
    const SoldierId t = selection_.findTarget(id, unit.spread ? Rule::Spread : Rule::Nearest);
    // The record lasts only if the caller also stores the result in currentTarget, because the
    // next sync copies that field over it.
    if (t != kNoSoldier)
        (void)selection_.setTarget(id, t);
    // The search may have changed the limit. Without this copy the next sync would put the unit's
    // old value back into the selection.
    unit.maxAlliesPerEnemy = selection_.maxAlliesPerEnemy(id);
    return t == kNoSoldier ? nullptr : members_[t].object.get();
}

sf::Object* SoldierSystem::plainNearest(Unit& unit) {
    // A soldier outside the two armies (an untagged copy) or fighting a tag that is no army: the
    // nearest rule over that tag query, earliest in host order among equal distances.
    const sf::Vec3 from = unit.transform().position();
    sf::Object* best = nullptr;
    float bestDistance = 0;
    for (sf::Object* o : world().findAllWithTag(unit.attackTag)) {
        const float d = game::targeting::soldierDistance(from, o->transform().position());
        // `spread` and the ally limit play no part here, and the choice is not recorded in the
        // selection.
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<sf::Vec3> SoldierSystem::mainCameraPosition() {
    const sf::Time& t = world().time();
    // Outside a fixed step the camera is looked up at every call. Inside one, the first result is
    // reused, including the result that there is no camera.
    if (!t.inFixedStep || t.frameCount != cameraFrame_ || t.fixedStepCount != cameraStep_) {
        cameraFrame_ = t.frameCount;
        cameraStep_ = t.fixedStepCount;
        const sf::render::Camera* c = sf::render::Camera::main(world());
        camera_ = c ? std::optional<sf::Vec3>(c->transform().position()) : std::nullopt;
    }
    return camera_;
}

} // namespace game

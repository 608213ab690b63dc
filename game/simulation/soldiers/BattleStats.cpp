/*
 * Keeps one record per soldier, which the counting calls look up through at(); a null from there
 * turns the call into nothing. enrol() hands out the record's index as its id, and ids stay valid
 * because records are only appended. died() maintains the living counts and sets decided_ for
 * good, after which step() and endStep() add no more time or distance, while damage, kills and
 * arrows still count.
 */
#include "simulation/soldiers/BattleStats.hpp"

#include "campaign/TroopRoster.hpp"

#include <sf/core/object.hpp>

#include <cmath>

namespace game {

namespace {

/// "Spearman(Clone)" -> "Spearman".
std::string_view templateName(std::string_view objectName) {
    constexpr std::string_view kClone = "(Clone)";
    // Repeated suffixes go too: "Spearman(Clone)(Clone)" also becomes "Spearman".
    while (objectName.size() >= kClone.size() &&
           objectName.substr(objectName.size() - kClone.size()) == kClone)
        objectName.remove_suffix(kClone.size());
    return objectName;
}

} // namespace

SoldierStats* BattleStats::at(StatsId id) {
    if (!enabled || id < 0 || std::size_t(id) >= soldiers_.size())
        return nullptr;
    // The pointer holds only until the next enrol(), whose push_back may move the records.
    return &soldiers_[std::size_t(id)];
}

StatsId BattleStats::enrol(const sf::Object& soldier, int army) {
    if (!enabled || army < 0 || army >= kArmyCount)
        return kNoStats;
    SoldierStats s;
    s.name = soldier.name();
    s.army = army;
    const TroopType* t = findTroopType(templateName(soldier.name()));
    // The pointer difference is the roster index, which requires findTroopType to return an
    // element of troopRoster() itself.
    s.troop = t ? int(t - troopRoster().data()) : -1;
    s.number = ++enrolled_[std::size_t(army)];
    soldiers_.push_back(std::move(s));
    ++living_[std::size_t(army)];
    return StatsId(soldiers_.size() - 1);
}

void BattleStats::step(StatsId id, sf::Vec3 position, double dt) {
    SoldierStats* s = at(id);
    if (!s || !s->alive || decided_)
        return;
    s->timeAlive += dt;
    // The first step only stores a position, as there is nothing to measure from. Height is left
    // out: moving by (3, 5, 4) adds 5 m.
    if (s->hasPosition) {
        const double dx = double(position.x) - double(s->lastPosition.x);
        const double dz = double(position.z) - double(s->lastPosition.z);
        s->distance += std::sqrt(dx * dx + dz * dz);
    }
    s->lastPosition = position;
    s->hasPosition = true;
}

void BattleStats::damage(StatsId attacker, StatsId target, double lives) {
    if (SoldierStats* a = at(attacker))
        a->damageDealt += lives;
    if (SoldierStats* t = at(target))
        t->damageTaken += lives;
}

void BattleStats::kill(StatsId killer) {
    if (SoldierStats* k = at(killer))
        ++k->kills;
}

void BattleStats::died(StatsId id) {
    SoldierStats* s = at(id);
    // The alive check lets a repeated call pass without lowering the living count twice.
    if (!s || !s->alive)
        return;
    s->alive = false;
    int& left = living_[std::size_t(s->army)];
    --left;
    if (left == 0)
        decided_ = true;
}

void BattleStats::arrowFired(StatsId id) {
    if (SoldierStats* s = at(id))
        ++s->arrowsFired;
}

void BattleStats::arrowHit(StatsId id) {
    if (SoldierStats* s = at(id))
        ++s->arrowsHit;
}

void BattleStats::endStep(double dt) {
    if (!enabled || decided_ || soldiers_.empty())
        return;
    // decided_ is still false while one army has nobody enrolled, so both counts are tested before
    // time is added.
    if (living_[0] > 0 && living_[1] > 0)
        seconds_ += dt;
}

std::vector<TroopStats> BattleStats::byTroop(int army) const {
    const auto& roster = troopRoster();
    std::vector<TroopStats> rows(roster.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].army = army;
        rows[i].troop = int(i);
    }
    for (const SoldierStats& s : soldiers_) {
        if (s.army != army || s.troop < 0)
            continue;
        // Rows were laid out in roster order above, so the troop index finds its row directly.
        TroopStats& r = rows[std::size_t(s.troop)];
        ++r.soldiers;
        r.survivors += s.alive ? 1 : 0;
        r.coins += roster[std::size_t(s.troop)].cost;
        r.damageDealt += s.damageDealt;
        r.damageTaken += s.damageTaken;
        r.kills += s.kills;
        r.timeAlive += s.timeAlive;
        r.distance += s.distance;
        r.arrowsFired += s.arrowsFired;
        r.arrowsHit += s.arrowsHit;
    }
    return rows;
}

const SoldierStats* BattleStats::topDamage(int army) const {
    const SoldierStats* best = nullptr;
    for (const SoldierStats& s : soldiers_) {
        if (army >= 0 && s.army != army)
            continue;
        if (s.damageDealt > 0 && (!best || s.damageDealt > best->damageDealt))
            best = &s;
    }
    return best;
}

std::string BattleStats::label(const SoldierStats& s) {
    // The roster's player template names the troop for both armies, so an enemy soldier's label
    // shows that name too.
    std::string name = s.troop >= 0 ? std::string(troopRoster()[std::size_t(s.troop)].playerTemplate)
                                    : std::string(templateName(s.name));
    return name + " " + std::to_string(s.number);
}

} // namespace game

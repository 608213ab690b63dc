/*
 * Keeps the records of both armies' soldiers and checks every change before storing it. A mutator
 * tests its arguments first, then updates the record and the shared per-army active counts and
 * host-order keys, and where a derived index may depend on the change calls a hook so that the
 * implementation can follow. Searches go the other way: they dispatch to the implementation's
 * rule, and a found target is stored through the same checked path. Ids index a vector that only
 * grows, so a removed soldier leaves a record marked not present.
 */
#include "simulation/targeting/TargetSelection.hpp"

#include "simulation/targeting/DistanceDetail.hpp"

#include <cmath>

namespace game::targeting {

bool validPosition(Vec3 p) {
    // The finite test is needed for NaN, which compares false with the limit and would pass the
    // range test alone.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p[i]) || std::abs(p[i]) > kMaxCoordinate)
            return false;
    return true;
}

const char* statusName(Status s) {
    switch (s) {
    case Status::Ok:
        return "ok";
    case Status::UnknownSoldier:
        return "unknown soldier";
    case Status::UnknownTarget:
        return "unknown target";
    case Status::SameArmy:
        return "target of the same army";
    case Status::BadPosition:
        return "position not finite or beyond kMaxCoordinate";
    case Status::BadLimit:
        return "maxAlliesPerEnemy below 1";
    case Status::OrderTaken:
        return "host order key already used by a present soldier";
    }
    return "?";
}

float soldierDistance(Vec3 a, Vec3 b) {
    return detail::distance(a, b);
}

SoldierId TargetSelection::add(const SoldierDef& def, Status* why) {
    auto refuse = [&](Status s) {
        if (why)
            *why = s;
        return kNoSoldier;
    };
    if (!validPosition(def.position))
        return refuse(Status::BadPosition);
    if (def.maxAlliesPerEnemy < 1)
        return refuse(Status::BadLimit);
    std::uint64_t order = def.hostOrder;
    if (order == kAutoOrder) {
        order = nextAutoOrder_;
        // Keys up to 2^64 - 2 are usable; an automatic key past that cannot be made.
        if (order == kAutoOrder)
            return refuse(Status::OrderTaken);
    } else if (ordersInUse_.count(order) != 0) {
        return refuse(Status::OrderTaken);
    }
    if (soldiers_.size() >= std::size_t(kNoSoldier))
        return refuse(Status::UnknownSoldier);
    ordersInUse_.insert(order);
    // Keeps the next automatic key above every key used so far, so automatic keys need no lookup
    // in the set. After an explicit key 10 the next one is 11, and a later explicit 3 leaves it at
    // 11.
    if (order >= nextAutoOrder_)
        nextAutoOrder_ = order + 1;

    const SoldierId id = SoldierId(soldiers_.size());
    Soldier s;
    s.position = def.position;
    s.order = order;
    s.maxAllies = def.maxAlliesPerEnemy;
    s.army = def.army;
    s.archer = def.archer;
    s.active = def.active;
    s.present = true;
    soldiers_.push_back(s);
    if (s.active)
        ++activeCount_[index(s.army)];
    // Called last, once the record and the active count are in place, because the hook may read
    // both.
    onAdded(id);
    if (why)
        *why = Status::Ok;
    return id;
}

Status TargetSelection::remove(SoldierId id) {
    if (!contains(id))
        return Status::UnknownSoldier;
    // Must run before the record changes: the hook still sees the soldier present, with its active
    // flag and target. Attackers' stored targets are not cleared; liveTarget filters them by the
    // present flag.
    onRemoving(id);
    Soldier& s = soldiers_[id];
    if (s.active)
        --activeCount_[index(s.army)];
    ordersInUse_.erase(s.order);
    s.present = false;
    return Status::Ok;
}

Status TargetSelection::setPosition(SoldierId id, Vec3 position) {
    if (!contains(id))
        return Status::UnknownSoldier;
    if (!validPosition(position))
        return Status::BadPosition;
    Soldier& s = soldiers_[id];
    // Bitwise equal positions change nothing (positions are pushed every step, most unchanged).
    if (s.position.x == position.x && s.position.y == position.y && s.position.z == position.z)
        return Status::Ok;
    s.position = position;
    onMoved(id);
    return Status::Ok;
}

Status TargetSelection::setActive(SoldierId id, bool active) {
    if (!contains(id))
        return Status::UnknownSoldier;
    Soldier& s = soldiers_[id];
    // Repeated calls must stop here, or the active count would be adjusted twice for one change.
    if (s.active == active)
        return Status::Ok;
    s.active = active;
    if (active)
        ++activeCount_[index(s.army)];
    else
        --activeCount_[index(s.army)];
    onActiveChanged(id);
    return Status::Ok;
}

Status TargetSelection::setTarget(SoldierId id, SoldierId target) {
    if (!contains(id))
        return Status::UnknownSoldier;
    if (target != kNoSoldier) {
        if (!contains(target))
            return Status::UnknownTarget;
        if (soldiers_[target].army == soldiers_[id].army)
            return Status::SameArmy;
    }
    Soldier& s = soldiers_[id];
    const SoldierId old = s.target;
    // Compares with the live target, not the stored id. If soldier 7 was the target and has been
    // removed, clearing finds none equal to none, so the stale 7 is overwritten without a hook
    // call.
    if (liveTarget(s) == target) {
        s.target = target; // forget a removed target id, nothing else changes
        return Status::Ok;
    }
    s.target = target;
    onTargetChanged(id, old);
    return Status::Ok;
}

Status TargetSelection::setMaxAlliesPerEnemy(SoldierId id, std::int32_t limit) {
    if (!contains(id))
        return Status::UnknownSoldier;
    if (limit < 1)
        return Status::BadLimit;
    soldiers_[id].maxAllies = limit;
    return Status::Ok;
}

SoldierId TargetSelection::target(SoldierId id) const {
    if (!contains(id))
        return kNoSoldier;
    return liveTarget(soldiers_[id]);
}

SoldierId TargetSelection::findTarget(SoldierId id, Rule rule) {
    return rule == Rule::Spread ? findSpread(id) : findNearest(id);
}

SoldierId TargetSelection::acquireTarget(SoldierId id, Rule rule) {
    if (!contains(id))
        return kNoSoldier;
    // Only removal empties a target, so one that has merely become inactive is kept.
    if (SoldierId t = target(id); t != kNoSoldier)
        return t;
    if (activeCount(opposing(soldiers_[id].army)) == 0)
        return kNoSoldier;
    const SoldierId t = findTarget(id, rule);
    if (t != kNoSoldier)
        setTarget(id, t);
    return t;
}

} // namespace game::targeting

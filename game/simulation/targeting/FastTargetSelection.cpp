/*
 * Keeps a grid of active soldiers for both armies and, per soldier, a tally of the opponents
 * counted as targeting it. The hooks update these as soldiers are added, removed, moved, switched
 * or retargeted, and addAttacker copies a changed tally into the grid. Searches query the opposing
 * army's grid: the nearest rule ignores tallies, while the spread rule compares them with the
 * searcher's limit and may raise it. check recounts the tallies from the soldiers' targets.
 */
#include "simulation/targeting/FastTargetSelection.hpp"

#include <sf/log.hpp>

namespace game::targeting {

void FastTargetSelection::addAttacker(SoldierId target, std::int32_t delta) {
    if (target == kNoSoldier || !contains(target))
        return;
    std::int32_t& n = attackers_[target];
    n += delta;
    const Soldier& t = soldier(target);
    // An inactive target keeps its tally but has no grid entry to update; onActiveChanged passes
    // the tally on when it inserts the soldier.
    if (t.active)
        grids_[index(t.army)].setCount(target, n);
}

void FastTargetSelection::onAdded(SoldierId id) {
    if (id >= attackers_.size())
        attackers_.resize(std::size_t(id) + 1, 0);
    attackers_[id] = 0;
    const Soldier& s = soldier(id);
    if (s.active)
        grids_[index(s.army)].insert(id, s.position, s.order, 0);
}

void FastTargetSelection::onRemoving(SoldierId id) {
    const Soldier& s = soldier(id);
    // Done while the record is still readable; otherwise the target would go on counting a soldier
    // that is gone.
    if (countsAtTarget(s))
        addAttacker(liveTarget(s), -1);
    if (s.active)
        grids_[index(s.army)].erase(id);
}

void FastTargetSelection::onMoved(SoldierId id) {
    const Soldier& s = soldier(id);
    if (s.active)
        grids_[index(s.army)].move(id, s.position);
}

void FastTargetSelection::onActiveChanged(SoldierId id) {
    const Soldier& s = soldier(id);
    SoldierGrid& grid = grids_[index(s.army)];
    // The flag already holds its new value here. The target's tally gains or loses one along with
    // the grid entry.
    if (s.active) {
        grid.insert(id, s.position, s.order, attackers_[id]);
        if (!s.archer)
            addAttacker(liveTarget(s), +1);
    } else {
        grid.erase(id);
        if (!s.archer)
            addAttacker(liveTarget(s), -1);
    }
}

void FastTargetSelection::onTargetChanged(SoldierId id, SoldierId oldTarget) {
    const Soldier& s = soldier(id);
    if (!countsAtTarget(s))
        return;
    addAttacker(oldTarget, -1); // ignored when the old target has been removed
    addAttacker(s.target, +1);
}

bool FastTargetSelection::moveShared(SoldierId id, Vec3 position) {
    // setPosition's checks: unknown ids and bad positions change nothing, nor do equal positions.
    if (!contains(id) || !validPosition(position))
        return false;
    const Soldier& s = soldier(id);
    if (s.position.x == position.x && s.position.y == position.y && s.position.z == position.z)
        return false;
    storePosition(id, position);
    // An inactive soldier has no grid entry to move; its stored position is used when it is
    // inserted again.
    return s.active && grids_[index(s.army)].moveShared(id, position);
}

SoldierId FastTargetSelection::findNearest(SoldierId id) {
    if (!contains(id))
        return kNoSoldier;
    const Soldier& s = soldier(id);
    return grids_[index(opposing(s.army))].nearest(s.position, std::numeric_limits<std::int64_t>::max());
}

SoldierId FastTargetSelection::findNearestShared(SoldierId id) const {
    if (!contains(id))
        return kNoSoldier;
    const Soldier& s = soldier(id);
    return grids_[index(opposing(s.army))].nearestShared(s.position);
}

SoldierId FastTargetSelection::findSpread(SoldierId id) {
    if (!contains(id))
        return kNoSoldier;
    const Soldier& s = soldier(id);
    SoldierGrid& grid = grids_[index(opposing(s.army))];
    // Leaving here keeps maxAllies unchanged when there is no active enemy.
    if (grid.size() == 0)
        return kNoSoldier;
    const std::int64_t limit = s.maxAllies;
    const std::int64_t smallest = grid.minCount();
    if (smallest < limit)
        return grid.nearest(s.position, limit);
    // Limits from the current one up to smallest would find nobody, so those passes are counted
    // instead of run. With limit 1 and smallest 3, limits 1, 2 and 3 fail: 3 - 1 + 1 = 3, and the
    // search then runs with 4. The 64-bit operands keep the sum from overflowing.
    const std::int64_t failedPasses = smallest - limit + 1;
    // Past this bound the search gives up without a target, though the stored limit is still
    // raised.
    if (failedPasses >= kMaxSpreadPasses) {
        storeMaxAllies(id, raisedLimit(s.maxAllies, kMaxSpreadPasses));
        sf::log::error("Infinite loop");
        return kNoSoldier;
    }
    storeMaxAllies(id, raisedLimit(s.maxAllies, failedPasses));
    return grid.nearest(s.position, smallest + 1);
}

bool FastTargetSelection::canAttack(SoldierId id, SoldierId target) const {
    if (!contains(id) || !contains(target))
        return false;
    // Only soldiers of the other army can hold `target`, so none of id's own army does when
    // both are of the same army.
    const std::int32_t count = soldier(target).army == soldier(id).army ? 0 : attackers_[target];
    return count < soldier(id).maxAllies;
}

std::int32_t FastTargetSelection::attackersOf(SoldierId target) const {
    return contains(target) ? attackers_[target] : 0;
}

std::string FastTargetSelection::check() const {
    std::vector<std::int32_t> expected(idCount(), 0);
    for (SoldierId id = 0; id < idCount(); ++id) {
        if (!contains(id))
            continue;
        const Soldier& s = soldier(id);
        if (countsAtTarget(s) && liveTarget(s) != kNoSoldier)
            ++expected[liveTarget(s)];
    }
    for (SoldierId id = 0; id < idCount(); ++id) {
        if (!contains(id))
            continue;
        const Soldier& s = soldier(id);
        if (attackers_[id] != expected[id])
            return "attackers of soldier " + std::to_string(id);
        for (int a = 0; a < 2; ++a) {
            const bool member = grids_[a].containsMember(id);
            const bool shouldBe = s.active && index(s.army) == std::size_t(a);
            if (member != shouldBe)
                return "grid membership of soldier " + std::to_string(id);
        }
    }
    for (int a = 0; a < 2; ++a) {
        // The loop above skips ids that no longer exist; comparing sizes exposes a grid entry left
        // behind by one of them.
        if (grids_[a].size() != activeCount(Army(a)))
            return "grid size";
        if (std::string e = grids_[a].check(); !e.empty())
            return e;
    }
    return {};
}

} // namespace game::targeting

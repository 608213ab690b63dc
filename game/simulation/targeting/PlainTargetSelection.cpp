/*
 * Answers the nearest and spread target rules by brute force. A list of present soldiers is kept
 * sorted as they come and go, and tagQuery filters it afresh for one army's active members at each
 * search or count. Both searches pick from that query through nearestIndex; the spread search also
 * tests its picks with canAttack and raises the soldier's stored limit after a pass without a hit.
 */
#include "simulation/targeting/PlainTargetSelection.hpp"

#include "simulation/targeting/DistanceDetail.hpp"

#include <sf/log.hpp>

#include <algorithm>

namespace game::targeting {

// Inserts at the sorted place whatever the order of arrival, so tagQuery needs no sort of its own.
void PlainTargetSelection::onAdded(SoldierId id) {
    const std::uint64_t key = soldier(id).order;
    auto at = std::lower_bound(hostOrder_.begin(), hostOrder_.end(), key,
                               [&](SoldierId a, std::uint64_t k) { return soldier(a).order < k; });
    hostOrder_.insert(at, id);
}

void PlainTargetSelection::onRemoving(SoldierId id) {
    hostOrder_.erase(std::find(hostOrder_.begin(), hostOrder_.end(), id));
}

std::vector<SoldierId> PlainTargetSelection::tagQuery(Army army) const {
    std::vector<SoldierId> out;
    for (SoldierId id : hostOrder_) {
        const Soldier& s = soldier(id);
        if (s.active && s.army == army)
            out.push_back(id);
    }
    return out;
}

std::size_t PlainTargetSelection::nearestIndex(const std::vector<SoldierId>& list, Vec3 from) const {
    std::size_t best = 0;
    float bestDistance = detail::distance(from, soldier(list[0]).position);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const float d = detail::distance(from, soldier(list[i]).position);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

SoldierId PlainTargetSelection::findNearest(SoldierId id) {
    if (!contains(id))
        return kNoSoldier;
    const std::vector<SoldierId> list = tagQuery(opposing(soldier(id).army));
    if (list.empty())
        return kNoSoldier;
    return list[nearestIndex(list, soldier(id).position)];
}

SoldierId PlainTargetSelection::findSpread(SoldierId id) {
    if (!contains(id))
        return kNoSoldier;
    const std::vector<SoldierId> list = tagQuery(opposing(soldier(id).army));
    if (list.empty())
        return kNoSoldier;
    const Vec3 from = soldier(id).position;
    std::vector<SoldierId> work;
    for (int pass = 0; pass < kMaxSpreadPasses; ++pass) {
        work = list;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::size_t pick = nearestIndex(work, from);
            if (contains(work[pick]) && canAttack(id, work[pick]))
                return work[pick];
            // The erase keeps the remaining order: swapping in the last entry could change which
            // of two equally near candidates nearestIndex takes next.
            work.erase(work.begin() + std::ptrdiff_t(pick));
        }
        // canAttack reads this stored limit, so the next pass admits targets with more attackers.
        // The raised value outlives the search.
        storeMaxAllies(id, raisedLimit(soldier(id).maxAllies));
    }
    sf::log::error("Infinite loop");
    return kNoSoldier;
}

// The count includes the asking soldier itself when it is active, no archer and already aims at
// the target. With a limit of 2, one such ally passes and two do not.
bool PlainTargetSelection::canAttack(SoldierId id, SoldierId target) const {
    if (!contains(id) || !contains(target))
        return false;
    std::int32_t count = 0;
    for (SoldierId ally : tagQuery(soldier(id).army)) {
        const Soldier& a = soldier(ally);
        if (!a.archer && liveTarget(a) == target)
            ++count;
    }
    return count < soldier(id).maxAllies;
}

std::int32_t PlainTargetSelection::attackersOf(SoldierId target) const {
    if (!contains(target))
        return 0;
    std::int32_t count = 0;
    for (SoldierId ally : tagQuery(opposing(soldier(target).army))) {
        const Soldier& a = soldier(ally);
        if (!a.archer && liveTarget(a) == target)
            ++count;
    }
    return count;
}

} // namespace game::targeting

#pragma once
// The target rules exactly as they read: every search runs over a fresh tag query in host order;
// the spread rule makes up to 300 passes over a working copy of its candidate list and tests
// each pick with a count over a fresh query of the own army. Cost per spread search up to
// passes × candidates × (candidates + allies). The reference that FastTargetSelection is tested
// against, and the baseline of the benchmarks; not meant for battles of more than a few hundred.
#include "simulation/targeting/TargetSelection.hpp"

#include <vector>

namespace game::targeting {

class PlainTargetSelection final : public TargetSelection {
  public:
    SoldierId findNearest(SoldierId id) override;
    SoldierId findSpread(SoldierId id) override;
    bool canAttack(SoldierId id, SoldierId target) const override;
    std::int32_t attackersOf(SoldierId target) const override;

    /// The tag query: present, active soldiers of the army, in host order.
    std::vector<SoldierId> tagQuery(Army army) const;

  private:
    void onAdded(SoldierId id) override;
    void onRemoving(SoldierId id) override;
    void onMoved(SoldierId) override {}
    void onActiveChanged(SoldierId) override {}
    void onTargetChanged(SoldierId, SoldierId) override {}

    /// Index in `list` of the entry nearest to `from`; a later entry replaces the best only when
    /// strictly nearer. `list` is not empty.
    std::size_t nearestIndex(const std::vector<SoldierId>& list, Vec3 from) const;

    std::vector<SoldierId> hostOrder_; ///< present soldiers sorted by host-order key
};

} // namespace game::targeting

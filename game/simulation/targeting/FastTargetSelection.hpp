#pragma once
// The target rules answered from indexes, with the very results of PlainTargetSelection.
//
// - Each army's active soldiers sit in a SoldierGrid (incremental uniform grid, see there).
//   setPosition moves a soldier between cells in O(1), so positions may be pushed in any order
//   and at any time; pushing all of them once per fixed step, before the searches of that step,
//   is the intended pattern.
// - attackersOf(t) (active non-archer soldiers whose target is t) is kept per soldier as targets
//   are set and cleared, soldiers removed and (de)activated: canAttack is O(1).
// - The spread rule needs no passes. The plain rule's passes see fixed counts (nothing changes
//   during one search), and a pass with limit L visits every candidate in increasing
//   (distance, host order) and stops at the first with count < L. So with m the soldier's limit
//   and c the smallest count in the opposing army:
//     c < m:   result = nearest candidate with count < m, limit unchanged;
//     else:    pass k (0-based) succeeds iff c < m + k, the first such k is c - m + 1;
//              if it is below 300: limit = m + k = c + 1, result = nearest candidate with
//              count < c + 1 (that is, count == c);
//              otherwise all 300 passes fail: limit = m + 300, "Infinite loop", no result.
//   The grid keeps the smallest count and answers "nearest with count below L" directly.
#include "simulation/targeting/SoldierGrid.hpp"
#include "simulation/targeting/TargetSelection.hpp"

#include <string>
#include <vector>

namespace game::targeting {

class FastTargetSelection final : public TargetSelection {
  public:
    SoldierId findNearest(SoldierId id) override;
    /// findNearest's answer for many soldiers at once: after prepareShared() and before the next
    /// change, any number of threads may call it concurrently.
    SoldierId findNearestShared(SoldierId id) const;
    void prepareShared() {
        grids_[0].prepare();
        grids_[1].prepare();
    }
    /// setPosition in two halves, for pushing many positions from several threads with the
    /// very state setPosition leaves: moveShared(id, p) may run concurrently for different ids
    /// (no other call meanwhile) and returns true when finishMove(id) must follow, which the
    /// caller then runs serially for those ids (in any order) before the next query.
    bool moveShared(SoldierId id, Vec3 position);
    void finishMove(SoldierId id) { onMoved(id); }
    SoldierId findSpread(SoldierId id) override;
    bool canAttack(SoldierId id, SoldierId target) const override;
    std::int32_t attackersOf(SoldierId target) const override;

    /// The index of one army's active soldiers (layout figures for benchmarks and tests).
    const SoldierGrid& grid(Army army) const { return grids_[index(army)]; }
    /// Recomputes every count and membership from scratch and compares; empty when all agree.
    std::string check() const;
    std::size_t memoryBytes() const override {
        return TargetSelection::memoryBytes() + grids_[0].memoryBytes() + grids_[1].memoryBytes() +
               attackers_.capacity() * sizeof(std::int32_t);
    }

  private:
    void onAdded(SoldierId id) override;
    void onRemoving(SoldierId id) override;
    void onMoved(SoldierId id) override;
    void onActiveChanged(SoldierId id) override;
    void onTargetChanged(SoldierId id, SoldierId oldTarget) override;

    void addAttacker(SoldierId target, std::int32_t delta);

    SoldierGrid grids_[2];
    std::vector<std::int32_t> attackers_; ///< by soldier id; meaningful while the soldier is present
};

} // namespace game::targeting

/*
 * Converts between the soldiers standing on the battlefield and the compact list that an army code
 * carries. armyOf reads the field into ArmySoldier entries, with positions relative to the grid
 * centre; place does the reverse, clearing the field and then putting each entry through a chain
 * of tests before the controller places it. Each soldier ends up either placed or counted under
 * one refusal reason, and the report's message turns those counts into a sentence for the player.
 */
#include "battle/ArmyPlacement.hpp"

#include "battle/CharacterPlacement.hpp"
#include "battle/CharacterPlacementDetail.hpp"

#include <fmt/format.h>

namespace game {

namespace {

constexpr std::string_view kGroundTag = "Battle ground";

// Indexed by ArmyRefusal, as the refused counts are, so the order here must follow that enum.
constexpr const char* kReasons[kArmyRefusalCount] = {
    "over this level's budget",     "outside the placement area", "on an obstacle",
    "too close to another soldier", "of a troop not sold here",   "after the battle's start",
};

std::string plural(int n) {
    return fmt::format("{} soldier{}", n, n == 1 ? "" : "s");
}

} // namespace

int ArmyPlacementReport::refusedTotal() const {
    int n = 0;
    for (int r : refused)
        n += r;
    return n;
}

// With 12 soldiers, 2 refused for budget and 1 for an obstacle, this gives "9 of 12 soldiers
// placed; 3 refused: 2 over this level's budget, 1 on an obstacle." Reasons with a zero count are
// left out.
std::string ArmyPlacementReport::message() const {
    if (soldiers == 0)
        return "The army code holds no soldiers: nothing was placed.";
    const int out = refusedTotal();
    if (out == 0)
        return soldiers == 1 ? "The army's one soldier was placed."
                             : fmt::format("All {} soldiers of the army were placed.", soldiers);
    std::string why;
    for (int i = 0; i < kArmyRefusalCount; ++i) {
        if (refused[std::size_t(i)] == 0)
            continue;
        if (!why.empty())
            why += ", ";
        why += fmt::format("{} {}", refused[std::size_t(i)], kReasons[i]);
    }
    return fmt::format("{} of {} placed; {} refused: {}.", placed, plural(soldiers), out, why);
}

std::vector<ArmySoldier> ArmyPlacement::armyOf(const CharacterPlacement& c) {
    std::vector<ArmySoldier> army;
    for (const sf::ObjectRef& ref : c.placedUnits) {
        const sf::Object* o = ref.get();
        // A unit may be gone, or marked for destruction, while its reference is still in the list.
        if (!o || o->destroyRequested())
            continue;
        if (army.size() == std::size_t(ArmyCode::kMaxSoldiers))
            break;
        const sf::Transform& t = o->transform();
        const sf::Vec3 p = t.position();
        ArmySoldier s;
        s.troop = std::min(c.unitIndex(*o), ArmyCode::kMaxTroop);
        // Offsets from the grid centre, in the code's own steps; place adds its level's centre
        // back, so an army keeps its formation around a different centre.
        s.x = ArmyCode::toQuarter(p.x - c.gridCenter.x);
        s.z = ArmyCode::toQuarter(p.z - c.gridCenter.z);
        s.turn = ArmyCode::normalTurn(t.localEulerAngles().y);
        army.push_back(s);
    }
    return army;
}

ArmyPlacementReport ArmyPlacement::place(CharacterPlacement& c, const std::vector<ArmySoldier>& army) {
    ArmyPlacementReport report;
    report.soldiers = int(army.size());
    auto refuse = [&](ArmyRefusal r) { ++report.refused[std::size_t(r)]; };
    // Checked before anything is cleared, so a refused import leaves the field as it was.
    if (c.battleStarted || c.battleOver() || !c.levelData) {
        report.refused[std::size_t(ArmyRefusal::BattleBegun)] = report.soldiers;
        return report;
    }
    // Clearing comes first so that the old army does not crowd out the new one. An empty army
    // clears the field too.
    if (!c.placedUnits.empty())
        c.clear();
    // placeUnit is given no troop or turn, so both go in through the controller's own fields; the
    // player's selection is kept here and restored after the loop.
    const int selected = c.selected;
    const int rotation = c.rotation;
    const bool grid = c.levelData->grid;
    sf::World& world = c.world();
    for (const ArmySoldier& s : army) {
        if (s.troop < 0 || s.troop >= int(c.troops.size()) ||
            !c.troops[std::size_t(s.troop)].deployableTroops) {
            refuse(ArmyRefusal::UnknownTroop);
            continue;
        }
        sf::Vec3 p{c.gridCenter.x + ArmyCode::toWorld(s.x), c.gridCenter.y,
                   c.gridCenter.z + ArmyCode::toWorld(s.z)};
        // Snapped before the area tests, so they judge the spot the soldier would really take.
        if (grid)
            p = CharacterPlacement::snapToCells(p);
        // The player's half only, on the square in grid mode (withinGrid is always true without it).
        if (p.x <= 0 || !c.withinGrid(p)) {
            refuse(ArmyRefusal::OutsideArea);
            continue;
        }
        // The probe finds what lies under the spot. Its hit point, not the grid centre's height,
        // is where the soldier is then placed.
        const auto hit = detail::probeDown(world, {p.x, c.gridCenter.y + detail::kProbeHeight, p.z});
        if (!hit || !hit->object) {
            refuse(ArmyRefusal::OutsideArea);
            continue;
        }
        if (!hit->object->compareTag(kGroundTag)) {
            refuse(ArmyRefusal::OnObstacle);
            continue;
        }
        if (c.unitsInRange(hit->point)) {
            refuse(ArmyRefusal::Crowded);
            continue;
        }
        const Troop& troop = c.troops[std::size_t(s.troop)];
        // coins is read afresh for each soldier, and a refusal does not end the loop: a cheaper
        // troop later in the list may still fit.
        if (troop.troopCosts > c.coins) {
            refuse(ArmyRefusal::OverBudget);
            continue;
        }
        c.selected = s.troop;
        c.rotation = s.turn;
        // Whether the unit was accepted is read from the growth of the list.
        const std::size_t before = c.placedUnits.size();
        c.placeUnit(hit->point, true);
        if (c.placedUnits.size() > before)
            ++report.placed;
        else
            refuse(ArmyRefusal::Crowded); // the controller's own test said no; the nearest reason
    }
    c.selected = selected;
    c.rotation = rotation;
    return report;
}

} // namespace game

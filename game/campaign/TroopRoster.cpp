#include "campaign/TroopRoster.hpp"

namespace game {
namespace {

// Balance: strength is roughly lives x damage, and a soldier that costs f times a swordsman
// carries about f^1.5 times a swordsman's strength (between the linear and the square law of
// attrition, since only the front ranks of a melee touch), a little less where it adds reach or
// speed. Archers trade strength for a reach of 14 units, from where they hit the approaching enemy
// for several seconds before the melee meets. The sum of two agents' radii stays below the
// smaller reach of the two, so every pair can close in.
constexpr std::array<TroopType, kTroopTypeCount> kRoster{{
    {TroopKind::Swordsman, "Swordsman", "Enemy Swordsman", "troops/Swordsman", 10, 100, 20, 1.8f, 3.5f, 0.5f},
    {TroopKind::Spearman, "Spearman", "Enemy Spearman", "troops/Spearman", 14, 120, 26, 2.8f, 3.3f, 0.5f},
    {TroopKind::Archer, "Archer", "Enemy Archer", "troops/Archer", 16, 70, 15, 14.0f, 3.2f, 0.45f},
    {TroopKind::HeavyKnight, "Heavy Knight", "Enemy Heavy Knight", "troops/Heavy Knight", 40, 520, 30, 2.0f,
     2.2f, 0.7f},
    {TroopKind::Rider, "Rider", "Enemy Rider", "troops/Rider", 22, 190, 26, 2.2f, 7.0f, 0.8f},
}};

} // namespace

const std::array<TroopType, kTroopTypeCount>& troopRoster() {
    return kRoster;
}

const TroopType* findTroopType(std::string_view templateName) {
    for (const TroopType& t : kRoster) {
        if (t.playerTemplate == templateName || t.enemyTemplate == templateName)
            return &t;
    }
    return nullptr;
}

} // namespace game

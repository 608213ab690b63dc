#pragma once
// CampaignRows: a campaign battle's soldiers as rows of the battle simulation built for numbers
// (game/simulation/mass/MassBattle.hpp), built from the battle scene as it stands at the battle
// start: every soldier object (tagged "Knight" or "Enemy", carrying a Unit) becomes one row, in
// the objects' creation order (the order of the tag queries, so ties of the nearest rule go the
// same way), standing where its object stands and facing as it faces.
//
// - Troops: one row troop per distinct set of soldier values, read from the object's parts: the
//   Unit's lives and damage, the navigation agent's stopping distance (reach), speed and radius,
//   the capsule collider's radius and height (the body arrows hit), and whether it carries an
//   Archer (archers shoot on the 1.2 s cycle of the archer's attack animation).
// - Ground: a MassField rasterised from the scene's baked navigation mesh (the NavSystem's), at
//   kCellSize; the scenery baked into the mesh (walls, rocks, trees) stays an obstacle.
// - Walk area: the scene's WalkArea box; without one nobody wanders.
// - Spread rule: on when any of the player's melee soldiers has Unit::spread set (the level's
//   spreadUnits, copied in by disableUnit).
// - A soldier standing where the field is not walkable (the navigation mesh keeps an agent radius
//   from obstacles) is moved to the nearest walkable point within kNudgeMetres; one that has none
//   is left out (listed in `leftOut`).
#include "simulation/mass/MassBattle.hpp"

#include <sf/core/handle.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sf {
class Object;
class World;
} // namespace sf

namespace game::rows {

/// Metres per field cell.
inline constexpr float kCellSize = 0.25f;
/// How far a soldier is moved at most to find walkable ground, metres.
inline constexpr float kNudgeMetres = 6.0f;

struct CampaignRowsOptions {
    /// Threads of the step (0: every core); the result is the same at any number.
    int threads = 0;
    /// The rows' random numbers (wandering only).
    std::uint64_t seed = 0x5EED5EEDull;
};

struct CampaignRows {
    std::unique_ptr<game::mass::MassBattle> battle;
    /// The soldier object of each row, by row.
    std::vector<sf::ObjectRef> objects;
    /// Soldiers that found no walkable ground (not in the battle).
    std::vector<sf::ObjectRef> leftOut;
};

/// The soldier objects of the world's battle: active, tagged "Knight" or "Enemy", carrying a Unit
/// that has not begun dying, in creation order.
std::vector<sf::Object*> battleSoldiers(sf::World& world);

/// A soldier's values as a row troop (see above).
game::mass::TroopStats troopOf(const sf::Object& soldier);

/// Builds the rows of `soldiers` (in that order) on the world's navigation mesh. None with `error`
/// set when the world has no baked navigation mesh, the mesh makes no field, or the soldiers need
/// more distinct troops than a row can name (256).
std::optional<CampaignRows> buildCampaignRows(sf::World& world, const std::vector<sf::Object*>& soldiers,
                                              const CampaignRowsOptions& options, std::string& error);

} // namespace game::rows

#pragma once
// One level of the campaign: the enemy formation, the player's coin budget and the battlefield
// scene that plays it. A row of LevelData::levels.
#include <sf/core/assets.hpp>
#include <sf/core/fields.hpp>

#include <string>
#include <vector>

namespace game {

struct EnemyArmyLevel {
    /// Side of the enemy formation's square grid, in cells (cell pitch 2 world units). 0 means no
    /// cell at all. Independent of LevelData::gridSize (the player's grid).
    int gridSize = 0;
    /// The formation, one entry per cell: the entry of cell (x, z) is at index x * gridSize + z,
    /// x and z in 0..gridSize-1; cell (0, 0) is the corner nearest the player. An empty entry
    /// (JSON null) is an empty cell. Must hold at least gridSize * gridSize entries; entries beyond
    /// that are never read. Every template is an enemy soldier (tag "Enemy").
    std::vector<sf::TemplateRef> units;
    /// Coins the player may spend in this level (>= 0).
    int playerCoins = 0;
    /// Name of the battlefield scene that plays this level; also the level's title in the battle
    /// caption "Level <index + 1> - <scene>". Several levels name the same scene.
    std::string scene;

    /// The template of cell (x, z), empty when the cell is empty, outside the grid or beyond the
    /// list (a short list is bad content, but it is never read past).
    sf::TemplateRef cell(int x, int z) const;
    /// Number of set cells inside the grid.
    int soldierCount() const;
};
SF_RECORD(
    EnemyArmyLevel, "One level: the enemy formation, the player's coins and the scene",
    SF_FIELD(gridSize, "side of the enemy's square grid in cells of 2 x 2 world units"),
    SF_FIELD(units,
             "enemy soldier template per cell, cell (x, z) at index x * gridSize + z; null: empty cell"),
    SF_FIELD(playerCoins, "the player's coin budget"),
    SF_FIELD(scene, "battlefield scene that plays the level; its title in the caption"))

} // namespace game

#pragma once
// The level catalogue: every level of the six campaigns and the placement tuning shared by all of
// them. One data asset, content/data/Level data.json, loaded by the name kLevelDataAsset.
// Read-only at run time, except that phones force `grid` on in memory (never written back).
#include "campaign/EnemyArmyLevel.hpp"

#include <sf/core/assets.hpp>
// Defines the declaration templates (registerType, typeOf) that SF_DATA_ASSET and
// AssetRegistry::data<LevelData> instantiate.
#include <sf/core/component.hpp>
#include <sf/core/reflect.hpp>
#include <sf/math.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Name the catalogue is loaded by (file content/data/Level data.json).
inline constexpr std::string_view kLevelDataAsset = "Level data";
/// Most cells per side of a grid, the player's (2 x LevelData::gridSize) and each enemy formation
/// (EnemyArmyLevel::gridSize): the game walks grids cell by cell, so a larger one is refused at load.
inline constexpr int kMaxGridCellsPerSide = 300;

class LevelData final : public sf::DataAsset {
  public:
    /// The levels by level index (0-based); the game expects kLevelCount (108) of them.
    std::vector<EnemyArmyLevel> levels;
    /// Editing aid kept with the asset (the army shown in an editor); no game logic reads it.
    int armyToEdit = 0;
    /// Editing aid: picture asset names of custom enemy portraits; no game logic reads it.
    /// Plain names until the user-interface module declares a picture field type.
    std::vector<std::string> customEnemyImages;
    /// Editing aid: whether customEnemyImages are used; no game logic reads it.
    bool customImages = false;
    /// Seconds of game time after each enemy soldier cloned (>= 0).
    float spawnDelay = 0;
    /// Grid placement mode: border and cell panel on the player's half, pointer positions snap to
    /// cell centres. Forced to true in memory on phones.
    bool grid = false;
    /// Outline colour of the selected troop button.
    sf::Color buttonHighlight;
    /// Tile under the placement preview when the position is valid.
    sf::Color tileColor;
    /// That tile when the position is not valid.
    sf::Color invalidPosition;
    /// The erase tile in erase mode.
    sf::Color removeColor;
    /// The erase button while erase mode is on.
    sf::Color eraseButtonColor;
    /// Accent of the statistics / map tab buttons.
    sf::Color selectedPanelColor;
    /// Posts of the 3D grid border.
    sf::Color borderColor;
    /// Factor (0..1) of the placement preview's transparency.
    float demoCharacterAlpha = 0;
    /// Seconds over which the troop buttons are added one by one.
    float buttonEffectTime = 0;
    /// World units: no placement closer than this to another soldier; erasing finds a soldier
    /// within it.
    float checkRange = 0;
    /// Degrees added to the placement rotation per right-click.
    int rotationStep = 0;
    /// World units: greatest distance from the camera at which the pointer may place a soldier.
    int placeRange = 0;
    /// Half the number of cells per side of the player's grid (cells of 2 x 2 world units): the
    /// grid is 2 * gridSize cells on each side.
    int gridSize = 0;
    /// Key name of the host's input ("left shift"): held, pointer positions snap to cell centres
    /// even outside grid mode.
    std::string snappingKey;
    /// Copied into every placed or spawned soldier's `spread` flag.
    bool spreadUnits = false;

    /// Number of level records.
    int levelCount() const { return static_cast<int>(levels.size()); }
    /// The record of level `index`, or null when the index does not name a record (negative, or
    /// at or beyond levelCount()). Use it wherever a stored level index is turned into a record:
    /// the stored value may be anything the store holds.
    const EnemyArmyLevel* level(int index) const;
    /// Refuses grids of more than kMaxGridCellsPerSide cells per side, or of a negative size.
    bool checkLoaded(sf::LoadContext& ctx) const override;
};

/// The catalogue from `assets` (loaded once per registry and shared), or null, with an error in
/// the log, when no asset "Level data" exists, it does not load, or it is not a LevelData.
LevelData* loadLevelData(sf::AssetRegistry& assets);

/// The battle caption of a level: "Level <index + 1> - <scene>", numbers in decimal.
std::string levelCaption(int index, const EnemyArmyLevel& level);

} // namespace game

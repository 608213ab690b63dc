/*
 * Answers lookups into the loaded catalogue, refuses grids beyond the size limit while it loads,
 * and builds the battle caption. Both lookups meet a bad index with an empty result instead of
 * reading past their vector, so a caller tests what it gets back. The size check at load also
 * bounds the cell-by-cell walk in soldierCount().
 */
#include "campaign/LevelData.hpp"

#include <cstddef>

namespace game {

sf::TemplateRef EnemyArmyLevel::cell(int x, int z) const {
    // Checking the final index alone would not do: with gridSize 3, cell (0, 4) gives index 4,
    // which belongs to cell (1, 1).
    if (x < 0 || z < 0 || x >= gridSize || z >= gridSize)
        return {};
    // 64-bit index: gridSize is authored and may be large in bad content.
    const long long index = static_cast<long long>(x) * gridSize + z;
    // A list shorter than the grid leaves its tail empty: with gridSize 3 and 7 entries, cell (2,
    // 1) has index 7 and comes back empty.
    if (index >= static_cast<long long>(units.size()))
        return {};
    return units[static_cast<std::size_t>(index)];
}

int EnemyArmyLevel::soldierCount() const {
    int count = 0;
    for (int x = 0; x < gridSize; ++x) {
        for (int z = 0; z < gridSize; ++z) {
            // Counting through cell() skips entries beyond the grid and takes missing ones as
            // empty, which units.size() would not.
            if (cell(x, z))
                ++count;
        }
    }
    return count;
}

const EnemyArmyLevel* LevelData::level(int index) const {
    if (index < 0 || index >= levelCount())
        return nullptr;
    // Points into the vector, so it holds only until `levels` is resized or destroyed.
    return &levels[static_cast<std::size_t>(index)];
}

bool LevelData::checkLoaded(sf::LoadContext& ctx) const {
    // Halving the limit, rather than doubling gridSize, cannot overflow on a huge authored value.
    // 150 passes (300 cells per side), 151 is refused.
    if (gridSize < 0 || gridSize > kMaxGridCellsPerSide / 2) {
        auto scope = ctx.field("gridSize");
        return ctx.expected("0 to " + std::to_string(kMaxGridCellsPerSide / 2) + " (the player's grid has " +
                                "2 x gridSize cells per side, at most " +
                                std::to_string(kMaxGridCellsPerSide) + ")",
                            gridSize);
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int g = levels[i].gridSize;
        if (g < 0 || g > kMaxGridCellsPerSide) {
            auto scope = ctx.field("levels");
            auto scopeIndex = ctx.index(i);
            auto scopeField = ctx.field("gridSize");
            return ctx.expected("0 to " + std::to_string(kMaxGridCellsPerSide) +
                                    " (cells per side of the enemy formation)",
                                g);
        }
    }
    // Only grid sizes are checked. A catalogue with too few levels or a short units list still
    // passes, and level() and cell() cover those gaps.
    return true;
}

LevelData* loadLevelData(sf::AssetRegistry& assets) {
    return assets.data<LevelData>(kLevelDataAsset);
}

std::string levelCaption(int index, const EnemyArmyLevel& level) {
    // index + 1 in 64 bits so that the largest int still prints its successor.
    return "Level " + std::to_string(static_cast<long long>(index) + 1) + " - " + level.scene;
}

SF_DATA_ASSET(LevelData, "The level catalogue: all campaign levels and the placement tuning",
              SF_FIELD(levels, "the levels by level index; 108 expected"),
              SF_FIELD(armyToEdit, "editing aid, not read by the game"),
              SF_FIELD(customEnemyImages, "editing aid: picture asset names, not read by the game"),
              SF_FIELD(customImages, "editing aid, not read by the game"),
              SF_FIELD(spawnDelay, "seconds of game time after each enemy soldier cloned"),
              SF_FIELD(grid, "grid placement mode (forced on in memory on phones)"),
              SF_FIELD(buttonHighlight, "outline colour of the selected troop button"),
              SF_FIELD(tileColor, "placement tile colour where placing is allowed"),
              SF_FIELD(invalidPosition, "placement tile colour where placing is refused"),
              SF_FIELD(removeColor, "erase tile colour"),
              SF_FIELD(eraseButtonColor, "erase button colour while erasing"),
              SF_FIELD(selectedPanelColor, "accent colour of the statistics / map tabs"),
              SF_FIELD(borderColor, "colour of the grid border posts"),
              SF_FIELD(demoCharacterAlpha, "transparency factor 0..1 of the placement preview"),
              SF_FIELD(buttonEffectTime, "seconds over which the troop buttons appear"),
              SF_FIELD(checkRange, "world units a soldier occupies for placing and erasing"),
              SF_FIELD(rotationStep, "degrees per right-click"),
              SF_FIELD(placeRange, "world units: farthest placement from the camera"),
              SF_FIELD(gridSize, "half the cells per side of the player's grid (cells of 2 x 2 units)"),
              SF_FIELD(snappingKey, "input key name that snaps to cells while held"),
              SF_FIELD(spreadUnits, "copied into each placed or spawned soldier's spread flag"));

} // namespace game

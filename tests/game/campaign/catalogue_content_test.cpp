// The committed level catalogue loaded from the real content root with the real enemy soldier
// templates. The program links the scene-layer libraries whose components the templates name.
#include "campaign/Campaign.hpp"
#include "campaign/LevelData.hpp"
#include "campaign/TroopRoster.hpp"

#include <sf/core/object.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace campaigntest {
namespace {

TEST(RealContent, CatalogueLoadsWithTheRealSoldierTemplates) {
    sf::AssetRegistry assets; // the build's content root (or SF_CONTENT_DIR)
    for (const game::TroopType& t : game::troopRoster()) {
        if (!std::filesystem::exists(assets.path("templates/" + std::string(t.enemyTemplate) + ".json")))
            FAIL() << "template '" << t.enemyTemplate << "' is missing from the content root";
    }
    std::string error;
    ASSERT_NE(assets.loadData(game::kLevelDataAsset, &error), nullptr) << error;
    const game::LevelData* data = game::loadLevelData(assets);
    ASSERT_NE(data, nullptr) << "'Level data' is not a LevelData";
    ASSERT_EQ(data->levelCount(), game::kLevelCount);
    for (int index = 0; index < data->levelCount(); ++index) {
        const game::EnemyArmyLevel& level = *data->level(index);
        ASSERT_GE(static_cast<int>(level.units.size()), level.gridSize * level.gridSize) << index;
        for (const sf::TemplateRef& unit : level.units) {
            if (!unit.get())
                continue;
            ASSERT_TRUE(unit) << "level " << index << ": template did not load";
            EXPECT_EQ(unit.root()->tag(), "Enemy") << unit.name();
        }
    }
}

} // namespace
} // namespace campaigntest

// The Troop record as a battle scene authors it: a list field of a behaviour, loaded through the
// real scene loader with the player's soldier templates by name, and cloned with its object.
#include "support/temp_dir.hpp"

#include "campaign/Troop.hpp"
#include "campaign/TroopRoster.hpp"

#include <sf/core/headless.hpp>
#include <sf/core/world.hpp>

#include <gtest/gtest.h>

/// Stands in for the battle-scene controller: only its troop list.
class TroopListHolder final : public sf::Behaviour {
  public:
    std::vector<game::Troop> troops;
};
SF_BEHAVIOUR(TroopListHolder, "holds a battle scene's troop list", SF_FIELD(troops, "the buyable troops"));

namespace campaigntest {

using sf::test::TempDir;
using sf::test::writeFile;

namespace {

TEST(TroopRecord, ABattleScenesTroopListLoadsInRosterOrder) {
    TempDir root;
    std::string troops;
    for (const game::TroopType& t : game::troopRoster()) {
        writeFile(root.path() / "templates" / (std::string(t.playerTemplate) + ".json"),
                  R"({"tag": "Knight"})");
        troops += std::string(troops.empty() ? "" : ", ") + R"({"deployableTroops": ")" +
                  std::string(t.playerTemplate) + R"(", "troopCosts": )" + std::to_string(t.cost) +
                  R"(, "buttonImage": ")" + std::string(t.buttonImage) + R"(", "button": null})";
    }
    writeFile(root / "scenes.json", R"({"scenes": ["Plains"]})");
    writeFile(
        root.path() / "scenes" / "Plains.json",
        R"({"objects": [{"name": "Controller", "components": [{"type": "TroopListHolder", "troops": [)" +
            troops + "]}]}]}");

    sf::HeadlessHost host({.contentRoot = root.path()});
    ASSERT_TRUE(host.loadScene("Plains"));
    sf::Object* controller = host.world().find("Controller");
    ASSERT_NE(controller, nullptr);
    const auto* holder = controller->getComponent<TroopListHolder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->troops.size(), game::troopRoster().size());
    for (std::size_t i = 0; i < holder->troops.size(); ++i) {
        const game::Troop& troop = holder->troops[i];
        const game::TroopType& type = game::troopRoster()[i];
        EXPECT_EQ(troop.deployableTroops.name(), type.playerTemplate);
        EXPECT_EQ(troop.deployableTroops.root()->tag(), "Knight");
        EXPECT_EQ(troop.troopCosts, type.cost);
        EXPECT_EQ(troop.buttonImage, type.buttonImage);
        EXPECT_FALSE(troop.button) << "set at run time only";
    }
}

} // namespace
} // namespace campaigntest

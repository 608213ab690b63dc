// The end panels' statistics page, on the fixture battle: one swordsman against the level's
// enemy, played to the end; the page is built with the end panel and filled when opened.
#include "battle_test_support.hpp"

#include "battle/BattleStatsPage.hpp"

namespace battletest {
namespace {

using game::CharacterPlacement;

TEST(BattleStatsPage, OpensFromTheEndPanelWithTheBattlesFigures) {
    BattleWorld w;
    w.loadReady(1, true);
    CharacterPlacement& c = *w.controller;
    c.placeUnit(cellCentre(0), true);
    c.placeUnit(cellCentre(5), true);
    ASSERT_EQ(c.placedUnits.size(), 2u);
    c.startBattle();
    for (int i = 0; i < 60 * 16 && c.battleStarted; ++i)
        w.frame();
    ASSERT_FALSE(c.battleStarted) << "the battle ends";

    auto* page = w.world().findComponent<game::BattleStatsPage>();
    ASSERT_NE(page, nullptr) << "the end panel carries the page";
    EXPECT_FALSE(page->shown());
    sf::ui::Button& open = w.part<sf::ui::Button>("Canvas/End Panel/Statistics");
    ASSERT_TRUE(open.click());
    ASSERT_TRUE(page->shown());
    sf::Object& p = w.object("Canvas/Statistics Page");
    const game::BattleStats& stats = w.world().system<game::SoldierSystem>()->stats();
    EXPECT_EQ(p.findChild("Length")->getComponent<sf::ui::Text>()->text,
              "Battle length: " + game::BattleStatsPage::lengthText(stats.battleSeconds()));
    EXPECT_GT(stats.battleSeconds(), 0);
    // One bar per troop type that fought: the player's two swordsmen, the enemy's swordsman.
    sf::Object* mine = p.findChild("Your army/Swordsman");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->findChild("Troop")->getComponent<sf::ui::Text>()->text, "Swordsman x2");
    EXPECT_EQ(p.findChild("Your army/Spearman"), nullptr) << "no bar for a troop type not fielded";
    ASSERT_NE(p.findChild("Enemy army/Swordsman"), nullptr);
    // The longest bar is the army that dealt more damage; both are within the track.
    const float mineWidth = mine->findChild("Track/Bar")->getComponent<sf::ui::UiRect>()->sizeDelta.x;
    const float theirs =
        p.findChild("Enemy army/Swordsman/Track/Bar")->getComponent<sf::ui::UiRect>()->sizeDelta.x;
    const auto dealt = [&](int army) { return stats.byTroop(army)[0].damageDealt; };
    EXPECT_EQ(mineWidth > theirs, dealt(0) > dealt(1));
    EXPECT_GT(std::max(mineWidth, theirs), 100.0f);
    const std::string best = p.findChild("Most Damage")->getComponent<sf::ui::Text>()->text;
    EXPECT_NE(best.find(game::BattleStats::label(*stats.topDamage())), std::string::npos) << best;

    ASSERT_TRUE(p.findChild("Back")->getComponent<sf::ui::Button>()->click());
    EXPECT_FALSE(page->shown());
    // Opened again, it is built afresh (no duplicate rows).
    ASSERT_TRUE(open.click());
    int rows = 0;
    for (std::size_t i = 0; i < p.findChild("Your army")->childCount(); ++i)
        rows += p.findChild("Your army")->child(i)->name() == "Swordsman";
    EXPECT_EQ(rows, 1);
}

TEST(BattleStatsPage, LengthReadsInSecondsThenMinutes) {
    EXPECT_EQ(game::BattleStatsPage::lengthText(18.36), "18.4 s");
    EXPECT_EQ(game::BattleStatsPage::lengthText(0), "0.0 s");
    EXPECT_EQ(game::BattleStatsPage::lengthText(83.2), "1 min 23 s");
    EXPECT_EQ(game::BattleStatsPage::lengthText(600), "10 min 0 s");
}

} // namespace
} // namespace battletest

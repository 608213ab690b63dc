/*
 * Keeps one process-wide set of hooks and calls each through a wrapper that falls back to a
 * default while the hook is empty.
 */
#include "battle/BattleServices.hpp"

#include <sf/core/world.hpp>
#include <sf/log.hpp>

namespace game {

BattleServices& battleServices() {
    static BattleServices services;
    return services;
}

void resetBattleServices() {
    // Assigns into the existing object, so references already taken from battleServices() stay
    // valid and see the emptied hooks.
    battleServices() = BattleServices{};
}

int chosenCampaign() {
    const BattleServices& s = battleServices();
    return s.chosenCampaign ? s.chosenCampaign() : -1;
}

void showAdvert() {
    const BattleServices& s = battleServices();
    if (s.showAdvert) {
        s.showAdvert();
        return;
    }
    sf::log::info("advert requested (no advertising hook set: nothing shown)");
}

void openLevelPage(sf::World& world, int campaign) {
    const BattleServices& s = battleServices();
    if (s.openLevelPage) {
        s.openLevelPage(world, campaign);
        return;
    }
    world.loadScene(0);
}

} // namespace game

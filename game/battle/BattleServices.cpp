#include "battle/BattleServices.hpp"

#include <sf/log.hpp>

namespace game {

BattleServices& battleServices() {
    static BattleServices services;
    return services;
}

void resetBattleServices() {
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

} // namespace game

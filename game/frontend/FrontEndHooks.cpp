/*
 * Fills two battle service callbacks with lambdas that read Menu::a at call time, not at
 * installation.
 */
#include "frontend/FrontEndHooks.hpp"

#include "battle/BattleServices.hpp"
#include "frontend/Menu.hpp"
#include "frontend/ReklamScript.hpp"

namespace game {

void installFrontEndHooks() {
    BattleServices& s = battleServices();
    s.chosenCampaign = [] { return Menu::a; };
    s.showAdvert = [] { ReklamScript::ShowAd(); };
}

} // namespace game

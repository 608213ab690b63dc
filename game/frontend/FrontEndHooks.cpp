/*
 * Hands the battle side callbacks that capture no Menu, so they still work once the menu's scene
 * is gone; openLevelPage leaves its campaign in a static for the next menu.
 */
#include "frontend/FrontEndHooks.hpp"

#include "battle/BattleServices.hpp"
#include "frontend/Menu.hpp"
#include "frontend/ReklamScript.hpp"
#include "frontend/SplashScreen.hpp"

#include <sf/core/world.hpp>

namespace game {

void installFrontEndHooks() {
    BattleServices& s = battleServices();
    s.chosenCampaign = [] { return Menu::a; };
    s.showAdvert = [] { ReklamScript::ShowAd(); };
    s.openLevelPage = [](sf::World& world, int campaign) {
        Menu::openAtCampaign = campaign;
        world.loadScene(SplashScreen::kMenuScene);
    };
}

} // namespace game

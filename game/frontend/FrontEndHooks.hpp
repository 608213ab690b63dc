#pragma once
// Connects the battle scene to the front end (battle/BattleServices.hpp): the campaign the player
// chose is Menu::a, and an advert request is ReklamScript::ShowAd(). Called when the advert
// script or the menu is created; calling it again changes nothing.
namespace game {

void installFrontEndHooks();

} // namespace game

#pragma once
// The battle scene's links to the front end, which is built on top of the battle: the campaign
// the player chose in the menu, and the advert request made when a battle scene is left.
//
// The front end sets these hooks when it starts (the menu's campaign choice, its advert script);
// until it does, the defaults keep a battle scene playable on its own (a scene started directly,
// the battle runner, tests):
//   chosenCampaign  -1: no choice made yet;
//   showAdvert      writes one log line and shows nothing;
//   openLevelPage   loads the scene at position 0 of the scene list (the way to the menu).
// The hooks are plain process-wide values, like the menu's statics: they survive scene loads and
// are shared by every world of the process. Tests that set them restore the defaults with
// resetBattleServices().
//
// The preference store (campaign progress, the stored volume) is not a hook: the battle reads the
// world's StoreAccess system, the same store the enemy army reads the level from.
#include <functional>

namespace sf {
class World;
}

namespace game {

struct BattleServices {
    /// The campaign chosen in the menu, 0..5, or -1 before the first choice. Empty: -1.
    std::function<int()> chosenCampaign;
    /// Requests a full-screen advert and returns at once, whether or not one is shown. Empty: a
    /// log line.
    std::function<void()> showAdvert;
    /// Leaves the battle for the menu's level page of campaign c (0..5; -1: the menu's start).
    /// Empty: the scene at position 0 of the scene list is loaded.
    std::function<void(sf::World&, int campaign)> openLevelPage;
};

/// The process-wide hooks, set by the front end.
BattleServices& battleServices();
/// Restores both hooks to their defaults.
void resetBattleServices();

/// The chosen campaign through the hook (-1 without one).
int chosenCampaign();
/// An advert request through the hook.
void showAdvert();
/// The way to the menu's level page of campaign c through the hook.
void openLevelPage(sf::World& world, int campaign);

} // namespace game

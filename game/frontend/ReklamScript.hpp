#pragma once
// ReklamScript ("advert script"): the game's whole link to the advertising service. One
// persistent instance, created by the start-up scene, initialises the service once per run; the
// static ShowAd() shows an advert when the service has one ready and returns at once.
//
// Creation: the first ReklamScript of the run becomes the instance and its object is kept across
// scene loads; every later one (the start-up scene is entered again on each return to the menu)
// asks for its own object to be destroyed (at the end of the frame; until then it does nothing).
// The instance also installs the local advertising service from content/config/frontend.json when
// the program installed none (AdvertService.hpp), and the front end's hooks for the battle scene
// (FrontEndHooks.hpp).
//
// Every frame the instance ticks a service it installed itself with the real frame time (so an
// advert keeps loading while the game is paused; a service the program installed is ticked by the
// program) and shows its `advertOverlay` exactly while an advert is on screen:
// a full-screen "test advert" drawn by the user interface over whatever scene is running, whose
// close button calls closeAdvert().
#include <sf/core/world.hpp>

#include <string>

namespace game {

class ReklamScript final : public sf::Behaviour {
  public:
    // ---- Authored (scene data; no other code reads them) --------------------------------------
    /// The advertising service's game identifier for the Android build: seven decimal digits.
    std::string androidGameId = "4817203";
    /// The same for the iOS build. Initialisation always passes androidGameId.
    std::string iosGameId = "4817202";
    /// Initialise the service in its test mode (test adverts).
    bool testModeAds = false;
    /// Root of the advert overlay (a child of this object carrying a Canvas on top of every other
    /// canvas); hidden while no advert is on screen. Null: adverts are not drawn.
    sf::ObjectRef advertOverlay;

    /// Shows an interstitial advert when the service has one ready; otherwise does nothing. May be
    /// called at any time, from any scene, before or without initialisation.
    static void ShowAd();
    /// The live instance, null before the first creation (and after its object is destroyed).
    static ReklamScript* current() { return instance; }

    /// The overlay's close button: takes the advert off the screen; the next one starts loading.
    void closeAdvert();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    void refreshOverlay();
    /// The one live instance (cleared in onDestroy, so it never outlives its object or world).
    static ReklamScript* instance;
};

} // namespace game

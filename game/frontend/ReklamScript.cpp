/*
 * Connects the game to its advertising service through a single object that survives scene loads.
 * The first creation claims the static pointer and makes sure a service exists, the first frame
 * initialises that service, and later frames tick it where needed. The overlay is never switched
 * by the code that starts or ends an advert: each path calls refreshOverlay(), which copies the
 * service's own showing state.
 */
#include "frontend/ReklamScript.hpp"

#include "frontend/AdvertService.hpp"
#include "frontend/FrontEndHooks.hpp"

#include <sf/ads/local_ad_service.hpp>
#include <sf/log.hpp>

namespace game {

ReklamScript* ReklamScript::instance = nullptr;

void ReklamScript::onCreate() {
    if (!instance) {
        instance = this;
        world().keepAcrossLoads(object());
        // A service that is already installed is kept, so it has to be set before this runs.
        if (!advertService())
            setAdvertService(makeConfiguredAdService(world().assets()), false);
        installFrontEndHooks();
        refreshOverlay();
        return;
    }
    if (instance != this) {
        // A copy from a later load of the scene that holds the instance: it must not tick or
        // initialise anything, and its object (its overlay included) goes at the end of the frame.
        if (sf::Object* o = advertOverlay.get())
            o->setActive(false);
        world().destroy(object());
    }
}

void ReklamScript::onFirstFrame() {
    // Destruction waits for the end of the frame, so a duplicate can still reach this hook.
    if (instance != this)
        return;
    sf::ads::AdService* service = advertService();
    if (!service)
        return;
    if (!service->isSupported())
        return;
    if (service->isInitialised())
        return;
    sf::ads::AdStatus s = service->initialise(androidGameId, testModeAds);
    // A failure is only logged; the game carries on, and ShowAd() does nothing while the service
    // is not ready.
    if (s != sf::ads::AdStatus::Ok)
        sf::log::info("advertising service not initialised: {}", sf::ads::toString(s));
}

void ReklamScript::onFrame() {
    if (instance != this)
        return;
    if (advertServiceTickedByFrontEnd())
        advertService()->tick(time().unscaledDeltaTime);
    refreshOverlay();
}

void ReklamScript::onDestroy() {
    // A duplicate being destroyed must not clear the pointer to the live instance.
    if (instance == this)
        instance = nullptr;
}

void ReklamScript::ShowAd() {
    sf::ads::AdService* service = advertService();
    if (service && service->isReady())
        service->show();
    // Brings the overlay up within this call instead of at the next onFrame.
    if (instance)
        instance->refreshOverlay();
}

void ReklamScript::closeAdvert() {
    // With no service or one of another type the cast gives null, and only the overlay is brought
    // up to date.
    if (auto* local = dynamic_cast<sf::ads::LocalAdService*>(advertService()))
        local->close();
    refreshOverlay();
}

void ReklamScript::refreshOverlay() {
    sf::Object* overlay = advertOverlay.get();
    if (!overlay)
        return;
    const sf::ads::AdService* service = advertService();
    const bool showing = service && service->isShowing();
    // Compares first, so setActive runs only when the state changes, not every frame.
    if (overlay->activeSelf() != showing)
        overlay->setActive(showing);
}

SF_BEHAVIOUR(ReklamScript, "The link to the advertising service: one persistent instance, adverts on request",
             SF_FIELD(androidGameId, "the service's game identifier (Android build): seven decimal digits"),
             SF_FIELD(iosGameId, "the service's game identifier (iOS build): seven decimal digits"),
             SF_FIELD(testModeAds, "initialise the service in test mode"),
             SF_FIELD(advertOverlay,
                      "full-screen advert overlay below this object, shown while an advert is on screen"),
             SF_OP(closeAdvert, "the overlay's close button: ends the advert on screen"));

} // namespace game

#pragma once
// The advertising service the front end talks to: one for the whole process (it outlives scene
// loads and worlds, as an outside SDK would), used on the main thread only.
//
// The program installs it: setAdvertService(service, ticked = true) when the program already
// ticks it once a frame with the real frame time (the game host's AdvertSystem does). When
// nothing has been installed by the time the first ReklamScript is created, ReklamScript installs
// a local service from the front end's configuration (makeConfiguredAdService) and ticks it
// itself, so an advert is never ticked twice and never left unticked.
#include <sf/ads/ad_service.hpp>

#include <memory>

namespace sf {
class AssetRegistry;
}

namespace game {

/// The installed service, null when none.
sf::ads::AdService* advertService();
/// Installs `service` (null uninstalls). `tickedElsewhere`: the program ticks it every frame, so
/// ReklamScript must not.
void setAdvertService(std::shared_ptr<sf::ads::AdService> service, bool tickedElsewhere);
/// Whether ReklamScript ticks the installed service.
bool advertServiceTickedByFrontEnd();

/// The local advertising service as content/config/frontend.json and the environment configure it
/// (off unless one of them turns it on; see FrontEndConfig.hpp).
std::shared_ptr<sf::ads::AdService> makeConfiguredAdService(const sf::AssetRegistry& assets);

} // namespace game

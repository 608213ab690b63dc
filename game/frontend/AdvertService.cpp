/*
 * Holds the installed advertising service together with the flag that says who ticks it, replacing
 * both in one call so that they stay matched.
 */
#include "frontend/AdvertService.hpp"

#include "frontend/FrontEndConfig.hpp"

#include <sf/ads/local_ad_service.hpp>

namespace game {

namespace {
struct Slot {
    std::shared_ptr<sf::ads::AdService> service;
    bool tickedElsewhere = false;
};
Slot& slot() {
    // Built on first use, so it does not depend on static initialisation order.
    static Slot s;
    return s;
}
} // namespace

sf::ads::AdService* advertService() {
    return slot().service.get();
}

void setAdvertService(std::shared_ptr<sf::ads::AdService> service, bool tickedElsewhere) {
    slot().service = std::move(service);
    slot().tickedElsewhere = tickedElsewhere;
}

bool advertServiceTickedByFrontEnd() {
    // With nothing installed the answer is false.
    return slot().service && !slot().tickedElsewhere;
}

std::shared_ptr<sf::ads::AdService> makeConfiguredAdService(const sf::AssetRegistry& assets) {
    return std::make_shared<sf::ads::LocalAdService>(loadFrontEndConfig(assets).adverts);
}

} // namespace game

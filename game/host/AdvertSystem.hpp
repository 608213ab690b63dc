#pragma once
// AdvertSystem: the advertising service of a world. It ticks the service once a frame with the
// unscaled frame time (adverts keep loading while the game is paused at time scale 0) and lets
// behaviours find the service: AdvertSystem::of(world). The service itself lives for the whole
// process and is shared by the worlds that register it.
#include <sf/ads/AdService.hpp>
#include <sf/core/system.hpp>

#include <memory>

namespace sf {
class World;
}

namespace game {

class AdvertSystem final : public sf::System {
public:
    explicit AdvertSystem(std::shared_ptr<sf::ads::AdService> service) : service_(std::move(service)) {}
    sf::ads::AdService& service() const { return *service_; }
    /// The world's advertising service, null when none is registered.
    static sf::ads::AdService* of(sf::World& world);

    void onBeginFrame() override;

private:
    std::shared_ptr<sf::ads::AdService> service_;
};

} // namespace game

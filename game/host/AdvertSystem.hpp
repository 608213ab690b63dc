#pragma once
// AdvertSystem: the advertising service of a world. It ticks the service once a frame with the
// unscaled frame time (adverts keep loading while the game is paused at time scale 0), unless told
// that someone else ticks it, and lets code find the service: AdvertSystem::of(world). The service
// itself lives for the whole process.
#include <sf/ads/ad_service.hpp>
#include <sf/core/system.hpp>

#include <memory>

namespace sf {
class World;
}

namespace game {

class AdvertSystem final : public sf::System {
  public:
    /// `service` may be null (the world has none of its own); `tick`: this system ticks it.
    explicit AdvertSystem(std::shared_ptr<sf::ads::AdService> service, bool tick = true)
        : service_(std::move(service)), tick_(tick) {}
    sf::ads::AdService* service() const { return service_.get(); }
    bool ticks() const { return tick_ && service_; }
    /// The world's advertising service, null when none is registered.
    static sf::ads::AdService* of(sf::World& world);

    void onBeginFrame() override;

  private:
    std::shared_ptr<sf::ads::AdService> service_;
    bool tick_ = true;
};

} // namespace game

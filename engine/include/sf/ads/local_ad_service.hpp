#pragma once
// The advertising service that ships: no network and no outside SDK. Switched off unless its
// configuration turns it on; then, initialised in test mode, it "loads" a test advert for
// loadDelaySeconds of real time, reports it ready, and show() puts it on screen until close().
// The user interface draws the full-screen "test advert" overlay with a close button while
// isShowing() holds, and calls close() when the player presses it. After each close the next
// advert loads for the same delay.
//
//   uninitialised --initialise--> loading --delay--> ready --show--> showing --close--> loading
//
// A production-mode initialisation (test mode off) has no advert to serve: the service is then
// initialised but never ready, unless serveWithoutTestMode is set.
#include <sf/ads/ad_service.hpp>

#include <cstdint>

namespace sf::ads {

struct LocalAdConfig {
    /// Off: isSupported() is false, initialise() and show() return NotSupported, nothing is ever
    /// ready. The default, so a build shows no adverts unless it asks for them.
    bool enabled = false;
    /// Real seconds from initialisation, and from each close(), until the next advert is ready.
    /// 0 makes it ready at once. Range [0, 3600]; values outside (or NaN) are clamped and logged.
    double loadDelaySeconds = 1.0;
    /// Also serve test adverts after a production-mode initialisation (demo builds).
    bool serveWithoutTestMode = false;

    /// `base` with the environment's overrides: SF_LOCAL_ADS=1|0 sets `enabled`,
    /// SF_LOCAL_ADS_DELAY=<seconds> sets `loadDelaySeconds` (ignored when not a number).
    static LocalAdConfig fromEnvironment(LocalAdConfig base);
    static LocalAdConfig fromEnvironment();
};

class LocalAdService final : public AdService {
  public:
    explicit LocalAdService(LocalAdConfig config = {});

    bool isSupported() const override { return config_.enabled; }
    bool isInitialised() const override { return initialised_; }
    AdStatus initialise(const std::string& gameId, bool testMode) override;
    bool isReady() const override { return state_ == State::Ready; }
    AdStatus show() override;
    bool isShowing() const override { return state_ == State::Showing; }
    void tick(double realSeconds) override;

    /// Takes the advert off the screen (the overlay's close button); the next one starts loading.
    /// Returns Ok, or NotShowing when none is on screen.
    AdStatus close();

    /// Adverts put on screen since construction.
    std::uint64_t advertsShown() const { return shown_; }
    /// What the successful initialise() received (empty / false before).
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    const LocalAdConfig& config() const { return config_; }

  private:
    enum class State { Idle, Loading, Ready, Showing };
    void startLoading();

    LocalAdConfig config_;
    State state_ = State::Idle;
    bool initialised_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::int64_t loadDelayUs_ = 0;
    std::int64_t loadLeftUs_ = 0; // integer microseconds, so ten ticks of 0.1 s make exactly 1 s
    std::uint64_t shown_ = 0;
};

} // namespace sf::ads

/*
 * Simulates an advertising service in process, with a countdown where an advert would be fetched.
 * initialise starts the first load, tick counts real seconds down to Ready, show moves on to
 * Showing and close begins the next load, so one advert at a time passes through these states. The
 * delay is held in whole microseconds, and a call that does not fit the current state returns a
 * status and leaves the state alone.
 */
#include <sf/ads/local_ad_service.hpp>

#include <sf/log.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace sf::ads {
namespace {

constexpr double kMaxDelaySeconds = 3600.0;
constexpr std::size_t kMaxGameIdLength = 32;

std::int64_t toMicroseconds(double seconds) {
    return std::llround(seconds * 1e6);
}

bool validGameId(const std::string& id) {
    if (id.empty() || id.size() > kMaxGameIdLength)
        return false;
    for (char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

LocalAdConfig LocalAdConfig::fromEnvironment(LocalAdConfig base) {
    if (const char* on = std::getenv("SF_LOCAL_ADS")) {
        if (std::strcmp(on, "1") == 0)
            base.enabled = true;
        else if (std::strcmp(on, "0") == 0)
            base.enabled = false;
    }
    // An empty value is skipped because strtod would stop at its end and report 0 seconds. Text
    // such as "2s" leaves end on the 's' and is refused; "nan" or "-1" parses and is corrected by
    // the constructor.
    if (const char* delay = std::getenv("SF_LOCAL_ADS_DELAY"); delay && *delay) {
        char* end = nullptr;
        double d = std::strtod(delay, &end);
        if (end && *end == '\0')
            base.loadDelaySeconds = d;
        else
            log::warn("SF_LOCAL_ADS_DELAY=\"{}\" is not a number of seconds; ignored", delay);
    }
    return base;
}

LocalAdConfig LocalAdConfig::fromEnvironment() {
    return fromEnvironment(LocalAdConfig{});
}

LocalAdService::LocalAdService(LocalAdConfig config) : config_(config) {
    double d = config_.loadDelaySeconds;
    // A negated range test, so that NaN, which fails both comparisons, also enters the branch and
    // never reaches llround.
    if (!(d >= 0.0 && d <= kMaxDelaySeconds)) {
        double fixed = std::isnan(d) || d < 0.0 ? 0.0 : kMaxDelaySeconds;
        log::warn("local advert load delay {} s is outside [0, {}] s; using {} s", d, kMaxDelaySeconds,
                  fixed);
        config_.loadDelaySeconds = fixed;
    }
    loadDelayUs_ = toMicroseconds(config_.loadDelaySeconds);
}

AdStatus LocalAdService::initialise(const std::string& gameId, bool testMode) {
    if (!config_.enabled)
        return AdStatus::NotSupported;
    if (initialised_)
        return AdStatus::AlreadyInitialised;
    if (!validGameId(gameId)) {
        log::warn("advertising service: game identifier \"{}\" is not a string of 1 to {} decimal "
                  "digits; adverts stay off",
                  gameId, kMaxGameIdLength);
        return AdStatus::InvalidGameId;
    }
    initialised_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // With neither flag set the call still returns Ok, but no load starts and tick has nothing to
    // count.
    if (testMode || config_.serveWithoutTestMode) {
        log::info("local advertising service initialised for game {}{}; first advert in {} s", gameId,
                  testMode ? " in test mode" : "", config_.loadDelaySeconds);
        startLoading();
    } else {
        log::info("local advertising service initialised for game {} outside test mode: it has no "
                  "adverts to serve",
                  gameId);
    }
    return AdStatus::Ok;
}

void LocalAdService::startLoading() {
    loadLeftUs_ = loadDelayUs_;
    // With no delay the advert is ready at once, without a tick. A 2 s delay ticked by 0.5 s falls
    // from 2000000 to 0 in four ticks.
    state_ = loadLeftUs_ <= 0 ? State::Ready : State::Loading;
}

void LocalAdService::tick(double realSeconds) {
    if (!(realSeconds > 0.0) || !std::isfinite(realSeconds))
        return;
    if (state_ != State::Loading)
        return;
    // A frame longer than the whole delay finishes the load; clamping also keeps the conversion
    // far from overflow.
    loadLeftUs_ -= toMicroseconds(std::min(realSeconds, kMaxDelaySeconds + 1.0));
    if (loadLeftUs_ <= 0)
        state_ = State::Ready;
}

AdStatus LocalAdService::show() {
    if (!config_.enabled)
        return AdStatus::NotSupported;
    if (!initialised_)
        return AdStatus::NotInitialised;
    if (state_ == State::Showing)
        return AdStatus::AlreadyShowing;
    if (state_ != State::Ready)
        return AdStatus::NotReady;
    state_ = State::Showing;
    ++shown_;
    log::info("showing test advert {}", shown_);
    return AdStatus::Ok;
}

AdStatus LocalAdService::close() {
    if (state_ != State::Showing)
        return AdStatus::NotShowing;
    startLoading();
    return AdStatus::Ok;
}

} // namespace sf::ads

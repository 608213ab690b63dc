#pragma once
// The game's view of an advertising service: full-screen adverts at scene changes. The game asks
// whether adverts exist here, initialises the service once per run, and shows an advert only when
// one is ready; it never waits for one and never learns whether the player watched it.
//
// One service lives for the whole process (it outlives scene loads) and is used on the main
// thread only. The host calls tick() once per frame with the real (unscaled) frame time, so
// adverts keep loading while the game is paused at time scale 0.
#include <string>

namespace sf::ads {

enum class AdStatus {
    Ok,
    /// Adverts do not exist on this platform or in this build; nothing was done.
    NotSupported,
    /// initialise() was called again; the first initialisation stays in force, nothing changed.
    AlreadyInitialised,
    /// initialise() refused the game identifier; the service stays uninitialised.
    InvalidGameId,
    /// show() before a successful initialise().
    NotInitialised,
    /// show() with no advert loaded; nothing is shown.
    NotReady,
    /// show() while an advert is on screen; nothing changed.
    AlreadyShowing,
    /// close() with no advert on screen.
    NotShowing,
};
const char* toString(AdStatus status);

class AdService {
  public:
    virtual ~AdService() = default;

    /// Whether adverts exist on this platform at all. Constant for the life of the service.
    virtual bool isSupported() const = 0;
    /// Whether initialise() has succeeded.
    virtual bool isInitialised() const = 0;
    /// Starts the service with the game's identifier (decimal digits) and the test-mode flag.
    /// Returns Ok, NotSupported, AlreadyInitialised (harmless) or InvalidGameId.
    virtual AdStatus initialise(const std::string& gameId, bool testMode) = 0;
    /// Whether show() would show an advert now.
    virtual bool isReady() const = 0;
    /// Shows the loaded advert over the game (the default placement). Returns Ok, or why not
    /// (NotSupported, NotInitialised, NotReady, AlreadyShowing) having changed nothing.
    virtual AdStatus show() = 0;
    /// Whether an advert covers the game now.
    virtual bool isShowing() const = 0;
    /// Advances the service's own clock by `realSeconds` (unscaled frame time; negative or
    /// non-finite values are ignored).
    virtual void tick(double realSeconds) = 0;
};

} // namespace sf::ads

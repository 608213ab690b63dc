#include "frontend/PausableWait.hpp"

namespace game {

sf::Sequence pausableWait(const sf::Time& time, double seconds) {
    // The world's clock already includes the running frame (World::frame adds the frame's scaled
    // time before any hook runs), so the game time that has passed since the start is the clock's
    // difference, as sf::wait compares it. A frame at time scale 0 leaves the clock still and adds
    // its real time instead.
    double elapsed = 0;
    double last = time.time;
    do {
        co_await sf::nextFrame();
        elapsed += time.timeScale > 0 ? time.time - last : double(time.unscaledDeltaTime);
        last = time.time;
    } while (elapsed + sf::kTimeEpsilon < seconds);
}

} // namespace game

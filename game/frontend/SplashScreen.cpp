/*
 * Runs the splash as two independent parts: a per-frame spin and a timed sequence that ends by
 * loading the menu scene.
 */
#include "frontend/SplashScreen.hpp"

#include "frontend/PausableWait.hpp"

namespace game {

void SplashScreen::onFirstFrame() {
    if (time().timeScale <= 0)
        world().setTimeScale(1);
    startSequence(loadMenu());
}

sf::Sequence SplashScreen::loadMenu() {
    co_await pausableWait(world().time(), kSplashSeconds);
    world().loadScene(kMenuScene);
}

void SplashScreen::onFrame() {
    // The speed follows the frame rate: 60 frames per second give 300 degrees per second, 30 give
    // 150.
    if (sf::Object* s = loadingspinner.get())
        s->transform().rotate(sf::Vec3{0, 0, kSpinDegreesPerFrame}, sf::Space::Local);
}

SF_BEHAVIOUR(SplashScreen, "The splash: spins the loading indicator, loads \"Menu\" after 3 s",
             SF_FIELD(loadingspinner,
                      "the loading indicator, turned 5 degrees about its own z axis per frame"));

} // namespace game

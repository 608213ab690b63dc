#pragma once
// SplashScreen: the start-up scene's behaviour (the scene at position 0 of the scene list). It
// spins the loading indicator by 5 degrees about its own z axis every rendered frame (a step per
// frame, not per second) and, 3 seconds after its first frame, loads "Menu".
//
// Entering the start-up scene while the global time scale is 0 (leaving a paused battle for the
// menu) sets the scale back to 1: the menu that follows is not a battle, and its animations run
// on game time. Any other scale is left as it is (at 2 the splash takes 1.5 s of real time). The
// wait itself also counts real time in frames that still run at 0 (PausableWait.hpp).
#include <sf/core/world.hpp>

namespace game {

class SplashScreen final : public sf::Behaviour {
  public:
    /// The loading indicator that spins.
    sf::ObjectRef loadingspinner;

    /// Seconds of game time the splash stays.
    static constexpr double kSplashSeconds = 3.0;
    /// Degrees the spinner turns per rendered frame.
    static constexpr float kSpinDegreesPerFrame = 5.0f;
    /// The scene the splash leads to.
    static constexpr const char* kMenuScene = "Menu";

    void onFirstFrame() override;
    void onFrame() override;

  private:
    sf::Sequence loadMenu();
};

} // namespace game

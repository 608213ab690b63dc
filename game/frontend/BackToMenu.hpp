#pragma once
// BackToMenu: a way back to the menu from any scene (the end screen's button). back() fires the
// screen fade, waits 0.5 s of game time for it to play, then loads the start-up scene (position 0
// of the scene list), whose splash leads to the menu. Every call starts another return.
// The wait counts real time in frames at time scale 0 (PausableWait.hpp), so it always ends.
#include <sf/anim/scene/animator.hpp>
#include <sf/core/world.hpp>

namespace game {

class BackToMenu final : public sf::Behaviour {
  public:
    /// The screen-fade overlay; trigger "fade".
    sf::Ref<sf::anim::Animator> transition;

    /// Seconds between the fade's start and the load.
    static constexpr double kFadeSeconds = 0.5;

    void back();

  private:
    sf::Sequence goBack();
};

} // namespace game

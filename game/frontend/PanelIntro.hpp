#pragma once
// PanelIntro: a panel that slides up and fades in each time it is shown (its object becomes
// active), over `seconds` of real time, so it plays also in the settings menu, which pauses the
// game. Put it on a panel's object beside its UiRect, never on an object whose Animator writes
// "alpha" or "offset" (the two would fight).
#include <sf/core/world.hpp>

namespace game {

class PanelIntro final : public sf::Behaviour {
  public:
    /// Real seconds of the slide, > 0.
    float seconds = 0.25f;
    /// Start offset of the slide, canvas units (y up: (0, -60) rises from 60 units below).
    sf::Vec2 from{0, -60};

    void onEnable() override;
    void onFrame() override;

  private:
    void apply(float progress);
    float elapsed_ = 0;
};

} // namespace game

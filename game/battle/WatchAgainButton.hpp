#pragma once
// WatchAgainButton: the end panels' "Watch again" button. Added by the battle controller to the
// end panel's object when the battle ends (beside the statistics page's button); a click watches
// the process's last battle again (ReplaySession::lastBattle: the battle just played, or the one
// just watched). Built in code, so every battle scene gets it without authoring.
#include <sf/core/world.hpp>

namespace game {

class WatchAgainButton final : public sf::Behaviour {
  public:
    /// The button (a child of the end panel); empty before onCreate.
    sf::ObjectRef button;

    void onCreate() override;
    /// What the click does: watch the last battle again (nothing when there is none).
    void watchAgain();
};

} // namespace game

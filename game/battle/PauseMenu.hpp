#pragma once
// PauseMenu: the way out of a battle scene. Escape (or the small on-screen pause button, for
// touch) opens a panel with Resume, Retry, Levels and Main menu, in the placement phase and in
// the battle alike; while it shows the game stands still (global time scale 0), and the time
// scale the player had chosen comes back when it closes, before any scene is left (the time scale
// outlives scene loads). Escape again resumes.
//
//   Resume     closes the panel;
//   Retry      the battle controller's retry (an advert request, the same scene again);
//   Levels     the menu's level page of the level's campaign (battle/BattleServices.hpp);
//   Main menu  the battle controller's way to the menu (an advert request, scene position 0).
//
// The panel covers the whole screen and takes the pointer, so nothing is placed or erased behind
// it. It does not open while the end or rank panel has been reached: they have their own buttons.
//
// Other views of the battle may take Escape first (the follow camera leaves its view): they are
// asked in turn before the panel opens, and one that used the key keeps the panel shut for this
// press. Escape while the panel shows always closes it.
#include "battle/CharacterPlacement.hpp"

#include <sf/core/world.hpp>

#include <functional>
#include <vector>

namespace game {

class PauseMenu final : public sf::Behaviour {
  public:
    // ---- Authored in the scene --------------------------------------------------------------
    /// The pause panel, hidden at the start.
    sf::ObjectRef panel;
    /// The small on-screen button that opens the panel (hidden while the panel shows).
    sf::ObjectRef pauseButton;
    /// The scene's battle controller.
    sf::Ref<CharacterPlacement> controller;

    // ---- Run-time state ---------------------------------------------------------------------
    /// The panel shows.
    bool paused = false;
    /// The time scale in force when the panel opened.
    float resumeScale = 1;

    void onCreate() override;
    void onFrame() override;

    // ---- Operations bound to the scene's controls -------------------------------------------
    void pause();
    void resume();
    /// Escape and the pause button: opens or closes the panel.
    void toggle();
    void retry();
    void levels();
    void mainMenu();

    /// Adds a view asked before the panel opens on Escape; it returns true when it used the key.
    /// Run-time only (not cloned or stored); a taker must tolerate being called after its owner
    /// went (capture a handle, not a pointer).
    void addEscapeTaker(std::function<bool()> taker);

  private:
    std::vector<std::function<bool()>> escapeTakers_;
};

} // namespace game

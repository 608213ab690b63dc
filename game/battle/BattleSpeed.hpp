#pragma once
// BattleSpeed: the keyboard side of the battle's speed control, on the controller's object. Space
// pauses the battle (the speed drop-down goes to "Pause", value 0) and, pressed again, brings back
// the speed chosen before the pause (1x when the battle was paused from the drop-down itself).
// The drop-down stays the one place the speed is set: Space only chooses its option, and the
// drop-down's binding applies it (CharacterPlacement::setSpeed), so the caption, the time scale
// and the master volume always agree.
//
// Space does nothing while the pause panel shows (it has stopped the game itself and gives the
// speed back when it closes) and once the battle is over (the end panels have their buttons).
//
// The speed choices are the drop-down's values. Values 0..4 keep their first meaning (time scale
// 0, 0.5, 1, 1.5, 2), and 0.25x came later as value 5, so code and tests that name a value by its
// number keep working. Nothing stores the choice: a battle scene starts at its authored value.
#include "battle/CharacterPlacement.hpp"

#include <sf/core/world.hpp>

#include <optional>

namespace game {

class PauseMenu;

/// The drop-down value of each speed.
enum class SpeedChoice : int { Pause = 0, Half = 1, Normal = 2, OneAndHalf = 3, Double = 4, Quarter = 5 };

/// Number of drop-down values with a speed (0..kSpeedChoiceCount - 1).
inline constexpr int kSpeedChoiceCount = 6;

/// The time scale of drop-down value `value`; nothing for a value without a speed.
std::optional<float> speedScale(int value);
/// The drop-down value of time scale `scale` (exact match); nothing when no choice has it.
std::optional<int> speedValue(float scale);

class BattleSpeed final : public sf::Behaviour {
  public:
    // ---- Authored in the scene --------------------------------------------------------------
    /// The scene's battle controller (its speedSetting is the drop-down Space works).
    sf::Ref<CharacterPlacement> controller;
    /// The key that pauses and resumes, by the input's key name.
    std::string pauseKey = "space";

    // ---- Run-time state ---------------------------------------------------------------------
    /// The drop-down value Space goes back to: the last choice other than Pause.
    int resumeValue = int(SpeedChoice::Normal);

    void onFirstFrame() override;
    void onFrame() override;

    /// What Space does: pauses, or resumes at resumeValue. Nothing while the pause panel shows
    /// or after the battle.
    void togglePause();
    /// Whether the drop-down stands at Pause.
    bool paused() const;

  private:
    sf::ui::Dropdown* dropdown() const;
    sf::Ref<PauseMenu> pauseMenu_;
};

} // namespace game

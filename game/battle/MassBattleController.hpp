#pragma once
// MassBattleController: a custom battle (the menu's Custom battle screen) played on a battlefield
// scene through the row simulation (game::mass::MassBattle), with no scene object per soldier.
//
// The Custom battle screen requests a setup (request()) and loads the setup's battlefield scene.
// That scene's CharacterPlacement, on creation, hands the scene over (takeOver()): it stays idle
// (no level, no placement phase, no progress written), the scene's EnemyArmy and the placement
// square stay off, and this behaviour, added to the controller's object, runs the battle with the
// scene's own parts: the top bar's caption and speed drop-down, the camera rig (or the touch
// joystick), the battle panel's indicator, the pause panel, and the end panels (victory or
// defeat, with Retry and Menu; Next is hidden, as a custom battle has no next level).
//
// The battle is built on the first frame (the field baked over the armies' ground, as the runner
// does: game/simulation/mass/MassBattleSetup.hpp), then stepped once per fixed step of the world
// (0.02 s of game time), so the step count follows accumulated scaled time exactly as a campaign
// battle's: the same battle at any game speed and frame rate, and the same as
// `sixfronts-battle --custom` for the same setup. It ends when one army has no living soldier
// (both gone in one step: defeat, as in the campaign), or undecided after the setup's maxSeconds
// (600 s by default). The request stays until the menu scene starts again (clearRequest()), so
// Retry plays the same battle once more.
//
// Drawing is not here: the game host's renderer draws the live controller's battle()
// (host/MassBattleDrawing.hpp), so this behaviour runs headless too.
#include "simulation/mass/CustomBattle.hpp"

#include <sf/core/world.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class CharacterPlacement;

class MassBattleController final : public sf::Behaviour {
  public:
    MassBattleController();
    ~MassBattleController() override;

    // ---- The process-wide request (Custom battle screen -> battle scene) --------------------
    static void request(const mass::CustomBattle& setup);
    /// The requested setup, null when none.
    static const mass::CustomBattle* requested();
    static void clearRequest();
    /// Called by CharacterPlacement's creation: with a request pending, adds this behaviour to
    /// the controller's object, switches the level's parts off and returns true (the controller
    /// then stays idle); false without a request.
    static bool takeOver(CharacterPlacement& controller);

    void onFirstFrame() override;
    void onFixedStep() override;
    void onFrame() override;
    /// Keeps the camera rig over the battle (keepCameraOnField), after every behaviour moved it.
    void onLateFrame() override;

    /// Metres the camera rig stays above the ground beneath it: a wheel turned too far on a slow
    /// frame would otherwise drop the view under the field, where only sky shows.
    static constexpr float kCameraFloor = 3.0f;
    /// How far from the battle's middle (0, 0, 0) the rig may go: this many times the armies'
    /// larger half-extent plus kCameraReachMargin metres, so that the armies never shrink out of
    /// sight behind the fog.
    static constexpr float kCameraReach = 2.0f;
    static constexpr float kCameraReachMargin = 60.0f;
    /// Metres the main camera's far plane lies past the fog's end (the fog is pushed out to
    /// 4 x the larger half-extent + 100 m), so whatever the fog lets show is drawn.
    static constexpr float kFarPastFog = 50.0f;
    /// Puts a camera rig at `p` back within reach of the battle's middle and kCameraFloor above
    /// the ground beneath it (the highest of the field's cells around); unchanged when it is.
    sf::Vec3 keptOnField(sf::Vec3 p) const;

    // ---- Reads ---------------------------------------------------------------------------------
    const mass::CustomBattle& setup() const { return setup_; }
    /// The battle once built (the first frame), null before or when it could not be built.
    const mass::MassBattle* battle() const { return battle_.get(); }
    /// Why the battle could not be built (empty otherwise).
    const std::string& error() const { return error_; }
    /// Soldiers whose spot was not walkable.
    std::size_t refused() const { return refused_; }
    /// The battle has ended (decided, or undecided at its time limit) and the end panel shows.
    bool ended() const { return ended_; }
    /// "player", "enemy", or "none" (both armies gone, or undecided at the time limit).
    std::string winner() const;
    /// Wall-clock milliseconds of the fixed steps so far: mean and worst.
    double stepMeanMs() const { return steps_ ? stepSeconds_ * 1000.0 / double(steps_) : 0; }
    double stepWorstMs() const { return stepWorst_ * 1000.0; }
    /// Wall-clock milliseconds between two frames of the battle (from its first step to its end):
    /// mean, the fraction `q` quantile (0.5: the median) and worst; 0 before two frames.
    double frameMeanMs() const;
    double frameQuantileMs(double q) const;
    double frameWorstMs() const { return frameQuantileMs(1.0); }
    /// Half-extents of the armies' spots, metres (x, z).
    float halfX() const { return halfX_; }
    float halfZ() const { return halfZ_; }

  private:
    void build();
    void placeCamera();
    void fitView();
    void showEnd();
    void updateIndicator();

    sf::Ref<CharacterPlacement> controller_;
    sf::ObjectRef cameraRig_;
    mass::CustomBattle setup_;
    std::unique_ptr<mass::MassBattle> battle_;
    std::string error_;
    std::size_t refused_ = 0;
    float halfX_ = 0, halfZ_ = 0;
    std::uint64_t stepLimit_ = 0;
    bool ended_ = false, endShown_ = false;
    std::uint64_t steps_ = 0;
    double stepSeconds_ = 0, stepWorst_ = 0;
    std::vector<float> frameMs_;
    std::chrono::steady_clock::time_point lastFrame_{};
};

} // namespace game

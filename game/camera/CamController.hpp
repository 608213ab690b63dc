#pragma once
// CamController: the battle camera rig for keyboard and mouse. It moves and turns its own object
// (the rig; the main camera is usually its child):
//   "a" / "d"        slide along the object's own right axis (-/+),
//   "w" / "s"        slide along the object's own up axis (+/-), not its viewing direction,
//   middle button    mouse look: "Mouse X" turns about the world's vertical axis, "Mouse Y" tilts,
//                    the pitch held within -clampAngle..+clampAngle,
//   scroll wheel     moves along the object's own forward axis (no near or far limit),
//   gamepad          right stick slides (pressed in: turns and tilts), triggers zoom (right in).
// While the battle-scene controller's grid panel is shown (its animation controller's bool
// "show"), every input is ignored, so that pointer work on the grid does not move the view; so is
// it while a FollowCamera follows a soldier (the follow view owns the camera and the wheel, and
// the rig waits where it was for the view's return). A scene without a battle-scene controller
// leaves the rig still.
//
// Keys and the gamepad are held for a time: they move by the step time, the frame's game time
// (frame time x global time scale), so the camera follows the battle speed; while the battle is
// paused (time scale exactly 0) the real frame time, so the camera still moves at speed 1's pace.
// The mouse axes and the wheel are amounts this frame (pixels moved, notches turned): they turn
// and move by a fixed reference step instead, so one gesture gives the same view at any frame
// rate and battle speed.
//
// Tuning lives in four process-wide statics that the settings menu loads from the preference
// store and changes while the player moves its sliders. They start at 0 in a new process. A
// speed of 0 would leave the camera unable to move (a first start with nothing stored, or a
// battle scene started directly), so on its first frame the rig seeds every static that is still
// 0 from its own scene-authored default (the default* fields); a default of 0 leaves its static
// alone. Values the settings menu has set (non-zero) are never overridden.
#include "battle/CharacterPlacement.hpp"

#include <sf/core/world.hpp>

namespace game {

class CamController final : public sf::Behaviour {
  public:
    /// Seconds: the frame time the mouse look and the wheel are scaled by whatever the real frame
    /// time and battle speed, one frame at 60 frames per second and speed 1. The stored
    /// sensitivity and zoom speed were tuned as rates at that frame, and keep their feel.
    static constexpr float kLookReferenceStep = 1.0f / 60.0f;

    // ---- Process-wide tuning (settings menu; kept across scene loads) ------------------------
    /// Slide speed for "a", "d", "w", "s": world units per second of step time.
    static float movespeed;
    /// Forward movement per unit of the "Mouse ScrollWheel" axis (0.1 per wheel notch), in world
    /// units per kLookReferenceStep: a notch moves zoomSpeed x 0.1 / 60 units (600: 1 unit).
    static float zoomSpeed;
    /// Turn per unit of the "Mouse X" / "Mouse Y" axes (0.1 per pixel of pointer movement), in
    /// degrees per kLookReferenceStep: a pixel turns mouseSensitivity x 0.1 / 60 degrees (60: a
    /// 100-pixel drag turns 10 degrees).
    static float mouseSensitivity;
    /// Pitch limit in degrees: the pitch is held within -clampAngle..+clampAngle (0: level view).
    static float clampAngle;
    /// Sets the four statics back to 0, as in a new process (tests).
    static void resetTuning();

    // ---- Authored in the scene: used while a static is still 0 -------------------------------
    /// Seeds movespeed: world units per second. 0 leaves the static alone.
    float defaultMoveSpeed = 20;
    /// Seeds zoomSpeed: world units per scroll-axis unit per kLookReferenceStep (600: 1 unit per
    /// wheel notch). 0 leaves the static alone.
    float defaultZoomSpeed = 600;
    /// Seeds mouseSensitivity: degrees per axis unit per kLookReferenceStep (60: 1 degree per 10
    /// pixels). 0 leaves the static alone.
    float defaultMouseSensitivity = 60;
    /// Seeds clampAngle: degrees, 0..90 for a sensible view. 0 leaves the static alone.
    float defaultClampAngle = 80;

    // ---- Run-time state (declared for the debug dump; not authored) -------------------------
    /// Yaw in degrees, from the object's local rotation at the first frame; grows without wrapping.
    float rotationY = 0;
    /// Pitch in degrees, from the object's local rotation at the first frame (0..360 as read
    /// back), clamped on every mouse-look step.
    float rotationX = 0;
    /// Step time of the current frame for the keys and the gamepad, seconds.
    float timescale = 0;

    void onFirstFrame() override;
    void onFrame() override;

    /// The battle-scene controller found on the first frame (null: none; the rig stays still).
    CharacterPlacement* characterPlacer() const { return characterPlacer_.get(); }

  private:
    /// One mouse-look step; `mouseY` is the negated "Mouse Y" axis.
    void rotateCamera(float mouseX, float mouseY);
    /// Statics still at 0 take the scene's defaults.
    void seedTuning() const;

    sf::Ref<CharacterPlacement> characterPlacer_;
};

} // namespace game

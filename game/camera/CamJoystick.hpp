#pragma once
// CamJoystick: the on-screen joystick of the phone layout of a battle scene, a behaviour on the
// joystick's base widget (which receives the pointer events). Three camera controls:
//   knob      dragging it slides the rig (the main camera's parent object) over the battlefield,
//             every frame by direction x frame time x (-sensitivity) in the rig's own axes; the
//             frame time is game time, so the rig stands still while the battle is paused;
//   pinch     two fingers anywhere change the main camera's field of view, zoomSpeed degrees per
//             thousand pixels of change in finger distance (apart: zoom in), while a zoom
//             indicator slider shows the field of view; a step towards wider views is refused
//             once the view is at 100 degrees or more, one towards narrower views at 15 or less
//             (one step may pass a limit; the next one in that direction is refused);
//   swipe     one pointer held and moved sideways anywhere turns the rig about the vertical axis,
//             rotateSpeed degrees per pixel from where the press was, and levels the rig (pitch
//             and roll 0: the view's tilt belongs to the camera below the rig).
// Pinch and swipe are read only while the troop selection panel is hidden ("hide panel" of the
// controller's leftPanelAnimator) or switched off; the knob always works.
//
// With the follow view of a soldier (FollowCamera): taking the knob leaves the follow view (the
// knob moves the rig, so the rig's view comes back first); no swipe turns the rig while the view
// follows; a pinch still changes the field of view, which zooms the follow view too.
//
// Which touches count: the touch count includes a finger in the frame it is lifted. A swipe is
// accepted only once a frame has seen no finger at all (noTouch), so after a pinch the remaining
// finger cannot turn the view until every finger has left the screen; a finger on the knob
// (joystick) never turns it. The swipe's pointer is the first touch, or the mouse's left button
// on a device without touches. A swipe turns the view only when its press was seen by the swipe
// (a pointer already held when the panel hides, or before the first frame without fingers,
// waits for its next press instead of turning from a stale starting point).
//
// The battle-scene controller switches to its phone layout when it finds a live CamJoystick at
// its creation.
//
// Sign of `sensitivity`: a positive value moves the rig against the knob (knob right: the rig's
// own left). The scenes author a negative value, so that the view follows the knob.
#include "battle/CharacterPlacement.hpp"

#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

namespace game {

class CamJoystick final : public sf::Behaviour, public sf::ui::PointerHandler {
  public:
    // ---- Authored in the scene --------------------------------------------------------------
    /// The joystick's base; its layout rectangle (size and pivot) is the joystick's area. Pivot
    /// it at a corner or an edge (pivot 0 or 1 on each axis) for a centred deflection.
    sf::Ref<sf::ui::Image> background;
    /// The handle; its anchored position shows the deflection (0.4 of the base's size at full).
    sf::Ref<sf::ui::Image> knob;
    /// Slide speed: world units per second per unit of deflection (sign: see above).
    float sensitivity = 0;
    /// Pinch factor: degrees of field of view per thousand pixels of change in finger distance.
    float zoomSpeed = 0;
    /// Swipe factor: degrees of yaw per pixel of horizontal pointer movement.
    float rotateSpeed = 0;
    /// Shown during a pinch, its value set to the field of view (range: scene data, 15..100).
    sf::Ref<sf::ui::Slider> zoomIndicator;

    // ---- Run-time state (declared for the debug dump; not authored) -------------------------
    /// The rig: the parent of the main camera's object, taken on the first frame.
    sf::ObjectRef cameraController;
    /// Deflection (x, 0, z), length at most 1; x right, z up on the screen.
    sf::Vec3 direction{0, 0, 0};
    /// Horizontal pointer position in screen pixels when the swipe began.
    float start = 0;
    /// The rig's yaw in degrees when the swipe began.
    float startRotation = 0;
    /// True while the knob is being dragged.
    bool joystick = false;
    /// True once a frame has seen no finger on the screen; cleared by a pinch.
    bool noTouch = false;

    // ---- Host hooks -------------------------------------------------------------------------
    void onFirstFrame() override;
    void onFrame() override;

    // ---- Pointer events on the base ---------------------------------------------------------
    unsigned pointerEvents() const override {
        return sf::ui::kPointerDown | sf::ui::kPointerUp | sf::ui::kPointerDrag;
    }
    /// Does exactly what a drag does.
    void onPointerDown(const sf::ui::PointerEvent& e) override { onDrag(e); }
    /// Sets the deflection and the knob from the event's screen position.
    void onDrag(const sf::ui::PointerEvent& e) override;
    /// Centres the knob and stops the slide.
    void onPointerUp(const sf::ui::PointerEvent& e) override;

    /// The battle-scene controller found on the first frame (null: pinch and swipe never run).
    CharacterPlacement* characterPlacer() const { return characterPlacer_.get(); }

  private:
    /// The swipe's pointer this frame: the first touch, else the mouse's left button.
    struct PrimaryPointer {
        bool down = false; ///< went down in this frame
        bool held = false; ///< held in this frame (including the frame it went down)
        sf::Vec2 position{0, 0};
    };
    PrimaryPointer primaryPointer() const;
    /// Whether the troop selection panel leaves the view free for pinch and swipe.
    bool panelAllowsGestures(const CharacterPlacement& controller) const;
    void Zoom();
    void Rotate();

    sf::Ref<CharacterPlacement> characterPlacer_;
    bool swiping_ = false; // the held pointer's press was seen by Rotate
};

} // namespace game

#pragma once
// PhoneLayout: switches a battle scene between its desktop layout and its phone layout when the
// scene is created. One battle scene file serves both: the phone-only widgets (the touch joystick
// with its knob and the zoom indicator) sit under an object that is shown only in the phone
// layout, and the battle-scene controller, which looks for a live touch joystick at its own
// creation, then finds one or not.
//
// Which layout: the process-wide `mode`, set by the program at start-up (the app's --phone
// option sets Phone); Auto takes the phone layout on a device with a touch screen
// (Input::touchSupported).
//
// Ordering: the switch must run before the controller's creation, so the object carrying this
// behaviour must come before the controller's object in the scene file (make it the first root).
//
// In the phone layout the switch also:
//   - switches off the CamController on `cameraRig` (the keyboard-and-mouse rig);
//   - levels `cameraRig`: its pitch and roll move down to its children (their world poses are
//     kept), because the joystick's swipe sets the rig's pitch and roll to 0 and the view's tilt
//     must belong to the camera below the rig.
#include <sf/core/world.hpp>

#include <vector>

namespace game {

enum class LayoutMode {
    Auto,    ///< phone layout on a device with a touch screen, else desktop
    Phone,   ///< always the phone layout (the app's --phone)
    Desktop, ///< always the desktop layout
};

class PhoneLayout final : public sf::Behaviour {
  public:
    /// The layout asked for by the program; process-wide, kept across scene loads. Tests that set
    /// it put it back to Auto.
    static LayoutMode mode;
    /// Whether `mode` asks for the phone layout on this input device.
    static bool wantsPhoneLayout(const sf::Input& input);

    // ---- Authored in the scene --------------------------------------------------------------
    /// Shown in the phone layout, hidden in the desktop layout (the joystick's holder).
    std::vector<sf::ObjectRef> phoneObjects;
    /// Shown in the desktop layout, hidden in the phone layout (keyboard hints, for example).
    std::vector<sf::ObjectRef> desktopObjects;
    /// The camera rig: the main camera's parent, carrying the CamController. May be empty.
    sf::ObjectRef cameraRig;

    // ---- Run-time state ---------------------------------------------------------------------
    /// The layout chosen at creation: true for the phone layout.
    bool phone = false;

    void onCreate() override;

  private:
    void levelRig(sf::Object& rig);
};

} // namespace game

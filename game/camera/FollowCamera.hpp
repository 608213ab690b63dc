#pragma once
// FollowCamera: during the battle a click (or a tap) on a soldier of either army follows it from
// behind. It sits on the camera rig beside CamController and moves the main camera (the rig's
// child) in world space while it follows; the rig itself does not move, so leaving the follow view
// puts the camera back on the rig where it was (its local pose from before the follow).
//
// The view: behind the soldier's back and above it (pitch degrees up from the soldier's level),
// `distance` world units from a point `lookHeight` above its feet, eased towards that aim in real
// time (so it also moves while the battle is paused), never below the ground (a ray down onto the
// ground layer, plus `groundClearance`) and pulled in front of a hill between the soldier and the
// camera. The mouse wheel changes the distance within minDistance..maxDistance.
//
// A panel at the top left of the battle interface (built in code, "Follow Panel") names the soldier's
// troop and army and shows its lives as a bar and as "lives / starting lives"; a gold mark
// ("Follow Marker") stands over the followed soldier's head, so it is told from its neighbours.
//
// Ways back to the rig: Escape (taken before the pause panel: the first Escape leaves the follow
// view, the next one pauses), a click on anything that is not a soldier (the ground, scenery, the
// sky), the battle's end, and on a phone any drag of the joystick's knob (the knob moves the rig,
// so taking it means taking the view back). While following, CamController reads no input and the
// joystick's swipe does not turn the rig: nothing moves the rig behind the follow view.
//
// When the followed soldier dies the camera stays on the spot where it fell (its body) for
// `bodySeconds` of real time, not counted while the game is paused, then goes back to the rig.
//
// Picking: at the press (the soldier the player saw; at the release when the press found none),
// the camera's ray through the point against the physics world (soldiers' capsules and the ground);
// a ray that passes a soldier within `pickRadius` of its body's axis before reaching the ground
// picks it too, so a small, distant soldier can be clicked. Clicks over the user interface, drags
// (the pointer moved more than `clickSlop` pixels between press and release) and clicks outside
// the battle phase pick nothing.
#include "battle/CharacterPlacement.hpp"

#include <sf/core/world.hpp>

#include <optional>

namespace game {

class FollowCamera final : public sf::Behaviour {
  public:
    enum class State { Rig, Following, Body };

    // ---- Authored in the scene (defaults suit the battlefields) ------------------------------
    /// Distance from the look point when following starts, world units.
    float distance = 9;
    /// Wheel limits of the distance, world units (0 < minDistance <= maxDistance).
    float minDistance = 3;
    float maxDistance = 30;
    /// World units of distance per wheel notch.
    float zoomStep = 1.5f;
    /// Degrees above the soldier's level of the line from the look point to the camera.
    float pitch = 24;
    /// Height of the look point above the soldier's feet, world units.
    float lookHeight = 1.4f;
    /// Rate of the easing towards the aim, 1/s of real time (higher: stiffer).
    float smoothing = 5;
    /// Least height of the camera above the ground under it, world units.
    float groundClearance = 0.8f;
    /// Real seconds the camera stays on a fallen soldier before going back to the rig.
    float bodySeconds = 2;
    /// World units from a soldier's body axis within which a click ray picks it.
    float pickRadius = 0.8f;
    /// Pixels the pointer may move between press and release for a click.
    float clickSlop = 10;
    /// The battle interface's canvas the panel goes on; empty: the object named "Battle UI".
    sf::ObjectRef canvas;

    // ---- Run-time state (declared for the debug dump; not authored) -------------------------
    /// The soldier followed (empty in the rig view; empty in the body view once destroyed).
    sf::ObjectRef target;
    /// The distance in use, world units.
    float currentDistance = 9;
    /// The panel with the followed soldier's name, army and lives.
    sf::ObjectRef panel;
    /// A gold mark over the followed soldier's head (on the interface, where the soldier is seen).
    sf::ObjectRef marker;

    void onFirstFrame() override;
    void onFrame() override;
    void onLateFrame() override;
    void onDisable() override;

    /// Follows `soldier` (an object tagged "Knight" or "Enemy" with a living Unit); false, and
    /// nothing changes, for anything else.
    bool follow(sf::Object& soldier);
    /// Back to the rig view at once (nothing when already there).
    void stop();
    /// What a click at a screen point does: follows the soldier it picks, else leaves the follow
    /// view. True when it picked a soldier.
    bool clickAt(sf::Vec2 screenPoint);
    /// The soldier a click at a screen point picks (pixels, y up), or null.
    sf::Object* pick(sf::Vec2 screenPoint);
    /// Escape: leaves the follow (or body) view; false when already in the rig view, so the key is
    /// left to the pause panel.
    bool takeEscape();

    State state() const { return state_; }
    bool following() const { return state_ != State::Rig; }
    /// The body view's remaining real seconds.
    float bodyTimeLeft() const { return bodyLeft_; }
    /// The point the camera looks at (world), and where it aims to be.
    sf::Vec3 lookPoint() const { return look_; }
    /// The live follow camera of `world` that is away from the rig, or null.
    static FollowCamera* active(sf::World& world);

  private:
    void readPointer();
    /// A click's release: follows the soldier picked at its press, else what the release point picks.
    void release(sf::Vec2 screenPoint);
    sf::ObjectRef pickRef(sf::Vec2 screenPoint);
    void readWheel();
    void enterBody();
    void buildPanel();
    void updatePanel();
    void placeBelowBanner(sf::Object& panel);
    void placeMarker();
    /// Where the camera aims to be for a look point and a yaw (degrees), ground and hills kept out.
    sf::Vec3 aimFor(sf::Vec3 look, float yaw);
    /// The ground's height under (x, z), or nothing when there is none.
    std::optional<float> groundUnder(float x, float z, float fromY);

    State state_ = State::Rig;
    sf::ObjectRef camera_; ///< the main camera's object
    sf::Vec3 savedLocalPosition_{0, 0, 0};
    sf::Quat savedLocalRotation_{1, 0, 0, 0};
    sf::Vec3 feet_{0, 0, 0}; ///< the followed soldier's last position
    float yaw_ = 0;          ///< the eased yaw behind which the camera stays, degrees
    sf::Vec3 look_{0, 0, 0}; ///< the eased look point
    sf::Vec3 eye_{0, 0, 0};  ///< the eased camera position
    bool eased_ = false;     ///< eye_ and look_ hold a pose (false: start from the camera's)
    float bodyLeft_ = 0;
    std::string name_, army_;
    bool enemy_ = false;
    float startLives_ = 0;
    // Pointer: a press that may become a click.
    bool pressed_ = false;
    sf::Vec2 pressAt_{0, 0};
    sf::ObjectRef pressPick_; ///< the soldier under the pointer at the press
    int touchId_ = -1;
    bool touchSpoiled_ = false;
    sf::Ref<CharacterPlacement> controller_;
    bool pauseMenuTakesEscape_ = false;
    sf::ObjectRef nameText_, armyText_, livesText_, fill_;
};

} // namespace game

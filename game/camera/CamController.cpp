#include "camera/CamController.hpp"

#include "camera/FollowCamera.hpp"

#include <algorithm>

namespace game {

namespace {
// A stick all the way over turns like this many units of the "Mouse X" axis per 1/60 s of step
// time (90 degrees a second, a half turn in 2 s, at the default sensitivity).
constexpr float kPadTurn = 1.5f;
// A trigger all the way down zooms like this many units of the "Mouse ScrollWheel" axis per frame
// time unit: about 15 world units per second at the default zoom speed.
constexpr float kPadZoom = 0.025f;
} // namespace

float CamController::movespeed = 0;
float CamController::zoomSpeed = 0;
float CamController::mouseSensitivity = 0;
float CamController::clampAngle = 0;

void CamController::resetTuning() {
    movespeed = zoomSpeed = mouseSensitivity = clampAngle = 0;
}

void CamController::seedTuning() const {
    auto seed = [](float& value, float fallback) {
        if (value == 0)
            value = fallback;
    };
    seed(movespeed, defaultMoveSpeed);
    seed(zoomSpeed, defaultZoomSpeed);
    seed(mouseSensitivity, defaultMouseSensitivity);
    seed(clampAngle, defaultClampAngle);
}

void CamController::onFirstFrame() {
    seedTuning();
    const sf::Vec3 e = transform().localEulerAngles();
    rotationY = e.y;
    rotationX = e.x;
    characterPlacer_ = world().findComponent<CharacterPlacement>();
}

void CamController::onFrame() {
    const CharacterPlacement* controller = characterPlacer_.get();
    if (!controller)
        return; // the rig belongs to a battle scene: without its controller it stays still
    if (const sf::anim::Animator* grid = controller->grid.get(); grid && grid->getBool("show"))
        return;
    // The follow view owns the camera (and the wheel); the rig waits where it is.
    if (FollowCamera::active(world()))
        return;

    // Keys are held for a time, so they move by the step time. Paused, the real frame time, so
    // the camera still moves at speed 1's pace whatever the frame rate; capped as game time is
    // (kMaxFixedStepsPerFrame fixed steps), so a long frame never flings it further than at speed 1.
    const sf::Time& clock = time();
    const float longestFrame = float(sf::kMaxFixedStepsPerFrame) * clock.fixedDeltaTime;
    timescale = clock.timeScale == 0 ? std::min(clock.unscaledDeltaTime, longestFrame) : clock.deltaTime;
    sf::Transform& t = transform();
    const sf::Input& in = input();
    const float step = movespeed * timescale;
    // Four independent translations along the object's own axes: opposite keys cancel.
    if (in.key("a"))
        t.translate({-step, 0, 0}, sf::Space::Local);
    if (in.key("d"))
        t.translate({step, 0, 0}, sf::Space::Local);
    if (in.key("w"))
        t.translate({0, step, 0}, sf::Space::Local);
    if (in.key("s"))
        t.translate({0, -step, 0}, sf::Space::Local);

    if (in.mouseButton(2))
        rotateCamera(in.axis("Mouse X"), -in.axis("Mouse Y"));

    // The wheel axis is already an amount this frame (0.1 per notch): a notch moves the same
    // distance at any frame rate and battle speed.
    t.translate({0, 0, in.axis("Mouse ScrollWheel") * zoomSpeed * kLookReferenceStep}, sf::Space::Local);

    // Gamepad: the right stick slides as the keys do, or turns and tilts while it is pressed in
    // (as the middle mouse button does for the mouse); the right trigger zooms in, the left out.
    const sf::Vec2 stick{in.padAxis("right x"), in.padAxis("right y")};
    // A stick is held over, so it turns by the step time (rotateCamera takes mouse units).
    const float padLook = kPadTurn * timescale / kLookReferenceStep;
    if (in.padButton("right stick"))
        rotateCamera(stick.x * padLook, -stick.y * padLook);
    else if (stick != sf::Vec2(0))
        t.translate({stick.x * step, stick.y * step, 0}, sf::Space::Local);
    const float zoom = in.padAxis("right trigger") - in.padAxis("left trigger");
    t.translate({0, 0, zoom * kPadZoom * zoomSpeed * timescale}, sf::Space::Local);
}

void CamController::rotateCamera(float mouseX, float mouseY) {
    // The mouse axes are already amounts this frame (0.1 per pixel): a drag turns the view the
    // same whatever the frame rate or battle speed.
    rotationY += mouseSensitivity * mouseX * kLookReferenceStep;
    rotationX += kLookReferenceStep * (mouseSensitivity * mouseY);
    // Lower bound first, then upper (a negative limit, which the settings never store, pins the
    // pitch to it instead of failing).
    if (rotationX < -clampAngle)
        rotationX = -clampAngle;
    else if (rotationX > clampAngle)
        rotationX = clampAngle;
    transform().setEulerAngles({rotationX, rotationY, 0});
}

SF_BEHAVIOUR(CamController, "Battle camera rig: w/a/s/d slide, middle button turns, the wheel moves forward",
             SF_FIELD(defaultMoveSpeed,
                      "movespeed while it is 0 (nothing stored yet): world units per second; 0 leaves it"),
             SF_FIELD(defaultZoomSpeed,
                      "zoomSpeed while it is 0: 60 x world units per scroll-axis unit; 0 leaves it"),
             SF_FIELD(defaultMouseSensitivity,
                      "mouseSensitivity while it is 0: 60 x degrees per axis unit; 0 leaves it"),
             SF_FIELD(defaultClampAngle, "clampAngle while it is 0: pitch limit in degrees; 0 leaves it"),
             SF_FIELD(rotationY, "run time: yaw in degrees (not authored)"),
             SF_FIELD(rotationX, "run time: pitch in degrees, within the pitch limit (not authored)"),
             SF_FIELD(timescale, "run time: step time of the current frame in seconds (not authored)"));

} // namespace game

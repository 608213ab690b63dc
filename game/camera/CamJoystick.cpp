#include "camera/CamJoystick.hpp"

#include "camera/FollowCamera.hpp"

#include <sf/render/scene/camera.hpp>

namespace game {

namespace {
/// The field of view is widened only below this, in degrees.
constexpr float kWidestView = 100;
/// The field of view is narrowed only above this, in degrees.
constexpr float kNarrowestView = 15;
/// The knob sits at deflection x size / 2.5 from its anchor: 0.4 of the base at full deflection.
constexpr float kKnobTravel = 2.5f;
} // namespace

void CamJoystick::onFirstFrame() {
    cameraController = nullptr;
    if (sf::render::Camera* camera = sf::render::Camera::main(world()))
        if (sf::Transform* parent = camera->transform().parent())
            cameraController = parent->object();
    direction = {0, 0, 0};
    characterPlacer_ = world().findComponent<CharacterPlacement>();
}

void CamJoystick::onDrag(const sf::ui::PointerEvent& e) {
    sf::ui::Image* base = background.get();
    if (!base)
        return;
    const sf::ui::UiRect* rect = base->getComponent<sf::ui::UiRect>();
    sf::Vec2 local;
    if (!rect || !rect->screenToLocal(e.position, local))
        return; // direction keeps its value
    joystick = true;
    // Taking the knob takes the view back: the follow view gives way to the rig it moves.
    if (FollowCamera* follow = FollowCamera::active(world()))
        follow->stop();
    const sf::Vec2 size = rect->size();
    const sf::Vec2 p = local / size;
    // From the pivot: a base pivoted at a corner maps its area onto -1..1 on each axis.
    const float x = 2 * p.x + (rect->pivot.x == 1 ? 1.0f : -1.0f);
    const float z = 2 * p.y + (rect->pivot.y == 1 ? 1.0f : -1.0f);
    direction = {x, 0, z};
    if (glm::length(direction) > 1)
        direction = glm::normalize(direction);
    if (sf::ui::Image* k = knob.get())
        if (sf::ui::UiRect* knobRect = k->getComponent<sf::ui::UiRect>())
            knobRect->anchoredPosition = {direction.x * size.x / kKnobTravel,
                                          direction.z * size.y / kKnobTravel};
}

void CamJoystick::onPointerUp(const sf::ui::PointerEvent&) {
    direction = {0, 0, 0};
    if (sf::ui::Image* k = knob.get())
        if (sf::ui::UiRect* knobRect = k->getComponent<sf::ui::UiRect>())
            knobRect->anchoredPosition = {0, 0};
    joystick = false;
}

void CamJoystick::onFrame() {
    sf::Object* rig = cameraController.get();
    if (!rig)
        return; // no rig above the main camera: nothing slides, zooms or turns
    // Game time: the slide stands still while the battle is paused.
    rig->transform().translate(direction * (time().deltaTime * -sensitivity), sf::Space::Local);

    const CharacterPlacement* controller = characterPlacer_.get();
    if (!controller || !panelAllowsGestures(*controller))
        return; // the indicator keeps its state
    Zoom();
}

bool CamJoystick::panelAllowsGestures(const CharacterPlacement& controller) const {
    const sf::anim::Animator* panel = controller.leftPanelAnimator.get();
    if (!panel)
        return true; // no troop panel to cover the view
    return panel->getBool("hide panel") || !panel->object().activeSelf();
}

void CamJoystick::Zoom() {
    const sf::Input& in = input();
    const int fingers = in.touchCount();
    if (fingers == 0)
        noTouch = true;
    sf::ui::Slider* indicator = zoomIndicator.get();
    if (fingers == 2) {
        const sf::Touch& a = in.touch(0);
        const sf::Touch& b = in.touch(1);
        const float previous = glm::length((a.position - a.delta) - (b.position - b.delta));
        const float current = glm::length(a.position - b.position);
        const float step = zoomSpeed * ((previous - current) * 0.001f);
        sf::render::Camera* camera = sf::render::Camera::main(world());
        if (camera) {
            // One-sided limits: a step is refused only once the view is already past its limit.
            if (step > 0 && camera->fieldOfView < kWidestView)
                camera->fieldOfView += step;
            else if (step < 0 && camera->fieldOfView > kNarrowestView)
                camera->fieldOfView += step;
        }
        noTouch = false;
        swiping_ = false;
        if (indicator) {
            indicator->object().setActive(true);
            if (camera)
                indicator->setValue(camera->fieldOfView);
        }
    } else {
        // No swipe turns the rig behind the follow view (a tap on a soldier starts one).
        if (!joystick && noTouch && !FollowCamera::active(world()))
            Rotate();
        if (indicator)
            indicator->object().setActive(false);
    }
}

CamJoystick::PrimaryPointer CamJoystick::primaryPointer() const {
    const sf::Input& in = input();
    PrimaryPointer p;
    if (in.touchCount() > 0) {
        const sf::Touch& t = in.touch(0);
        p.down = t.phase == sf::TouchPhase::Began;
        // A finger being lifted is still in the touch count, so its phase, not its presence, tells
        // whether it is held.
        p.held = t.phase != sf::TouchPhase::Ended && t.phase != sf::TouchPhase::Canceled;
        p.position = t.position;
    } else {
        p.down = in.mouseButtonDown(0);
        p.held = in.mouseButton(0);
        p.position = in.mousePosition();
    }
    return p;
}

void CamJoystick::Rotate() {
    sf::Object* rig = cameraController.get();
    if (!rig)
        return;
    const PrimaryPointer p = primaryPointer();
    if (p.down) {
        start = p.position.x;
        startRotation = rig->transform().eulerAngles().y;
        swiping_ = true;
    }
    if (!p.held) {
        swiping_ = false;
        return;
    }
    if (swiping_)
        rig->transform().setEulerAngles({0, startRotation + (p.position.x - start) * rotateSpeed, 0});
}

SF_BEHAVIOUR(
    CamJoystick, "Touch camera joystick: knob slides the rig, pinch zooms, swipe turns",
    SF_FIELD(background,
             "the joystick's base image; its rectangle (size, pivot at a corner or edge) is the area"),
    SF_FIELD(knob, "the handle image; its anchored position shows the deflection"),
    SF_FIELD(sensitivity,
             "slide speed, world units per second per unit of deflection; negative follows the knob"),
    SF_FIELD(zoomSpeed, "degrees of field of view per thousand pixels of change in finger distance"),
    SF_FIELD(rotateSpeed, "degrees of yaw per pixel of horizontal swipe"),
    SF_FIELD(zoomIndicator, "slider shown during a pinch with the field of view as its value"),
    SF_FIELD(cameraController, "run time: the rig, the main camera's parent (not authored)"),
    SF_FIELD(direction, "run time: deflection (x, 0, z), length at most 1 (not authored)"),
    SF_FIELD(start, "run time: pointer x in pixels when the swipe began (not authored)"),
    SF_FIELD(startRotation, "run time: the rig's yaw in degrees when the swipe began (not authored)"),
    SF_FIELD(joystick, "run time: the knob is being dragged (not authored)"),
    SF_FIELD(noTouch, "run time: a frame without fingers was seen since the last pinch (not authored)"));

} // namespace game

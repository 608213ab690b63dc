/*
 * Settles the layout once, at creation: the choice is stored in `phone`, the listed objects are
 * shown or hidden by it, then the rig is adjusted. Changing `mode` afterwards does not redo the
 * switch.
 */
#include "camera/PhoneLayout.hpp"

#include "camera/CamController.hpp"

namespace game {

LayoutMode PhoneLayout::mode = LayoutMode::Auto;

bool PhoneLayout::wantsPhoneLayout(const sf::Input& input) {
    switch (mode) {
    case LayoutMode::Phone:
        return true;
    case LayoutMode::Desktop:
        return false;
    case LayoutMode::Auto:
        break;
    }
    return input.touchSupported();
}

void PhoneLayout::onCreate() {
    phone = wantsPhoneLayout(input());
    for (sf::ObjectRef& o : phoneObjects)
        if (o)
            o->setActive(phone);
    for (sf::ObjectRef& o : desktopObjects)
        if (o)
            o->setActive(!phone);
    sf::Object* rig = cameraRig.get();
    if (!rig)
        return;
    // Set in both layouts, so the desktop layout turns the component on even if the scene has it
    // off.
    if (CamController* keyboardRig = rig->getComponent<CamController>())
        keyboardRig->setEnabled(!phone);
    if (phone)
        levelRig(*rig);
}

void PhoneLayout::levelRig(sf::Object& rig) {
    sf::Transform& t = rig.transform();
    struct Pose {
        sf::Object* child;
        sf::Vec3 position;
        sf::Quat rotation;
    };
    // World poses must be read before the rig turns, since a turning parent carries its children
    // along. Direct children are enough: deeper objects keep their place relative to them.
    std::vector<Pose> poses;
    for (std::size_t i = 0; i < rig.childCount(); ++i) {
        sf::Object* c = rig.child(i);
        poses.push_back({c, c->transform().position(), c->transform().rotation()});
    }
    // Yaw stays: a rig at (30, 90, 0) becomes (0, 90, 0), and a child without local rotation ends
    // up holding the 30 degrees of pitch.
    t.setEulerAngles({0, t.eulerAngles().y, 0});
    for (const Pose& p : poses)
        p.child->transform().setPositionAndRotation(p.position, p.rotation);
}

SF_BEHAVIOUR(PhoneLayout, "Chooses the phone or the desktop layout of a battle scene when it is created",
             SF_FIELD(phoneObjects, "shown in the phone layout only (the touch joystick's holder)"),
             SF_FIELD(desktopObjects, "shown in the desktop layout only"),
             SF_FIELD(cameraRig,
                      "the main camera's parent with the CamController; levelled in the phone layout"),
             SF_FIELD(phone, "run time: the phone layout was chosen (not authored)"));

} // namespace game

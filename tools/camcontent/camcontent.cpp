#include "camcontent.hpp"

#include "scene_json.hpp"

namespace camcontent {

using scenegen::anchored;
using scenegen::at;
using scenegen::child;
using scenegen::color;
using scenegen::element;
using scenegen::fill;
using scenegen::hex;
using scenegen::image;
using scenegen::object;
using scenegen::text;
using scenegen::vec;
using scenegen::with;
using sf::Vec2;
using sf::Vec3;

namespace {

const sf::Color kLight = hex(0xEDEFF5);
const sf::Color kAccent = hex(0x2F6FDE);

/// A primitive part: a mesh in a colour at a local pose.
Json part(std::string_view name, std::string_view mesh, Vec3 position, Vec3 rotation, Vec3 scale,
          unsigned rgb) {
    Json o = object(name);
    at(o, position, rotation, scale);
    with(o, "MeshShape", Json{{"mesh", std::string(mesh)}, {"color", color(hex(rgb))}});
    return o;
}

Json* findByName(Json& list, std::string_view name) {
    if (!list.is_array())
        return nullptr;
    for (Json& o : list)
        if (o.is_object() && o.value("name", std::string()) == name)
            return &o;
    return nullptr;
}

} // namespace

Json phoneControlsTemplate() {
    const std::string root = kPhoneControlsTemplate;
    Json t = element(root, fill(0));

    // The joystick: its base pivoted at its lower-right corner (the knob mapping wants a corner
    // or an edge), the knob anchored at the base's centre. A negative sensitivity makes the view
    // follow the knob.
    Json stick = element("Joystick", anchored({1, 0}, {1, 0}, {-48, 300}, {300, 300}));
    with(stick, "Image", image({1, 1, 1, 0.55f}, "ui/ring"));
    with(stick, "CamJoystick",
         Json{{"background", root + "/Joystick"},
              {"knob", root + "/Joystick/Knob"},
              {"sensitivity", -14},
              {"zoomSpeed", 20},
              {"rotateSpeed", 0.2},
              {"zoomIndicator", root + "/Zoom Indicator"}});
    Json knob = element("Knob", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {130, 130}));
    with(knob, "Image", image({kLight.r, kLight.g, kLight.b, 0.9f}, "ui/circle", false));
    child(stick, knob);
    child(t, stick);

    // The zoom indicator: a bar filled with the field of view's share of 15..100 degrees. It only
    // shows; the pointer passes through it.
    Json zoom = element("Zoom Indicator", anchored({0.5f, 1}, {0.5f, 1}, {0, -120}, {640, 44}));
    zoom["active"] = false;
    with(zoom, "Image", image({0, 0, 0, 0.55f}, "", false));
    with(zoom, "Slider",
         Json{{"interactable", false},
              {"disabledColor", color({1, 1, 1, 1})},
              {"minValue", 15},
              {"maxValue", 100},
              {"value", 60},
              {"fillRect", root + "/Zoom Indicator/Area/Fill"}});
    Json area = element("Area", fill(6));
    Json fillBar = element("Fill", scenegen::Rect{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    with(fillBar, "Image", image(kAccent, "", false));
    child(area, fillBar);
    child(zoom, area);
    Json caption = element("Caption", fill(0));
    Json label = text("Zoom", 28, kLight, "Center", true);
    label["raycastTarget"] = false;
    with(caption, "Text", label);
    child(zoom, caption);
    child(t, zoom);
    return t;
}

Json turretTemplate() {
    const std::string root = kTurret;
    Json t = object(root);
    with(t, "TurretRotation",
         Json{{"yAxisRotation", Json{{"rotatedTransform", root + "/Base"},
                                     {"rotationSpeed", 60},
                                     {"minAngleToStopRotating", 2},
                                     {"rotationMask", vec(Vec3{0, -1, 0})}}},
              {"xAxisRotation", Json{{"rotatedTransform", root + "/Base/Barrel"},
                                     {"rotationSpeed", 3},
                                     {"minAngleToStopRotating", 0},
                                     {"rotationMask", vec(Vec3{1, 0, 0})}}},
              {"yAngleToTargetToStartXRotation", 12}});
    with(t, "TurretTargetFinder", Json{{"targetTag", "Enemy"}, {"range", 0}});
    with(t, "ChangeTurretMaterial");
    // The tower is solid: the navigation mesh (and the battle rows' field made from it) keeps
    // soldiers out of its footing and walls instead of letting them walk through the stone.
    with(t, "NavObstacle", Json{{"center", vec(Vec3{0, 3, 0})}, {"size", vec(Vec3{4.2f, 6, 4.2f})}});

    // The tower: stone, 6.5 units to the top of its merlons.
    constexpr unsigned kStone = 0x948B7D, kDarkStone = 0x7A7266, kFooting = 0x6E675E, kWood = 0x7D5836,
                       kDarkWood = 0x5A3E28, kIron = 0x3A3A3E, kDarkIron = 0x2A2A2E;
    child(t, part("Footing", "cylinder", {0, 0.3f, 0}, {0, 0, 0}, {4.4f, 0.3f, 4.4f}, kFooting));
    child(t, part("Tower", "cylinder", {0, 3, 0}, {0, 0, 0}, {3.4f, 2.5f, 3.4f}, kStone));
    child(t, part("Band", "cylinder", {0, 4.2f, 0}, {0, 0, 0}, {3.6f, 0.12f, 3.6f}, kDarkStone));
    child(t, part("Platform", "cylinder", {0, 5.65f, 0}, {0, 0, 0}, {4.2f, 0.15f, 4.2f}, 0x857C70));
    child(t, part("Merlon N", "cube", {0, 6.15f, 1.85f}, {0, 0, 0}, {1, 0.8f, 0.45f}, kStone));
    child(t, part("Merlon S", "cube", {0, 6.15f, -1.85f}, {0, 0, 0}, {1, 0.8f, 0.45f}, kStone));
    child(t, part("Merlon E", "cube", {1.85f, 6.15f, 0}, {0, 0, 0}, {0.45f, 0.8f, 1}, kStone));
    child(t, part("Merlon W", "cube", {-1.85f, 6.15f, 0}, {0, 0, 0}, {0.45f, 0.8f, 1}, kStone));
    child(t, part("Door", "cube", {0, 1.3f, -1.62f}, {0, 0, 0}, {0.9f, 1.6f, 0.2f}, kDarkWood));

    // The yaw joint: a wooden carriage on a turntable; the pitch joint at the axle carries the
    // cannon, its muzzle along the joint's +z.
    Json base = object("Base");
    at(base, {0, 5.8f, 0});
    child(base, part("Turntable", "cylinder", {0, 0.12f, 0}, {0, 0, 0}, {2.2f, 0.12f, 2.2f}, 0x6B4A2F));
    child(base, part("Cheek L", "cube", {-0.55f, 0.75f, 0}, {0, 0, 0}, {0.22f, 1.1f, 1.1f}, kWood));
    child(base, part("Cheek R", "cube", {0.55f, 0.75f, 0}, {0, 0, 0}, {0.22f, 1.1f, 1.1f}, kWood));
    child(base, part("Axle", "cylinder", {0, 1.05f, 0}, {0, 0, 90}, {0.18f, 0.7f, 0.18f}, kIron));
    Json barrel = object("Barrel");
    at(barrel, {0, 1.05f, 0});
    child(barrel, part("Tube", "cylinder", {0, 0, 0.75f}, {90, 0, 0}, {0.5f, 1.05f, 0.5f}, kIron));
    child(barrel, part("Muzzle", "cylinder", {0, 0, 1.8f}, {90, 0, 0}, {0.64f, 0.12f, 0.64f}, kDarkIron));
    child(barrel, part("Breech", "sphere", {0, 0, -0.35f}, {0, 0, 0}, {0.62f, 0.62f, 0.62f}, kIron));
    child(base, barrel);
    child(t, base);
    return t;
}

bool addCameraControls(Json& scene, std::string* error, const CameraControlsOptions& options) {
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        return fail("not a scene: no \"objects\" list");
    Json& roots = scene["objects"];
    if (findByName(roots, kLayout))
        return fail(std::string("the scene already has a \"") + kLayout + "\"");
    Json* rig = findByName(roots, kCameraRig);
    if (!rig)
        return fail(std::string("no camera rig \"") + kCameraRig + "\" among the scene's roots");
    Json* canvas = findByName(roots, kCanvas);
    if (!canvas)
        return fail(std::string("no battle canvas \"") + kCanvas + "\" among the scene's roots");

    // The phone controls go under the panels that must cover them.
    Json phone{{"template", kPhoneControlsTemplate}, {"name", kPhone}, {"active", false}};
    Json& children = (*canvas)["children"];
    auto before = children.end();
    for (auto it = children.begin(); it != children.end(); ++it)
        if (it->is_object() && it->value("name", std::string()) == kPanelAboveTheJoystick)
            before = it;
    children.insert(before, phone);

    with(*rig, "CamController");
    // A click on a soldier follows it; the follow view moves the camera below the rig.
    with(*rig, "FollowCamera");

    if (options.turret) {
        Json turret{{"template", kTurret}};
        at(turret, options.turretPosition, {0, options.turretYaw, 0});
        roots.push_back(turret);
    }

    Json layout = object(kLayout);
    with(layout, "PhoneLayout",
         Json{{"phoneObjects", Json::array({std::string(kCanvas) + "/" + kPhone})},
              // The keyboard-and-mouse hint and the troop statistics (the phone shows the troops
              // only, to keep the field in view).
              {"desktopObjects", Json::array({std::string(kCanvas) + "/Placement Hint",
                                              std::string(kCanvas) + "/Left Panel/Details"})},
              {"cameraRig", kCameraRig}});
    roots.insert(roots.begin(), layout);
    return true;
}

} // namespace camcontent

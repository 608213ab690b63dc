/*
 * Picks the camera a world is drawn from and converts between screen points and world space. Both
 * conversions take a fresh view() and the same screenSize(), so they agree with each other and
 * follow the current transform and settings.
 */
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/render_settings.hpp>

#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>
#include <sf/core/world.hpp>

namespace sf::render {

// Tagged objects come first, then any other live camera. A tagged camera that isn't live is passed
// over, so an untagged live one can take its place; null means none is live.
Camera* Camera::main(World& world) {
    for (Object* o : world.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->live())
                return c;
    for (Camera* c : world.findComponents<Camera>())
        if (c->live())
            return c;
    return nullptr;
}

CameraView Camera::view() const {
    CameraView c;
    c.position = transform().position();
    c.rotation = transform().rotation();
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClip;
    c.farClip = farClip;
    return c;
}

Vec2 Camera::screenSize() const {
    if (RenderSettings* s = RenderSettings::find(world()))
        return s->screenSize();
    // Used in a world without RenderSettings, since find() doesn't add them.
    return {1280, 720};
}

Ray Camera::screenPointToRay(Vec2 point) const {
    return view().screenPointToRay(point, screenSize());
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return view().worldToScreenPoint(world, screenSize());
}

SF_COMPONENT(Camera, "The view the scene is drawn from (looks along the object's +z); tag it MainCamera",
             SF_FIELD(fieldOfView, "vertical field of view in degrees, 1..179"),
             SF_FIELD(nearClip, "metres to the near plane, > 0"),
             SF_FIELD(farClip, "metres to the far plane"));

} // namespace sf::render

#include <sf/physics/camera_ray.hpp>

#include <cmath>

namespace sf::physics {

Ray screenPointToRay(const CameraView& cam, Vec2 screenPoint, Vec2 screenSize) {
    Quat rot =
        glm::dot(cam.rotation, cam.rotation) > 1e-12f ? glm::normalize(cam.rotation) : Quat(1, 0, 0, 0);
    Vec3 forward = rot * kForward;
    bool degenerate = !(screenSize.x > 0) || !(screenSize.y > 0) ||
                      !(cam.verticalFov > 0 && cam.verticalFov < 180) || !(cam.aspect > 0) ||
                      !(cam.nearPlane > 0);
    if (degenerate)
        return Ray{cam.position, forward};
    // Normalised device coordinates: -1 at the left/bottom edge, +1 at the right/top edge.
    float nx = 2.0f * screenPoint.x / screenSize.x - 1.0f;
    float ny = 2.0f * screenPoint.y / screenSize.y - 1.0f;
    float tanHalf = std::tan(cam.verticalFov * 0.5f * kDegToRad);
    // In the camera's frame (x right, y up, z forward) the point on the plane one metre ahead.
    Vec3 local(nx * tanHalf * cam.aspect, ny * tanHalf, 1.0f);
    Vec3 dir = rot * local;
    return Ray{cam.position + dir * cam.nearPlane, glm::normalize(dir)};
}

} // namespace sf::physics

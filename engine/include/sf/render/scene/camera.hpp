#pragma once
// Camera: the view the world is drawn from, at its object's pose (looking along the object's +z).
// The main camera is the first live Camera on an object tagged "MainCamera", else the first live
// Camera of all.
#include <sf/core/component.hpp>
#include <sf/render/camera.hpp>

namespace sf {
class World;
} // namespace sf

namespace sf::render {

class Camera final : public Component {
  public:
    float fieldOfView = 60.0f; ///< vertical, degrees, 1..179
    float nearClip = 0.3f;     ///< metres, > 0
    float farClip = 1000.0f;   ///< metres, > nearClip

    static Camera* main(World& world);

    /// The camera as the renderer takes it (pose from the transform).
    CameraView view() const;
    /// Screen size in pixels: RenderSettings::screenSize(), or 1280 x 720 in a world without one.
    Vec2 screenSize() const;
    /// The ray from the camera through a screen point (pixels, origin bottom-left, y up, as
    /// Input::mousePosition), starting on the near plane.
    Ray screenPointToRay(Vec2 point) const;
    /// The screen point (same convention) of a world point; z is its distance along forward.
    Vec3 worldToScreenPoint(Vec3 world) const;
};

} // namespace sf::render

#pragma once
// Transform: the pose of a scene object, stored inside the object.
//
// Local values are relative to the parent object (or to the world for a root). World values are
// computed from the parent chain on each read (hierarchies are shallow; no cache to go stale).
// Frame and angle conventions are those of sf/math.hpp: x right, y up, z forward, degrees, Euler
// angles applied roll z, pitch x, yaw y, read back in [0, 360).
// Scale: non-uniform scale under a rotated parent makes the world matrix sheared; positions stay
// exact (full matrices), while lossyScale() is the usual component-wise approximation.
#include <sf/math.hpp>

namespace sf {

class Object;

/// Which axes a rotate/translate call uses: the object's own (Local) or the world's.
enum class Space { Local, World };

class Transform {
  public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *owner_; }
    /// The parent object's transform, null for a root.
    Transform* parent() const;

    // Local pose (relative to the parent).
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
    /// Local Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = fromEuler(degrees); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    // World pose.
    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    Quat rotation() const;
    void setRotation(Quat worldRotation);
    /// World Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    /// Product of the scales up the chain, component-wise (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;
    /// Sets the world position and rotation in one call.
    void setPositionAndRotation(Vec3 worldPosition, Quat worldRotation);

    // Axes of the object in world space (unit length).
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }
    /// Turns the object so its forward axis is world +z turned onto `direction` (up kept near kUp).
    void setForward(Vec3 direction) { setRotation(lookRotation(direction, kUp)); }

    /// Turns the object so that forward points at `worldTarget`, up as close to `worldUp` as possible.
    /// Does nothing when the target is within 1e-5 units of the object's position.
    void lookAt(Vec3 worldTarget, Vec3 worldUp = kUp);
    void lookAt(const Transform& target, Vec3 worldUp = kUp) { lookAt(target.position(), worldUp); }

    /// Rotates by Euler angles (degrees, roll z, pitch x, yaw y). Space::Local turns about the
    /// object's own axes (applied after the current rotation), Space::World about the world axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Local);
    /// Rotates by `degrees` about `axis` (in the given space).
    void rotate(Vec3 axis, float degrees, Space space = Space::Local);
    /// Rotates about a world-space axis through a world-space point, moving the position too.
    void rotateAround(Vec3 worldPoint, Vec3 worldAxis, float degrees);
    /// Moves by `delta`: Space::Local along the object's own axes (rotation only, scale ignored),
    /// Space::World along the world axes.
    void translate(Vec3 delta, Space space = Space::Local);

    // Conversions.
    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(Vec3 localPoint) const;
    Vec3 inverseTransformPoint(Vec3 worldPoint) const;
    /// Rotation only (no scale): local direction to world direction.
    Vec3 transformDirection(Vec3 localDirection) const { return rotation() * localDirection; }
    Vec3 inverseTransformDirection(Vec3 worldDirection) const {
        return glm::inverse(rotation()) * worldDirection;
    }

  private:
    Object* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

} // namespace sf

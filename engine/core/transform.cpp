/*
 * Converts between an object's local position, rotation and scale and world space. Nothing is
 * cached: world queries walk the parent chain from the owner upwards, so a change to a parent
 * shows at once and the cost grows with depth. World-space setters divide out the parent's pose
 * and store local values only.
 */
#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>

#include <glm/gtc/matrix_transform.hpp>

namespace sf {

// Composes translation * rotation * scale, so a point is scaled first, then rotated, then moved.
Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = localMatrix();
    for (const Object* p = owner_->parent(); p; p = p->parent())
        m = p->transform().localMatrix() * m;
    return m;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    const Object* p = owner_->parent();
    if (!p)
        return localPosition_;
    return Vec3(p->transform().localToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPosition(Vec3 world) {
    const Object* p = owner_->parent();
    if (!p) {
        localPosition_ = world;
        return;
    }
    localPosition_ = Vec3(glm::inverse(p->transform().localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Object* p = owner_->parent(); p; p = p->parent())
        q = p->transform().localRotation_ * q;
    return q;
}

void Transform::setRotation(Quat world) {
    const Object* p = owner_->parent();
    // Normalised on input and again after the product, so rounding does not build up over repeated
    // calls.
    world = glm::normalize(world);
    localRotation_ = p ? glm::normalize(glm::inverse(p->transform().rotation()) * world) : world;
}

// Multiplies scales axis by axis and ignores the rotations in between, so it can differ from the
// scale held in the matrix.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* p = owner_->parent(); p; p = p->parent())
        s *= p->transform().localScale_;
    return s;
}

void Transform::setPositionAndRotation(Vec3 worldPosition, Quat worldRotation) {
    setPosition(worldPosition);
    setRotation(worldRotation);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // Closer than 10 micrometres: the direction would be rounding noise.
    if (glm::dot(d, d) < 1e-10f)
        return;
    setRotation(lookRotation(d, worldUp));
}

void Transform::rotate(Vec3 euler, Space space) {
    Quat r = fromEuler(euler);
    if (space == Space::Local)
        localRotation_ = glm::normalize(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    // Compares a squared length: an axis shorter than 1e-10 has no usable direction, and the call
    // changes nothing.
    if (glm::dot(axis, axis) < 1e-20f)
        return;
    Quat r = angleAxis(degrees, axis);
    if (space == Space::Local)
        localRotation_ = glm::normalize(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    if (glm::dot(axis, axis) < 1e-20f)
        return;
    Quat r = angleAxis(degrees, axis);
    Vec3 p = position();
    // For point (1,0,0), position (3,0,0) and a half turn about Y, the offset (2,0,0) becomes
    // (-2,0,0) and the result is (-1,0,0).
    setPosition(point + r * (p - point));
    setRotation(r * rotation());
}

void Transform::translate(Vec3 delta, Space space) {
    // The local delta is turned by the world rotation but not scaled.
    if (space == Space::Local)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

Vec3 Transform::transformPoint(Vec3 p) const {
    return Vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return Vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

} // namespace sf

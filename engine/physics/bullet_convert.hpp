#pragma once
// Conversions between the host's maths types and Bullet's. Bullet is frame-agnostic: it never
// assumes a handedness, so vectors and quaternions carry over component by component and a
// rotation means the same turn on both sides (glm and Bullet rotate v by q v q*).
#include <sf/math.hpp>
#include <sf/physics/types.hpp>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace sf::physics::detail {

inline btVector3 toBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toSf(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toSf(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
inline Pose toSf(const btTransform& t) {
    return Pose{toSf(t.getOrigin()), toSf(t.getRotation())};
}

inline Pose compose(const Pose& a, const Pose& b) {
    return Pose{a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}
inline Pose inverse(const Pose& a) {
    Quat inv = glm::conjugate(a.rotation);
    return Pose{inv * -a.position, inv};
}

} // namespace sf::physics::detail

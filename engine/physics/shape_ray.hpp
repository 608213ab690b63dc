#pragma once
// Exact ray intersections with the primitive shapes, in the shape's own frame and in double
// precision. Each returns the entry distance t >= 0 along the unit direction `d` (up to tMax) and
// the outward normal there; a ray whose origin lies inside the solid never hits it.
#include <sf/math.hpp>

namespace sf::physics::detail {

struct LocalHit {
    double t = 0;
    glm::dvec3 normal{0, 1, 0};
};

/// Box centred at the origin with half extents `half`.
bool rayBox(glm::dvec3 o, glm::dvec3 d, glm::dvec3 half, double tMax, LocalHit& hit);
/// Sphere centred at the origin.
bool raySphere(glm::dvec3 o, glm::dvec3 d, double radius, double tMax, LocalHit& hit);
/// Capsule centred at the origin: segment from -halfLength to +halfLength along axis `axis`
/// (0 x, 1 y, 2 z) swept by `radius`.
bool rayCapsule(glm::dvec3 o, glm::dvec3 d, double radius, double halfLength, int axis, double tMax,
                LocalHit& hit);
/// The plane y = 0, solid below.
bool rayPlane(glm::dvec3 o, glm::dvec3 d, double tMax, LocalHit& hit);
/// Clips the ray to an axis-aligned box: the part [t0, t1] of [0, tMax] inside it.
bool clipToAabb(glm::dvec3 o, glm::dvec3 d, glm::dvec3 lo, glm::dvec3 hi, double tMax, double& t0,
                double& t1);

} // namespace sf::physics::detail

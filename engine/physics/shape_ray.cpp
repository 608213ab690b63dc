#include "shape_ray.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace sf::physics::detail {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// First entry of the ray into the sphere of `radius` at `c`, origin known to be outside it.
bool sphereEntry(glm::dvec3 o, glm::dvec3 d, glm::dvec3 c, double radius, double& t) {
    glm::dvec3 oc = o - c;
    double b = glm::dot(oc, d);
    double cc = glm::dot(oc, oc) - radius * radius;
    double disc = b * b - cc;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}
} // namespace

bool clipToAabb(glm::dvec3 o, glm::dvec3 d, glm::dvec3 lo, glm::dvec3 hi, double tMax, double& t0,
                double& t1) {
    t0 = 0;
    t1 = tMax;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0.0) {
            if (o[k] < lo[k] || o[k] > hi[k])
                return false;
            continue;
        }
        double inv = 1.0 / d[k];
        double a = (lo[k] - o[k]) * inv;
        double b = (hi[k] - o[k]) * inv;
        if (a > b)
            std::swap(a, b);
        if (a > t0)
            t0 = a;
        if (b < t1)
            t1 = b;
        if (t0 > t1)
            return false;
    }
    return true;
}

bool rayBox(glm::dvec3 o, glm::dvec3 d, glm::dvec3 half, double tMax, LocalHit& hit) {
    double tNear = -kInf, tFar = kInf;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0.0) {
            if (o[k] < -half[k] || o[k] > half[k])
                return false;
            continue;
        }
        double a = (-half[k] - o[k]) / d[k];
        double b = (half[k] - o[k]) / d[k];
        if (a > b)
            std::swap(a, b);
        if (a > tNear) {
            tNear = a;
            axis = k;
        }
        if (b < tFar)
            tFar = b;
        if (tNear > tFar)
            return false;
    }
    // axis < 0: the direction is zero; tNear < 0: the origin is inside or the box is behind.
    if (axis < 0 || tNear < 0 || tNear > tMax)
        return false;
    hit.t = tNear;
    hit.normal = glm::dvec3(0);
    hit.normal[axis] = d[axis] > 0 ? -1.0 : 1.0;
    return true;
}

bool raySphere(glm::dvec3 o, glm::dvec3 d, double radius, double tMax, LocalHit& hit) {
    if (glm::dot(o, o) < radius * radius)
        return false;
    double t;
    if (!sphereEntry(o, d, glm::dvec3(0), radius, t) || t > tMax)
        return false;
    hit.t = t;
    hit.normal = glm::normalize(o + d * t);
    return true;
}

bool rayCapsule(glm::dvec3 o, glm::dvec3 d, double radius, double halfLength, int axis, double tMax,
                LocalHit& hit) {
    glm::dvec3 e(0);
    e[axis] = 1.0;
    // Inside: closer to the core segment than the radius.
    double s = glm::clamp(o[axis], -halfLength, halfLength);
    glm::dvec3 q = o - e * s;
    double r2 = radius * radius;
    if (glm::dot(q, q) < r2)
        return false;

    // The capsule is the union of a finite cylinder and two end spheres; with the origin outside
    // all of them the first entry into the union is the earliest entry into any piece. The
    // cylinder's flat ends lie inside the spheres, so only its curved side needs testing.
    double best = kInf;
    glm::dvec3 bestNormal(0);
    glm::dvec3 op = o - e * o[axis];
    glm::dvec3 dp = d - e * d[axis];
    double a = glm::dot(dp, dp);
    if (a > 1e-300) {
        double b = glm::dot(op, dp);
        double c = glm::dot(op, op) - r2;
        double disc = b * b - a * c;
        if (disc >= 0) {
            double t = (-b - std::sqrt(disc)) / a;
            double h = o[axis] + t * d[axis];
            if (t >= 0 && h >= -halfLength && h <= halfLength) {
                best = t;
                bestNormal = glm::normalize(op + dp * t);
            }
        }
    }
    for (double sign : {-1.0, 1.0}) {
        glm::dvec3 c = e * (sign * halfLength);
        double t;
        if (sphereEntry(o, d, c, radius, t) && t < best) {
            best = t;
            bestNormal = glm::normalize(o + d * t - c);
        }
    }
    if (best > tMax)
        return false;
    hit.t = best;
    hit.normal = bestNormal;
    return true;
}

bool rayPlane(glm::dvec3 o, glm::dvec3 d, double tMax, LocalHit& hit) {
    if (o.y < 0 || d.y >= 0)
        return false;
    double t = -o.y / d.y;
    if (t > tMax)
        return false;
    hit.t = t;
    hit.normal = glm::dvec3(0, 1, 0);
    return true;
}

} // namespace sf::physics::detail

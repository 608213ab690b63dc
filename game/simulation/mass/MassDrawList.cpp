/*
 * Turns a battle's rows into per-frame instance runs. prepare tests each soldier's bounding sphere
 * against the view planes, picks a level of detail by distance from the eye, and appends a matrix
 * plus a colour whose alpha carries the limb pose; arrows then go through a similar pass.
 * fromCamera converts pixel limits into the distances prepare compares with. The pose helpers
 * depend on their arguments alone, while batches, bounds and counters hold one prepare's result
 * until the next overwrites it.
 */
#include "simulation/mass/MassDrawList.hpp"

#include <algorithm>
#include <cmath>

namespace game::mass {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// The first sphere overwrites the box, so its initial min and max never reach the result. The flag
// is a byte because elements of a std::vector<bool> cannot bind to a bool reference.
void grow(sf::render::Bounds& b, std::uint8_t& empty, sf::Vec3 c, float r) {
    const sf::Vec3 lo = c - sf::Vec3(r), hi = c + sf::Vec3(r);
    if (empty) {
        b.min = lo;
        b.max = hi;
        empty = 0;
        return;
    }
    b.min = glm::min(b.min, lo);
    b.max = glm::max(b.max, hi);
}

// Wraps into one cycle: 2.25 gives 0.25, -0.25 gives 0.75. The cap keeps 1 + fraction below 2,
// where the next pose code starts, even when a tiny negative input rounds to 1.
float fraction(float v) {
    return std::clamp(v - std::floor(v), 0.0f, 0.9999f);
}

} // namespace

MassDrawView MassDrawView::fromCamera(const sf::render::CameraView& camera, float widthOverHeight,
                                      float heightPixels) {
    MassDrawView v;
    v.planes = sf::render::frustumPlanes(camera.viewProjection(widthOverHeight));
    v.eye = camera.position;
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDegToRad;
    // Pixels per metre at one metre's distance along the view.
    const float ppm = std::max(heightPixels, 1.0f) * 0.5f / std::tan(fov * 0.5f);
    // With a 60 degree field of view and 720 pixels, ppm is about 624: soldiers turn Far beyond
    // about 43 m and arrows drop out beyond about 374 m.
    v.farDistance = 1.93f * ppm / MassDrawList::kNearPixels;
    v.arrowDistance = MassDrawList::kArrowLength * ppm / MassDrawList::kArrowPixels;
    return v;
}

sf::Mat4 MassDrawList::pose(sf::Vec3 p, float yawDegrees, State state, float phase, float lift) {
    const float yaw = yawDegrees * kDegToRad;
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    // Columns of the rotation: the model's x (right), y (up), z (forward) in the world. Yaw 0
    // faces +z, 90 faces +x: forward = (sin, 0, cos), right = (cos, 0, -sin).
    sf::Vec3 right{cy, 0, -sy}, up{0, 1, 0}, fwd{sy, 0, cy};
    float rise = 0;
    if (state == State::Fallen) {
        // Tip backwards about the right axis: up leans towards -forward.
        const float t = std::clamp(phase / kFallSeconds, 0.0f, 1.0f);
        const float a = t * 1.5707963267948966f;
        const float sa = std::sin(a), ca = std::cos(a);
        // At 90 degrees up becomes -forward and forward becomes up, so the soldier lies on its
        // back. Turning both by the same angle keeps the axes perpendicular and of unit length.
        const sf::Vec3 u = up * ca - fwd * sa;
        const sf::Vec3 f = fwd * ca + up * sa;
        up = u;
        fwd = f;
        rise = lift * sa;
    }
    sf::Mat4 m(1.0f);
    m[0] = sf::Vec4(right, 0);
    m[1] = sf::Vec4(up, 0);
    m[2] = sf::Vec4(fwd, 0);
    m[3] = sf::Vec4(p.x, p.y + rise, p.z, 1);
    return m;
}

// The whole part names the action, the fraction its progress. Row 1 moving at speed 1.6 with phase
// 0.5 gives 0.5 + 0.618 = 1.118, which wraps to 0.118 and returns 1.118. The modulo keeps the
// offset small, so the float retains its fractional digits.
float MassDrawList::poseCode(State state, float phase, float attackCycle, float speed, Row row) {
    switch (state) {
    case State::Moving:
        // Golden-ratio offsets per row: neighbours never march in step.
        return 1.0f + fraction(phase * speed / kStride + float(row % 1024u) * 0.618034f);
    case State::Attacking:
        return 2.0f + fraction(phase / std::max(attackCycle, 0.05f));
    case State::Fallen:
        return 3.0f;
    case State::Idle:
        break;
    }
    return 0.0f;
}

sf::Mat4 MassDrawList::arrowPose(sf::Vec3 p, sf::Vec3 d) {
    const float len = glm::length(d);
    const sf::Vec3 f = len > 1e-6f ? d / len : sf::Vec3(0, 0, 1);
    // This vanishes for an arrow pointing straight up or down; +x then serves as right, since
    // normalising would divide by zero.
    sf::Vec3 r = glm::cross(sf::Vec3(0, 1, 0), f);
    const float rl = glm::length(r);
    r = rl > 1e-4f ? r / rl : sf::Vec3(1, 0, 0);
    const sf::Vec3 u = glm::cross(f, r);
    sf::Mat4 m(1.0f);
    m[0] = sf::Vec4(r, 0);
    m[1] = sf::Vec4(u, 0);
    m[2] = sf::Vec4(f, 0);
    m[3] = sf::Vec4(p, 1);
    return m;
}

void MassDrawList::prepare(const MassBattle& battle, const std::array<sf::Vec4, 6>& planes) {
    MassDrawView v;
    v.planes = planes;
    // The default distances are infinite, so neither distance test can exceed its limit.
    prepare(battle, v);
}

void MassDrawList::prepare(const MassBattle& battle, const MassDrawView& view) {
    const std::size_t troops = battle.troopCount();
    batches_.resize(troops * 2 * kMassLods);
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        // Inverse of the batch index formula: with two levels, index 5 is troop 1, army 0, Far.
        // Clearing keeps each vector's capacity for the next frame.
        batches_[i].troop = int(i / (2 * kMassLods));
        batches_[i].army = Army((i / kMassLods) % 2);
        batches_[i].lod = MassLod(i % kMassLods);
        batches_[i].instances.clear();
        batches_[i].bounds = {};
    }
    std::vector<std::uint8_t> empty(batches_.size(), 1);
    // Per troop: the bounding sphere's centre height and radius (a standing soldier; a lying one
    // fits in the same sphere about its middle, as the sphere is centred half way up).
    std::vector<float> half(troops), radius(troops), lift(troops), cycle(troops), speed(troops);
    for (std::size_t t = 0; t < troops; ++t) {
        const TroopStats& s = battle.troop(int(t));
        half[t] = s.height * 0.5f;
        radius[t] = s.height * 0.5f + s.hitRadius;
        lift[t] = s.hitRadius * 0.6f;
        cycle[t] = s.attackCycle;
        speed[t] = s.speed;
    }
    const sf::Vec4 colour[2][2] = {
        {kPlayerColor.vec(), kEnemyColor.vec()},
        {sf::Vec4(sf::Vec3(kPlayerColor.vec()) * kFallenShade, 1),
         sf::Vec4(sf::Vec3(kEnemyColor.vec()) * kFallenShade, 1)},
    };
    const float far2 = view.farDistance * view.farDistance;
    const auto pos = battle.positions();
    const auto yaw = battle.yaws();
    const auto troop = battle.troops();
    const auto army = battle.armies();
    const auto state = battle.states();
    const auto phase = battle.phases();
    const std::size_t n = battle.size();
    visible_ = culled_ = far_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t t = troop[i];
        const sf::Vec3 c{pos[i].x, pos[i].y + half[t], pos[i].z};
        const float r = radius[t];
        bool inside = true;
        for (const sf::Vec4& pl : view.planes) {
            // The plane normals must have unit length for this to be a distance in metres. A
            // sphere is dropped only when wholly behind one plane, so some just outside a frustum
            // corner are still kept.
            if (pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w < -r) {
                inside = false;
                break;
            }
        }
        if (!inside) {
            ++culled_;
            continue;
        }
        ++visible_;
        const sf::Vec3 d = c - view.eye;
        const bool isFar = glm::dot(d, d) > far2;
        far_ += isFar ? 1 : 0;
        const std::size_t a = std::size_t(army[i]);
        const std::size_t b = (t * 2 + a) * kMassLods + (isFar ? 1 : 0);
        const bool fallen = state[i] == State::Fallen;
        sf::Vec4 tint = colour[fallen ? 1 : 0][a];
        // Replaces the colour's own alpha, so it must follow the copy from the table.
        tint.w = poseCode(state[i], phase[i], cycle[t], speed[t], Row(i));
        batches_[b].instances.push_back({pose(pos[i], yaw[i], state[i], phase[i], lift[t]), tint});
        grow(batches_[b].bounds, empty[b], c, r);
    }

    // Arrows: flying and stuck alike (a stuck arrow's row follows its soldier).
    arrows_.clear();
    arrowBounds_ = {};
    std::uint8_t arrowsEmpty = 1;
    const ArrowView av = battle.arrows();
    const float arrow2 = view.arrowDistance * view.arrowDistance;
    const float ar = kArrowLength * 0.5f + 0.05f;
    for (std::size_t i = 0; i < av.position.size(); ++i) {
        const sf::Vec3 p = av.position[i];
        const sf::Vec3 d = p - view.eye;
        if (glm::dot(d, d) > arrow2)
            continue;
        bool inside = true;
        for (const sf::Vec4& pl : view.planes) {
            if (pl.x * p.x + pl.y * p.y + pl.z * p.z + pl.w < -ar) {
                inside = false;
                break;
            }
        }
        if (!inside)
            continue;
        sf::Vec4 tint = av.army[i] == Army::Player ? kPlayerColor.vec() : kEnemyColor.vec();
        // The army colour's alpha of 1 would read as the start of the walk range, so it is reset
        // to 0.
        tint.w = 0;
        arrows_.push_back({arrowPose(p, av.direction[i]), tint});
        grow(arrowBounds_, arrowsEmpty, p, ar);
    }
}

} // namespace game::mass

#include "simulation/mass/MassDrawList.hpp"

#include <algorithm>
#include <cmath>

namespace game::mass {

sf::Mat4 MassDrawList::pose(sf::Vec3 p, float yawDegrees, State state, float phase, float lift) {
    const float yaw = yawDegrees * 0.017453292519943295f;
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

void MassDrawList::prepare(const MassBattle& battle, const std::array<sf::Vec4, 6>& planes) {
    const std::size_t troops = battle.troopCount();
    batches_.resize(troops * 2);
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        batches_[i].troop = int(i / 2);
        batches_[i].army = Army(i % 2);
        batches_[i].worlds.clear();
    }
    // Per troop: the bounding sphere's centre height and radius (a standing soldier; a lying one
    // fits in the same sphere about its middle, as the sphere is centred half way up).
    std::vector<float> half(troops), radius(troops), lift(troops);
    for (std::size_t t = 0; t < troops; ++t) {
        const TroopStats& s = battle.troop(int(t));
        half[t] = s.height * 0.5f;
        radius[t] = s.height * 0.5f + s.hitRadius;
        lift[t] = s.hitRadius * 0.6f;
    }
    const auto pos = battle.positions();
    const auto yaw = battle.yaws();
    const auto troop = battle.troops();
    const auto army = battle.armies();
    const auto state = battle.states();
    const auto phase = battle.phases();
    const std::size_t n = battle.size();
    visible_ = culled_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t t = troop[i];
        const sf::Vec3 c{pos[i].x, pos[i].y + half[t], pos[i].z};
        const float r = radius[t];
        bool inside = true;
        for (const sf::Vec4& pl : planes) {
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
        batches_[t * 2 + std::size_t(army[i])].worlds.push_back(
            pose(pos[i], yaw[i], state[i], phase[i], lift[t]));
    }
}

} // namespace game::mass

#pragma once
// MassDrawList: the CPU side of drawing a MassBattle. Each frame it reads the rows, keeps the
// soldiers whose bounding sphere touches the camera's view frustum, and writes one world matrix
// per visible soldier into the batch of its (troop, army): one instanced draw per batch, so the
// draw calls stay flat however many soldiers there are. Needs no OpenGL (benchmarked alone).
//
// Poses: a standing soldier stands at its row's position facing its yaw; a fallen soldier tips
// over backwards about its own x axis through kFallSeconds of its fall phase and then lies flat,
// lifted by its hit radius so it lies on the ground rather than in it.
#include "simulation/mass/MassBattle.hpp"

#include <sf/math.hpp>

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace game::mass {

struct MassBatch {
    int troop = 0;
    Army army = Army::Player;
    std::vector<sf::Mat4> worlds; ///< one per visible soldier, in row order
};

class MassDrawList {
  public:
    /// Seconds a fallen soldier takes to tip over to lying flat.
    static constexpr float kFallSeconds = 0.6f;

    /// Rebuilds the batches from the battle's rows for a frustum given as six planes (a, b, c, d)
    /// with a*x + b*y + c*z + d >= 0 inside (sf::render::frustumPlanes of the view-projection).
    /// Batch index = troop * 2 + army. Allocations are kept between frames.
    void prepare(const MassBattle& battle, const std::array<sf::Vec4, 6>& planes);

    std::span<const MassBatch> batches() const { return batches_; }
    std::size_t visible() const { return visible_; }
    std::size_t culled() const { return culled_; }

    /// The world matrix of one soldier's pose (x right, y up, z forward of the soldier model; the
    /// model's origin at its feet).
    static sf::Mat4 pose(sf::Vec3 position, float yawDegrees, State state, float phase, float liftMetres);

  private:
    std::vector<MassBatch> batches_;
    std::size_t visible_ = 0, culled_ = 0;
};

} // namespace game::mass

#pragma once
// MassDrawList: the CPU side of drawing a MassBattle. Each frame it reads the rows, keeps the
// soldiers whose bounding sphere touches the camera's view frustum, and writes one instance (world
// matrix, army colour and pose) per visible soldier into the batch of its (troop, army, level of
// detail); visible arrows go into one list of their own. One instanced draw per batch, so the
// draw calls stay flat however many soldiers there are. Needs no OpenGL (benchmarked alone).
//
// Levels of detail: a soldier whose height on screen is at least kNearPixels is drawn with the
// merged soldier mesh whose limbs the vertex shader poses ("Lit/Soldier"); farther ones with a few
// triangles. Arrows shorter than kArrowPixels on screen are left out.
//
// Poses: a standing soldier stands at its row's position facing its yaw; a fallen soldier tips
// over backwards about its own x axis through kFallSeconds of its fall phase and then lies flat,
// lifted a little so it lies on the ground rather than in it, in a darker shade of its army's
// colour so the fallen read apart from the fighting in a wide view. The instance colour's alpha
// is the limbs' pose: 0 standing, 1 + stride phase walking, 2 + cycle phase attacking, 3 lying.
#include "simulation/mass/MassBattle.hpp"

#include <sf/math.hpp>
#include <sf/render/camera.hpp>
#include <sf/render/instance.hpp>
#include <sf/render/mesh.hpp>

#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace game::mass {

enum class MassLod : std::uint8_t {
    Near = 0, ///< the merged soldier, limbs posed in the vertex shader
    Far = 1,  ///< a few triangles
};
inline constexpr int kMassLods = 2;

struct MassBatch {
    int troop = 0;
    Army army = Army::Player;
    MassLod lod = MassLod::Near;
    std::vector<sf::render::InstanceData> instances; ///< one per visible soldier, in row order
    sf::render::Bounds bounds; ///< holds every instance's bounding sphere (when not empty)
};

/// What the camera sees, for MassDrawList::prepare.
struct MassDrawView {
    /// Six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside (sf::render::frustumPlanes).
    std::array<sf::Vec4, 6> planes{};
    sf::Vec3 eye{0};
    /// Metres from the eye beyond which soldiers are drawn with MassLod::Far.
    float farDistance = std::numeric_limits<float>::infinity();
    /// Metres from the eye beyond which arrows are not drawn.
    float arrowDistance = std::numeric_limits<float>::infinity();

    /// The view of a camera on a viewport `heightPixels` tall (`widthOverHeight`: width / height).
    static MassDrawView fromCamera(const sf::render::CameraView& camera, float widthOverHeight,
                                   float heightPixels);
};

class MassDrawList {
  public:
    /// Seconds a fallen soldier takes to tip over to lying flat.
    static constexpr float kFallSeconds = 0.6f;
    /// Screen height (pixels) of a 1.93 m soldier below which it is drawn with MassLod::Far.
    static constexpr float kNearPixels = 28.0f;
    /// Screen length (pixels) of an arrow below which it is left out.
    static constexpr float kArrowPixels = 1.5f;
    /// Arrow length (metres, the arrow mesh's).
    static constexpr float kArrowLength = 0.9f;
    /// Stride (metres) of one walk cycle: the walk phase goes with the distance walked.
    static constexpr float kStride = 1.6f;
    /// Fallen soldiers' colour: the army's times this.
    static constexpr float kFallenShade = 0.45f;
    /// Player blue and enemy red-orange (display values).
    static constexpr sf::Color kPlayerColor{0.184f, 0.435f, 0.871f, 1.0f};
    static constexpr sf::Color kEnemyColor{0.851f, 0.325f, 0.169f, 1.0f};

    /// Rebuilds the batches and the arrows from the battle's rows. Batch index =
    /// (troop * 2 + army) * kMassLods + lod. Allocations are kept between frames.
    void prepare(const MassBattle& battle, const MassDrawView& view);
    /// The same with every soldier near (no eye given) and every arrow in the frustum.
    void prepare(const MassBattle& battle, const std::array<sf::Vec4, 6>& planes);

    std::span<const MassBatch> batches() const { return batches_; }
    const MassBatch& batch(int troop, Army army, MassLod lod) const {
        return batches_[(std::size_t(troop) * 2 + std::size_t(army)) * kMassLods + std::size_t(lod)];
    }
    /// Visible arrows (flying and stuck): centre, the mesh's +z along the arrow, the archer's army
    /// colour (it tints the fletching).
    std::span<const sf::render::InstanceData> arrows() const { return arrows_; }
    const sf::render::Bounds& arrowBounds() const { return arrowBounds_; }
    std::size_t visible() const { return visible_; }
    std::size_t culled() const { return culled_; }
    std::size_t farCount() const { return far_; }

    /// The world matrix of one soldier's pose (x right, y up, z forward of the soldier model; the
    /// model's origin at its feet).
    static sf::Mat4 pose(sf::Vec3 position, float yawDegrees, State state, float phase, float liftMetres);
    /// The limbs' pose code (the instance colour's alpha) of a row: see the file's comment. `row`
    /// staggers the walk so that neighbours do not step in time.
    static float poseCode(State state, float phase, float attackCycle, float speed, Row row);
    /// An arrow's world matrix: centre at `position`, the model's +z along `direction`.
    static sf::Mat4 arrowPose(sf::Vec3 position, sf::Vec3 direction);

  private:
    std::vector<MassBatch> batches_;
    std::vector<sf::render::InstanceData> arrows_;
    sf::render::Bounds arrowBounds_;
    std::size_t visible_ = 0, culled_ = 0, far_ = 0;
};

} // namespace game::mass

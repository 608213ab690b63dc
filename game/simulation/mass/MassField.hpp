#pragma once
// MassField: the ground a mass battle walks on, as a uniform grid over the ground plane (x, z)
// rasterised from a navigation mesh: each cell is walkable when its centre lies on the mesh's
// surface, and carries the surface's height there. Obstacles baked into the mesh (rocks, trees,
// walls) are the cells that are not walkable.
//
// Cells: `cellSize` metres square, from the mesh's lower bounds; cell (cx, cz) covers
// [minX + cx * size, minX + (cx + 1) * size) and likewise in z. Points outside the grid are not
// walkable. At most kMaxCells cells (coarser cells are chosen for bigger meshes by fromNavMesh).
//
// Built once per battle, read-only afterwards: any number of threads may read it.
#include <sf/math.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sf::nav {
class NavMesh;
}

namespace game::mass {

class MassField {
  public:
    /// Largest number of cells a field may have (16 M: 5 bytes each).
    static constexpr std::size_t kMaxCells = std::size_t(1) << 24;

    /// Rasterises the mesh's surface. `cellSize` in metres (> 0); 0 picks the smallest of 0.5 m,
    /// 1 m, 2 m, ... that keeps the field within 400,000 cells. None with `error` set when the mesh
    /// is empty or the grid would exceed kMaxCells.
    static std::optional<MassField> fromNavMesh(const sf::nav::NavMesh& mesh, float cellSize,
                                                std::string& error);

    int cellsX() const { return nx_; }
    int cellsZ() const { return nz_; }
    float cellSize() const { return cs_; }
    sf::Vec2 origin() const { return {ox_, oz_}; }
    sf::Vec2 extentMax() const { return {ox_ + cs_ * float(nx_), oz_ + cs_ * float(nz_)}; }

    /// The cell index of (x, z), or -1 outside the grid.
    std::int32_t cellAt(float x, float z) const {
        const float fx = (x - ox_) * inv_, fz = (z - oz_) * inv_;
        if (!(fx >= 0) || !(fz >= 0) || fx >= float(nx_) || fz >= float(nz_))
            return -1;
        return std::int32_t(fz) * nx_ + std::int32_t(fx);
    }
    bool walkableCell(std::int32_t cell) const { return cell >= 0 && walk_[std::size_t(cell)] != 0; }
    bool walkable(float x, float z) const { return walkableCell(cellAt(x, z)); }
    /// Ground height of a cell (0 for one that is not walkable).
    float heightOfCell(std::int32_t cell) const { return cell >= 0 ? height_[std::size_t(cell)] : 0.0f; }
    float height(float x, float z) const { return heightOfCell(cellAt(x, z)); }
    sf::Vec2 cellCentre(std::int32_t cell) const {
        return {ox_ + (float(cell % nx_) + 0.5f) * cs_, oz_ + (float(cell / nx_) + 0.5f) * cs_};
    }
    std::size_t walkableCount() const { return walkable_; }
    /// True when no cell of the rectangle of cells [cx0, cx1] x [cz0, cz1] (clamped to the grid) is
    /// blocked, in O(1) (a summed table of blocked cells). Cells outside the grid count as blocked.
    bool clearRect(int cx0, int cz0, int cx1, int cz1) const;
    /// Straight-line walk from a to b (x, z) stays on walkable cells: every cell the segment passes
    /// through is walkable (sampled at a quarter of a cell; runs of samples whose bounding box
    /// holds no obstacle are passed in O(1)).
    bool lineClear(sf::Vec2 a, sf::Vec2 b) const;
    /// The same test sample by sample, with no shortcut (the reference the tests compare with).
    bool lineClearPlain(sf::Vec2 a, sf::Vec2 b) const;
    std::size_t memoryBytes() const;

    /// A field of one flat walkable rectangle at height 0, minus the given blocked rectangles
    /// (min x, min z, max x, max z): for tests of the grid arithmetic only (battles take their
    /// field from a baked mesh).
    static MassField flat(sf::Vec2 min, sf::Vec2 max, float cellSize,
                          const std::vector<sf::Vec4>& blocked = {});

  private:
    void finish();
    float ox_ = 0, oz_ = 0, cs_ = 1, inv_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<std::uint8_t> walk_;
    std::vector<float> height_;
    std::vector<std::uint32_t> blockedSum_; ///< (nx+1) x (nz+1) summed table of blocked cells
    std::size_t walkable_ = 0;
};

} // namespace game::mass

#pragma once
// PlacementArea: tints the player's placement square on the ground during the placement phase,
// so the field shows where the player's half is. One translucent mesh in the player's colour
// covers the grid square of the scene's CharacterPlacement, cell by cell in a light checker,
// each cell following the ground (its corners are probed straight down, as the border posts are)
// and inset a little so the cell lines show. The mesh is hidden for good once the battle starts.
//
// Built on the first frame, when every collider of the scene exists. Without grid mode (the
// square then does not bound placement) or without a controller nothing is built.
#include <sf/core/world.hpp>

namespace game {

class CharacterPlacement;

class PlacementArea final : public sf::Behaviour {
  public:
    /// Colour of the even cells (player blue, translucent).
    sf::Color color{0.18f, 0.44f, 0.87f, 0.30f};
    /// Colour of the odd cells.
    sf::Color altColor{0.18f, 0.44f, 0.87f, 0.18f};
    /// Height of the tint above the ground, world units (keeps it out of the ground's depth).
    float lift = 0.08f;
    /// Gap left on each side of a cell, world units (0..0.5): the cell lines.
    float inset = 0.06f;

    void onFirstFrame() override;
    void onFrame() override;

    /// The tint's object (null before the first frame or without grid mode).
    sf::Object* tint() const { return tint_.get(); }
    /// Cells covered (those with ground under all four corners).
    int cellCount() const { return cells_; }

  private:
    sf::Ref<CharacterPlacement> placer_;
    sf::ObjectRef tint_;
    int cells_ = 0;
};

} // namespace game

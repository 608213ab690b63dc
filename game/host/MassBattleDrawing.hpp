#pragma once
// MassBattleDrawing: draws a custom battle's soldiers and arrows (game::mass::MassBattleView) in a
// world with a renderer. Every frame, in the render system's overlay pass (after the scene's own
// parts, its scenery and ground, are queued, with the scene's camera set), the live
// MassBattleController's battle is queued through one MassBattleView; the view (its soldier meshes)
// is made for each new battle and let go when the scene has none.
namespace sf {
class World;
namespace render {
class RenderSystem;
} // namespace render
} // namespace sf

namespace game {

/// Adds the overlay to `render`, the render system of `world`, once per world.
void installMassBattleDrawing(sf::World& world, sf::render::RenderSystem& render);

} // namespace game

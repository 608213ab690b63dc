#pragma once
// Collision layers of the battle. Soldiers walk on the navigation mesh, not on physics, so their
// kinematic capsules only need to meet arrows (trigger contacts) and rays; keeping them out of
// every other pair keeps a step cheap with thousands of soldiers. Ragdolls fall on the ground and
// on each other; arrows touch soldiers (they stick) and the ground (they vanish).
namespace sf {
namespace physics {
class PhysicsSystem;
} // namespace physics
} // namespace sf

namespace game {

/// Ground, obstacles, scenery: the physics default layer.
inline constexpr int kGroundLayer = 0;
/// Soldiers' capsules (the templates set this on their collider).
inline constexpr int kSoldierLayer = 8;
/// Ragdoll bones and the fallen mounts of riders.
inline constexpr int kRagdollLayer = 9;
/// Flying and stuck arrows.
inline constexpr int kArrowLayer = 10;

/// Sets which of the layers above touch: soldier-arrow, arrow-ground, ragdoll-ground,
/// ragdoll-ragdoll; soldiers touch nothing else, arrows nothing else. Layers this file does not
/// name keep their settings except that they no longer touch soldiers, arrows (and ragdolls
/// still touch them). Call it once on every world that simulates a battle (SoldierSystem does
/// when the world already has its PhysicsSystem).
void configureSimulationLayers(sf::physics::PhysicsSystem& physics);

/// The layers a wandering soldier's ground probe sees: everything but arrows and ragdolls, so a
/// wandering destination never depends on debris (arrows are fired per frame, so they differ
/// between frame rates; the ground under a body is where the soldier goes anyway).
unsigned groundProbeMask();

} // namespace game

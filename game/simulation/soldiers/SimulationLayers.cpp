/*
 * Sets which collision layers touch and builds the mask for ground probes.
 */
#include "simulation/soldiers/SimulationLayers.hpp"

#include <sf/physics/scene/physics_system.hpp>

namespace game {

void configureSimulationLayers(sf::physics::PhysicsSystem& physics) {
    // Visiting all 32 layers also switches off soldier and arrow pairs that were on before, not
    // just the named ones.
    for (int layer = 0; layer < 32; ++layer) {
        physics.setLayersCollide(kSoldierLayer, layer, layer == kArrowLayer);
        physics.setLayersCollide(kArrowLayer, layer, layer == kSoldierLayer || layer == kGroundLayer);
    }
    physics.setLayersCollide(kRagdollLayer, kGroundLayer, true);
    physics.setLayersCollide(kRagdollLayer, kRagdollLayer, false);
}

unsigned groundProbeMask() {
    return ~(sf::physics::layerBit(kArrowLayer) | sf::physics::layerBit(kRagdollLayer));
}

} // namespace game

#include "simulation/Rotator.hpp"

namespace game {

void Rotator::onFrame() {
    // Game time: stands still at time scale 0.
    transform().rotate(direction * (speed * time().deltaTime), sf::Space::Local);
}

SF_BEHAVIOUR(Rotator, "Spins its object at a constant rate",
             SF_FIELD(direction, "Euler-angle rates per unit of speed, about the object's own axes"),
             SF_FIELD(speed, "multiplier of direction; degrees per second when direction is a unit axis"));

} // namespace game

#include "simulation/SimpleMovement.hpp"

namespace game {

void SimpleMovement::onFirstFrame() {
    transf = &transform();
}

void SimpleMovement::onFrame() {
    const float dt = time().deltaTime;
    sf::Input& in = input();
    const float h = in.axis("Horizontal");
    const float v = in.axis("Vertical");
    const float u = in.key("q") ? 1.0f : (in.key("e") ? -1.0f : 0.0f);
    transf->rotate(sf::Vec3(0, h * dt * rotationSpeed, 0), sf::Space::Local);
    // The heading's height component is ignored and the step is not renormalised: a pitched
    // object moves slower on the ground plane.
    const sf::Vec3 f = transf->forward();
    transf->setPosition(transf->position() +
                        sf::Vec3(v * f.x * dt * moveSpeed, u * dt * moveSpeed, v * f.z * dt * moveSpeed));
}

SF_BEHAVIOUR(SimpleMovement, "Keyboard-driven movement of its object (test and free-moving objects)",
             SF_FIELD(moveSpeed, "world units per second"),
             SF_FIELD(rotationSpeed, "degrees per second of turning at full Horizontal input"));

} // namespace game

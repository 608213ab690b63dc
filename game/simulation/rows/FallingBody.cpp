#include "simulation/rows/FallingBody.hpp"

#include <algorithm>

namespace game::rows {

void FallingBody::onFirstFrame() {
    upright_ = transform().rotation();
    feet_ = transform().position();
}

void FallingBody::onFrame() {
    if (lying_)
        return;
    elapsed_ += double(time().deltaTime);
    const float f = fallSeconds > 0 ? std::clamp(float(elapsed_ / double(fallSeconds)), 0.0f, 1.0f) : 1.0f;
    tipped_ = 90.0f * f * f; // gives way slowly, then faster
    // Backwards: the forward axis turns up (a negative turn about the body's own x axis).
    transform().setPositionAndRotation(feet_ + sf::Vec3(0, restHeight * f, 0),
                                       upright_ * sf::fromEuler(sf::Vec3(-tipped_, 0, 0)));
    lying_ = f >= 1.0f;
}

SF_BEHAVIOUR(FallingBody, "A fallen soldier without a ragdoll: tips over backwards and lies still",
             SF_FIELD(fallSeconds, "game seconds from upright to lying"),
             SF_FIELD(restHeight, "metres the lying body is raised above the ground"));

} // namespace game::rows

/*
 * Hands the whole countdown to the world on the first frame, so no per-frame code is needed.
 */
#include "simulation/DeleteParticles.hpp"

namespace game {

void DeleteParticles::onFirstFrame() {
    world().destroy(object(), lifetime);
}

SF_BEHAVIOUR(DeleteParticles, "Destroys its object a lifetime after its first frame",
             SF_FIELD(lifetime, "seconds of game time from the first frame to the destruction"));

} // namespace game

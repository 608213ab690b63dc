/*
 * Builds a World over an asset registry, seeds its random generator, and steps it with a fixed
 * time step.
 */
#include <sf/core/headless.hpp>

#include <cmath>

namespace sf {

HeadlessHost::HeadlessHost(HostOptions options)
    : assets_(options.contentRoot.empty() ? std::make_shared<AssetRegistry>()
                                          : std::make_shared<AssetRegistry>(options.contentRoot)),
      world_(std::make_unique<World>(assets_)) {
    world_->random().setSeed(options.seed);
}

// Returns the frames really run, which is fewer than n once a quit is requested.
int HeadlessHost::runFrames(int n, double dt) {
    int i = 0;
    for (; i < n && !world_->quitRequested(); ++i)
        world_->frame(dt);
    return i;
}

// Rounds to the nearest whole frame: 1 second at a step of 0.3 runs 3 frames.
int HeadlessHost::runFor(double seconds, double dt) {
    if (dt <= 0)
        return 0;
    return runFrames(int(std::llround(seconds / dt)), dt);
}

} // namespace sf

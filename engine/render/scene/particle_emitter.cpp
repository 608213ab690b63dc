/*
 * Drives a particle simulation from the component's fields. play() and simulate() both copy the
 * fields into the simulation's settings first, so edits made while it runs take effect at the next
 * step. Enabling starts the effect only with playOnAwake, and disabling stops it and drops its
 * particles. isPlaying() works from the world's clock and the start time kept by play(), without
 * asking the simulation.
 */
#include <sf/render/scene/particle_emitter.hpp>

#include <sf/core/transform.hpp>
#include <sf/core/world.hpp>

#include <algorithm>

namespace sf::render {

void ParticleEmitter::applySettings() {
    ParticleSettings& s = sim_.settings;
    s.looping = looping;
    s.duration = duration;
    s.rate = rate;
    s.burst = burst;
    s.lifetime = lifetime;
    s.lifetimeJitter = lifetimeJitter;
    s.speed = speed;
    s.speedJitter = speedJitter;
    s.direction = direction;
    s.spreadAngle = spreadAngle;
    s.radius = radius;
    s.sizeStart = sizeStart;
    s.sizeEnd = sizeEnd;
    // The colour keys are assigned only when they differ, which spares a vector copy on each step.
    // The size test must come first: this form of std::equal reads as many elements from the
    // second range as the first one has.
    if (s.colorOverLife.size() != colorOverLife.size() ||
        !std::equal(
            colorOverLife.begin(), colorOverLife.end(), s.colorOverLife.begin(),
            [](const ColorKey& a, const ColorKey& b) { return a.time == b.time && a.color == b.color; }))
        s.colorOverLife = colorOverLife;
    s.gravity = gravity;
    s.drag = drag;
    s.maxParticles = maxParticles;
    s.blend = additive ? ParticleBlend::Additive : ParticleBlend::Alpha;
    // Each emitter its own pattern, the same in every run (creation order is deterministic).
    s.seed = std::uint32_t(serial() * 2654435761u) | 1u;
}

void ParticleEmitter::play() {
    playing_ = true;
    playStart_ = world().time().time;
    // Settings go in before the simulation starts, so that it begins with the current fields, seed
    // included.
    applySettings();
    sim_.play();
}

void ParticleEmitter::stop() {
    playing_ = false;
    sim_.stop();
}

bool ParticleEmitter::isPlaying() const {
    if (!playing_)
        return false;
    if (looping)
        return true;
    // A single run lasts until the last particle could have died: the duration plus the longest
    // jittered lifetime. Duration 2, lifetime 1 and jitter 0.5 give 2 + 1 * 1.5 = 3.5 seconds
    // after play(). Negative values count as zero and jitter is held to 0..1.
    double end = playStart_ + double(std::max(duration, 0.0f)) +
                 double(std::max(lifetime, 0.0f)) * (1.0 + double(std::clamp(lifetimeJitter, 0.0f, 1.0f)));
    return world().time().time < end;
}

void ParticleEmitter::onEnable() {
    if (playOnAwake)
        play();
}

void ParticleEmitter::onDisable() {
    // stop() alone leaves clearing undone, so the particles are dropped separately here.
    stop();
    sim_.clear();
}

void ParticleEmitter::simulate(float dt) {
    applySettings();
    sim_.update(dt, transform().localToWorldMatrix());
}

SF_COMPONENT(ParticleEmitter, "A particle effect: soft puffs or glowing sparks emitted from the object",
             SF_FIELD(playOnAwake, "starts playing whenever it comes alive"),
             SF_FIELD(looping, "emit until stopped, else for one duration"),
             SF_FIELD(duration, "seconds of one emission cycle"), SF_FIELD(rate, "particles per second"),
             SF_FIELD(burst, "particles at once on play and at each cycle start"),
             SF_FIELD(lifetime, "seconds a particle lives"),
             SF_FIELD(lifetimeJitter, "lifetime varies by +- this fraction"),
             SF_FIELD(speed, "metres per second at birth"),
             SF_FIELD(speedJitter, "speed varies by +- this fraction"),
             SF_FIELD(direction, "emission axis in the object's frame"),
             SF_FIELD(spreadAngle, "degrees around the axis, 180 all round"),
             SF_FIELD(radius, "metres: particles start in a disc of this radius"),
             SF_FIELD(sizeStart, "metres across at birth"), SF_FIELD(sizeEnd, "metres across at death"),
             SF_FIELD(colorOverLife, "colours over a particle's life (time 0..1)"),
             SF_FIELD(gravity, "multiplier of 9.81 m/s^2 downwards"), SF_FIELD(drag, "1/s slowing"),
             SF_FIELD(maxParticles, "live particles at most"),
             SF_FIELD(additive, "glowing instead of translucent"));

} // namespace sf::render

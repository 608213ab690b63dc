/*
 * Simulates one emitter's particles on the CPU, with no drawing. A call to play arms the emitter,
 * then update does the work: it ages and moves the live particles first, then births new ones
 * through emit, so a newborn is not moved until the next step. All randomness comes from one
 * generator state, rng_, so the same seed, settings and time steps give the same effect. Colour
 * and size are not stored; they are computed from a particle's age when asked for.
 */
#include <sf/render/particles.hpp>

#include <algorithm>
#include <cmath>

namespace sf::render {

// Zero is replaced first because xorshift would stay at zero for good. The top 24 bits fit a float
// exactly, so the result lies in [0, 1); the largest is 16777215/16777216.
float ParticleSimulation::random01() {
    // xorshift32: small, fast and the same on every platform.
    if (rng_ == 0)
        rng_ = 0x9E3779B9u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Reseeds only from idle, so a fresh start repeats the same sequence. Calling it while playing
// restarts the cycle and burst but lets the random sequence run on.
void ParticleSimulation::play() {
    if (!emitting_ && !oneShotAlive_)
        rng_ = settings.seed ? settings.seed : 1u;
    emitting_ = true;
    oneShotAlive_ = !settings.looping;
    cycleTime_ = 0;
    emitCarry_ = 0;
    burstPending_ = settings.burst > 0;
}

void ParticleSimulation::stop() {
    emitting_ = false;
    oneShotAlive_ = false;
    burstPending_ = false;
}

void ParticleSimulation::clear() {
    particles_.clear();
}

bool ParticleSimulation::isPlaying() const {
    return emitting_ || oneShotAlive_;
}

Color ParticleSimulation::colorOf(const Particle& p) const {
    const auto& keys = settings.colorOverLife;
    if (keys.empty())
        return {};
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    if (t <= keys.front().time)
        return keys.front().color;
    // Keys must be sorted by time. With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const ColorKey& a = keys[i - 1];
            const ColorKey& b = keys[i];
            float span = b.time - a.time;
            float f = span > 1e-6f ? (t - a.time) / span : 1.0f;
            Vec4 c = glm::mix(a.color.vec(), b.color.vec(), f);
            return {c.x, c.y, c.z, c.w};
        }
    }
    return keys.back().color;
}

float ParticleSimulation::sizeOf(const Particle& p) const {
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return settings.sizeStart + (settings.sizeEnd - settings.sizeStart) * t;
}

void ParticleSimulation::emit(const Mat4& world) {
    const ParticleSettings& s = settings;
    if (int(particles_.size()) >= std::max(s.maxParticles, 0))
        return;
    Particle p;
    // Direction: uniform in a cone of half-angle spreadAngle around the axis.
    Vec3 axis = glm::length(s.direction) > 1e-6f ? glm::normalize(s.direction) : kUp;
    float cosMax = std::cos(std::clamp(s.spreadAngle, 0.0f, 180.0f) * kDegToRad);
    // A uniform cosine, not a uniform angle, spreads directions evenly over the cap instead of
    // crowding them at the axis.
    float cz = 1.0f - random01() * (1.0f - cosMax);
    float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
    float phi = random01() * 2.0f * kPi;
    Quat toAxis = lookRotation(axis, std::abs(axis.y) > 0.99f ? kForward : kUp);
    Vec3 local = toAxis * Vec3(sz * std::cos(phi), sz * std::sin(phi), cz);
    // Start point: a disc across the axis.
    float rr = s.radius * std::sqrt(random01());
    float pa = random01() * 2.0f * kPi;
    Vec3 offset = toAxis * Vec3(rr * std::cos(pa), rr * std::sin(pa), 0.0f);
    p.position = Vec3(world * Vec4(offset, 1.0f));
    // The 3x3 part drops the translation, and normalizing below keeps emitter scale from changing
    // the speed.
    Vec3 dir = glm::mat3(world) * local;
    float len = glm::length(dir);
    dir = len > 1e-9f ? dir / len : kUp;
    float speed = s.speed * (1.0f + s.speedJitter * (random01() * 2.0f - 1.0f));
    p.velocity = dir * speed;
    p.lifetime = std::max(
        0.01f, s.lifetime * (1.0f + std::clamp(s.lifetimeJitter, 0.0f, 1.0f) * (random01() * 2.0f - 1.0f)));
    particles_.push_back(p);
}

void ParticleSimulation::update(float dt, const Mat4& world) {
    // Written as a negation so that NaN is rejected too.
    if (!(dt > 0))
        return;
    // Long frames are split so particles born late in the frame are not all stacked at one spot.
    const float maxStep = 0.05f;
    while (dt > 0) {
        float h = std::min(dt, maxStep);
        dt -= h;
        const ParticleSettings& s = settings;
        // Age and move the live particles, dropping the dead ones (order kept: stable look).
        float damp = std::max(0.0f, 1.0f - s.drag * h);
        Vec3 g(0, -9.81f * s.gravity, 0);
        std::size_t w = 0;
        for (std::size_t i = 0; i < particles_.size(); ++i) {
            // Compacts in place: w never passes i, so no unread particle is overwritten.
            Particle p = particles_[i];
            p.age += h;
            if (p.age >= p.lifetime)
                continue;
            p.velocity = p.velocity * damp + g * h;
            p.position += p.velocity * h;
            particles_[w++] = p;
        }
        particles_.resize(w);

        if (emitting_) {
            if (burstPending_) {
                for (int i = 0; i < s.burst; ++i)
                    emit(world);
                burstPending_ = false;
            }
            float step = h;
            float remaining = std::max(s.duration, 1e-3f) - cycleTime_;
            bool ends = false;
            if (step >= remaining) {
                ends = true;
                step = remaining;
            }
            // The fraction is carried over: rate 30 with a 0.05 step gives 1.5, so one birth now
            // and 0.5 kept.
            emitCarry_ += std::max(s.rate, 0.0f) * step;
            while (emitCarry_ >= 1.0f) {
                emit(world);
                emitCarry_ -= 1.0f;
            }
            cycleTime_ += h;
            if (ends) {
                if (s.looping) {
                    cycleTime_ = 0;
                    burstPending_ = s.burst > 0;
                } else {
                    emitting_ = false;
                }
            }
        }
        // A one-shot counts as playing until its last particle has died.
        if (oneShotAlive_ && !emitting_ && particles_.empty())
            oneShotAlive_ = false;
    }
}

} // namespace sf::render

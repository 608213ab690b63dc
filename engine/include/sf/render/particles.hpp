#pragma once
// Particle effects simulated on the CPU (dust puffs, hit flashes). The renderer draws every
// emitter's particles together as camera-facing soft discs, one draw call per blend mode.
//
// Particles live in world space: an emitter that moves leaves its older particles behind (a trail
// of dust under a running soldier).
#include <sf/math.hpp>

#include <cstdint>
#include <vector>

namespace sf::render {

struct ColorKey {
    float time = 0; ///< 0 birth .. 1 death
    Color color{};
};

enum class ParticleBlend : int {
    Alpha = 0,    ///< soft translucent puffs (dust, smoke), sorted back to front
    Additive = 1, ///< glowing sparks and flashes; order does not matter
};

struct ParticleSettings {
    bool looping = true;          ///< emit for ever (until stop) or for one `duration`
    float duration = 1.0f;        ///< seconds of one emission cycle
    float rate = 20.0f;           ///< particles per second while emitting, >= 0
    int burst = 0;                ///< particles emitted at once on play() and at each loop start
    float lifetime = 0.8f;        ///< seconds a particle lives, > 0
    float lifetimeJitter = 0.25f; ///< each lifetime is scaled by 1 +- this fraction (0..1)
    float speed = 1.0f;           ///< metres per second at birth
    float speedJitter = 0.3f;     ///< fraction, as lifetimeJitter
    Vec3 direction{0, 1, 0};      ///< emission axis in the emitter's own frame
    float spreadAngle = 30.0f;    ///< degrees: half-angle of the cone around `direction` (180 = all round)
    float radius = 0.1f;          ///< metres: particles start in a disc of this radius around the emitter
    float sizeStart = 0.25f;      ///< metres across at birth
    float sizeEnd = 0.6f;         ///< metres across at death
    std::vector<ColorKey> colorOverLife = {{0.0f, {1, 1, 1, 0.6f}}, {1.0f, {1, 1, 1, 0.0f}}};
    float gravity = 0.0f;   ///< multiplier of 9.81 m/s^2 pulling down (-y); negative rises
    float drag = 1.0f;      ///< 1/s: velocity shrinks by this fraction per second
    int maxParticles = 200; ///< live particles at most; further births are skipped
    ParticleBlend blend = ParticleBlend::Alpha;
    std::uint32_t seed = 1; ///< same seed and same updates give the same particles
};

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;      ///< seconds
    float lifetime = 1; ///< seconds
};

class ParticleSimulation {
  public:
    ParticleSettings settings;

    ParticleSimulation() = default;
    explicit ParticleSimulation(ParticleSettings s) : settings(std::move(s)), rng_(settings.seed) {}

    /// Starts emitting (and fires the burst). Playing again restarts the cycle; live particles stay.
    void play();
    /// Stops emitting; particles already alive finish their lives. isPlaying() is false at once.
    void stop();
    /// Removes every live particle.
    void clear();
    /// True from play() until stop(), and for a non-looping effect until its duration has passed and
    /// its last particle has died (so a one-shot flash counts as playing while it is visible).
    bool isPlaying() const;

    /// Advances `dt` seconds (>= 0; larger steps are split) with the emitter at `world`.
    void update(float dt, const Mat4& world);

    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t aliveCount() const { return particles_.size(); }
    /// Colour and size of a particle at its age, from the settings.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

  private:
    float random01();
    void emit(const Mat4& world);

    std::vector<Particle> particles_;
    std::uint32_t rng_ = 1;
    bool emitting_ = false;
    bool oneShotAlive_ = false; // non-looping effect between play() and its end
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    bool burstPending_ = false;
};

} // namespace sf::render

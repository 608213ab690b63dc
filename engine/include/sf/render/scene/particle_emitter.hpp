#pragma once
// ParticleEmitter: the particle effect component (dust under running soldiers, hit flashes).
// play, stop and isPlaying work headless with the same answers as when drawn: isPlaying follows
// game time, not the particles themselves, so the simulation's outcome never depends on whether a
// renderer runs. The RenderSystem moves and draws the particles.
#include <sf/core/component.hpp>
#include <sf/core/fields.hpp>
#include <sf/render/particles.hpp>

#include <vector>

namespace sf::render {
SF_RECORD(ColorKey, "A colour at a point of a particle's life", SF_FIELD(time, "0 birth .. 1 death"),
          SF_FIELD(color, "colour, alpha fades"));
} // namespace sf::render

namespace sf::render {

class ParticleEmitter final : public Component {
  public:
    bool playOnAwake = true;      ///< starts playing whenever it comes alive (object shown again)
    bool looping = true;          ///< emit until stopped, else for one `duration`
    float duration = 1.0f;        ///< seconds of one emission cycle
    float rate = 20.0f;           ///< particles per second
    int burst = 0;                ///< particles at once on play and at each cycle start
    float lifetime = 0.8f;        ///< seconds, > 0
    float lifetimeJitter = 0.25f; ///< lifetimes vary by +- this fraction (0..1)
    float speed = 1.0f;           ///< metres per second at birth
    float speedJitter = 0.3f;     ///< fraction
    Vec3 direction{0, 1, 0};      ///< emission axis in the object's frame
    float spreadAngle = 30.0f;    ///< degrees around the axis (180: all round)
    float radius = 0.1f;          ///< metres: birth disc around the object
    float sizeStart = 0.25f;      ///< metres across at birth
    float sizeEnd = 0.6f;         ///< metres across at death
    std::vector<ColorKey> colorOverLife = {{0.0f, {1, 1, 1, 0.6f}}, {1.0f, {1, 1, 1, 0.0f}}};
    float gravity = 0.0f;   ///< multiplier of 9.81 m/s^2 downwards
    float drag = 1.0f;      ///< 1/s
    int maxParticles = 200; ///< live particles at most
    bool additive = false;  ///< glowing (sparks, flashes) instead of soft translucent puffs

    void play();
    /// Stops emitting; live particles fade out. isPlaying() is false at once.
    void stop();
    /// From play() until stop(), and for a non-looping effect until duration + the longest
    /// lifetime of game time have passed.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;

    /// The particles (moved by the RenderSystem each frame).
    const ParticleSimulation& simulation() const { return sim_; }
    /// Copies the fields into the simulation's settings (the RenderSystem calls it every frame).
    void applySettings();
    /// Advances the particles by `dt` game seconds at the object's pose.
    void simulate(float dt);

  private:
    ParticleSimulation sim_;
    bool playing_ = false;
    double playStart_ = 0;
};

} // namespace sf::render

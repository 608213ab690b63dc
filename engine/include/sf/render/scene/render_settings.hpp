#pragma once
// RenderSettings: the world's graphics state that game code reads and changes (quality settings,
// ambient light, fog, the screen size), kept apart from the GPU so that it works headless too.
// The RenderSystem draws with it; the settings menu writes it.
//
// Add it while setting a world up (RenderSettings::ensure or World::addSystem); the RenderSystem
// adds it itself. Not from inside hooks: systems must not be added while the frame loop runs them.
#include <sf/core/system.hpp>
#include <sf/math.hpp>
#include <sf/render/light.hpp>
#include <sf/render/quality.hpp>

namespace sf {
class World;
} // namespace sf

namespace sf::render {

class RenderSettings final : public System {
  public:
    /// The world's settings, null when none were added (a bare headless world).
    static RenderSettings* find(World& world);
    /// The world's settings, added when missing. Set-up code only (see above).
    static RenderSettings& ensure(World& world);

    /// Quality level and the individual graphics settings; changes show from the next frame.
    QualitySettings& quality() { return quality_; }
    const QualitySettings& quality() const { return quality_; }
    /// Ambient light, sky and fog.
    Environment& environment() { return environment_; }
    Color ambientLight() const { return environment_.ambient; }
    void setAmbientLight(Color c) { environment_.ambient = c; }

    /// Pixels of the picture being drawn (the window's drawable). The app sets it every frame;
    /// headless worlds keep the default, so screen rays work the same in tests.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 pixels) { screenSize_ = glm::max(pixels, Vec2(1.0f)); }

    int order() const override { return SystemOrder::Render - 1; }

  private:
    QualitySettings quality_ = defaultQuality();
    Environment environment_;
    Vec2 screenSize_{1280, 720};
};

} // namespace sf::render

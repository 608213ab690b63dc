#pragma once
// UiRenderer: draws a world's user interface with the renderer's 2D canvas, over the 3D picture.
// Library sf_ui_render (needs OpenGL; headless programs leave it out and still lay out and take
// events through the UiSystem).
//
// Once per frame, after the 3D parts are queued and before Renderer::endFrame:
//   uiRenderer.draw(world, {drawableWidth, drawableHeight});
// It lays the canvases out again (so changes made by this frame's behaviours and animation show)
// and queues every visible widget in drawing order: per element, its effects (Shadow, Outline)
// under its graphics. Pictures are loaded once by name; a missing one is drawn as a magenta and
// black checker (and reported once in the log by the UiSystem).
#include <sf/math.hpp>
#include <sf/render/ids.hpp>

#include <map>
#include <string>

namespace sf {
class World;
namespace render {
class Renderer;
}
} // namespace sf

namespace sf::ui {

class UiSystem;
struct Picture;

class UiRenderer {
  public:
    explicit UiRenderer(render::Renderer& renderer);

    /// Queues the world's user interface for a drawable of `drawablePixels` (larger than the
    /// UiSystem's screen size on high-density screens: everything is scaled to match). Does nothing
    /// when the world has no UiSystem.
    void draw(World& world, Vec2 drawablePixels);
    void draw(UiSystem& ui, Vec2 drawablePixels);

    /// Quads queued by the last draw (statistics, tests).
    std::size_t lastQuadCount() const { return lastQuads_; }
    /// The placeholder of missing pictures.
    render::TextureId placeholder();

  private:
    render::TextureId texture(UiSystem& ui, const Picture& picture, bool& missing);

    render::Renderer& renderer_;
    std::map<std::string, render::TextureId, std::less<>> textures_;
    render::TextureId placeholder_;
    std::size_t lastQuads_ = 0;
};

} // namespace sf::ui

#pragma once
// RenderSystem: draws a world. Each frame it takes the main camera, the sun, every live
// MeshRenderer and MeshShape of objects active in the hierarchy, and every live ParticleEmitter,
// and hands them to the Renderer; the 2D canvas (user interface) goes on top. A scene without a
// live Camera is drawn from a default view over the origin (one warning); without a live Light,
// under the default sun.
//
// Frame phases: onBeginFrame starts the renderer's frame (clears the draw list and the canvas,
// takes the screen size from RenderSettings), so any system or behaviour may draw into canvas()
// during the frame; onRender (order SystemOrder::Render, after the UI at 300) gathers the scene
// and draws. The app swaps the window after World::frame.
//
// Needs a current OpenGL 3.3 context when added. Headless programs add no RenderSystem.
#include <sf/core/system.hpp>
#include <sf/render/renderer.hpp>
#include <sf/render/scene/assets.hpp>
#include <sf/render/scene/render_settings.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sf::render {

class RenderSystem final : public System {
  public:
    RenderSystem();
    ~RenderSystem() override;

    /// False when no renderer could be made (no context, a shader failed); error() says why.
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    Renderer& renderer() { return *renderer_; }
    /// 2D drawing for this frame (screen pixels, top-left origin), drawn over the scene.
    Canvas2D& canvas() { return renderer_->canvas(); }
    /// The world's RenderSettings: quality, ambient light, fog, screen size.
    RenderSettings& settings() { return *settings_; }
    QualitySettings& quality() { return settings_->quality(); }
    Environment& environment() { return settings_->environment(); }
    const FrameStats& stats() const { return renderer_->stats(); }

    /// GPU copies of content, uploaded on first use and kept.
    TextureId texture(const Picture& picture);
    MeshId mesh(const MeshRef& mesh);
    /// The default font (DejaVu Sans, or Bold) at a pixel height, loaded once.
    FontId font(float pixelHeight, bool bold = false) { return renderer_->defaultFont(pixelHeight, bold); }

    /// The last drawn frame as a PNG (call after World::frame, before the window swaps).
    bool saveScreenshot(const std::filesystem::path& path, std::string* error = nullptr) const;

    /// Something drawn over the scene every frame, in onRender after the scene is queued and just
    /// before the frame is drawn: the user interface's renderer goes here. Called in the order
    /// added with the renderer and the drawable size in pixels.
    using Overlay = std::function<void(Renderer& renderer, Vec2 drawablePixels)>;
    void addOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

    int order() const override { return SystemOrder::Render; }
    void onAdded() override;
    void onBeginFrame() override;
    void onRender() override;

  private:
    std::unique_ptr<Renderer> renderer_;
    std::string error_;
    RenderSettings* settings_ = nullptr;
    std::unordered_map<const Image*, TextureId> textures_;
    std::unordered_map<const MeshData*, MeshId> meshes_;
    std::unordered_map<std::string, MeshId> meshNames_;
    std::vector<Overlay> overlays_;
    bool frameBegun_ = false;
    bool warnedNoCamera_ = false;
};

} // namespace sf::render

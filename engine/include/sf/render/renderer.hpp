#pragma once
// The renderer: GPU meshes, pictures, fonts and the built-in shaders, the sun, ambient light, fog
// and quality settings, and the per-frame draw list.
//
// A frame: beginFrame(size) -> setCamera -> draw(...) for every visible part, drawParticles(...),
// canvas() for 2D -> endFrame(). endFrame draws the shadow maps, the opaque parts batched by
// (shader, picture, mesh) as instanced draws, the translucent parts back to front (still instanced
// where neighbours share a batch), the particles, then the 2D canvas. The number of draw calls
// depends on how many distinct (shader, picture, mesh) there are, not on how many parts.
//
// Needs a current OpenGL 3.3 core context (sf_platform_window makes one) on the calling thread; every call
// must come from that thread. Headless programs do not link this library at all.
#include <sf/render/camera.hpp>
#include <sf/render/canvas2d.hpp>
#include <sf/render/font.hpp>
#include <sf/render/ids.hpp>
#include <sf/render/image.hpp>
#include <sf/render/instance.hpp>
#include <sf/render/light.hpp>
#include <sf/render/mesh.hpp>
#include <sf/render/particles.hpp>
#include <sf/render/quality.hpp>
#include <sf/render/shaders.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf::render {

/// What a part is drawn with. The colour is given per draw, so parts that differ only in colour
/// still share one instanced draw.
struct DrawMaterial {
    ShaderId shader;
    TextureId picture;       ///< empty: plain white
    bool castShadows = true; ///< when the shader casts at all; off for ground and other parts that
                             ///< never shade anything (saves a full shadow-map fill in software)
    bool operator==(const DrawMaterial&) const = default;
};

struct TextureDesc {
    bool mipmaps = true;  ///< needed for the texture limit and anisotropic filtering (3D pictures)
    bool repeat = true;   ///< wrap beyond 0..1, else clamp to the edge
    bool nearest = false; ///< blocky magnification (pixel art), else smooth
    int anisotropy = 1;   ///< 1..16, used when quality anisotropicFiltering is PerTexture
};

struct MeshInfo {
    std::string name;
    Bounds bounds;
    std::size_t vertexCount = 0;
    std::size_t triangleCount = 0;
};

struct FrameStats {
    int drawCalls = 0; ///< every draw call of the frame (shadows, parts, particles, 2D)
    int shadowDrawCalls = 0;
    int opaqueDrawCalls = 0;
    int translucentDrawCalls = 0;
    int particleDrawCalls = 0;
    int canvasDrawCalls = 0;
    int submitted = 0;     ///< draw() calls this frame, plus the instances handed to drawInstances
    int instancedRuns = 0; ///< drawInstances runs drawn (inside the view) this frame
    int drawn = 0;         ///< parts inside the camera's view (a run's instances count when it is)
    int coarse = 0;        ///< of those, drawn with their coarser level of detail
    int culled = 0;        ///< parts outside it (or with a stale id)
    int particles = 0;
    int quads2d = 0;
    int shadowCascades = 0; ///< drawn this frame (0: no shadows)
    int samples = 0;        ///< multisample count in use
    int glErrors = 0;       ///< OpenGL errors raised during endFrame (0 in a sound frame)
};

enum class RenderStatus {
    Ok,
    NoContext,     ///< no current OpenGL context on this thread
    ContextTooOld, ///< below OpenGL 3.3
    ShaderFailed,  ///< a built-in shader did not compile (the error says which)
};

class Renderer {
  public:
    struct CreateResult {
        RenderStatus status = RenderStatus::NoContext;
        std::string error;
        std::unique_ptr<Renderer> renderer;
    };
    /// Builds the renderer on the current context and registers the built-in meshes and shaders.
    static CreateResult create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- meshes --------------------------------------------------------------------------
    /// Uploads a mesh (validated first: an invalid mesh gives an empty id and a log line). A
    /// non-empty name makes it findable; a name already in use gives an empty id.
    MeshId createMesh(const MeshData& mesh, std::string name = {});
    /// Replaces a mesh's vertices in place (same id). False for a stale id or an invalid mesh.
    bool updateMesh(MeshId id, const MeshData& mesh);
    void destroyMesh(MeshId id);
    /// Draws `coarser` instead of `mesh` (in every pass, so shadows match) wherever the part's
    /// bounding sphere is less than `belowPixels` in radius on screen. The built-in sphere, capsule
    /// and cylinder come with one. An empty `coarser` removes it. False for stale ids.
    bool setMeshLod(MeshId mesh, MeshId coarser, float belowPixels = 20.0f);
    /// Built-in names: see builtinMeshNames(). Empty id when unknown.
    MeshId findMesh(std::string_view name) const;
    const MeshInfo* meshInfo(MeshId id) const;

    // ---- pictures ------------------------------------------------------------------------
    TextureId createTexture(const Image& image, const TextureDesc& desc = {}, std::string name = {});
    /// Loads (once; later calls with the same path return the same id) and uploads a picture file.
    TextureId loadTexture(const std::filesystem::path& path, const TextureDesc& desc = {},
                          std::string* error = nullptr);
    TextureId findTexture(std::string_view name) const;
    void destroyTexture(TextureId id);
    /// Full size in pixels (before the texture limit); (0, 0) for a stale id.
    Vec2 textureSize(TextureId id) const;
    /// The mipmap level the quality texture limit makes the GPU use for this picture.
    int textureBaseLevel(TextureId id) const;
    /// The anisotropy level currently applied to this picture (1 = off).
    float textureAnisotropy(TextureId id) const;

    // ---- shaders and materials ---------------------------------------------------------
    /// "Lit", "Lit/Transparent", "Unlit/Color", "Unlit/UnlitAlphaWithFade". Empty id when unknown.
    ShaderId findShader(std::string_view name) const;
    const ShaderInfo* shaderInfo(ShaderId id) const;
    std::vector<std::string> shaderNames() const;
    /// Shorthand: the shader of that name (falls back to "Lit" with a log line) and a picture.
    DrawMaterial material(std::string_view shaderName, TextureId picture = {}) const;

    // ---- fonts ---------------------------------------------------------------------------
    /// Loads (cached by path and size) and uploads a font atlas.
    FontId loadFont(const std::filesystem::path& path, float pixelHeight, std::string* error = nullptr);
    /// DejaVu Sans (or Bold) at that pixel height.
    FontId defaultFont(float pixelHeight = 18.0f, bool bold = false);
    const Font* font(FontId id) const;
    TextureId fontTexture(FontId id) const;

    // ---- scene-wide state (read every frame) --------------------------------------------
    QualitySettings& quality() { return quality_; }
    const QualitySettings& quality() const { return quality_; }
    Environment& environment() { return environment_; }
    DirectionalLight& light() { return light_; }
    /// Called at the start of a frame whenever the quality v-sync count differs from the one last
    /// handed on (and once on the first frame). The window owner sets it to its swap interval.
    void setVSyncHandler(std::function<void(int)> handler);
    int maxSamples() const;
    float maxAnisotropy() const; ///< 1 when the GPU has no anisotropic filtering
    std::string glVersion() const;
    /// True on a software rasteriser (Mesa llvmpipe or softpipe): the app starts lower quality there.
    bool softwareRendering() const;

    // ---- the frame -----------------------------------------------------------------------
    /// Starts a frame for a drawable of `width` x `height` pixels; clears the draw list and canvas.
    void beginFrame(int width, int height);
    void setCamera(const CameraView& camera);
    const CameraView& camera() const;
    /// One part: a mesh with a material at a world matrix, tinted by `color` (alpha blends on
    /// translucent shaders). Stale ids are skipped (counted in stats().culled).
    void draw(MeshId mesh, const DrawMaterial& material, const Mat4& world, Color color = {});
    /// Many instances of one mesh as one instanced draw (and one shadow draw per cascade it
    /// touches), for callers that cull and choose detail themselves (the mass battle's soldiers):
    /// no per-instance test, no coarser stand-in, no copy; `instances` must stay valid and unchanged
    /// until endFrame. `worldBounds` holds every instance: the run is skipped when it is outside
    /// the view. Opaque shaders only (a translucent one is skipped with a log line).
    void drawInstances(MeshId mesh, const DrawMaterial& material, std::span<const InstanceData> instances,
                       const Bounds& worldBounds);
    /// Queues the live particles of an emitter for this frame.
    void drawParticles(const ParticleSimulation& emitter);
    Canvas2D& canvas();
    /// Draws everything queued into the window's framebuffer (or the framebuffer bound as 0).
    void endFrame();
    const FrameStats& stats() const;
    /// Waits until the GPU has done every command given so far (timing a frame on a software
    /// rasteriser, which otherwise works on after endFrame returns).
    void finish() const;

    /// The last frame's pixels (call after endFrame, before the window swaps), rows from the top.
    Image readPixels() const;
    bool saveScreenshot(const std::filesystem::path& path, std::string* error = nullptr) const;

  private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QualitySettings quality_ = defaultQuality();
    Environment environment_;
    DirectionalLight light_;
    friend class Canvas2D;
};

} // namespace sf::render

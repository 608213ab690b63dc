/*
 * Collects draw requests during a frame and turns them into OpenGL calls at its end. create checks
 * the context, builds the programs and loads the built-in meshes; after that, meshes, pictures and
 * fonts are reached through ids into slot tables. Between beginFrame and endFrame the draw
 * functions and the canvas only append to CPU lists. endFrame then resolves the ids, culls, groups
 * items into batches, uploads the instances into one buffer, and draws shadow maps, opaque,
 * translucent, particles and 2D in that order. The GL context must be current for creation,
 * destruction and endFrame.
 */
#include <sf/render/renderer.hpp>
#include <sf/render/shadow.hpp>

#include <sf/log.hpp>

#include "gl_program.hpp"
#include "shader_sources.hpp"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace sf::render {

namespace {

// A table of resources addressed by generation-checked ids.
template <class T, class IdT> class Slots {
  public:
    // Takes the most recently freed slot if there is one, else grows the table. Growing can move
    // the slots, so pointers from get must not be held across an add.
    IdT add(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = std::uint32_t(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        // Each reuse raises the generation, so an old id for the same index no longer matches. On
        // wrap-around 0 is skipped, which means generation 0 is never handed out.
        s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
        s.live = true;
        return IdT{index, s.generation};
    }
    // Returns null for an index out of range, a freed slot or an outdated generation, so callers
    // can keep ids to destroyed resources and test them here.
    T* get(IdT id) {
        if (id.index >= slots_.size())
            return nullptr;
        Slot& s = slots_[id.index];
        return s.live && s.generation == id.generation ? &s.value : nullptr;
    }
    const T* get(IdT id) const { return const_cast<Slots*>(this)->get(id); }
    // Frees the slot but knows nothing of OpenGL: the caller must delete the GL names first,
    // because the value holding them is wiped here. The generation stays, and the next add raises
    // it.
    bool remove(IdT id) {
        if (!get(id))
            return false;
        slots_[id.index].live = false;
        slots_[id.index].value = T{};
        free_.push_back(id.index);
        return true;
    }
    // Visits live slots in index order. The callback must not add to the table, since growth would
    // move the slots under this loop.
    template <class F> void forEach(F&& f) {
        for (Slot& s : slots_)
            if (s.live)
                f(s.value);
    }

  private:
    struct Slot {
        T value{};
        std::uint32_t generation = 0;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// A plain record of GL names with no destructor. Copying it does not copy the buffers, and they
// are freed by destroyMesh or by the Impl destructor.
struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool flat = false;
    MeshId lod; // coarser stand-in when small on screen
    // Threshold for the projected sphere radius in pixels; below it endFrame swaps in the coarser
    // mesh.
    float lodPixels = 0;
    MeshInfo info;
    // Bounding sphere in the mesh's own space; endFrame moves it into the world for each item.
    Vec3 center{0};
    float radius = 0;
};

struct TextureGpu {
    GLuint tex = 0;
    int width = 0, height = 0, levels = 1;
    TextureDesc desc;
    std::string name;
    // First mip level that may be sampled. Each step up halves the visible resolution without a
    // new upload.
    int baseLevel = 0;
    float anisotropy = 1;
};

// The font supplies the glyph layout and the texture holds its atlas, so the two must stay paired.
struct FontEntry {
    std::shared_ptr<Font> font;
    TextureId texture;
};

// Position in the shader list is also the index in a ShaderId. Several entries may share one GL
// program and differ only in their info.
struct ShaderDef {
    ShaderInfo info;
    int program = 0; // 0 lit, 1 unlit
};

using Instance = InstanceData;

// Uploaded as raw bytes: position and size at offset 0, colour at offset 16. The attribute setup
// in create and in the particle pass depends on this layout.
struct ParticleInstance {
    Vec4 posSize;
    Vec4 color;
};

// One recorded draw call. The ids are not checked until endFrame, so a mesh destroyed in between
// is skipped there rather than drawn.
struct Item {
    MeshId mesh;
    DrawMaterial material;
    Mat4 world;
    Color color;
};

// What an Item or ExternalRun becomes once its ids are looked up, stored at the same index as its
// source. The mesh pointer leads into the slot table, so it holds only while no mesh is added or
// removed.
struct Resolved {
    const MeshGpu* mesh = nullptr; // null: skipped
    std::uint32_t meshIndex = 0;
    std::uint32_t shader = 0;
    std::uint32_t texIndex = 0; // 0 = white, else slot index + 1
    GLuint tex = 0;
    Vec3 center{0};
    float radius = 0;
    bool coarse = false;
};

// Items that can share one instanced draw call. instanceStart and instanceCount are counted in
// instances, not bytes, and first points into the resolved list, which must not be resized while
// batches are in use.
struct Batch {
    std::uint64_t key = 0;
    const Resolved* first = nullptr; // a member, for mesh/shader/texture
    std::vector<std::uint32_t> items;
    std::uint32_t instanceStart = 0;
    std::uint32_t instanceCount = 0;
};

// Puts red in the lowest byte, so on a little-endian machine the bytes lie in r, g, b, a order as
// the vertex attributes read them. Values are clamped, then rounded: 0.5 becomes 128.
std::uint32_t packColor(Color c) {
    auto b = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// These index both progs and progFrameSet, so a new program needs kPrograms raised as well.
constexpr int kProgramLit = 0;
constexpr int kProgramUnlit = 1;
constexpr int kProgramSoldier = 2; // lit, with posed limbs and the tint mask
constexpr int kPrograms = 3;

// A run handed over whole by drawInstances: the caller's instances, kept until endFrame.
struct ExternalRun {
    MeshId mesh;
    DrawMaterial material;
    // A view, not a copy: the array must stay alive and unchanged until endFrame has uploaded it.
    std::span<const Instance> instances;
    Vec3 center{0};
    float radius = 0;
};

} // namespace

// Holds the GL names and the frame's lists. The lists are cleared rather than freed, so their
// memory is reused from frame to frame.
struct Renderer::Impl {
    Slots<MeshGpu, MeshId> meshes;
    // Contains named meshes only; createMesh and destroyMesh keep it in step with the slot table.
    std::unordered_map<std::string, MeshId> meshNames;
    Slots<TextureGpu, TextureId> textures;
    std::unordered_map<std::string, TextureId> textureNames;
    Slots<FontEntry, FontId> fonts;
    // Several keys can lead to the same font, because a failed load stores its replacement under
    // the requested key.
    std::unordered_map<std::string, FontId> fontKeys;
    std::vector<ShaderDef> shaders;

    gl::Program progs[kPrograms]; // lit, unlit, soldier
    gl::Program shadowProg, soldierShadowProg, particleProg, canvasProg;
    // Records which programs already hold this frame's camera, fog and light values; reset at the
    // start of the scene pass.
    bool progFrameSet[kPrograms] = {false, false, false};

    // A single white texel, bound where a draw has no valid picture, so a shader can sample and
    // multiply without a special case.
    GLuint white = 0;
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    GLuint particleVao = 0, particleQuadVbo = 0, particleVbo = 0;
    std::size_t particleCapacity = 0;
    GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0;
    std::size_t canvasQuadCapacity = 0;

    // Framebuffers: the scene is drawn into `sceneFbo` (multisampled when anti-aliasing is on),
    // resolved into `finalFbo`, the 2D canvas goes on top there, and the result is copied to 0.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint finalFbo = 0, finalColor = 0, finalDepth = 0;
    // The starting sample count of -1 matches no real setting, so the first frame builds its
    // targets.
    int fbWidth = 0, fbHeight = 0, fbSamples = -1;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowRes = 0;

    int maxSamples = 0;
    float maxAniso = 1;
    bool hasAniso = false;
    // Remembers what the textures were last set to, so that endFrame touches them only after a
    // change. The -1 forces the first pass.
    int appliedTextureLimit = -1;
    AnisotropicMode appliedAniso = AnisotropicMode::Disabled;
    bool anisoApplied = false;
    // An unlikely value that makes the next endFrame report the vsync setting to the handler.
    int lastVSync = -9999;
    std::function<void(int)> vsyncHandler;

    // Frame state.
    bool inFrame = false;
    int width = 1, height = 1;
    CameraView camera;
    std::vector<Item> items;
    std::vector<ExternalRun> runs;
    std::vector<Resolved> runResolved;
    std::vector<ParticleInstance> particlesAlpha, particlesAdd;
    std::vector<Resolved> resolved;
    std::vector<Batch> opaque, shadowBatches[kMaxShadowCascades];
    // Maps a batch key to its position in the list being built. It must be cleared before each new
    // list, or items would land at positions belonging to another one.
    std::unordered_map<std::uint64_t, std::uint32_t> batchIndex;
    std::vector<std::pair<float, std::uint32_t>> translucent;
    std::vector<Instance> instances;
    FrameStats stats;
    // Once set these stay set, so a bad draw repeated each frame does not flood the log.
    bool warnedStale = false, warnedShader = false;
    std::unique_ptr<Canvas2D> canvas;

    // OpenGL ignores the name 0 in delete calls, so this also works for a renderer dropped halfway
    // through create, when a shader failed to build.
    ~Impl() {
        meshes.forEach([](MeshGpu& m) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        });
        textures.forEach([](TextureGpu& t) { glDeleteTextures(1, &t.tex); });
        GLuint bufs[] = {instanceVbo, particleQuadVbo, particleVbo, canvasVbo, canvasIbo};
        glDeleteBuffers(5, bufs);
        GLuint vaos[] = {particleVao, canvasVao};
        glDeleteVertexArrays(2, vaos);
        glDeleteTextures(1, &white);
        destroySceneTargets();
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
    }

    // Zeroing the names makes a second call harmless and tells ensureSceneTargets and readPixels
    // that no target exists.
    void destroySceneTargets() {
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteFramebuffers(1, &finalFbo);
        GLuint rbs[] = {sceneColor, sceneDepth, finalDepth};
        glDeleteRenderbuffers(3, rbs);
        glDeleteTextures(1, &finalColor);
        sceneFbo = sceneColor = sceneDepth = finalFbo = finalColor = finalDepth = 0;
    }

    // Rebuilds the framebuffers only when size or sample count changes. The framebuffer binding
    // ends at 0 after a rebuild, so callers must bind their target afterwards.
    void ensureSceneTargets(int w, int h, int samples) {
        if (w == fbWidth && h == fbHeight && samples == fbSamples && finalFbo)
            return;
        destroySceneTargets();
        fbWidth = w;
        fbHeight = h;
        fbSamples = samples;
        glGenFramebuffers(1, &finalFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glGenTextures(1, &finalColor);
        glBindTexture(GL_TEXTURE_2D, finalColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor, 0);
        // Needed when anti-aliasing is off, because the scene is then drawn straight into finalFbo
        // and has to be depth tested there.
        glGenRenderbuffers(1, &finalDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, finalDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, finalDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("renderer: the {}x{} frame target is incomplete", w, h);
        // Renderbuffers are enough for the multisampled target: it is resolved with a blit and not
        // sampled as a texture.
        if (samples > 0) {
            glGenFramebuffers(1, &sceneFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
            glGenRenderbuffers(1, &sceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                log::error("renderer: the {}x{} target with {} samples is incomplete", w, h, samples);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Recreates the depth array only when the resolution changes. It has a layer for the largest
    // cascade count, so switching between fewer and more cascades needs no new storage.
    void ensureShadowMap(int res) {
        if (res == shadowRes && shadowTex)
            return;
        // The framebuffer object is made once and kept; only the texture attached to it is
        // replaced.
        if (!shadowFbo)
            glGenFramebuffers(1, &shadowFbo);
        if (shadowTex)
            glDeleteTextures(1, &shadowTex);
        shadowRes = res;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTex);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, res, res, kMaxShadowCascades, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling now returns the result of a depth comparison instead of the depth itself. With
        // linear filtering, drivers usually blend neighbouring results, which softens the shadow
        // edge.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTex, 0, 0);
        // There is no colour attachment, and OpenGL 3.3 treats the framebuffer as incomplete
        // unless both colour buffers are set to none. The setting is stored in the framebuffer
        // object.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Applies the quality limits to one texture and records the outcome for textureBaseLevel and
    // textureAnisotropy. It leaves the texture bound on the active unit.
    void applyTextureSampling(TextureGpu& t, int limit, AnisotropicMode mode) {
        glBindTexture(GL_TEXTURE_2D, t.tex);
        // A limit of 1 makes a 1024-wide picture sample from its 512 level. The limit stops at the
        // smallest level, so a tiny picture still has something to show.
        t.baseLevel = t.desc.mipmaps ? std::min(limit, t.levels - 1) : 0;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, t.baseLevel);
        float a = 1.0f;
        // The value is written even in the Disabled case, where it is 1, so that a higher setting
        // from before is undone. Pictures without mipmaps are left at 1.
        if (t.desc.mipmaps && hasAniso) {
            if (mode == AnisotropicMode::PerTexture)
                a = float(std::max(t.desc.anisotropy, 1));
            else if (mode == AnisotropicMode::ForceEnabled)
                a = float(std::max(t.desc.anisotropy, kForcedAnisotropy));
            a = std::min(a, maxAniso);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
        }
        t.anisotropy = a;
    }

    // Only picks the new size; endFrame allocates the storage. Growing by half avoids a new size
    // on each small increase: 2000 instances reserve 3000, and 100 reserve the minimum of 1024.
    void ensureInstanceCapacity(std::size_t count) {
        if (count <= instanceCapacity)
            return;
        instanceCapacity = std::max<std::size_t>(count + count / 2, 1024);
    }

    // Creates the buffers and records the attribute layout in the vertex array. The buffers may
    // still be empty, but instanceVbo must already exist because its name is captured here.
    void setupMeshVao(MeshGpu& m) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // Position 12, normal 12, uv 8 and packed colour 4 bytes make 36. uploadMesh writes the
        // same layout, so both must change together.
        constexpr GLsizei stride = 36;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));
        // The vertex array remembers the index buffer binding, so this has to happen while m.vao
        // is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Attributes 4 to 7 are the four columns of the world matrix and 8 is the colour, each 16
        // bytes, so one instance takes 80 bytes.
        for (GLuint k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(4 + k);
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(std::size_t(k) * 16));
            // Advance once per instance instead of once per vertex.
            glVertexAttribDivisor(4 + k, 1);
        }
        glBindVertexArray(0);
    }

    // Interleaves the separate arrays into one vertex buffer and refreshes the cached bounds. The
    // normals are read without a check, so the mesh must have passed validate, as both callers
    // ensure.
    void uploadMesh(MeshGpu& g, const MeshData& m) {
        std::vector<std::uint8_t> buf(m.positions.size() * 36);
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            std::uint8_t* p = &buf[i * 36];
            std::memcpy(p, &m.positions[i], 12);
            std::memcpy(p + 12, &m.normals[i], 12);
            // Optional data gets neutral values: uv (0, 0), and white for the vertex colour so
            // that it does not tint.
            Vec2 uv = m.uvs.empty() ? Vec2(0) : m.uvs[i];
            std::memcpy(p + 24, &uv, 8);
            std::uint32_t c = m.colors.empty() ? 0xFFFFFFFFu : packColor(m.colors[i]);
            std::memcpy(p + 32, &c, 4);
        }
        // Unbinding first matters: binding the index buffer with some vertex array active would
        // replace that array's own index buffer.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buf.size()), buf.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        g.indexCount = GLsizei(m.indices.size());
        g.flat = m.flatShading;
        Bounds b = m.bounds();
        g.info.bounds = b;
        g.info.vertexCount = m.positions.size();
        g.info.triangleCount = m.triangleCount();
        g.center = b.center();
        g.radius = b.radius();
    }

    // Draws count instances beginning at start. OpenGL 3.3 has no base-instance draw, so the
    // instance attributes are re-aimed at the right byte instead: start 10 means offset 800.
    void drawInstanced(const MeshGpu& m, std::uint32_t start, std::uint32_t count) {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        std::size_t base = std::size_t(start) * sizeof(Instance);
        for (GLuint k = 0; k < 5; ++k)
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + k * 16));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        // Counts shadow draws as well as scene draws; the separate counters in endFrame split them
        // up.
        ++stats.drawCalls;
    }
};

// ---- creation -------------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    // The canvas keeps a pointer back to the renderer, which drawText and measureText use to look
    // up fonts.
    impl_->canvas.reset(new Canvas2D(this));
}

// Defined here because unique_ptr needs the complete Impl type to delete it.
Renderer::~Renderer() = default;

// Builds a ready renderer or reports why it cannot. On failure the status and error text are set
// and no renderer is handed over; the half-built one is destroyed on return.
Renderer::CreateResult Renderer::create() {
    CreateResult r;
    // Asking for the version with no current context would make the loader give up; check first.
    int version = 0;
    if (gl::hasCurrentContext())
        version = epoxy_gl_version();
    if (version <= 0) {
        r.status = RenderStatus::NoContext;
        r.error = "no current OpenGL context: create the window first";
        return r;
    }
    // epoxy reports the version as major times ten plus minor, so 33 is 3.3. OpenGL ES contexts
    // are refused whatever their number.
    if (version < 33 || epoxy_is_desktop_gl() == false) {
        r.status = RenderStatus::ContextTooOld;
        r.error = "OpenGL 3.3 core is needed, the context offers " + std::to_string(version / 10) + "." +
                  std::to_string(version % 10);
        return r;
    }
    std::unique_ptr<Renderer> rend(new Renderer());
    Impl& m = *rend->impl_;
    std::string err;
    // The same pose code goes in front of both vertex shaders, so a posed mesh and its shadow bend
    // alike.
    const std::string soldierVertex = std::string(glsl::kSoldierPose) + glsl::kSoldierVertex;
    const std::string soldierShadow = std::string(glsl::kSoldierPose) + glsl::kSoldierShadowVertex;
    // The chain stops at the first program that fails, so err describes that one.
    if (!m.progs[kProgramLit].build("Lit", glsl::kMeshVertex, glsl::kFogCommon, glsl::kLitFragment, err) ||
        !m.progs[kProgramSoldier].build("Lit/Soldier", soldierVertex.c_str(), glsl::kFogCommon,
                                        glsl::kLitFragment, err) ||
        !m.soldierShadowProg.build("soldier shadow depth", soldierShadow.c_str(), nullptr,
                                   glsl::kShadowFragment, err) ||
        !m.progs[kProgramUnlit].build("Unlit", glsl::kMeshVertex, glsl::kFogCommon, glsl::kUnlitFragment,
                                      err) ||
        !m.shadowProg.build("shadow depth", glsl::kShadowVertex, nullptr, glsl::kShadowFragment, err) ||
        !m.particleProg.build("particles", glsl::kParticleVertex, glsl::kFogCommon, glsl::kParticleFragment,
                              err) ||
        !m.canvasProg.build("2D canvas", glsl::kCanvasVertex, nullptr, glsl::kCanvasFragment, err)) {
        r.status = RenderStatus::ShaderFailed;
        r.error = err;
        return r;
    }
    // The order of this list fixes the shader ids, and endFrame falls back to index 0 for unknown
    // ones. A posed shader takes the soldier program even if it is also marked lit.
    for (const ShaderInfo& info : builtinShaders())
        m.shaders.push_back({info, info.posed ? kProgramSoldier : info.lit ? kProgramLit : kProgramUnlit});

    glGetIntegerv(GL_MAX_SAMPLES, &m.maxSamples);
    m.hasAniso = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                 epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // Without the extension maxAniso keeps its default of 1.
    if (m.hasAniso)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m.maxAniso);

    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    const std::uint32_t px = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Must come before the first createMesh, since setupMeshVao ties each mesh's vertex array to
    // this buffer.
    glGenBuffers(1, &m.instanceVbo);
    // Particles: a unit quad (two triangles as a strip) plus a per-particle buffer.
    glGenVertexArrays(1, &m.particleVao);
    glGenBuffers(1, &m.particleQuadVbo);
    glGenBuffers(1, &m.particleVbo);
    glBindVertexArray(m.particleVao);
    // Corners in strip order: bottom left, bottom right, top left, top right, centred on the
    // origin.
    const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, m.particleQuadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m.particleVbo);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    // The quad corners repeat for each particle, while position, size and colour advance once per
    // particle.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(16));
    glVertexAttribDivisor(2, 1);
    // 2D canvas.
    glGenVertexArrays(1, &m.canvasVao);
    glGenBuffers(1, &m.canvasVbo);
    glGenBuffers(1, &m.canvasIbo);
    glBindVertexArray(m.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.canvasVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Canvas2D::Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // Canvas vertices hold position at 0, uv at 8 and packed colour at 16.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Canvas2D::Vertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Canvas2D::Vertex),
                          reinterpret_cast<void*>(16));
    // Bound while canvasVao is active, so the 2D pass gets this index buffer back just by binding
    // the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.canvasIbo);
    glBindVertexArray(0);

    // Registered by name first, because the findMesh calls below look the round ones up again.
    for (const std::string& name : builtinMeshNames())
        rend->createMesh(makeBuiltinMesh(name), name);
    // Coarser round primitives for parts far from the camera.
    rend->setMeshLod(rend->findMesh("sphere"), rend->createMesh(makeSphere(0.5f, 6, 4), "sphere (coarse)"));
    rend->setMeshLod(rend->findMesh("capsule"),
                     rend->createMesh(makeCapsule(0.5f, 2.0f, 6, 1), "capsule (coarse)"));
    rend->setMeshLod(rend->findMesh("cylinder"),
                     rend->createMesh(makeCylinder(0.5f, 2.0f, 6), "cylinder (coarse)"));
    m.ensureShadowMap(rend->quality_.shadowResolution);
    r.status = RenderStatus::Ok;
    r.renderer = std::move(rend);
    return r;
}

// ---- meshes ---------------------------------------------------------------------------------

MeshId Renderer::createMesh(const MeshData& mesh, std::string name) {
    Impl& m = *impl_;
    // Both checks run before any GL object is created, so a rejected mesh leaves nothing to clean
    // up and returns an empty id.
    std::string problem = mesh.validate();
    if (!problem.empty()) {
        log::error("renderer: mesh \"{}\" rejected: {}", name, problem);
        return {};
    }
    if (!name.empty() && m.meshNames.count(name)) {
        log::error("renderer: a mesh named \"{}\" exists already", name);
        return {};
    }
    MeshGpu g;
    m.setupMeshVao(g);
    m.uploadMesh(g, mesh);
    g.info.name = name;
    MeshId id = m.meshes.add(std::move(g));
    // Unnamed meshes are allowed in any number; they can be reached only through their id.
    if (!name.empty())
        m.meshNames[name] = id;
    return id;
}

// Refills the existing buffers, so the id, name, vertex array and coarser mesh all stay as they
// were. If the new data is rejected, the old mesh stays in use.
bool Renderer::updateMesh(MeshId id, const MeshData& mesh) {
    MeshGpu* g = impl_->meshes.get(id);
    if (!g)
        return false;
    std::string problem = mesh.validate();
    if (!problem.empty()) {
        log::error("renderer: mesh \"{}\" update rejected: {}", g->info.name, problem);
        return false;
    }
    impl_->uploadMesh(*g, mesh);
    return true;
}

// The GL objects and the name entry go first, because removing the slot wipes the record they are
// read from. Meshes that used this one as their coarser version simply keep their full detail.
void Renderer::destroyMesh(MeshId id) {
    MeshGpu* g = impl_->meshes.get(id);
    if (!g)
        return;
    glDeleteVertexArrays(1, &g->vao);
    glDeleteBuffers(1, &g->vbo);
    glDeleteBuffers(1, &g->ibo);
    if (!g->info.name.empty())
        impl_->meshNames.erase(g->info.name);
    impl_->meshes.remove(id);
}

// An empty coarser id switches the replacement off. A mesh cannot replace itself, and endFrame
// takes one step only: it does not go on to the coarser mesh's own replacement.
bool Renderer::setMeshLod(MeshId mesh, MeshId coarser, float belowPixels) {
    MeshGpu* g = impl_->meshes.get(mesh);
    if (!g || (coarser && !impl_->meshes.get(coarser)) || coarser == mesh)
        return false;
    g->lod = coarser;
    g->lodPixels = belowPixels;
    return true;
}

MeshId Renderer::findMesh(std::string_view name) const {
    auto it = impl_->meshNames.find(std::string(name));
    return it == impl_->meshNames.end() ? MeshId{} : it->second;
}

const MeshInfo* Renderer::meshInfo(MeshId id) const {
    // The returned pointer leads into the slot table, so it should not be kept once meshes are
    // created or destroyed.
    const MeshGpu* g = impl_->meshes.get(id);
    return g ? &g->info : nullptr;
}

// ---- textures -------------------------------------------------------------------------------

TextureId Renderer::createTexture(const Image& image, const TextureDesc& desc, std::string name) {
    Impl& m = *impl_;
    // The exact size check protects the row copy below, which reads height rows of width times 4
    // bytes.
    if (image.empty() || image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        log::error("renderer: picture \"{}\" is empty or malformed", name);
        return {};
    }
    // Names are unique among pictures; a duplicate is refused rather than replaced. An empty name
    // skips this check.
    if (!name.empty() && m.textureNames.count(name)) {
        log::error("renderer: a picture named \"{}\" exists already", name);
        return {};
    }
    TextureGpu t;
    t.width = image.width;
    t.height = image.height;
    t.desc = desc;
    t.name = name;
    // One level per halving down to 1 pixel: a 300x200 picture has log2(300) = 8.2, so 9 levels.
    t.levels = desc.mipmaps ? int(std::floor(std::log2(float(std::max(image.width, image.height))))) + 1 : 1;
    // Rows go up bottom-first so that uv (0, 0) is the picture's bottom-left corner.
    std::vector<std::uint8_t> flipped(image.rgba.size());
    std::size_t row = std::size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[std::size_t(y) * row], &image.rgba[std::size_t(image.height - 1 - y) * row],
                    row);
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    GLint wrap = desc.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, desc.nearest ? GL_NEAREST : GL_LINEAR);
    if (desc.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        desc.nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // The default minification filter expects mipmaps, and without them the texture would be
        // incomplete and not sample properly. The filter must therefore be set here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, desc.nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    // Brings the new picture to the current quality at once, because endFrame revisits textures
    // only when a setting changes.
    m.applyTextureSampling(t, quality_.effectiveTextureLimit(), quality_.anisotropicFiltering);
    TextureId id = m.textures.add(std::move(t));
    if (!name.empty())
        m.textureNames[name] = id;
    return id;
}

// Loads each file once, using the normalized path as the picture's name. On a repeat the existing
// texture is returned and desc is ignored. Normalizing works on the text alone, so a relative and
// an absolute path to one file count as two.
TextureId Renderer::loadTexture(const std::filesystem::path& path, const TextureDesc& desc,
                                std::string* error) {
    std::string key = path.lexically_normal().string();
    TextureId existing = findTexture(key);
    if (existing)
        return existing;
    ImageResult img = loadImage(path);
    if (!img.ok) {
        // The caller's string is optional; the log gets the message either way.
        if (error)
            *error = img.error;
        log::error("renderer: {}", img.error);
        return {};
    }
    return createTexture(img.image, desc, key);
}

TextureId Renderer::findTexture(std::string_view name) const {
    auto it = impl_->textureNames.find(std::string(name));
    return it == impl_->textureNames.end() ? TextureId{} : it->second;
}

// Draws that still carry this id fall back to the white texel, both in the scene and on the
// canvas.
void Renderer::destroyTexture(TextureId id) {
    TextureGpu* t = impl_->textures.get(id);
    if (!t)
        return;
    glDeleteTextures(1, &t->tex);
    if (!t->name.empty())
        impl_->textureNames.erase(t->name);
    impl_->textures.remove(id);
}

Vec2 Renderer::textureSize(TextureId id) const {
    // Gives the size of the uploaded picture, even if the quality limit makes a smaller level
    // visible. An unknown id gives (0, 0).
    const TextureGpu* t = impl_->textures.get(id);
    return t ? Vec2(float(t->width), float(t->height)) : Vec2(0);
}

int Renderer::textureBaseLevel(TextureId id) const {
    const TextureGpu* t = impl_->textures.get(id);
    return t ? t->baseLevel : 0;
}

float Renderer::textureAnisotropy(TextureId id) const {
    const TextureGpu* t = impl_->textures.get(id);
    return t ? t->anisotropy : 1.0f;
}

// ---- shaders --------------------------------------------------------------------------------

ShaderId Renderer::findShader(std::string_view name) const {
    // Shaders are not removed, so an id is just the list index with a fixed generation of 1, which
    // shaderInfo checks.
    for (std::size_t i = 0; i < impl_->shaders.size(); ++i)
        if (impl_->shaders[i].info.name == name)
            return ShaderId{std::uint32_t(i), 1};
    return {};
}

const ShaderInfo* Renderer::shaderInfo(ShaderId id) const {
    if (id.generation != 1 || id.index >= impl_->shaders.size())
        return nullptr;
    return &impl_->shaders[id.index].info;
}

std::vector<std::string> Renderer::shaderNames() const {
    std::vector<std::string> out;
    for (const ShaderDef& s : impl_->shaders)
        out.push_back(s.info.name);
    return out;
}

// An unknown shader name falls back to "Lit" with a warning. The picture id is passed on unchecked
// and is looked up in endFrame.
DrawMaterial Renderer::material(std::string_view shaderName, TextureId picture) const {
    ShaderId s = findShader(shaderName);
    if (!s) {
        log::warn("renderer: no shader named \"{}\", drawing with \"Lit\"", shaderName);
        s = findShader("Lit");
    }
    return {s, picture};
}

// ---- fonts ----------------------------------------------------------------------------------

FontId Renderer::loadFont(const std::filesystem::path& path, float pixelHeight, std::string* error) {
    // The size is part of the key, in tenths of a pixel: 16.0 and 16.04 both become 160 and share
    // one font.
    std::string key =
        path.lexically_normal().string() + "@" + std::to_string(int(std::lround(pixelHeight * 10)));
    auto it = impl_->fontKeys.find(key);
    if (it != impl_->fontKeys.end())
        return it->second;
    Font::LoadResult r = Font::load(path, pixelHeight);
    if (!r.ok) {
        if (error)
            *error = r.error;
        // The file name decides the weight of the substitute: anything containing "Bold" gets the
        // bundled bold font.
        const std::filesystem::path fallback =
            bundledFontPath(path.filename().string().find("Bold") != std::string::npos);
        // If the bundled font itself cannot be loaded, stop here; otherwise the call below would
        // repeat forever.
        if (path.lexically_normal() == fallback.lexically_normal()) {
            log::error("renderer: {}", r.error);
            return {};
        }
        // One line, then the shipped font in its place (cached under this font's key too).
        log::error("renderer: {}; using the bundled font {}", r.error, fallback.string());
        // Stores the substitute under its own key, and the line after next adds the requested key,
        // so later requests do not try the broken file again.
        FontId id = loadFont(fallback, pixelHeight, nullptr);
        if (id)
            impl_->fontKeys[key] = id;
        return id;
    }
    // The glyphs share one atlas, and smaller mip levels would mix neighbours together. It is
    // created without a name, so it cannot be found through findTexture.
    TextureDesc d;
    d.mipmaps = false;
    d.repeat = false;
    TextureId tex = createTexture(r.font->atlas(), d);
    FontId id = impl_->fonts.add({r.font, tex});
    impl_->fontKeys[key] = id;
    return id;
}

FontId Renderer::defaultFont(float pixelHeight, bool bold) {
    // Goes through loadFont, so repeated calls with the same size and weight return the cached id.
    return loadFont(systemFontPath(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"), pixelHeight);
}

const Font* Renderer::font(FontId id) const {
    const FontEntry* f = impl_->fonts.get(id);
    return f ? f->font.get() : nullptr;
}

TextureId Renderer::fontTexture(FontId id) const {
    const FontEntry* f = impl_->fonts.get(id);
    return f ? f->texture : TextureId{};
}

// ---- state ----------------------------------------------------------------------------------

void Renderer::setVSyncHandler(std::function<void(int)> handler) {
    impl_->vsyncHandler = std::move(handler);
    // Forgets the last reported value, so the new handler hears the current setting at the next
    // endFrame.
    impl_->lastVSync = -9999;
}

int Renderer::maxSamples() const {
    return impl_->maxSamples;
}
float Renderer::maxAnisotropy() const {
    return impl_->hasAniso ? impl_->maxAniso : 1.0f;
}

std::string Renderer::glVersion() const {
    // glGetString can return null, for instance with no current context, so both results are
    // tested before use.
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(v ? v : "?") + " | " + (r ? r : "?");
}

bool Renderer::softwareRendering() const {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string s = r ? r : "";
    // These are the names of Mesa's software rasterizers.
    return s.find("llvmpipe") != std::string::npos || s.find("softpipe") != std::string::npos;
}

// ---- frame ----------------------------------------------------------------------------------

void Renderer::beginFrame(int width, int height) {
    Impl& m = *impl_;
    m.inFrame = true;
    // At least one pixel each way, so that a minimized window does not lead to a division by zero
    // in the aspect ratio or to empty targets.
    m.width = std::max(width, 1);
    m.height = std::max(height, 1);
    // Clears what the last frame submitted. The camera is not reset, so it carries over until
    // setCamera is called again.
    m.items.clear();
    m.runs.clear();
    m.particlesAlpha.clear();
    m.particlesAdd.clear();
    m.canvas->clear();
    m.stats = {};
}

void Renderer::setCamera(const CameraView& camera) {
    impl_->camera = camera;
}
const CameraView& Renderer::camera() const {
    return impl_->camera;
}

// Records the call and makes no GL call, so it is cheap and the order of shaders or pictures does
// not matter for opaque items.
void Renderer::draw(MeshId mesh, const DrawMaterial& material, const Mat4& world, Color color) {
    impl_->items.push_back({mesh, material, world, color});
    ++impl_->stats.submitted;
}

// Records a ready-made instance array as one run. The bounds must enclose all instances in world
// space, because the run is culled as a whole by the sphere made from them.
void Renderer::drawInstances(MeshId mesh, const DrawMaterial& material,
                             std::span<const InstanceData> instances, const Bounds& worldBounds) {
    if (instances.empty())
        return;
    impl_->runs.push_back({mesh, material, instances, worldBounds.center(), worldBounds.radius()});
    impl_->stats.submitted += int(instances.size());
}

void Renderer::drawParticles(const ParticleSimulation& e) {
    // Colour and size are evaluated now, so the simulation may change or go away before endFrame.
    auto& out = e.settings.blend == ParticleBlend::Additive ? impl_->particlesAdd : impl_->particlesAlpha;
    for (const Particle& p : e.particles()) {
        Color c = e.colorOf(p);
        // Fully transparent particles are dropped early. This applies to additive ones too,
        // whatever their colour.
        if (c.a <= 0.0f)
            continue;
        out.push_back({Vec4(p.position, e.sizeOf(p)), c.vec()});
    }
}

Canvas2D& Renderer::canvas() {
    return *impl_->canvas;
}
const FrameStats& Renderer::stats() const {
    return impl_->stats;
}

void Renderer::finish() const {
    // Blocks until the GPU has completed the work issued so far.
    glFinish();
}

// Turns everything submitted since beginFrame into pixels on framebuffer 0. The CPU part comes
// first and fills one instance list; the single upload follows, and after that the passes only
// refer to ranges in the buffer.
void Renderer::endFrame() {
    Impl& m = *impl_;
    // Without a matching beginFrame an empty frame is started at the last size, which discards
    // anything submitted in between.
    if (!m.inFrame)
        beginFrame(m.width, m.height);
    m.inFrame = false;
    FrameStats& st = m.stats;
    QualitySettings& q = quality_;

    // Quality settings changed since the last frame take effect now.
    int samples = q.effectiveSamples(m.maxSamples);
    m.ensureSceneTargets(m.width, m.height, samples);
    m.ensureShadowMap(std::clamp(q.shadowResolution, 16, 8192));
    int limit = q.effectiveTextureLimit();
    // Walks the textures only when the limit or the filtering mode has changed, as each one needs
    // a bind and several parameter calls.
    if (limit != m.appliedTextureLimit || !m.anisoApplied || q.anisotropicFiltering != m.appliedAniso) {
        m.textures.forEach([&](TextureGpu& t) { m.applyTextureSampling(t, limit, q.anisotropicFiltering); });
        m.appliedTextureLimit = limit;
        m.appliedAniso = q.anisotropicFiltering;
        m.anisoApplied = true;
    }
    // The value is remembered even with no handler set; setVSyncHandler resets it so that a later
    // handler is still told.
    if (q.vSyncCount != m.lastVSync) {
        m.lastVSync = q.vSyncCount;
        if (m.vsyncHandler)
            m.vsyncHandler(q.vSyncCount);
    }
    st.samples = samples;

    const CameraView& cam = m.camera;
    float aspect = float(m.width) / float(m.height);
    Mat4 viewProj = cam.viewProjection(aspect);
    auto planes = frustumPlanes(viewProj);

    // Resolve every item once: mesh (or its coarser stand-in), shader, picture, bounding sphere.
    Vec3 camFwd = cam.forward();
    // Pixels covered by one unit at distance 1. For a height of 1080 and a 90 degree view this is
    // 540 / tan(45) = 540. The clamp keeps the tangent away from zero and infinity.
    float pixelsPerUnitAtOne =
        float(m.height) * 0.5f / std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * kDegToRad * 0.5f);
    m.resolved.assign(m.items.size(), Resolved{});
    for (std::size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        Resolved& r = m.resolved[i];
        const MeshGpu* g = m.meshes.get(it.mesh);
        if (!g) {
            if (!m.warnedStale)
                log::warn("renderer: a draw with an empty or destroyed mesh id was skipped");
            m.warnedStale = true;
            // The entry keeps its null mesh, which the loops below use as the sign to leave it
            // out.
            continue;
        }
        std::uint32_t shader = it.material.shader.index;
        if (!shaderInfo(it.material.shader)) {
            if (!m.warnedShader)
                log::warn("renderer: a draw with an unknown shader id uses \"Lit\"");
            m.warnedShader = true;
            shader = 0;
        }
        r.shader = shader;
        r.meshIndex = it.mesh.index;
        if (const TextureGpu* t = m.textures.get(it.material.picture)) {
            r.tex = t->tex;
            // Shifted by one so that 0 can stand for the white texel without clashing with slot 0.
            r.texIndex = it.material.picture.index + 1;
        } else {
            r.tex = m.white;
            r.texIndex = 0;
        }
        r.center = Vec3(it.world * Vec4(g->center, 1.0f));
        // The longest matrix column is the largest axis scale, so the sphere still covers a mesh
        // scaled unevenly: scale (1, 3, 2) turns a radius of 0.5 into 1.5.
        float s = std::max(
            {glm::length(Vec3(it.world[0])), glm::length(Vec3(it.world[1])), glm::length(Vec3(it.world[2]))});
        r.radius = g->radius * s;
        r.mesh = g;
        if (g->lod) {
            // Distance along the view direction, held at the near plane or beyond, so that items
            // beside or behind the camera do not divide by zero or a negative number.
            float depth = std::max(glm::dot(r.center - cam.position, camFwd), cam.nearClip);
            // A radius of 0.5 at depth 50 with 540 pixels per unit covers 5.4 pixels, so a
            // threshold of 8 picks the coarser mesh. If that mesh has been destroyed, the full one
            // stays.
            if (r.radius / depth * pixelsPerUnitAtOne < g->lodPixels) {
                if (const MeshGpu* coarse = m.meshes.get(g->lod)) {
                    r.mesh = coarse;
                    r.meshIndex = g->lod.index;
                    r.coarse = true;
                }
            }
        }
    }
    // Runs handed over whole: their mesh as given (the caller chose the detail), one sphere each.
    m.runResolved.assign(m.runs.size(), Resolved{});
    std::vector<std::uint32_t> runStart(m.runs.size(), 0);
    // Remembers camera visibility separately, since a run outside the view may still cast a shadow
    // into it.
    std::vector<bool> runVisible(m.runs.size(), false);
    for (std::size_t i = 0; i < m.runs.size(); ++i) {
        const ExternalRun& run = m.runs[i];
        Resolved& r = m.runResolved[i];
        const MeshGpu* g = m.meshes.get(run.mesh);
        // Translucent runs are refused because the runs are drawn in the opaque pass, without
        // sorting or blending.
        if (!g || !shaderInfo(run.material.shader) || m.shaders[run.material.shader.index].info.translucent) {
            if (!m.warnedStale)
                log::warn(
                    "renderer: an instanced run with an empty mesh id or a translucent shader was skipped");
            m.warnedStale = true;
            st.culled += int(run.instances.size());
            continue;
        }
        r.mesh = g;
        r.meshIndex = run.mesh.index;
        r.shader = run.material.shader.index;
        if (const TextureGpu* t = m.textures.get(run.material.picture)) {
            r.tex = t->tex;
            r.texIndex = run.material.picture.index + 1;
        } else {
            r.tex = m.white;
        }
        // The caller's sphere is taken as it is. If it is too small, the whole run disappears
        // while parts of it should still be in view.
        r.center = run.center;
        r.radius = run.radius;
        runVisible[i] = sphereInFrustum(planes, r.center, r.radius);
        (runVisible[i] ? st.drawn : st.culled) += int(run.instances.size());
    }

    // Build batches. Instance data for every pass goes into one buffer, uploaded once.
    m.instances.clear();
    // Finds the batch for a key or starts a new one, so batches stand in order of first
    // appearance. The new batch points at the item that opened it, which supplies the mesh,
    // program and texture for all of them.
    auto addToBatches = [&](std::vector<Batch>& batches, std::uint64_t key, std::uint32_t item) {
        auto [pos, inserted] = m.batchIndex.try_emplace(key, std::uint32_t(0));
        if (inserted) {
            pos->second = std::uint32_t(batches.size());
            batches.push_back({});
            batches.back().key = key;
            batches.back().first = &m.resolved[item];
        }
        batches[pos->second].items.push_back(item);
    };
    // Copies each batch's instances next to one another, so a start and a count describe it. An
    // item can be copied several times: once for the scene and once for each cascade it casts
    // into.
    auto emitInstances = [&](std::vector<Batch>& batches) {
        for (Batch& b : batches) {
            b.instanceStart = std::uint32_t(m.instances.size());
            for (std::uint32_t i : b.items)
                m.instances.push_back({m.items[i].world, m.items[i].color.vec()});
            b.instanceCount = std::uint32_t(b.items.size());
        }
    };
    // Packs shader, picture and mesh into one number: 8, 24 and 32 bits. Shader 1, picture 2 and
    // mesh 5 give 0x0100000200000005. Equal keys mean the draws can be merged.
    auto keyOf = [](const Resolved& r) {
        return (std::uint64_t(r.shader) << 56) | (std::uint64_t(r.texIndex & 0xFFFFFFu) << 32) | r.meshIndex;
    };

    m.opaque.clear();
    m.batchIndex.clear();
    m.translucent.clear();
    for (std::uint32_t i = 0; i < m.resolved.size(); ++i) {
        const Resolved& r = m.resolved[i];
        // Items with a bad mesh id count as culled too, so drawn plus culled matches the number
        // submitted.
        if (!r.mesh || !sphereInFrustum(planes, r.center, r.radius)) {
            ++st.culled;
            continue;
        }
        ++st.drawn;
        st.coarse += r.coarse ? 1 : 0;
        if (m.shaders[r.shader].info.translucent) {
            Vec3 d = r.center - cam.position;
            // The squared distance sorts the same way as the distance and needs no root.
            m.translucent.push_back({glm::dot(d, d), i});
        } else {
            addToBatches(m.opaque, keyOf(r), i);
        }
    }
    emitInstances(m.opaque);
    // Back to front; ties keep submission order.
    std::stable_sort(m.translucent.begin(), m.translucent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // A stretch of neighbouring translucent items drawn with one call.
    struct Run {
        const Resolved* r;
        std::uint32_t start, count;
    };
    std::vector<Run> runs;
    for (const auto& [dist, i] : m.translucent) {
        const Resolved& r = m.resolved[i];
        // Only direct neighbours are merged, because joining items further apart would break the
        // far-to-near order: A A B A gives three runs.
        if (!runs.empty() && keyOf(*runs.back().r) == keyOf(r)) {
            ++runs.back().count;
        } else {
            // The start is read before the item's own instance is added below, so it points at
            // exactly that instance.
            runs.push_back({&r, std::uint32_t(m.instances.size()), 1});
        }
        m.instances.push_back({m.items[i].world, m.items[i].color.vec()});
    }

    // Shadow casters per cascade.
    ShadowSetup shadow;
    if (light_.shadows && light_.intensity > 0.0f)
        shadow = fitShadowCascades(cam, aspect, light_.direction(), q);
    st.shadowCascades = shadow.count;
    for (int c = 0; c < kMaxShadowCascades; ++c)
        m.shadowBatches[c].clear();
    for (int c = 0; c < shadow.count; ++c) {
        auto cplanes = frustumPlanes(shadow.cascades[std::size_t(c)].viewProjection);
        // Each cascade has its own batch list, so the lookup starts empty for each.
        m.batchIndex.clear();
        for (std::uint32_t i = 0; i < m.resolved.size(); ++i) {
            // Casters are tested against the cascade's volume, not the camera's, so something off
            // screen can still throw its shadow into view.
            const Resolved& r = m.resolved[i];
            if (!r.mesh || !m.shaders[r.shader].info.castsShadows || !m.items[i].material.castShadows)
                continue;
            if (!sphereInFrustum(cplanes, r.center, r.radius))
                continue;
            // Depth drawing ignores pictures and most shader differences, so the key is only the
            // mesh plus one bit for posing, which needs another program. This merges more items
            // than the scene key would.
            const bool posed = m.shaders[r.shader].program == kProgramSoldier;
            addToBatches(m.shadowBatches[c], (std::uint64_t(posed) << 32) | r.meshIndex, i);
        }
        emitInstances(m.shadowBatches[c]);
    }

    // The runs' instances go after everything else, straight from the caller's memory.
    std::size_t totalInstances = m.instances.size();
    for (std::size_t i = 0; i < m.runs.size(); ++i) {
        runStart[i] = std::uint32_t(totalInstances);
        // A skipped run takes no room. One that is merely outside the view does, because a cascade
        // may still need it.
        if (m.runResolved[i].mesh)
            totalInstances += m.runs[i].instances.size();
    }

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    if (totalInstances > 0) {
        // Must run before the allocation below, which uses the capacity it sets. The whole
        // capacity is allocated again each frame, then filled from the front.
        m.ensureInstanceCapacity(totalInstances);
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.instanceCapacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m.instances.size() * sizeof(Instance)),
                        m.instances.data());
        // Each run is written at the position worked out above, so the draw calls can use runStart
        // directly. The condition has to match the one used there.
        for (std::size_t i = 0; i < m.runs.size(); ++i)
            if (m.runResolved[i].mesh)
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(std::size_t(runStart[i]) * sizeof(Instance)),
                                GLsizeiptr(m.runs[i].instances.size() * sizeof(Instance)),
                                m.runs[i].instances.data());
    }

    // ---- shadow maps ----
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clearing obeys the depth mask, the colour mask and the scissor test, so these are put into a
    // known state before the first clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glFrontFace(GL_CW); // our meshes wind clockwise seen from outside (left-handed frame)
    if (shadow.count > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glViewport(0, 0, m.shadowRes, m.shadowRes);
        glDisable(GL_CULL_FACE); // open meshes (planes, quads) cast from both sides
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more so on steep surfaces, so
        // that lit faces do not shadow themselves.
        glPolygonOffset(1.5f, 2.0f);
        for (int c = 0; c < shadow.count; ++c) {
            // One framebuffer serves all cascades: the matching layer is attached, cleared and
            // drawn in turn.
            glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, m.shadowTex, 0, c);
            glClear(GL_DEPTH_BUFFER_BIT);
            const Mat4& lightVP = shadow.cascades[std::size_t(c)].viewProjection;
            // Both programs get the matrix up front, so castWith can switch between them without
            // setting uniforms.
            for (gl::Program* p : {&m.shadowProg, &m.soldierShadowProg}) {
                glUseProgram(p->id());
                glUniformMatrix4fv(p->loc("uLightVP"), 1, GL_FALSE, glm::value_ptr(lightVP));
            }
            // No real program has the name 0, so the first caster in each cascade sets its
            // program.
            GLuint bound = 0;
            auto castWith = [&](const Resolved& r) {
                GLuint want = m.shaders[r.shader].program == kProgramSoldier ? m.soldierShadowProg.id()
                                                                             : m.shadowProg.id();
                if (want != bound) {
                    glUseProgram(want);
                    bound = want;
                }
            };
            for (const Batch& b : m.shadowBatches[c]) {
                castWith(*b.first);
                m.drawInstanced(*b.first->mesh, b.instanceStart, b.instanceCount);
                ++st.shadowDrawCalls;
            }
            // Runs are tested against each cascade as a whole, by the same rule as for the camera.
            auto cplanes = frustumPlanes(lightVP);
            for (std::size_t i = 0; i < m.runs.size(); ++i) {
                const Resolved& r = m.runResolved[i];
                if (!r.mesh || !m.shaders[r.shader].info.castsShadows || !m.runs[i].material.castShadows ||
                    !sphereInFrustum(cplanes, r.center, r.radius))
                    continue;
                castWith(r);
                m.drawInstanced(*r.mesh, runStart[i], std::uint32_t(m.runs[i].instances.size()));
                ++st.shadowDrawCalls;
            }
        }
        // Turned off again, or the offset would also shift the depths of the scene.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // ---- scene ----
    GLuint target = samples > 0 ? m.sceneFbo : m.finalFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // The shadow pass used its own viewport, so it is set again for the frame's size.
    glViewport(0, 0, m.width, m.height);
    const Environment& env = environment_;
    glClearColor(env.background.r, env.background.g, env.background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // The shadow map stays on unit 1 for the whole scene. Unit 0 is made active again because the
    // picture binds further down act on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m.shadowTex);
    glActiveTexture(GL_TEXTURE0);

    // Uniforms keep their values in a program between frames, so without this reset the old camera
    // and light would remain in use.
    for (bool& set : m.progFrameSet)
        set = false;
    // Makes a program current and, on its first use in the frame, uploads the values that stay the
    // same for all draws. Programs that are not used cost nothing.
    auto useProgram = [&](int p) {
        gl::Program& pr = m.progs[p];
        glUseProgram(pr.id());
        if (m.progFrameSet[p])
            return;
        m.progFrameSet[p] = true;
        glUniformMatrix4fv(pr.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(pr.loc("uCamPos"), 1, glm::value_ptr(cam.position));
        glUniform4f(pr.loc("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b, 1.0f);
        glUniform4f(pr.loc("uFogParams"), env.fogStart, env.fogEnd, std::clamp(env.fogMax, 0.0f, 1.0f),
                    env.fog ? 1.0f : 0.0f);
        glUniform1i(pr.loc("uTex"), 0);
        // The unlit program takes no light or shadow values, so the rest is skipped for it.
        if (p == kProgramUnlit)
            return;
        glUniform1i(pr.loc("uShadowMap"), 1);
        glUniform3fv(pr.loc("uLightDir"), 1, glm::value_ptr(light_.direction()));
        float li = std::max(light_.intensity, 0.0f);
        // Squaring treats the colours as stored with a gamma of 2: 0.5 becomes 0.25 in linear
        // light. Negative input counts as 0 instead of turning positive.
        auto sq = [](float v) { return std::max(v, 0.0f) * std::max(v, 0.0f); };
        glUniform3f(pr.loc("uLightColor"), sq(light_.color.r) * li, sq(light_.color.g) * li,
                    sq(light_.color.b) * li);
        glUniform3f(pr.loc("uAmbient"), sq(env.ambient.r), sq(env.ambient.g), sq(env.ambient.b));
        glUniform3fv(pr.loc("uCamFwd"), 1, glm::value_ptr(camFwd));
        glUniform1i(pr.loc("uCascadeCount"), shadow.count);
        Mat4 vps[kMaxShadowCascades];
        // One component per cascade, so kMaxShadowCascades must not go above 4 while these are
        // Vec4.
        Vec4 splits(0), texel(0), bias(0);
        for (int c = 0; c < kMaxShadowCascades; ++c) {
            const ShadowCascade& sc = shadow.cascades[std::size_t(c)];
            vps[c] = sc.viewProjection;
            splits[c] = sc.splitFar;
            texel[c] = sc.texelSize;
            // Converts the bias from world units to the 0 to 1 depth of the map: 0.05 over a range
            // of 100 is 0.0005. An empty range gives 0 rather than a division by zero.
            bias[c] = sc.depthRange > 0 ? light_.shadowBias / sc.depthRange : 0.0f;
        }
        glUniformMatrix4fv(pr.loc("uCascadeVP"), kMaxShadowCascades, GL_FALSE, glm::value_ptr(vps[0]));
        glUniform4fv(pr.loc("uSplits"), 1, glm::value_ptr(splits));
        glUniform4fv(pr.loc("uTexelSize"), 1, glm::value_ptr(texel));
        glUniform4fv(pr.loc("uDepthBias"), 1, glm::value_ptr(bias));
        glUniform4f(pr.loc("uShadowParams"), shadow.distance, std::clamp(light_.shadowStrength, 0.0f, 1.0f),
                    0.0f, light_.shadowNormalBias);
        glUniform1f(pr.loc("uShadowInvRes"), 1.0f / float(std::max(m.shadowRes, 1)));
        glUniform1i(pr.loc("uSoftShadows"), q.softShadows ? 1 : 0);
    };

    int currentProgram = -1;
    GLuint currentTex = 0;
    // Binds a program or picture only if it differs from the last one. This works only as long as
    // nothing else changes either of them during the scene pass.
    auto bindFor = [&](const Resolved& r) {
        int p = m.shaders[r.shader].program;
        if (p != currentProgram) {
            useProgram(p);
            currentProgram = p;
        }
        if (r.tex != currentTex) {
            glBindTexture(GL_TEXTURE_2D, r.tex);
            currentTex = r.tex;
        }
    };
    // Must follow bindFor, since glUniform acts on the current program. It is sent for each draw
    // because flatness belongs to the mesh, not to the program.
    auto setFlat = [&](const Resolved& r) {
        const int p = m.shaders[r.shader].program;
        if (p != kProgramUnlit)
            glUniform1i(m.progs[p].loc("uFlat"), r.mesh->flat ? 1 : 0);
    };
    glDisable(GL_BLEND);
    // The depth test settles what is in front, so opaque batches need no sorting.
    for (const Batch& b : m.opaque) {
        bindFor(*b.first);
        setFlat(*b.first);
        m.drawInstanced(*b.first->mesh, b.instanceStart, b.instanceCount);
        ++st.opaqueDrawCalls;
    }
    for (std::size_t i = 0; i < m.runs.size(); ++i) {
        const Resolved& r = m.runResolved[i];
        // Runs outside the view stop here; their instances were uploaded for the shadow pass
        // alone.
        if (!r.mesh || !runVisible[i])
            continue;
        bindFor(r);
        setFlat(r);
        m.drawInstanced(*r.mesh, runStart[i], std::uint32_t(m.runs[i].instances.size()));
        ++st.opaqueDrawCalls;
        ++st.instancedRuns;
    }
    if (!runs.empty()) {
        glEnable(GL_BLEND);
        // Normal alpha blending for the colour. The separate alpha factors add up coverage instead
        // of multiplying the source alpha by itself.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent surfaces are still hidden by opaque ones but do not write depth, so they
        // cannot block particles or other translucent items drawn later.
        glDepthMask(GL_FALSE);
        for (const Run& run : runs) {
            bindFor(*run.r);
            setFlat(*run.r);
            m.drawInstanced(*run.r->mesh, run.start, run.count);
            ++st.translucentDrawCalls;
        }
        glDepthMask(GL_TRUE);
    }

    // ---- particles ----
    st.particles = int(m.particlesAlpha.size() + m.particlesAdd.size());
    if (st.particles > 0) {
        // Far to near along the view direction, as alpha blending depends on order. Additive
        // particles only sum up, so their order makes no difference.
        std::sort(m.particlesAlpha.begin(), m.particlesAlpha.end(),
                  [&](const ParticleInstance& a, const ParticleInstance& b) {
                      return glm::dot(Vec3(a.posSize) - cam.position, camFwd) >
                             glm::dot(Vec3(b.posSize) - cam.position, camFwd);
                  });
        std::size_t total = m.particlesAlpha.size() + m.particlesAdd.size();
        glBindVertexArray(m.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, m.particleVbo);
        if (total > m.particleCapacity)
            m.particleCapacity = std::max<std::size_t>(total + total / 2, 1024);
        // New storage each frame, like the instance buffer. Growing by half with a floor of 1024
        // keeps the size steady as counts vary.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.particleCapacity * sizeof(ParticleInstance)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m.particlesAlpha.size() * sizeof(ParticleInstance)),
                        m.particlesAlpha.data());
        // Additive particles follow the alpha ones in the same buffer; the two drawRange calls
        // below rely on this order.
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(m.particlesAlpha.size() * sizeof(ParticleInstance)),
                        GLsizeiptr(m.particlesAdd.size() * sizeof(ParticleInstance)), m.particlesAdd.data());
        gl::Program& pp = m.particleProg;
        glUseProgram(pp.id());
        glUniformMatrix4fv(pp.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(pp.loc("uCamRight"), 1, glm::value_ptr(cam.right()));
        glUniform3fv(pp.loc("uCamUp"), 1, glm::value_ptr(cam.up()));
        glUniform3fv(pp.loc("uCamPos"), 1, glm::value_ptr(cam.position));
        glUniform4f(pp.loc("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b, 1.0f);
        glUniform4f(pp.loc("uFogParams"), env.fogStart, env.fogEnd, std::clamp(env.fogMax, 0.0f, 1.0f),
                    env.fog ? 1.0f : 0.0f);
        // The particle quads are drawn whichever way they face.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        // Draws one part of the shared buffer by moving both per-particle attributes to its first
        // entry. Additive blending ignores the alpha in its factors, so the shader is told which
        // mode is active.
        auto drawRange = [&](std::size_t first, std::size_t count, bool additive) {
            if (count == 0)
                return;
            glUniform1i(pp.loc("uAdditive"), additive ? 1 : 0);
            if (additive)
                glBlendFunc(GL_ONE, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            std::size_t base = first * sizeof(ParticleInstance);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                  reinterpret_cast<void*>(base));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                  reinterpret_cast<void*>(base + 16));
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
            ++st.drawCalls;
            ++st.particleDrawCalls;
        };
        drawRange(0, m.particlesAlpha.size(), false);
        drawRange(m.particlesAlpha.size(), m.particlesAdd.size(), true);
        // Switched back on because the next frame's depth clear would have no effect without it.
        glDepthMask(GL_TRUE);
    }

    // ---- resolve, then 2D on top ----
    if (samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.finalFbo);
        // Copying from a multisampled framebuffer to a plain one averages the samples. It needs
        // source and destination rectangles of equal size, which both targets have.
        glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, m.width, m.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.finalFbo);
    Canvas2D& cv = *m.canvas;
    st.quads2d = int(cv.quadCount());
    if (!cv.commands().empty()) {
        // The 2D layer covers the scene, and its own order of submission decides what lies on top.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(m.canvasVao);
        std::size_t quads = cv.quadCount();
        // The index pattern does not depend on the content, so the buffer is rebuilt only when
        // more quads are needed than ever before.
        if (quads > m.canvasQuadCapacity) {
            m.canvasQuadCapacity = std::max<std::size_t>(quads + quads / 2, 256);
            std::vector<std::uint32_t> idx(m.canvasQuadCapacity * 6);
            for (std::size_t k = 0; k < m.canvasQuadCapacity; ++k) {
                // Quad k owns the vertices 4k to 4k + 3, split into two triangles: quad 1 gives 4,
                // 5, 6 and 4, 6, 7.
                std::uint32_t v = std::uint32_t(k * 4);
                std::uint32_t* o = &idx[k * 6];
                o[0] = v;
                o[1] = v + 1;
                o[2] = v + 2;
                o[3] = v;
                o[4] = v + 2;
                o[5] = v + 3;
            }
            // canvasVao is bound at this point, so the binding is recorded in it for the draws
            // below.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.canvasIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, m.canvasVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cv.vertices().size() * sizeof(Canvas2D::Vertex)),
                     cv.vertices().data(), GL_STREAM_DRAW);
        gl::Program& cp = m.canvasProg;
        glUseProgram(cp.id());
        glUniform2f(cp.loc("uScreen"), float(m.width), float(m.height));
        glUniform1i(cp.loc("uTex"), 0);
        for (const Canvas2D::Command& c : cv.commands()) {
            if (c.quadCount == 0)
                continue;
            if (c.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // The clip is widened to whole pixels, so a partly covered pixel is still drawn.
                int x0 = int(std::floor(c.clip.x)), y0 = int(std::floor(c.clip.y));
                int x1 = int(std::ceil(c.clip.x + c.clip.w)), y1 = int(std::ceil(c.clip.y + c.clip.h));
                // Canvas y grows downward and the scissor box is measured from the bottom. At
                // height 600, a clip from y 100 to 150 starts at 450.
                glScissor(x0, m.height - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            const TextureGpu* t = m.textures.get(c.texture);
            // An empty or destroyed picture becomes the white texel; fillRect depends on this to
            // draw plain colour.
            glBindTexture(GL_TEXTURE_2D, t ? t->tex : m.white);
            glDrawElements(GL_TRIANGLES, GLsizei(c.quadCount * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(c.firstQuad) * 6 * 4));
            ++st.drawCalls;
            ++st.canvasDrawCalls;
        }
        // Has to be off before the copy below, because glBlitFramebuffer is cut by the scissor
        // test as well.
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.finalFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The window gets a copy, and finalFbo keeps the finished frame so that readPixels can fetch
    // it later.
    glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, m.width, m.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    // glGetError hands out one stored error at a time, so it is read until empty. All are counted
    // but only the first is logged. Errors raised between frames show up here too.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (st.glErrors == 0)
            log::error("renderer: OpenGL error 0x{:x} in the frame", unsigned(e));
        ++st.glErrors;
    }
}

// Reads back the last finished frame, 2D layer included, at the size it was drawn. Before the
// first frame there is no target and the picture is empty. The read waits for the GPU.
Image Renderer::readPixels() const {
    const Impl& m = *impl_;
    Image img;
    if (!m.finalFbo)
        return img;
    img.width = m.fbWidth;
    img.height = m.fbHeight;
    img.rgba.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.finalFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL rows start at the bottom; pictures start at the top.
    std::size_t row = std::size_t(img.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside inward; with an odd height the middle row stays where it is.
    for (int y = 0; y < img.height / 2; ++y) {
        std::uint8_t* a = &img.rgba[std::size_t(y) * row];
        std::uint8_t* b = &img.rgba[std::size_t(img.height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Blending leaves varying alpha in the target, so the picture is made fully opaque.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

bool Renderer::saveScreenshot(const std::filesystem::path& path, std::string* error) const {
    Image img = readPixels();
    // An empty picture means no frame has been finished; the error string is optional here as
    // well.
    if (img.empty()) {
        if (error)
            *error = "nothing has been drawn yet";
        return false;
    }
    return writePng(path, img, true, error);
}

// ---- 2D canvas ------------------------------------------------------------------------------

void Canvas2D::clear() {
    vertices_.clear();
    commands_.clear();
    // Dropping the clip stack too means a pushClip without its popClip does not reach into the
    // next frame.
    clips_.clear();
}

// Returns the command the next quad belongs to. Only the last one is considered, because joining
// an earlier one would change what overlaps what. The reference is good until another command is
// added.
Canvas2D::Command& Canvas2D::commandFor(TextureId texture) {
    bool clipped = !clips_.empty();
    Rect clip = clipped ? clips_.back() : Rect{};
    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip))
            return last;
    }
    Command c;
    c.texture = texture;
    c.clipped = clipped;
    c.clip = clip;
    // Taken before the new quad's vertices are stored, so it is the index of that quad.
    c.firstQuad = std::uint32_t(quadCount());
    commands_.push_back(c);
    return commands_.back();
}

void Canvas2D::drawQuad(TextureId picture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                        Color tint) {
    // An empty clip area can show nothing, so the quad is dropped without creating a command.
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0))
        return;
    Command& c = commandFor(picture);
    std::uint32_t col = packColor(tint);
    // Corners must go round the outline in order, since the index pattern splits the quad along
    // the line from the first to the third.
    for (int k = 0; k < 4; ++k) {
        // Pictures are uploaded bottom row first: flip v.
        Vec2 uv{uvs[std::size_t(k)].x, 1.0f - uvs[std::size_t(k)].y};
        vertices_.push_back({corners[std::size_t(k)], uv, col});
    }
    ++c.quadCount;
}

// Lists the corners from top left, clockwise on screen, and pairs each with the matching corner of
// the uv rectangle.
void Canvas2D::drawImage(TextureId picture, Rect r, Color tint, Rect uv) {
    drawQuad(
        picture, {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x, r.y + r.h}},
        {Vec2{uv.x, uv.y}, Vec2{uv.x + uv.w, uv.y}, Vec2{uv.x + uv.w, uv.y + uv.h}, Vec2{uv.x, uv.y + uv.h}},
        tint);
}

void Canvas2D::fillRect(Rect r, Color color) {
    // The empty id is replaced by the white texel when drawn, which leaves the tint as the plain
    // colour.
    drawImage(TextureId{}, r, color);
}

void Canvas2D::strokeRect(Rect r, Color color, float t) {
    // The thickness is held to half the shorter side, so opposite bars meet but do not overlap. A
    // rectangle without area ends up at 0 and draws nothing.
    t = std::min({t, r.w * 0.5f, r.h * 0.5f});
    if (t <= 0)
        return;
    fillRect({r.x, r.y, r.w, t}, color);
    fillRect({r.x, r.y + r.h - t, r.w, t}, color);
    // The side bars leave out the corners already covered, so a translucent colour is not blended
    // twice there. For 100x40 and thickness 5 they are 5x30.
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

// Draws one tinted quad per glyph from the font's atlas and returns the size of the text. An
// unknown font draws nothing and returns (0, 0).
Vec2 Canvas2D::drawText(FontId fontId, std::string_view text, Vec2 topLeft, Color color, float scale) {
    const Font* f = owner_->font(fontId);
    if (!f)
        return {0, 0};
    TextureId tex = owner_->fontTexture(fontId);
    // The layout gives two uv corners, while drawImage wants an origin and a size, hence the
    // differences.
    for (const GlyphQuad& g : f->layout(text, topLeft, scale))
        drawImage(tex, g.rect, color, {g.uv0.x, g.uv0.y, g.uv1.x - g.uv0.x, g.uv1.y - g.uv0.y});
    return f->measure(text, scale);
}

Vec2 Canvas2D::measureText(FontId fontId, std::string_view text, float scale) const {
    const Font* f = owner_->font(fontId);
    return f ? f->measure(text, scale) : Vec2(0);
}

// Stores the overlap with the current clip, so nested clips can only shrink: 80 to 130 inside 0 to
// 100 becomes 80 to 100. Without any overlap the size is 0, and drawQuad skips everything until
// popClip.
void Canvas2D::pushClip(Rect r) {
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
        float x1 = std::min(r.x + r.w, p.x + p.w), y1 = std::min(r.y + r.h, p.y + p.h);
        r = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    clips_.push_back(r);
}

void Canvas2D::popClip() {
    // An extra popClip has no effect.
    if (!clips_.empty())
        clips_.pop_back();
}

} // namespace sf::render

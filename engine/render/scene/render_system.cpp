/*
 * Draws the world's live components once a frame. onAdded() must come first, because it sets the
 * settings_ pointer that the frame methods use. onBeginFrame() opens the frame at the configured
 * size; onRender() then passes on settings, camera and sun, submits meshes, placeholder shapes,
 * particles and overlays in that order, and closes it. Textures and meshes are created at first
 * use and their ids kept in maps for later frames.
 */
#include <sf/render/scene/render_system.hpp>

#include <sf/core/mesh_shape.hpp>
#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/light.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/render/scene/particle_emitter.hpp>

namespace sf::render {

RenderSystem::RenderSystem() {
    auto r = Renderer::create();
    // A failed creation doesn't throw. The system lives on without a renderer: its frame methods
    // return at once, and saveScreenshot() hands out the error kept here.
    if (!r.renderer) {
        error_ = r.error;
        log::error("render: {}", r.error);
        return;
    }
    renderer_ = std::move(r.renderer);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::onAdded() {
    settings_ = &RenderSettings::ensure(world());
}

TextureId RenderSystem::texture(const Picture& picture) {
    if (!picture || !renderer_)
        return {};
    // The key is the image's address, so pictures that share one loaded Image also share one
    // texture.
    auto it = textures_.find(picture.image.get());
    if (it != textures_.end())
        return it->second;
    TextureId id = renderer_->createTexture(*picture.image);
    textures_[picture.image.get()] = id;
    return id;
}

MeshId RenderSystem::mesh(const MeshRef& m) {
    if (!renderer_)
        return {};
    if (m.builtin()) {
        auto it = meshNames_.find(m.name);
        if (it != meshNames_.end())
            return it->second;
        MeshId id = renderer_->findMesh(m.name);
        if (!id)
            log::warn("render: no mesh named \"{}\"", m.name);
        // A failed lookup is stored too, so the warning appears once per name and later calls
        // return the same invalid id.
        meshNames_[m.name] = id;
        return id;
    }
    auto it = meshes_.find(m.data.get());
    if (it != meshes_.end())
        return it->second;
    MeshId id = renderer_->createMesh(*m.data);
    meshes_[m.data.get()] = id;
    return id;
}

void RenderSystem::onBeginFrame() {
    if (!renderer_)
        return;
    Vec2 size = settings_->screenSize();
    renderer_->beginFrame(int(size.x), int(size.y));
    frameBegun_ = true;
}

void RenderSystem::onRender() {
    if (!renderer_)
        return;
    if (!frameBegun_)
        onBeginFrame(); // added in the middle of a frame
    // Cleared on each render, so the next frame is opened again, either by onBeginFrame()
    // beforehand or by the fallback above.
    frameBegun_ = false;
    Renderer& r = *renderer_;
    // The world's settings are the truth; the renderer takes them every frame.
    r.quality() = settings_->quality();
    r.environment() = settings_->environment();

    if (Camera* cam = Camera::main(world())) {
        r.setCamera(cam->view());
        // Resets the warning: it is logged once when the camera goes missing, and again only if a
        // camera came back in between.
        warnedNoCamera_ = false;
    } else {
        // A scene without a camera (a test scene, a half-built one) is still shown: from above
        // and behind the origin, looking at it.
        if (!warnedNoCamera_)
            log::warn("render: the scene \"{}\" has no live camera; using a default view",
                      world().sceneName());
        warnedNoCamera_ = true;
        CameraView view;
        view.position = {0, 9, -14};
        view.rotation = lookRotation(-view.position);
        r.setCamera(view);
    }
    // This is a reference to the renderer's own light, which outlasts the frame. Without the reset
    // below, the values of a removed Light would stay in force.
    DirectionalLight& sun = r.light();
    sun = DirectionalLight{}; // no Light in the scene: the default afternoon sun
    if (Light* l = Light::main(world())) {
        sun.rotation = l->transform().rotation();
        sun.color = l->color;
        sun.intensity = l->intensity;
        sun.shadows = l->shadows;
        sun.shadowStrength = l->shadowStrength;
    }

    // Parts.
    for (MeshRenderer* mr : world().findComponents<MeshRenderer>()) {
        if (!mr->live())
            continue;
        const void* key = mr->mesh.data ? static_cast<const void*>(mr->mesh.data.get()) : nullptr;
        // The id is looked up again only when the mesh changed. Going from a mesh file to "cube"
        // changes the key from an address to null. Going from "cube" to "sphere" leaves it null
        // both times, so there the names are compared. An invalid id is retried each frame.
        if (!mr->resolvedMesh_ || mr->resolvedFor_ != key || (!key && mr->resolvedName_ != mr->mesh.name)) {
            mr->resolvedMesh_ = mesh(mr->mesh);
            mr->resolvedFor_ = key;
            mr->resolvedName_ = mr->mesh.name;
        }
        const Material& m = mr->material;
        DrawMaterial gm;
        // A material without a shader falls back to index 0.
        gm.shader = ShaderId{std::uint32_t(m.shader ? m.shader.index() : 0), 1};
        gm.picture = m.picture ? texture(m.picture) : TextureId{};
        gm.castShadows = m.castShadows;
        r.draw(mr->resolvedMesh_, gm, mr->transform().localToWorldMatrix(), m.color);
    }
    // The core's placeholder shapes (primitive cubes), lit in their colour.
    DrawMaterial plain = r.material("Lit");
    for (MeshShape* ms : world().findComponents<MeshShape>()) {
        if (!ms->live() || !ms->visible)
            continue;
        // Shapes carry only a mesh name, so the ref is made without data, just as loadMesh()
        // returns a built-in.
        r.draw(mesh(MeshRef{ms->mesh, nullptr}), plain, ms->transform().localToWorldMatrix(), ms->color);
    }
    // Particle effects move in game time: they stand still while the game is paused.
    float dt = world().time().deltaTime;
    for (ParticleEmitter* pe : world().findComponents<ParticleEmitter>()) {
        if (!pe->live())
            continue;
        // Each live emitter is advanced here, even one that was stopped; stopping ends neither its
        // updates nor its drawing.
        pe->simulate(dt);
        r.drawParticles(pe->simulation());
    }
    // Overlays run after all scene draws have been submitted and before the frame is closed, so
    // they can still draw into it.
    for (const Overlay& o : overlays_)
        o(r, settings_->screenSize());
    r.endFrame();
}

bool RenderSystem::saveScreenshot(const std::filesystem::path& path, std::string* error) const {
    if (!renderer_) {
        if (error)
            *error = error_;
        return false;
    }
    return renderer_->saveScreenshot(path, error);
}

} // namespace sf::render

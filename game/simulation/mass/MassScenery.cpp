/*
 * Flattens a scene into a list of parts, so later drawing needs no World. The constructor visits
 * mesh renderers, then mesh shapes, resolves each mesh and picture to a renderer id, and stores it
 * with pose and colour; after that it copies the environment and main light if the scene has them.
 * draw and applyLighting replay those copies into the renderer they are given. The ids come from
 * the constructor's renderer, which must outlive this object because the destructor frees through
 * it.
 */
#include "simulation/mass/MassScenery.hpp"

#include <sf/core/mesh_shape.hpp>
#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>
#include <sf/core/world.hpp>
#include <sf/render/scene/light.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/render/scene/render_settings.hpp>

namespace game::mass {

MassScenery::MassScenery(sf::render::Renderer& renderer, sf::World& world) : renderer_(renderer) {
    // Both maps are keyed by the address of the shared data and are needed during construction
    // alone; ten rocks sharing one mesh lead to one upload and ten parts.
    std::unordered_map<const void*, sf::render::MeshId> meshes;
    std::unordered_map<const void*, sf::render::TextureId> pictures;
    auto meshOf = [&](const sf::render::MeshRef& ref) {
        if (ref.builtin())
            return renderer_.findMesh(ref.name);
        auto [it, added] = meshes.try_emplace(ref.data.get());
        if (added) {
            it->second = renderer_.createMesh(*ref.data);
            // Uploads are recorded for the destructor; built-in meshes returned earlier by name
            // are not, since they are not this object's to free.
            ownMeshes_.push_back(it->second);
        }
        return it->second;
    };
    for (sf::render::MeshRenderer* mr : world.findComponents<sf::render::MeshRenderer>()) {
        if (!mr->live())
            continue;
        Part p;
        p.mesh = meshOf(mr->mesh);
        if (!p.mesh)
            continue;
        const sf::render::Material& m = mr->material;
        p.material.shader = sf::render::ShaderId{std::uint32_t(m.shader ? m.shader.index() : 0), 1};
        p.material.castShadows = m.castShadows;
        if (m.picture) {
            auto [it, added] = pictures.try_emplace(m.picture.image.get());
            if (added) {
                it->second = renderer_.createTexture(*m.picture.image);
                ownPictures_.push_back(it->second);
            }
            p.material.picture = it->second;
        }
        p.world = mr->transform().localToWorldMatrix();
        p.color = m.color;
        parts_.push_back(p);
    }
    // Mesh shapes contribute just a mesh name and a colour, so they share this one material and
    // differ by the colour in their part.
    const sf::render::DrawMaterial plain = renderer_.material("Lit");
    for (sf::MeshShape* ms : world.findComponents<sf::MeshShape>()) {
        if (!ms->live() || !ms->visible)
            continue;
        Part p;
        p.mesh = renderer_.findMesh(ms->mesh);
        if (!p.mesh)
            continue;
        p.material = plain;
        p.world = ms->transform().localToWorldMatrix();
        p.color = ms->color;
        parts_.push_back(p);
    }
    if (sf::render::RenderSettings* rs = sf::render::RenderSettings::find(world)) {
        hasEnvironment_ = true;
        environment_ = rs->environment();
    }
    if (sf::render::Light* l = sf::render::Light::main(world)) {
        hasLight_ = true;
        light_.rotation = l->transform().rotation();
        light_.color = l->color;
        light_.intensity = l->intensity;
        light_.shadows = l->shadows;
        light_.shadowStrength = l->shadowStrength;
    }
}

MassScenery::~MassScenery() {
    for (sf::render::MeshId id : ownMeshes_)
        renderer_.destroyMesh(id);
    for (sf::render::TextureId id : ownPictures_)
        renderer_.destroyTexture(id);
}

void MassScenery::draw(sf::render::Renderer& renderer) const {
    for (const Part& p : parts_)
        renderer.draw(p.mesh, p.material, p.world, p.color);
}

// A scene without an environment or main light leaves that setting of the renderer as it was,
// rather than resetting it.
void MassScenery::applyLighting(sf::render::Renderer& renderer) const {
    if (hasEnvironment_)
        renderer.environment() = environment_;
    if (hasLight_) {
        sf::render::DirectionalLight& sun = renderer.light();
        sun.rotation = light_.rotation;
        sun.color = light_.color;
        sun.intensity = light_.intensity;
        sun.shadows = light_.shadows;
        sun.shadowStrength = light_.shadowStrength;
    }
}

} // namespace game::mass

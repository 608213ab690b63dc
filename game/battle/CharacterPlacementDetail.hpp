#pragma once
// Small helpers shared by the controller's files: null-safe access to the scene parts (a missing
// reference does nothing instead of crashing), renderer colouring and ground probes. Internal to
// the battle library.
#include <sf/anim/scene/animator.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/mesh_shape.hpp>
#include <sf/core/world.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/ui/ui.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game::detail {

/// The shader of the preview, the tiles and the border posts.
inline constexpr std::string_view kFadeShader = "Unlit/UnlitAlphaWithFade";
/// Height above the grid centre from which ground probes start, world units.
inline constexpr float kProbeHeight = 100.0f;

inline void setText(const sf::Ref<sf::ui::Text>& t, std::string s) {
    if (sf::ui::Text* p = t.get())
        p->text = std::move(s);
}
inline void setBool(const sf::Ref<sf::anim::Animator>& a, std::string_view name, bool value) {
    if (sf::anim::Animator* p = a.get())
        p->setBool(name, value);
}
inline bool getBool(const sf::Ref<sf::anim::Animator>& a, std::string_view name) {
    const sf::anim::Animator* p = a.get();
    return p && p->getBool(name);
}
inline void trigger(const sf::Ref<sf::anim::Animator>& a, std::string_view name) {
    if (sf::anim::Animator* p = a.get())
        p->setTrigger(name);
}
inline void play(const sf::Ref<sf::audio::AudioSource>& s) {
    if (sf::audio::AudioSource* p = s.get())
        p->play();
}
inline void stop(const sf::Ref<sf::audio::AudioSource>& s) {
    if (sf::audio::AudioSource* p = s.get())
        p->stop();
}
inline void setActive(const sf::ObjectRef& o, bool active) {
    if (sf::Object* p = o.get())
        p->setActive(active);
}
template <class T> void setActive(const sf::Ref<T>& c, bool active) {
    if (T* p = c.get())
        p->object().setActive(active);
}
inline void setColor(const sf::Ref<sf::ui::Image>& i, sf::Color c) {
    if (sf::ui::Image* p = i.get())
        p->color = c;
}
/// The first Text below (or on) a widget's object, null when none.
template <class T> sf::ui::Text* textInside(const sf::Ref<T>& widget) {
    T* p = widget.get();
    return p ? p->object().template getComponentInChildren<sf::ui::Text>() : nullptr;
}

/// Every renderer among the active parts of `root` (root first, then depth-first). Parts drawn
/// by the core's MeshShape (primitive cubes) get an equivalent MeshRenderer first, so that their
/// material can be changed.
inline std::vector<sf::render::MeshRenderer*> renderersOf(sf::Object& root) {
    std::vector<sf::Object*> plain;
    for (sf::MeshShape* shape : root.getComponentsInChildren<sf::MeshShape>())
        if (!shape->object().getComponent<sf::render::MeshRenderer>())
            plain.push_back(&shape->object());
    for (sf::Object* o : plain)
        sf::render::MeshRenderer::of(*o);
    return root.getComponentsInChildren<sf::render::MeshRenderer>();
}

/// A picture of the user interface from a troop's picture field (a plain name or a picture).
template <class P> sf::ui::Picture toPicture(const P& p) {
    if constexpr (std::is_convertible_v<const P&, std::string>)
        return sf::ui::Picture{std::string(p)};
    else
        return sf::ui::Picture{p.name};
}

/// The closest non-trigger collider straight below `from`, unlimited length. Triggers (sensing
/// volumes) are no ground.
inline std::optional<sf::physics::SceneRayHit> probeDown(sf::World& world, sf::Vec3 from) {
    return sf::physics::raycast(world, from, {0, -1, 0}, sf::physics::kUnlimitedDistance,
                                sf::physics::kAllLayers, false);
}

} // namespace game::detail

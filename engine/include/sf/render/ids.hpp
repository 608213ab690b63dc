#pragma once
// Generation-checked ids for the renderer's resources (meshes, textures, shaders, fonts).
// An id whose resource was destroyed no longer resolves: the renderer checks the generation on
// every use and ignores (and logs once) a stale or empty id instead of touching freed memory.
#include <cstdint>
#include <functional>

namespace sf::render {

template <class Tag> struct Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; ///< 0 means "no resource"; live resources start at 1.
    constexpr bool valid() const { return generation != 0; }
    constexpr explicit operator bool() const { return valid(); }
    constexpr bool operator==(const Id&) const = default;
    constexpr auto operator<=>(const Id&) const = default;
};

using MeshId = Id<struct MeshTag>;
using TextureId = Id<struct TextureTag>;
using ShaderId = Id<struct ShaderTag>;
using FontId = Id<struct FontTag>;

} // namespace sf::render

template <class Tag> struct std::hash<sf::render::Id<Tag>> {
    std::size_t operator()(const sf::render::Id<Tag>& id) const noexcept {
        return (std::size_t(id.generation) << 32) ^ id.index;
    }
};

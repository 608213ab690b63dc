#pragma once
// Field types of the render components, readable headless: a shader by name, a picture file, a
// mesh (built-in or a mesh file), and the Material record that puts them together.
//
// Content forms:
//   "shader":  "Lit" | "Lit/Transparent" | "Unlit/Color" | "Unlit/UnlitAlphaWithFade"
//   "picture": "grass" (content/pictures/grass.png, loaded once per registry) or null
//   "mesh":    "cube" | "sphere" | "capsule" | "cylinder" | "plane" | "quad", or the name of
//              content/meshes/<name>.mesh.json (written by tools; see sf/render/mesh.hpp)
//   "material": {"shader": "Lit", "color": "#2F6FDE", "picture": null, "castShadows": true}
#include <sf/core/fields.hpp>
#include <sf/core/reflect.hpp>
#include <sf/render/image.hpp>
#include <sf/render/mesh.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace sf {
class AssetRegistry;
} // namespace sf

namespace sf::render {

/// A shader looked up by name. Empty (false) when no shader has that name.
class Shader {
  public:
    Shader() = default;
    /// The built-in shader of that name; an empty Shader for an unknown name.
    static Shader find(std::string_view name);
    const std::string& name() const { return name_; }
    /// Position in builtinShaders(), -1 when empty.
    int index() const { return index_; }
    explicit operator bool() const { return index_ >= 0; }
    bool operator==(const Shader& o) const { return index_ == o.index_; }

  private:
    std::string name_;
    int index_ = -1;
};

} // namespace sf::render

namespace sf {
template <> struct FieldTraits<render::Shader> {
    static std::string typeName() { return "shader"; }
    static bool read(const Json& j, render::Shader& v, LoadContext& ctx);
    static Json write(const render::Shader& v, WriteContext& ctx);
};
} // namespace sf

namespace sf::render {

/// A picture: content/pictures/<name>.png (or .jpg), decoded once per asset registry and shared.
struct Picture {
    std::string name;
    std::shared_ptr<const Image> image;
    explicit operator bool() const { return image != nullptr; }
    bool operator==(const Picture& o) const { return image == o.image; }
};
/// Loads content/pictures/<name>.png (then .jpg); an empty Picture with `error` set on failure.
Picture loadPicture(AssetRegistry& assets, std::string_view name, std::string* error = nullptr);

} // namespace sf::render

namespace sf {
template <> struct FieldTraits<render::Picture> {
    static std::string typeName() { return "picture"; }
    static bool read(const Json& j, render::Picture& v, LoadContext& ctx);
    static Json write(const render::Picture& v, WriteContext& ctx);
};
} // namespace sf

namespace sf::render {

/// A mesh by name: a built-in primitive (data stays null; the renderer has it) or a mesh file.
struct MeshRef {
    std::string name = "cube";
    std::shared_ptr<const MeshData> data; ///< null for built-in meshes
    bool builtin() const { return data == nullptr; }
    bool operator==(const MeshRef& o) const { return name == o.name && data == o.data; }
};
/// The built-in mesh of that name, else content/meshes/<name>.mesh.json; `ok` false with `error`.
MeshRef loadMesh(AssetRegistry& assets, std::string_view name, bool* ok = nullptr,
                 std::string* error = nullptr);

} // namespace sf::render

namespace sf {
template <> struct FieldTraits<render::MeshRef> {
    static std::string typeName() { return "mesh"; }
    static bool read(const Json& j, render::MeshRef& v, LoadContext& ctx);
    static Json write(const render::MeshRef& v, WriteContext& ctx);
};
} // namespace sf

namespace sf::render {

/// How a renderer's mesh is drawn. Each renderer has its own copy (changing one renderer's
/// material changes no other).
struct Material {
    Shader shader = Shader::find("Lit");
    Color color{1, 1, 1, 1}; ///< multiplies the picture; alpha blends on translucent shaders
    Picture picture;         ///< empty: plain colour
    bool castShadows = true; ///< off for the ground and other parts that shade nothing
};
SF_RECORD(Material, "How a mesh is drawn: shader, colour, picture",
          SF_FIELD(shader, "shader by name: Lit, Lit/Transparent, Unlit/Color, Unlit/UnlitAlphaWithFade"),
          SF_FIELD(color, "colour, each channel 0..1; alpha blends on the translucent shaders"),
          SF_FIELD(picture, "content/pictures/<name>.png multiplied by the colour, or null"),
          SF_FIELD(castShadows, "casts a shadow when the shader does"));

} // namespace sf::render

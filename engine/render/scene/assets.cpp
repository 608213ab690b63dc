/*
 * Turns the names found in JSON content into shaders, pictures and meshes, and writes them back as
 * names. Shaders come from the built-in table and need no file, while pictures and mesh files go
 * through the AssetRegistry, whose loaders are registered when loadPicture or loadMesh first needs
 * them. The read() functions build a local value and assign the target only on success, so a
 * failed read leaves the field as it was.
 */
#include <sf/render/scene/assets.hpp>

#include <sf/core/assets.hpp>
#include <sf/render/shaders.hpp>

#include <filesystem>

namespace sf::render {

// ---- shaders --------------------------------------------------------------------------------

Shader Shader::find(std::string_view name) {
    Shader s;
    // A negative index means the name is unknown, and the default Shader is returned for the
    // caller to test. A found index is kept because the RenderSystem builds its ShaderId from it.
    int i = builtinShaderIndex(name);
    if (i < 0)
        return s;
    s.name_ = std::string(name);
    s.index_ = i;
    return s;
}

namespace {
std::string knownShaders() {
    std::string out;
    // The separator goes in front of each name but the first, so entries A and B give "A, B" with
    // nothing trailing.
    for (const auto& s : builtinShaders())
        out += (out.empty() ? "" : ", ") + s.name;
    return out;
}
} // namespace

} // namespace sf::render

namespace sf {

bool FieldTraits<render::Shader>::read(const Json& j, render::Shader& v, LoadContext& ctx) {
    if (!j.is_string())
        return ctx.expected("a shader name (" + render::knownShaders() + ")", j);
    render::Shader s = render::Shader::find(j.get<std::string>());
    if (!s)
        return ctx.expected("a shader name (" + render::knownShaders() + ")", j);
    v = s;
    return true;
}

Json FieldTraits<render::Shader>::write(const render::Shader& v, WriteContext&) {
    return v ? Json(v.name()) : Json(nullptr);
}

} // namespace sf

namespace sf::render {

// ---- pictures -------------------------------------------------------------------------------

namespace {
void registerPictureLoader(AssetRegistry& assets) {
    // loadPicture calls this on each load, so a loader that is already there is left in place.
    if (assets.hasLoader<Image>())
        return;
    assets.registerLoader<Image>([](const std::filesystem::path& file, std::string& error) {
        ImageResult r = loadImage(file);
        if (!r.ok) {
            // A null pointer reports the failure; the reason travels separately through the error
            // parameter.
            error = r.error;
            return std::shared_ptr<Image>();
        }
        return std::make_shared<Image>(std::move(r.image));
    });
}
} // namespace

Picture loadPicture(AssetRegistry& assets, std::string_view name, std::string* error) {
    registerPictureLoader(assets);
    Picture p;
    std::string base = "pictures/" + std::string(name);
    std::filesystem::path full;
    // A path that contentPath refuses ends the search before a file is probed, and the refusal's
    // message becomes the error.
    if (Status inside = assets.contentPath(base, full); !inside) {
        if (error)
            *error = inside.message();
        return p;
    }
    // The order decides between two files of one name: for "tree", tree.png is taken and tree.jpg
    // is tried only when the .png is absent.
    for (const char* ext : {".png", ".jpg"}) {
        if (!assets.isRegularContentFile(base + ext))
            continue;
        std::string err;
        auto img = assets.load<Image>(base + ext, &err);
        // A file that exists but fails to load ends the search here. Its own error is reported,
        // and a .jpg beside a broken .png is not tried.
        if (!img) {
            if (error)
                *error = err;
            return p;
        }
        p.name = std::string(name);
        p.image = img;
        return p;
    }
    if (error)
        *error = "no picture " + (assets.root() / (base + ".png")).string();
    return p;
}

} // namespace sf::render

namespace sf {

bool FieldTraits<render::Picture>::read(const Json& j, render::Picture& v, LoadContext& ctx) {
    // Null and the empty string both clear the picture and count as success, so a field can be
    // reset from content.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = {};
        return true;
    }
    if (!j.is_string())
        return ctx.expected("a picture name (content/pictures/<name>.png) or null", j);
    std::string error;
    render::Picture p = render::loadPicture(ctx.assets(), j.get<std::string>(), &error);
    if (!p)
        return ctx.fail(error);
    v = std::move(p);
    return true;
}

Json FieldTraits<render::Picture>::write(const render::Picture& v, WriteContext&) {
    return v ? Json(v.name) : Json(nullptr);
}

} // namespace sf

namespace sf::render {

// ---- meshes ---------------------------------------------------------------------------------

namespace {
void registerMeshLoader(AssetRegistry& assets) {
    if (assets.hasLoader<MeshData>())
        return;
    assets.registerLoader<MeshData>([](const std::filesystem::path& file, std::string& error) {
        MeshFileResult r = readMeshFile(file);
        if (!r.ok) {
            error = r.error;
            return std::shared_ptr<MeshData>();
        }
        return std::make_shared<MeshData>(std::move(r.mesh));
    });
}
} // namespace

// The name is filled in even when loading fails, so callers must go by ok rather than by the
// returned ref. Both out pointers may be null.
MeshRef loadMesh(AssetRegistry& assets, std::string_view name, bool* ok, std::string* error) {
    MeshRef m;
    m.name = std::string(name);
    // Built-in names win over files: "cube" returns here without data and never reaches
    // meshes/cube.mesh.json. The renderer later finds such a mesh by its name.
    for (const std::string& b : builtinMeshNames()) {
        if (b == name) {
            if (ok)
                *ok = true;
            return m;
        }
    }
    registerMeshLoader(assets);
    std::string err;
    auto data = assets.load<MeshData>("meshes/" + std::string(name) + ".mesh.json", &err);
    if (!data) {
        if (ok)
            *ok = false;
        if (error)
            *error = err;
        return m;
    }
    m.data = data;
    if (ok)
        *ok = true;
    return m;
}

} // namespace sf::render

namespace sf {

bool FieldTraits<render::MeshRef>::read(const Json& j, render::MeshRef& v, LoadContext& ctx) {
    // Unlike a picture, a mesh can't be cleared with null or an empty string; both are rejected
    // before loadMesh builds a path from them.
    if (!j.is_string() || j.get<std::string>().empty())
        return ctx.expected(
            "a mesh name (cube, sphere, capsule, cylinder, plane, quad or content/meshes/<name>.mesh.json)",
            j);
    bool ok = false;
    std::string error;
    render::MeshRef m = render::loadMesh(ctx.assets(), j.get<std::string>(), &ok, &error);
    if (!ok)
        return ctx.fail(error);
    v = std::move(m);
    return true;
}

Json FieldTraits<render::MeshRef>::write(const render::MeshRef& v, WriteContext&) {
    return v.name;
}

} // namespace sf

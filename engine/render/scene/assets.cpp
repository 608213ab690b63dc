#include <sf/render/scene/assets.hpp>

#include <sf/core/assets.hpp>
#include <sf/render/shaders.hpp>

#include <filesystem>

namespace sf {

// ---- shaders --------------------------------------------------------------------------------

Shader Shader::find(std::string_view name) {
    Shader s;
    int i = render::builtinShaderIndex(name);
    if (i < 0)
        return s;
    s.name_ = std::string(name);
    s.index_ = i;
    return s;
}

namespace {
std::string knownShaders() {
    std::string out;
    for (const auto& s : render::builtinShaders())
        out += (out.empty() ? "" : ", ") + s.name;
    return out;
}
} // namespace

bool FieldTraits<Shader>::read(const Json& j, Shader& v, LoadContext& ctx) {
    if (!j.is_string())
        return ctx.expected("a shader name (" + knownShaders() + ")", j);
    Shader s = Shader::find(j.get<std::string>());
    if (!s)
        return ctx.expected("a shader name (" + knownShaders() + ")", j);
    v = s;
    return true;
}

Json FieldTraits<Shader>::write(const Shader& v, WriteContext&) {
    return v ? Json(v.name()) : Json(nullptr);
}

// ---- pictures -------------------------------------------------------------------------------

namespace {
void registerPictureLoader(AssetRegistry& assets) {
    if (assets.hasLoader<render::Image>())
        return;
    assets.registerLoader<render::Image>([](const std::filesystem::path& file, std::string& error) {
        render::ImageResult r = render::loadImage(file);
        if (!r.ok) {
            error = r.error;
            return std::shared_ptr<render::Image>();
        }
        return std::make_shared<render::Image>(std::move(r.image));
    });
}
} // namespace

Picture loadPicture(AssetRegistry& assets, std::string_view name, std::string* error) {
    registerPictureLoader(assets);
    Picture p;
    std::string base = "pictures/" + std::string(name);
    std::filesystem::path full;
    if (Status inside = assets.contentPath(base, full); !inside) {
        if (error)
            *error = inside.message();
        return p;
    }
    for (const char* ext : {".png", ".jpg"}) {
        if (!assets.isRegularContentFile(base + ext))
            continue;
        std::string err;
        auto img = assets.load<render::Image>(base + ext, &err);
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

bool FieldTraits<Picture>::read(const Json& j, Picture& v, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = {};
        return true;
    }
    if (!j.is_string())
        return ctx.expected("a picture name (content/pictures/<name>.png) or null", j);
    std::string error;
    Picture p = loadPicture(ctx.assets(), j.get<std::string>(), &error);
    if (!p)
        return ctx.fail(error);
    v = std::move(p);
    return true;
}

Json FieldTraits<Picture>::write(const Picture& v, WriteContext&) {
    return v ? Json(v.name) : Json(nullptr);
}

// ---- meshes ---------------------------------------------------------------------------------

namespace {
void registerMeshLoader(AssetRegistry& assets) {
    if (assets.hasLoader<render::MeshData>())
        return;
    assets.registerLoader<render::MeshData>([](const std::filesystem::path& file, std::string& error) {
        render::MeshFileResult r = render::readMeshFile(file);
        if (!r.ok) {
            error = r.error;
            return std::shared_ptr<render::MeshData>();
        }
        return std::make_shared<render::MeshData>(std::move(r.mesh));
    });
}
} // namespace

MeshRef loadMesh(AssetRegistry& assets, std::string_view name, bool* ok, std::string* error) {
    MeshRef m;
    m.name = std::string(name);
    for (const std::string& b : render::builtinMeshNames()) {
        if (b == name) {
            if (ok)
                *ok = true;
            return m;
        }
    }
    registerMeshLoader(assets);
    std::string err;
    auto data = assets.load<render::MeshData>("meshes/" + std::string(name) + ".mesh.json", &err);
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

bool FieldTraits<MeshRef>::read(const Json& j, MeshRef& v, LoadContext& ctx) {
    if (!j.is_string() || j.get<std::string>().empty())
        return ctx.expected(
            "a mesh name (cube, sphere, capsule, cylinder, plane, quad or content/meshes/<name>.mesh.json)",
            j);
    bool ok = false;
    std::string error;
    MeshRef m = loadMesh(ctx.assets(), j.get<std::string>(), &ok, &error);
    if (!ok)
        return ctx.fail(error);
    v = std::move(m);
    return true;
}

Json FieldTraits<MeshRef>::write(const MeshRef& v, WriteContext&) {
    return v.name;
}

} // namespace sf

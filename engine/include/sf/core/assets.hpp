#pragma once
// AssetRegistry: authored content by name from one content folder, loaded once and cached.
//
//   <root>/scenes.json              {"scenes": ["Splash", "Menu", ...]}: the scene list (positions)
//   <root>/scenes/<Name>.json       scenes
//   <root>/templates/<Name>.json    templates (object hierarchies cloned into scenes)
//   <root>/data/<Name>.json         data assets ({"type": "LevelData", fields...})
//   anything else                   typed files through loaders that modules register
//                                   (pictures, sounds, meshes): registerLoader<T>(...)
// The root is contentRoot() unless given.
// One registry may serve several worlds; templates are kept as dormant object hierarchies in a
// world of their own, never stepped.
#include <sf/core/handle.hpp>
#include <sf/core/json.hpp>
#include <sf/core/reflect.hpp>
#include <sf/core/status.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace sf {

class World;
class Object;
class AssetRegistry;

/// A loaded template: its name and root object (in the registry's template world).
struct Template {
    std::string name;
    std::string file;
    Object* root = nullptr; ///< null while loading or when the load failed
    std::string error;      ///< why the load failed
    bool loading = false;
};

/// A reference to a template asset (a field type). JSON: the template's name, or null.
class TemplateRef {
  public:
    TemplateRef() = default;
    TemplateRef(std::nullptr_t) {}
    explicit TemplateRef(const Template* t) : t_(t) {}
    /// Root of the template (never part of a scene: clone it with World::clone); null when empty.
    Object* root() const { return t_ ? t_->root : nullptr; }
    const std::string& name() const;
    explicit operator bool() const { return root() != nullptr; }
    bool operator==(const TemplateRef& o) const { return t_ == o.t_; }
    const Template* get() const { return t_; }

  private:
    const Template* t_ = nullptr;
};

/// A reference to a data asset of class T (a field type). JSON: the asset's name, or null.
template <class T> class DataRef {
  public:
    DataRef() = default;
    DataRef(std::nullptr_t) {}
    explicit DataRef(T* asset) : asset_(asset) {}
    T* get() const { return asset_; }
    T* operator->() const { return asset_; }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }

  private:
    T* asset_ = nullptr;
};

/// Where the game's content folder is looked for (see findContentRoot).
struct ContentLookup {
    std::filesystem::path environment; ///< $SF_CONTENT_DIR; empty when unset or empty
    std::filesystem::path program;     ///< the running program's file
    std::filesystem::path sourceTree;  ///< content/ of the source tree the build was made from
};

/// The one answer to "where does content live", first match wins:
///  1. $SF_CONTENT_DIR when set: the player's (or a test's) explicit choice, taken as it is;
///  2. <program folder>/../share/sixfronts when it holds a scenes.json: an installed game (any
///     prefix, moved or not, and the Debian package's /usr/share/sixfronts);
///  3. the source tree's content/ compiled into the build: a development build run from its
///     build folder.
std::filesystem::path findContentRoot(const ContentLookup& where);
/// findContentRoot for this process (the environment, /proc/self/exe, the build's source tree).
std::filesystem::path contentRoot();
/// Whether `dir` looks like a content folder (it holds scenes.json).
bool isContentFolder(const std::filesystem::path& dir);

class AssetRegistry {
  public:
    /// Content root from contentRoot().
    AssetRegistry();
    explicit AssetRegistry(std::filesystem::path root);
    ~AssetRegistry();
    AssetRegistry(const AssetRegistry&) = delete;
    AssetRegistry& operator=(const AssetRegistry&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// Absolute path of a file under the root (unchecked: see contentPath for names from content).
    std::filesystem::path path(std::string_view relative) const {
        return root_ / std::filesystem::path(relative);
    }
    /// The file a content name stands for, refusing names that would leave the content folder: an
    /// empty name, an absolute path, a '..' part or a NUL character. Every loader goes through it.
    Status contentPath(std::string_view relative, std::filesystem::path& out) const;
    /// Whether the content name is allowed and names a regular file.
    bool isRegularContentFile(std::string_view relative) const;

    /// Reads and parses a JSON file under the root. Errors: "<file>: cannot open" or
    /// "<file>: JSON syntax error at line L, column C: ...".
    Status readJson(std::string_view relative, Json& out) const;

    // --- Scene list.
    /// Names in content/scenes.json, in order (empty with an error logged when missing/bad).
    const std::vector<std::string>& sceneList();
    /// Position of a scene in the list, -1 when not listed.
    int sceneIndex(std::string_view name);
    /// "scenes/<Name>.json".
    static std::string sceneFile(std::string_view name);
    /// Whether the scene file exists.
    bool hasScene(std::string_view name) const;

    // --- Templates.
    /// Loads (once) and returns the template; on failure an empty ref and `error` set.
    TemplateRef loadTemplate(std::string_view name, std::string* error = nullptr);
    static std::string templateFile(std::string_view name);

    // --- Data assets.
    /// Loads (once) and returns the data asset; null with `error` set on failure.
    DataAsset* loadData(std::string_view name, std::string* error = nullptr);
    /// Typed access; null (and an error in the log) when missing or of another class.
    template <class T> T* data(std::string_view name) {
        std::string error;
        DataAsset* d = loadData(name, &error);
        if (!d)
            reportError(error);
        T* t = dynamic_cast<T*>(d);
        if (d && !t)
            reportWrongDataType(name, typeOf<T>().name);
        return t;
    }
    static std::string dataFile(std::string_view name);

    // --- Typed files (pictures, sounds, meshes, ...), registered by their modules.
    /// Loader for T: (absolute path, error out) -> the asset, or null with the error set.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path&, std::string& error)>;
    template <class T> void registerLoader(Loader<T> loader) {
        loaders_[std::type_index(typeid(T))] = [loader](const std::filesystem::path& p, std::string& e) {
            return std::shared_ptr<void>(loader(p, e));
        };
    }
    template <class T> bool hasLoader() const { return loaders_.count(std::type_index(typeid(T))) != 0; }
    /// Loads (once per path) a file under the root with T's loader; null with `error` set when the
    /// file is missing, the loader fails or no loader is registered.
    template <class T> std::shared_ptr<T> load(std::string_view relative, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(
            loadTyped(std::type_index(typeid(T)), typeOfName<T>(), relative, error));
    }

    /// The world that holds template roots (never stepped).
    World& templateWorld();

  private:
    template <class T> static std::string typeOfName() { return typeid(T).name(); }
    std::shared_ptr<void> loadTyped(std::type_index type, const std::string& typeName,
                                    std::string_view relative, std::string* error);
    void reportWrongDataType(std::string_view name, const std::string& expected);
    void reportError(const std::string& message);

    std::filesystem::path root_;
    bool sceneListLoaded_ = false;
    std::vector<std::string> sceneList_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> data_;
    std::map<std::string, std::string, std::less<>> dataErrors_;
    std::map<std::type_index,
             std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string&)>>
        loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> typed_;
    std::unique_ptr<World> templateWorld_;
};

// Field traits.
template <> struct FieldTraits<TemplateRef> {
    static std::string typeName() { return "template"; }
    static bool read(const Json& j, TemplateRef& v, LoadContext& ctx);
    static Json write(const TemplateRef& v, WriteContext& ctx);
};

namespace detail {
bool readDataRef(const Json& j, DataAsset*& out, const TypeInfo& type, LoadContext& ctx);
} // namespace detail

template <class T> struct FieldTraits<DataRef<T>> {
    static std::string typeName() { return "data asset " + typeOf<T>().name; }
    static bool read(const Json& j, DataRef<T>& v, LoadContext& ctx) {
        DataAsset* d = nullptr;
        if (!detail::readDataRef(j, d, typeOf<T>(), ctx))
            return false;
        v = DataRef<T>(static_cast<T*>(d));
        return true;
    }
    static Json write(const DataRef<T>& v, WriteContext&) { return v ? Json(v->assetName()) : Json(nullptr); }
};

} // namespace sf

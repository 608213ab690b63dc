/*
 * Finds the content folder and loads the scene list, templates, data assets and files of
 * registered types from it, with a cache for each. Content names are turned into paths by
 * contentPath, which refuses absolute ones and those with '..'. Templates and data assets remember
 * failures as well, so a broken file reports the same error without being read again; typed assets
 * are retried. The field readers at the end look up references by name, so loading one asset can
 * pull in others while it is still under way.
 */
#include <sf/core/loader.hpp>
#include <sf/core/world.hpp>
#include <sf/json_text.hpp>
#include <sf/log.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sf {

namespace {
std::filesystem::path defaultRoot() {
    return contentRoot();
}

// Path of the running program (Linux: the kernel's link, already free of symbolic links); empty
// when it cannot be read.
std::filesystem::path runningProgram() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}
} // namespace

// A folder counts once it holds a scenes.json file. File system errors count as no, through ec,
// rather than throwing.
bool isContentFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / "scenes.json", ec);
}

// Tries the environment's folder, then one relative to the program, then the source tree. A
// program at /opt/x/bin/run is checked against a folder under /opt/x/share. Only this middle
// candidate is tested; the other two are returned as given.
std::filesystem::path findContentRoot(const ContentLookup& where) {
    if (!where.environment.empty())
        return where.environment; // the player's explicit choice, even when it is missing
    if (!where.program.empty()) {
        std::filesystem::path installed = where.program.parent_path().parent_path() / "share" / "sixfronts";
        if (isContentFolder(installed))
            return installed.lexically_normal();
    }
    return where.sourceTree;
}

std::filesystem::path contentRoot() {
    ContentLookup where;
    if (const char* env = std::getenv("SF_CONTENT_DIR"); env && *env)
        where.environment = env;
    where.program = runningProgram();
#ifdef SF_CONTENT_DIR
    where.sourceTree = SF_CONTENT_DIR;
#else
    where.sourceTree = "content";
#endif
    return findContentRoot(where);
}

const std::string& TemplateRef::name() const {
    // name returns a reference, so a null ref needs a string that outlives the call.
    static const std::string empty;
    return t_ ? t_->name : empty;
}

AssetRegistry::AssetRegistry() : AssetRegistry(defaultRoot()) {}
AssetRegistry::AssetRegistry(std::filesystem::path root)
    : root_(root.empty() ? defaultRoot() : std::move(root)) {}
AssetRegistry::~AssetRegistry() {
    // Template roots live in the template world; drop it before the Template records.
    templateWorld_.reset();
}

World& AssetRegistry::templateWorld() {
    if (!templateWorld_) {
        templateWorld_ = std::make_unique<World>(*this);
        templateWorld_->markTemplateWorld();
    }
    return *templateWorld_;
}

Status AssetRegistry::readJson(std::string_view relative, Json& out) const {
    std::string file(relative);
    std::filesystem::path full;
    if (Status inside = contentPath(relative, full); !inside)
        return inside;
    std::error_code ec;
    // A missing file passes this test and is reported as unopenable below. It stops directories
    // and pipes, which might open and then fail or block on reading.
    if (std::filesystem::exists(full, ec) && !std::filesystem::is_regular_file(full, ec))
        return Status::fail(file + ": not a regular file (" + full.string() + ")");
    std::ifstream in(full, std::ios::binary);
    if (!in)
        return Status::fail(file + ": cannot open (" + full.string() + ")");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    if (!parseJsonText(ss.str(), out, error))
        return Status::fail(file + ": " + error);
    return Status::ok();
}

Status AssetRegistry::contentPath(std::string_view relative, std::filesystem::path& out) const {
    // Names come from content files and the command line: keep them inside the content folder
    // (no absolute paths, no ".." climbing out, no NUL), whatever the file system would allow.
    std::string name(relative);
    auto refuse = [&](const char* why) {
        return Status::fail(name + ": refused, " + why +
                            " (content names are relative to the content folder)");
    };
    if (name.empty())
        return refuse("empty name");
    // System calls end a path at the first NUL, so the file opened would differ from the name that
    // was checked.
    if (name.find('\0') != std::string::npos)
        return refuse("the name holds a NUL character");
    std::filesystem::path p(name);
    // Joining an absolute path with operator/ would drop root_ altogether.
    if (p.has_root_path())
        return refuse("an absolute path");
    // Compared part by part: 'a..b' is a legal name, while 'x/../y' is refused although it would
    // stay inside.
    for (const auto& part : p)
        if (part == "..")
            return refuse("'..' in a content name");
    out = root_ / p;
    return Status::ok();
}

bool AssetRegistry::isRegularContentFile(std::string_view relative) const {
    std::filesystem::path full;
    if (!contentPath(relative, full))
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(full, ec);
}

std::string AssetRegistry::sceneFile(std::string_view name) {
    return "scenes/" + std::string(name) + ".json";
}
std::string AssetRegistry::templateFile(std::string_view name) {
    return "templates/" + std::string(name) + ".json";
}
std::string AssetRegistry::dataFile(std::string_view name) {
    return "data/" + std::string(name) + ".json";
}

bool AssetRegistry::hasScene(std::string_view name) const {
    return !name.empty() && isRegularContentFile(sceneFile(name));
}

const std::vector<std::string>& AssetRegistry::sceneList() {
    if (sceneListLoaded_)
        return sceneList_;
    // Set before reading, so a broken list is logged once and later calls return what is there, an
    // empty list, without trying again.
    sceneListLoaded_ = true;
    Json j;
    Status s = readJson("scenes.json", j);
    if (!s) {
        log::error("scene list: {}", s.message());
        return sceneList_;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        log::error("scenes.json: expected {{\"scenes\": [\"Name\", ...]}}");
        return sceneList_;
    }
    for (const Json& n : j["scenes"]) {
        if (!n.is_string()) {
            log::error("scenes.json: field 'scenes': expected scene names (strings), got {}", n.dump());
            // One bad entry voids the list, so callers do not see it half filled.
            sceneList_.clear();
            return sceneList_;
        }
        sceneList_.push_back(n.get<std::string>());
    }
    return sceneList_;
}

int AssetRegistry::sceneIndex(std::string_view name) {
    const auto& list = sceneList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return int(i);
    return -1;
}

// Returns the cached template, the cached failure or a new build. The error is written only on
// failure and is not logged here, so a caller that passes null learns of it only from the empty
// reference.
TemplateRef AssetRegistry::loadTemplate(std::string_view name, std::string* error) {
    auto it = templates_.find(name);
    if (it != templates_.end()) {
        Template& t = *it->second;
        if (!t.error.empty()) {
            if (error)
                *error = t.error;
            return {};
        }
        return TemplateRef(&t);
    }
    // Held by pointer so that the Template keeps its address while the map grows; TemplateRef
    // stores that address.
    auto owned = std::make_unique<Template>();
    Template* t = owned.get();
    t->name = std::string(name);
    t->file = templateFile(name);
    t->loading = true;
    // Entered in the map before the build: a template that refers to itself, directly or through
    // others, then finds this entry instead of starting an endless load. loading marks that its
    // root is not set yet.
    templates_.emplace(t->name, std::move(owned));

    Json j;
    std::filesystem::path full;
    Status s = contentPath(t->file, full);
    // A missing file is caught first for a message that names the template, not just a path.
    if (s)
        s = isRegularContentFile(t->file) ? readJson(t->file, j)
                                          : Status::fail(t->file + ": no template named '" + t->name + "'");
    if (s) {
        // created collects the objects made along the way, so a build that fails halfway can be
        // removed from the template world.
        std::vector<Object*> created;
        Object* root = nullptr;
        s = detail::buildTemplate(templateWorld(), j, t->file, t->name, root, created);
        if (s)
            t->root = root;
        else
            templateWorld().discardDormant(created);
    }
    t->loading = false;
    if (!s) {
        t->error = s.message();
        if (error)
            *error = t->error;
        return {};
    }
    return TemplateRef(t);
}

// The registry keeps ownership of the returned asset. A failure goes to error if the caller passed
// one and otherwise to the log, and is stored under the name either way.
DataAsset* AssetRegistry::loadData(std::string_view name, std::string* error) {
    if (auto it = data_.find(name); it != data_.end())
        return it->second.get();
    if (auto it = dataErrors_.find(name); it != dataErrors_.end()) {
        if (error)
            *error = it->second;
        else
            log::error("{}", it->second);
        return nullptr;
    }
    std::string file = dataFile(name);
    auto failWith = [&](std::string message) -> DataAsset* {
        if (!error)
            log::error("{}", message);
        dataErrors_[std::string(name)] = message;
        if (error)
            *error = message;
        return nullptr;
    };
    if (!isRegularContentFile(file)) {
        std::filesystem::path full;
        Status inside = contentPath(file, full);
        return failWith(inside ? file + ": no data asset named '" + std::string(name) + "'"
                               : inside.message());
    }
    Json j;
    if (Status s = readJson(file, j); !s)
        return failWith(s.message());
    LoadContext ctx(*this, file);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.expected("a data asset {\"type\": \"ClassName\", fields...}", j);
        return failWith(ctx.error());
    }
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type || type->kind != TypeKind::DataAsset || !type->createData) {
        ctx.setFieldPath("type");
        ctx.fail("unknown data asset class '" + typeName + "'");
        return failWith(ctx.error());
    }
    std::unique_ptr<DataAsset> d(type->createData());
    d->assetName_ = std::string(name);
    d->type_ = type;
    void* self = type->dataSelf(d.get());
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type")
            continue;
        auto scope = ctx.field(it.key());
        const FieldInfo* f = type->field(it.key());
        // An unknown field is an error, so a misspelt name cannot leave a default in place
        // unnoticed. The message lists the known names.
        if (!f) {
            std::string known;
            for (const FieldInfo& k : type->fields)
                known += (known.empty() ? "" : ", ") + k.name;
            ctx.fail("unknown field of " + typeName + " (fields: " + (known.empty() ? "none" : known) + ")");
            return failWith(ctx.error());
        }
        if (!f->read(self, it.value(), ctx))
            return failWith(ctx.error());
    }
    ctx.setFieldPath("");
    // Runs after all fields are read, so it can check them against each other, and before the
    // asset is cached.
    if (!d->checkLoaded(ctx))
        return failWith(ctx.error());
    DataAsset* p = d.get();
    data_.emplace(std::string(name), std::move(d));
    return p;
}

void AssetRegistry::reportWrongDataType(std::string_view name, const std::string& expected) {
    log::error("data asset '{}' is not a {}", name, expected);
}

void AssetRegistry::reportError(const std::string& message) {
    log::error("{}", message);
}

// Keyed by type and path, so one file can be loaded as two types. A failure is neither cached nor
// logged: each call tries again, and the reason reaches only a caller that passes error.
std::shared_ptr<void> AssetRegistry::loadTyped(std::type_index type, const std::string& typeName,
                                               std::string_view relative, std::string* error) {
    auto key = std::make_pair(type, std::string(relative));
    if (auto it = typed_.find(key); it != typed_.end())
        return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        if (error)
            *error = "no loader registered for " + detail::demangle(typeName.c_str());
        return nullptr;
    }
    std::filesystem::path full;
    if (Status inside = contentPath(relative, full); !inside) {
        if (error)
            *error = inside.message();
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        if (error)
            *error = std::string(relative) + ": file not found under the content folder";
        return nullptr;
    }
    std::string e;
    std::shared_ptr<void> asset = loader->second(full, e);
    if (!asset) {
        if (error)
            *error = std::string(relative) + ": " + (e.empty() ? "could not be loaded" : e);
        return nullptr;
    }
    typed_.emplace(key, asset);
    return asset;
}

// --- Field traits -----------------------------------------------------------------------------

bool FieldTraits<TemplateRef>::read(const Json& j, TemplateRef& v, LoadContext& ctx) {
    // Cleared first, so a failed read leaves null rather than the previous template.
    v = nullptr;
    if (j.is_null())
        return true;
    if (!j.is_string())
        return ctx.expected("a template name or null", j);
    std::string error;
    TemplateRef t = ctx.assets().loadTemplate(j.get<std::string>(), &error);
    if (!error.empty()) {
        ctx.setError(error + " (needed by " + ctx.location() + ")");
        return false;
    }
    v = t;
    return true;
}

Json FieldTraits<TemplateRef>::write(const TemplateRef& v, WriteContext&) {
    return v.get() ? Json(v.name()) : Json(nullptr);
}

namespace detail {
bool readDataRef(const Json& j, DataAsset*& out, const TypeInfo& type, LoadContext& ctx) {
    out = nullptr;
    if (j.is_null())
        return true;
    if (!j.is_string())
        return ctx.expected("a data asset name or null", j);
    std::string error;
    DataAsset* d = ctx.assets().loadData(j.get<std::string>(), &error);
    if (!d) {
        // Each level adds its own place, so an error deep in a chain of data assets shows the
        // references that led to it.
        ctx.setError(error + " (needed by " + ctx.location() + ")");
        return false;
    }
    // The exact class passes at once; another one passes only if the expected type's
    // isDataInstance accepts the object. Without that function only the exact class fits.
    if (&d->type() != &type && !(type.isDataInstance && type.isDataInstance(d)))
        return ctx.fail("data asset '" + j.get<std::string>() + "' is a " + d->type().name + ", expected a " +
                        type.name);
    out = d;
    return true;
}
} // namespace detail

} // namespace sf

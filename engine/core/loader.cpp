// Content loading: scene and template files into dormant objects, then either committed to the
// scene at once or discarded whole (a load error leaves nothing behind).
#include <sf/core/loader.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <algorithm>

namespace sf {
namespace detail {

namespace {

// Text for the unknown-key message only. The if chain in buildEntry decides what is accepted, so a
// key added there has to be added here too.
const char* kObjectKeys = "name, tag, active, position, rotation, scale, components, children, template";

/// Deepest object hierarchy a scene or template may build (a root is level 1). Loading, cloning,
/// dumping and tearing down walk hierarchies recursively, so the limit keeps the stack small.
constexpr int kMaxObjectNesting = 256;

// Counts levels with `o` itself included: a childless object gives 1, a root with a grandchild
// gives 3. buildEntry relies on that when it adds the height to a depth.
int hierarchyHeight(const Object& o) {
    int h = 0;
    for (const Object* c : o.children())
        h = std::max(h, hierarchyHeight(*c));
    return h + 1;
}

// Turns JSON entries into dormant objects of one world. Objects are recorded in the caller's list
// as they are made, so on an error the methods just return and leave the half-built objects for
// the caller to discard. The message stays in the shared LoadContext, which also gathers the
// object references to be resolved once the whole tree exists.
class Builder {
  public:
    Builder(World& w, LoadContext& ctx, std::vector<Object*>& created)
        : world_(w), ctx_(ctx), created_(created) {}

    /// Builds one object entry (and its subtree) under `parent`, `depth` levels below the roots
    /// (a root is 1). `defaultName` names an entry without "name" or "template". Null after an error.
    Object* buildEntry(const Json& j, Object* parent, const std::string& parentPath, int depth,
                       const std::string* defaultName = nullptr) {
        // Tested before any object is made or any child is visited, so runaway nesting ends here:
        // level 256 is built, level 257 fails. The entry's own path is not known yet, so the error
        // names the parent.
        if (depth > kMaxObjectNesting) {
            ctx_.setObjectPath(parentPath);
            ctx_.setFieldPath("children");
            ctx_.fail("objects nested deeper than " + std::to_string(kMaxObjectNesting) +
                      " levels (children of children ...)");
            return nullptr;
        }
        if (!j.is_object()) {
            ctx_.setObjectPath(parentPath);
            ctx_.setFieldPath("");
            ctx_.expected("an object entry {\"name\": ..., \"components\": [...], ...}", j);
            return nullptr;
        }
        // "name" wins over the template's name, which wins over `defaultName`, then "Object".
        // Values of the wrong type are passed over here and reported further down, when the path
        // for the message is set. An entry with template "Crate" and name "Box" under "Room" gets
        // the path "Room/Box".
        std::string name = defaultName ? *defaultName : "Object";
        bool isInstance = j.contains("template");
        if (isInstance && j["template"].is_string())
            name = j["template"].get<std::string>();
        if (j.contains("name") && j["name"].is_string())
            name = j["name"].get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx_.setObjectPath(path);
        ctx_.setFieldPath("");

        Object* o = nullptr;
        if (isInstance) {
            const Json& t = j["template"];
            // Errors until the end of this block name the field "template"; the scope removes it
            // again before the key loop starts.
            auto scope = ctx_.field("template");
            if (!t.is_string()) {
                ctx_.expected("a template name", t);
                return nullptr;
            }
            // setError stores the text as it stands, whereas fail() would put this entry's
            // location in front. The location is appended instead, so the message leads with the
            // cause and ends with the entry that needed the template.
            std::string error;
            TemplateRef ref = ctx_.assets().loadTemplate(t.get<std::string>(), &error);
            if (!error.empty()) {
                ctx_.setError(error + " (needed by " + ctx_.location() + ")");
                return nullptr;
            }
            // A null root without an error is reported as a template that includes itself, so both
            // results of loadTemplate have to be tested before the root is used.
            if (!ref.root()) {
                ctx_.fail("template '" + t.get<std::string>() + "' includes an instance of itself");
                return nullptr;
            }
            // `depth - 1` levels lie above the instance and the template brings its own height. At
            // depth 250 a template of height 7 fits (249 + 7 = 256) and one of height 8 does not.
            // The test comes before cloning because the clone walks the hierarchy recursively.
            if (depth - 1 + hierarchyHeight(*ref.root()) > kMaxObjectNesting) {
                ctx_.fail("template '" + t.get<std::string>() + "' here would nest objects deeper than " +
                          std::to_string(kMaxObjectNesting) + " levels");
                return nullptr;
            }
            // `created_` is passed along so that the cloned objects are recorded for commit or
            // discard, like those made directly below.
            o = world_.cloneDormant(*ref.root(), parent, created_);
        } else {
            o = &world_.createDormant(name);
            // Recorded before anything else can fail, otherwise a later error would leave the
            // object out of the discard. The parent is set without keeping the world pose, since
            // position, rotation and scale in an entry are local values.
            created_.push_back(o);
            if (parent)
                o->setParent(parent, false);
        }

        // One pass applies the keys that are present. For an instance they override what the clone
        // brought along, and keys left out keep the template's values. Values are read into a
        // local first and reach the object only when the whole value was valid.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            auto scope = ctx_.field(key);
            if (key == "template")
                continue;
            if (key == "name") {
                std::string s;
                if (!FieldTraits<std::string>::read(v, s, ctx_))
                    return nullptr;
                o->setName(s);
            } else if (key == "tag") {
                std::string s;
                if (!FieldTraits<std::string>::read(v, s, ctx_))
                    return nullptr;
                // An empty tag is refused rather than taken as a reset to the default.
                if (s.empty())
                    return fail("a tag is a non-empty string (\"Untagged\" is the default)");
                o->setTag(s);
            } else if (key == "active") {
                bool b = true;
                if (!FieldTraits<bool>::read(v, b, ctx_))
                    return nullptr;
                // On a dormant object this stores the flag and nothing more; no activation runs
                // while the file is still loading.
                o->setActive(b);
            } else if (key == "position") {
                Vec3 p;
                if (!FieldTraits<Vec3>::read(v, p, ctx_))
                    return nullptr;
                o->transform().setLocalPosition(p);
            } else if (key == "rotation") {
                Quat q;
                if (!FieldTraits<Quat>::read(v, q, ctx_))
                    return nullptr;
                o->transform().setLocalRotation(q);
            } else if (key == "scale") {
                Vec3 s;
                if (!FieldTraits<Vec3>::read(v, s, ctx_))
                    return nullptr;
                o->transform().setLocalScale(s);
            } else if (key == "components") {
                if (!v.is_array()) {
                    ctx_.expected("a list of component entries [{\"type\": ...}]", v);
                    return nullptr;
                }
                for (std::size_t i = 0; i < v.size(); ++i) {
                    // The key's scope has already put "components" in the field path and
                    // buildComponent adds it again. Without clearing, an error would read
                    // "components.components[0]". Clearing is compatible with the scope, which
                    // began at length 0 and returns to it.
                    ctx_.setFieldPath("");
                    if (!buildComponent(*o, v[i], i, isInstance))
                        return nullptr;
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    ctx_.expected("a list of object entries", v);
                    return nullptr;
                }
                // Children are built depth first, one level deeper. For an instance these entries
                // are added beside the children cloned from the template; an entry with the name
                // of a cloned child makes a second child and does not modify the first.
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (!buildEntry(v[i], o, path, depth + 1))
                        return nullptr;
                }
                // Each child entry has set the context to its own path, so errors would otherwise
                // be blamed on the last child.
                ctx_.setObjectPath(path);
            } else {
                return fail(std::string("unknown key (object keys: ") + kObjectKeys + ")");
            }
            ctx_.setObjectPath(path);
        }
        return o;
    }

    // Applies one component entry to `o`, either by changing a component the template supplied or
    // by creating a new one. Returns false with the error in the context.
    bool buildComponent(Object& o, const Json& j, std::size_t index, bool isInstance) {
        auto scope = ctx_.field("components");
        auto scopeIndex = ctx_.index(index);
        // The order of the tests matters: "type" may be looked up only once `j` is known to be an
        // object that contains it.
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            return ctx_.expected("a component entry {\"type\": \"ClassName\", fields...}", j);
        std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::find(typeName);
        // The registry holds other kinds of types too, such as those for records. They get the
        // same error as a name that is not registered.
        if (!type || (type->kind != TypeKind::Component && type->kind != TypeKind::Behaviour))
            return ctx_.fail("unknown component type '" + typeName + "'");
        Component* c = nullptr;
        // For an instance the entry changes the first component of exactly this type, and one is
        // created only if there is none. Derived types do not match. Two entries of one type in an
        // instance therefore both reach the same component, while in a plain object they make two.
        if (isInstance) {
            for (std::size_t i = 0; i < o.componentCount(); ++i)
                if (&o.component(i).type() == type) {
                    c = &o.component(i);
                    break;
                }
        }
        if (!c)
            c = world_.createComponentDormant(o, *type);
        if (!c)
            return ctx_.fail("component type '" + typeName +
                             "' cannot be built from content (no default constructor)");
        // Field errors start with the type name instead of the list position, as in
        // "MeshShape.color". The two scopes above still restore their old lengths on leaving, the
        // outer one last, which ends at an empty path.
        ctx_.setFieldPath("");
        // Field readers work on an untyped pointer to the component's own class, and that address
        // need not equal the one of its Component base.
        void* self = type->componentSelf(c);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type")
                continue;
            auto f1 = ctx_.field(typeName);
            auto f2 = ctx_.field(key);
            // Handled before the declared fields, since it belongs to every component. A declared
            // field of the same name could not be reached from content.
            if (key == "enabled") {
                bool b = true;
                if (!FieldTraits<bool>::read(it.value(), b, ctx_))
                    return false;
                c->setEnabled(b);
                continue;
            }
            const FieldInfo* f = type->field(key);
            // The message lists the fields that do exist, so a misspelled key can be corrected
            // without looking at the class.
            if (!f) {
                std::string known;
                for (const FieldInfo& k : type->fields)
                    known += (known.empty() ? "" : ", ") + k.name;
                return ctx_.fail("unknown field of " + typeName +
                                 " (fields: " + (known.empty() ? "none" : known) + "; and \"enabled\")");
            }
            if (!f->read(self, it.value(), ctx_))
                return false;
        }
        return true;
    }

    // Lets the pointer-returning code record an error and leave in one statement;
    // LoadContext::fail itself returns a bool.
    Object* fail(const std::string& message) {
        ctx_.fail(message);
        return nullptr;
    }

  private:
    World& world_;
    LoadContext& ctx_;
    // Owned by the caller and filled while building, also when the build then fails.
    std::vector<Object*>& created_;
};

// Finds an object by a path that starts at a root's name; a leading slash is optional. Roots may
// share a name, so the search goes on after a miss: with two roots "A" where only the second has a
// child "B", "A/B" finds the second one's child. Returns null if nothing fits.
Object* resolvePath(const std::vector<Object*>& roots, std::string_view path) {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* r : roots) {
        if (r->name() != first)
            continue;
        if (slash == std::string_view::npos)
            return r;
        if (Object* o = r->findChild(path.substr(slash + 1)))
            return o;
    }
    return nullptr;
}

} // namespace

// Runs after all objects exist, so a reference may point at an object that comes later in the
// file. Only `roots` are searched, which means a scene cannot refer to objects already in the
// world.
bool resolveFixups(LoadContext& ctx, const std::vector<Object*>& roots) {
    // Fixups may not add fixups, but take them in rounds to be safe.
    for (int round = 0; round < 4; ++round) {
        auto fixups = ctx.takeFixups();
        if (fixups.empty())
            return true;
        for (auto& f : fixups) {
            // By now the context holds the place that was built last. The stored paths bring back
            // the place of the reference, so that the error names the field that holds it.
            ctx.setObjectPath(f.objectPath);
            ctx.setFieldPath(f.fieldPath);
            Object* o = resolvePath(roots, f.path);
            if (!o)
                return ctx.fail("dangling reference: no object at path '" + f.path + "' in this file");
            if (!f.apply(*o, ctx))
                return false;
        }
    }
    return true;
}

// Builds all objects of a scene in dormant form and resolves their references. Whatever the
// result, `created` lists the objects made so far: the caller commits them on success and discards
// them on failure.
Status buildScene(World& world, const Json& scene, const std::string& file, std::vector<Object*>& created) {
    LoadContext ctx(world.assets(), file);
    ctx.setWorld(&world);
    if (!scene.is_object()) {
        ctx.expected("a scene {\"objects\": [...]}", scene);
        return Status::fail(ctx.error());
    }
    // Checked before anything is built, so a misspelled "objects" is an error and does not pass as
    // an empty scene.
    for (auto it = scene.begin(); it != scene.end(); ++it) {
        if (it.key() != "objects") {
            ctx.setFieldPath(it.key());
            ctx.fail("unknown key of a scene (scene keys: objects)");
            return Status::fail(ctx.error());
        }
    }
    std::vector<Object*> roots;
    // A scene without "objects" is valid and yields no objects.
    if (scene.contains("objects")) {
        const Json& list = scene["objects"];
        if (!list.is_array()) {
            ctx.setFieldPath("objects");
            ctx.expected("a list of object entries", list);
            return Status::fail(ctx.error());
        }
        Builder b(world, ctx, created);
        for (const Json& entry : list) {
            Object* o = b.buildEntry(entry, nullptr, "", 1);
            if (!o)
                return Status::fail(ctx.error());
            // Kept apart from `created`, which also holds the descendants, because reference paths
            // begin at a root.
            roots.push_back(o);
        }
    }
    if (!resolveFixups(ctx, roots))
        return Status::fail(ctx.error());
    return Status::ok();
}

// Builds a template from a single entry, which becomes its root. `root` is already set when
// resolving the references fails, so callers must go by the status and not by the pointer.
Status buildTemplate(World& templateWorld, const Json& j, const std::string& file, const std::string& name,
                     Object*& root, std::vector<Object*>& created) {
    LoadContext ctx(templateWorld.assets(), file);
    ctx.setWorld(&templateWorld);
    Builder b(templateWorld, ctx, created);
    // The template's name is the root's default name (no copy of the entry: copies recurse).
    root = b.buildEntry(j, nullptr, "", 1, &name);
    if (!root)
        return Status::fail(ctx.error());
    // The template's root is the only starting point, so paths inside a template begin with the
    // root's name and cannot leave the template.
    if (!resolveFixups(ctx, {root}))
        return Status::fail(ctx.error());
    return Status::ok();
}

} // namespace detail

// --- World scene loading ----------------------------------------------------------------------

void World::loadScene(std::string_view name) {
    // Stores the request and returns; performSceneLoad carries it out. A later request replaces an
    // earlier one.
    loadPending_ = true;
    pendingSceneName_ = std::string(name);
    pendingSceneIndex_ = -1;
}

void World::loadScene(int index) {
    loadPending_ = true;
    // The empty name is what tells performSceneLoad to use the index, so a name left from an
    // earlier request has to go.
    pendingSceneName_.clear();
    pendingSceneIndex_ = index;
}

Status World::loadSceneNow(std::string_view name) {
    SF_ASSERT(!inFrame_, "loadSceneNow inside a frame: use loadScene (carried out at the end of the frame)");
    // Set for the whole load, so a callback that calls loadSceneNow again hits the assertion
    // above. The graveyard is freed last, after the callbacks of the load have returned.
    inFrame_ = true;
    Status s = loadSceneFile(std::string(name), assets_->sceneIndex(name));
    inFrame_ = false;
    freeGraveyard();
    return s;
}

Status World::loadSceneNow(int index) {
    const auto& list = assets_->sceneList();
    // The negative test comes first because the cast would turn -1 into a huge position. The error
    // is stored here as well, since loadSceneFile, which normally does so, is not reached.
    if (index < 0 || std::size_t(index) >= list.size()) {
        std::string e = "no scene at position " + std::to_string(index) + " of the scene list (" +
                        std::to_string(list.size()) + " scenes in scenes.json)";
        lastLoadError_ = e;
        return Status::fail(e);
    }
    return loadSceneNow(list[std::size_t(index)]);
}

void World::performSceneLoad() {
    // The flag is dropped and the request copied before loading. A callback may call loadScene
    // during the load, and that new request must survive for the next time.
    loadPending_ = false;
    std::string name = pendingSceneName_;
    int index = pendingSceneIndex_;
    // An empty name stands for a request by index. loadScene("") ends here too, with index -1, and
    // fails as a position outside the list.
    if (name.empty()) {
        const auto& list = assets_->sceneList();
        if (index < 0 || std::size_t(index) >= list.size()) {
            lastLoadError_ = "no scene at position " + std::to_string(index) + " of the scene list (" +
                             std::to_string(list.size()) + " scenes in scenes.json)";
            log::error("scene load failed, the current scene keeps running: {}", lastLoadError_);
            return;
        }
        name = list[std::size_t(index)];
    } else {
        index = assets_->sceneIndex(name);
    }
    // The request was made earlier and nobody waits for the status, so a failure is logged.
    Status s = loadSceneFile(name, index);
    if (!s)
        log::error("scene load failed, the current scene keeps running: {}", s.message());
}

// Reads the file, builds the new objects and only then replaces the old scene. All steps that can
// return an error come before the first change to the running scene, and that order must be kept.
Status World::loadSceneFile(const std::string& name, int index) {
    std::string file = AssetRegistry::sceneFile(name);
    Json j;
    std::filesystem::path full;
    // Called for its status: a path it refuses is reported without trying to read the file. `full`
    // is not used further.
    Status read = assets_->contentPath(file, full);
    if (read)
        read = assets_->hasScene(name) ? assets_->readJson(file, j)
                                       : Status::fail(file + ": no scene named '" + name + "'");
    if (!read) {
        lastLoadError_ = read.message();
        return read;
    }
    std::vector<Object*> created;
    Status built = detail::buildScene(*this, j, file, created);
    if (!built) {
        // The old scene has not been touched yet, so dropping the new objects restores the state
        // before the call.
        discardDormant(created);
        lastLoadError_ = built.message();
        return built;
    }
    // Unload the old scene: every root not kept across loads, with its sequences.
    destroyRoots(false);
    // Destroy requests and timers whose object went away with the old scene are removed. Those for
    // objects kept across loads stay.
    std::erase_if(destroyRequests_, [](const ObjectRef& r) { return !r; });
    timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                        [](const TimedDestroy& t) { return !t.object; }),
                         timedDestroys_.end());
    // The systems hear of the unload while sceneName_ still holds the old name.
    std::string old = sceneName_;
    for (auto& s : systems_)
        s->onSceneUnloaded(old);
    // Name, index and load count are in place before the commit, so code that runs during it
    // already sees the new scene. onSceneLoaded follows once the objects are in the world.
    sceneName_ = name;
    sceneIndex_ = index;
    lastLoadError_.clear();
    ++sceneLoads_;
    commit(created);
    for (auto& s : systems_)
        s->onSceneLoaded(name);
    return Status::ok();
}

// Adds objects to the running scene: nothing is unloaded, the scene's name stays and the systems
// are not called. `label` takes the place of a file name in error messages.
Status World::addSceneObjects(const Json& scene, const std::string& label) {
    std::vector<Object*> created;
    Status built = detail::buildScene(*this, scene, label, created);
    if (!built) {
        discardDormant(created);
        return built;
    }
    commit(created);
    return Status::ok();
}

} // namespace sf

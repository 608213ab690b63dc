#pragma once
// World: one running game: the scene graph, slot tables, tag index, time, input, random numbers,
// timed sequences, systems, the asset registry and scene loading. One frame is World::frame(dt);
// the order of its phases is given in docs/architecture.md ("Frame order").
// Several worlds may exist at once (tests); nothing is global but the type registry.
#include <sf/core/assets.hpp>
#include <sf/core/binding.hpp>
#include <sf/core/component.hpp>
#include <sf/core/input.hpp>
#include <sf/core/object.hpp>
#include <sf/core/random.hpp>
#include <sf/core/sequence.hpp>
#include <sf/core/status.hpp>
#include <sf/core/system.hpp>
#include <sf/core/time.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sf {

namespace detail {
struct SequenceEntry {
    std::coroutine_handle<> root;     // owned: destroyed when the sequence ends
    std::coroutine_handle<> resumeAt; // innermost suspended coroutine of the chain
    World* world = nullptr;
    Object* owner = nullptr;
    Behaviour* behaviour = nullptr;
    SequenceId id = 0;
    WaitKind kind = WaitKind::None;
    double due = 0;
    std::uint64_t eligibleFrame = 0;
    bool running = false;
    bool dead = false;
    bool done = false;
};

/// Behaviours that override one hook, in creation order; safe against changes while iterating.
struct HookList {
    struct Entry {
        std::uint64_t serial;
        Behaviour* behaviour; // null: removed (compacted after the current pass)
    };
    std::vector<Entry> entries;
    std::vector<Entry> pendingAdds;
    std::size_t holes = 0;
    int iterating = 0;
    void add(Behaviour* b, std::uint64_t serial);
    void remove(Behaviour* b, std::uint64_t serial);
    void finishPass();
    std::size_t size() const { return entries.size() - holes + pendingAdds.size(); }
};

/// Objects sorted by creation serial, with lazily compacted holes (tag index, type index).
template <class P> struct OrderedSet {
    struct Entry {
        std::uint64_t serial;
        P* item;
    };
    std::vector<Entry> entries;
    std::size_t holes = 0;
    void add(P* item, std::uint64_t serial);
    void remove(std::uint64_t serial);
    void compact();
    std::size_t size() const { return entries.size() - holes; }
};
} // namespace detail

class World {
  public:
    /// A world with its own asset registry over the default content root.
    World();
    /// A world over a shared registry (must outlive the world).
    explicit World(AssetRegistry& assets);
    explicit World(std::shared_ptr<AssetRegistry> assets);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Frame loop.
    /// Runs one frame of `realSeconds` real time (see "Frame order" in docs/architecture.md).
    void frame(double realSeconds);
    const Time& time() const { return time_; }
    /// Global time scale, >= 0 (negative values are taken as 0); takes effect from the next frame.
    void setTimeScale(float scale);
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    /// A source that feeds input at the start of each frame (ScriptedInput in tests); null for none.
    void setInputSource(InputSource* source) { inputSource_ = source; }
    Random& random() { return random_; }
    AssetRegistry& assets() const { return *assets_; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- Objects.
    /// A new, active root object of the current scene.
    Object& createObject(std::string name = "Object");
    /// A unit cube: an object carrying a MeshShape "cube", plus whatever the registered primitive
    /// decorators add (the render module its renderer, the physics module a box collider), all
    /// before the object comes alive.
    Object& createPrimitiveCube(std::string name = "Cube");
    /// Called for every primitive made by createPrimitiveCube, with the primitive's kind ("cube"),
    /// before its components come alive. Modules register one in their System's onAdded.
    using PrimitiveDecorator = std::function<void(Object& object, std::string_view kind)>;
    void addPrimitiveDecorator(PrimitiveDecorator decorator) {
        primitiveDecorators_.push_back(std::move(decorator));
    }
    /// Clones an object or a template with its whole hierarchy, named "<name>(Clone)". References
    /// inside the cloned hierarchy are remapped to the copy's own parts; references to outside
    /// objects are kept. Only declared fields are copied (private run-time state starts at its
    /// constructor value). The copy comes alive at once (onCreate, onEnable). Null when the
    /// source is empty.
    Object* clone(const Object& source, Object* parent = nullptr);
    /// Same, placed at a world position and rotation.
    Object* clone(const Object& source, Vec3 position, Quat rotation, Object* parent = nullptr);
    Object* clone(ObjectRef source, Object* parent = nullptr);
    Object* clone(ObjectRef source, Vec3 position, Quat rotation, Object* parent = nullptr);
    Object* clone(const TemplateRef& source, Object* parent = nullptr);
    Object* clone(const TemplateRef& source, Vec3 position, Quat rotation, Object* parent = nullptr);

    /// Destroys the object (and its subtree) at the end of this frame; it stays readable and
    /// keeps running until then. Empty handles are ignored.
    void destroy(ObjectRef object);
    /// Destroys the object once `seconds` of game time have passed (at the end of that frame).
    void destroy(ObjectRef object, double seconds);
    /// Destroys at once: handles read empty immediately; memory is freed at the end of the frame.
    void destroyNow(ObjectRef object);
    void destroy(Component& component);
    void destroyNow(Component& component);
    /// Keeps the object's root (and its subtree) alive across scene loads.
    void keepAcrossLoads(ObjectRef object);

    // --- Queries.
    /// Active objects with this tag, in creation order. Cost grows with the matches only.
    std::vector<Object*> findAllWithTag(std::string_view tag);
    /// First active object with this tag in creation order, null when none.
    Object* findWithTag(std::string_view tag);
    /// Number of active objects with this tag (constant time).
    std::size_t countWithTag(std::string_view tag) const;
    /// First active object by name (depth-first in hierarchy order), or by path "A/B/C" from a root.
    Object* find(std::string_view nameOrPath) const;
    /// Components of class T (or derived) on objects active in the hierarchy, enabled or not, in
    /// creation order. With includeInactive, objects inactive in the hierarchy too.
    template <class T> std::vector<T*> findComponents(bool includeInactive = false);
    template <class T> T* findComponent(bool includeInactive = false);
    std::vector<Component*> findComponents(const TypeInfo& type, bool includeInactive = false);
    /// Root objects of the scene (and kept-alive ones), in order.
    const std::vector<Object*>& roots() const { return roots_; }
    /// Live objects (not destroyed), committed ones only.
    std::size_t objectCount() const { return liveObjects_; }
    /// An object by its slot (null when free or generation differs).
    Object* objectAt(std::uint32_t index, std::uint32_t generation) const {
        return index < objects_.size() && objects_[index].generation == generation ? objects_[index].object
                                                                                   : nullptr;
    }
    Component* componentAt(std::uint32_t index, std::uint32_t generation) const {
        return index < components_.size() && components_[index].generation == generation
                   ? components_[index].component
                   : nullptr;
    }

    // --- Scenes.
    /// Requests a scene load by name, carried out at the end of this frame (a later request in
    /// the same frame replaces it). Failure leaves the current scene running and logs one error.
    void loadScene(std::string_view name);
    /// By position in the scene list.
    void loadScene(int index);
    /// Loads at once (between frames: tests, the runner's start). Failure changes nothing.
    Status loadSceneNow(std::string_view name);
    Status loadSceneNow(int index);
    /// Builds the objects of a scene file's JSON into the current scene (no unload).
    Status addSceneObjects(const Json& scene, const std::string& fileLabel);
    const std::string& sceneName() const { return sceneName_; }
    /// Position of the active scene in the scene list, -1 when unlisted or none.
    int sceneIndex() const { return sceneIndex_; }
    /// The error of the last failed load, empty after a success.
    const std::string& lastLoadError() const { return lastLoadError_; }
    /// Frames in which a load was carried out so far.
    std::uint64_t sceneLoadCount() const { return sceneLoads_; }

    // --- Systems.
    /// Creates and registers a system (constructed from (World&, args...) when it has such a
    /// constructor, else from args...). One per class; adding a second asserts.
    template <class T, class... A> T& addSystem(A&&... args);
    template <class T> T* system() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

    // --- Services for modules.
    /// Calls onTriggerContact(other) on every live behaviour of `self` that overrides it.
    void dispatchTriggerContact(Object& self, Object& other);
    /// Debug dump of the scene: objects, tags, active flags, poses and declared fields.
    Json dump() const;
    std::string dumpText() const;
    /// Number of timed sequences still running.
    std::size_t sequenceCount() const;
    /// Number of behaviours in the per-frame, fixed-step and late lists.
    std::size_t frameHookCount() const { return frameHooks_.size(); }
    std::size_t fixedStepHookCount() const { return fixedHooks_.size(); }
    std::size_t lateHookCount() const { return lateHooks_.size(); }

    // --- Used by the content loader and the rest of the core (not for game code).
    Object& createDormant(std::string name);
    Component* createComponentDormant(Object& object, const TypeInfo& type);
    /// Brings a built hierarchy to life: roots go to the scene's root list (or stay under their
    /// parent), objects enter the indexes, components get onCreate/onEnable.
    void commit(const std::vector<Object*>& objectsInCreationOrder);
    /// Frees a dormant hierarchy without calling any hook (a failed load).
    void discardDormant(const std::vector<Object*>& objects);
    /// Clones `source` into dormant objects of this world; fills `created` in creation order.
    Object* cloneDormant(const Object& source, Object* parent, std::vector<Object*>& created);
    bool isTemplateWorld() const { return templateWorld_; }
    void markTemplateWorld() { templateWorld_ = true; }

  private:
    friend class Object;
    friend class Component;
    friend class Behaviour;
    friend void detail::suspendSequence(detail::SequenceEntry*, std::coroutine_handle<>, detail::WaitKind,
                                        double);

    struct ObjectSlot {
        Object* object = nullptr;
        std::unique_ptr<Object> owner;
        std::uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = 1;
    };

    void init();
    void attach(Object& object, std::unique_ptr<Component> c, const TypeInfo& type);
    void refresh(Component& c);
    void updateActive(Object& o, bool parentActive);
    void listHooks(Behaviour& b);
    void unlistHooks(Behaviour& b);
    void destroyObjectNow(Object& o);
    void destroySubtree(Object& o);
    /// Destroys every root not kept across loads (all of them when `all`), then drops them from
    /// the root list in one pass: linear in the number of roots, where one destroyObjectNow per
    /// root would shift the list each time.
    void destroyRoots(bool all);
    void destroyComponentNow(Component& c);
    void freeComponentSlot(Component& c);
    void setTagIndexed(Object& o, bool indexed);
    void detachFromParent(Object& o);
    void attachAsRoot(Object& o, int index = -1);
    void collectSubtree(Object& o, std::vector<Object*>& out);
    Object* cloneImpl(const Object& source, Object* parent, const Vec3* position, const Quat* rotation);

    void runFirstFrameHooks();
    template <class F> void runHookList(detail::HookList& list, F&& call);
    void runSequences(bool endOfFrame);
    void resumeEntry(detail::SequenceEntry& e);
    void killSequence(detail::SequenceEntry& e);
    void killObjectSequences(Object& o);
    void sweepSequences();
    void processDestroyRequests();
    void freeGraveyard();
    void performSceneLoad();
    Status loadSceneFile(const std::string& name, int index);
    SequenceId startSequence(Behaviour& b, Sequence s);
    void stopSequence(Behaviour& b, SequenceId id);
    void stopAllSequences(Behaviour& b);
    void sortSystems();

    std::shared_ptr<AssetRegistry> ownedAssets_;
    AssetRegistry* assets_ = nullptr;

    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::uint64_t nextSerial_ = 1;
    std::size_t liveObjects_ = 0;
    std::vector<Object*> roots_;

    std::unordered_map<std::string, detail::OrderedSet<Object>> tags_;
    std::unordered_map<std::type_index, detail::OrderedSet<Component>> byType_;

    detail::HookList frameHooks_, fixedHooks_, lateHooks_;
    std::vector<Ref<Behaviour>> pendingFirstFrame_;

    std::vector<std::unique_ptr<detail::SequenceEntry>> sequences_;
    SequenceId nextSequenceId_ = 1;
    bool inEndOfFramePhase_ = false;

    struct TimedDestroy {
        ObjectRef object;
        double due;
    };
    std::vector<ObjectRef> destroyRequests_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<Ref<Component>> componentDestroyRequests_;
    std::vector<std::unique_ptr<Object>> objectGraveyard_;
    std::vector<Object*> objectsWithDeadComponents_;

    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    std::vector<PrimitiveDecorator> primitiveDecorators_;

    Time time_;
    double frameTime_ = 0; // game time at the start of this frame
    double fixedBase_ = 0; // fixed-step clock: base + count * step (no drift)
    std::uint64_t fixedSinceBase_ = 0;
    float pendingTimeScale_ = 1;
    Input input_;
    InputSource* inputSource_ = nullptr;
    Random random_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool templateWorld_ = false;

    std::string sceneName_;
    int sceneIndex_ = -1;
    std::string lastLoadError_;
    bool loadPending_ = false;
    std::string pendingSceneName_;
    int pendingSceneIndex_ = -1;
    std::uint64_t sceneLoads_ = 0;
};

// ---------------------------------------------------------------------------------------------

template <class T> std::vector<T*> World::findComponents(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : findComponents(typeOf<T>(), includeInactive))
        out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> T* World::findComponent(bool includeInactive) {
    auto all = findComponents(typeOf<T>(), includeInactive);
    return all.empty() ? nullptr : static_cast<T*>(all.front());
}

template <class T, class... A> T& World::addSystem(A&&... args) {
    static_assert(std::is_base_of_v<System, T>, "addSystem<T>: T must derive from sf::System");
    SF_ASSERT(!system<T>(), "addSystem: a system of this class is already registered in this world");
    std::unique_ptr<T> s;
    if constexpr (std::is_constructible_v<T, World&, A...>)
        s = std::make_unique<T>(*this, std::forward<A>(args)...);
    else
        s = std::make_unique<T>(std::forward<A>(args)...);
    T& result = *s;
    s->world_ = this;
    systemsByType_[std::type_index(typeid(T))] = s.get();
    systems_.push_back(std::move(s));
    sortSystems();
    result.onAdded();
    return result;
}

} // namespace sf

/*
 * Owns a scene's objects and components, drives their lifecycle hooks and steps the frame. Objects
 * are built dormant; commit() then puts a batch into the indexes, and refresh() calls hooks as
 * activity changes. Both kinds live in slots whose generation rises on release, and serials from
 * one counter give the creation order that indexes and hook lists keep. Destruction runs hooks and
 * releases slots first, while memory waits in the graveyard until the frame ends. Timed sequences
 * are coroutines tied to a behaviour and resumed at two points of each frame.
 */
#include <sf/core/mesh_shape.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <unordered_map>

namespace sf {

namespace detail {

Object* resolveObject(const World* w, std::uint32_t index, std::uint32_t generation) {
    return w->objectAt(index, generation);
}

Component* resolveComponent(const World* w, std::uint32_t index, std::uint32_t generation) {
    Component* c = w->componentAt(index, generation);
    return c;
}

// A destroyed component's slot may already belong to another one, so it gives the empty handle (no
// world, 0, 0) instead of its old index.
void componentHandle(const Component* c, World*& world, std::uint32_t& index, std::uint32_t& generation) {
    if (!c || c->destroyed()) {
        world = nullptr;
        index = generation = 0;
        return;
    }
    world = &c->world();
    index = c->slotIndex();
    generation = c->slotGeneration();
}

void objectHandle(const Object* o, World*& world, std::uint32_t& index, std::uint32_t& generation) {
    if (!o || o->destroyed()) {
        world = nullptr;
        index = generation = 0;
        return;
    }
    world = &o->world();
    index = o->slotIndex();
    generation = o->slotGeneration();
}

// --- HookList -------------------------------------------------------------------------------

namespace {
// Needs v sorted by ascending serial. Returns the first entry not below the given serial, so
// callers must still test for the end and for equality.
template <class E> auto lowerBySerial(std::vector<E>& v, std::uint64_t serial) {
    return std::lower_bound(v.begin(), v.end(), serial,
                            [](const E& e, std::uint64_t s) { return e.serial < s; });
}
} // namespace

// Keeps entries in serial order, which is the order the hooks run in. A running pass walks by
// index, so inserting in the middle would make it repeat or skip entries; new ones wait in
// pendingAdds until finishPass().
void HookList::add(Behaviour* b, std::uint64_t serial) {
    auto it = lowerBySerial(entries, serial);
    if (it != entries.end() && it->serial == serial) {
        // The behaviour was removed and its hole is still there. Refilling it moves nothing, so it
        // is done even during a pass.
        if (!it->behaviour) {
            it->behaviour = b;
            --holes;
        }
        return;
    }
    if (iterating) {
        pendingAdds.push_back({serial, b});
        return;
    }
    if (it == entries.end())
        entries.push_back({serial, b});
    else
        entries.insert(it, {serial, b});
}

void HookList::remove(Behaviour*, std::uint64_t serial) {
    auto it = lowerBySerial(entries, serial);
    if (it != entries.end() && it->serial == serial && it->behaviour) {
        // Leaves a hole instead of erasing, so the indexes of a running pass stay valid and the
        // pass skips the entry.
        it->behaviour = nullptr;
        ++holes;
        // Compacts only when the holes exceed both 64 and half the list: with 200 entries, the
        // 101st hole triggers it.
        if (!iterating && holes > 64 && holes * 2 > entries.size())
            finishPass();
        return;
    }
    // Not among the entries: it may have been added during the current pass and still be waiting.
    for (auto p = pendingAdds.begin(); p != pendingAdds.end(); ++p) {
        if (p->serial == serial) {
            pendingAdds.erase(p);
            return;
        }
    }
}

// Must run with no pass active, since it moves entries. Holes go first, then the waiting entries
// are sorted and merged: 1, 4, 9 with pending 12, 6 gives 1, 4, 6, 9, 12.
void HookList::finishPass() {
    if (holes) {
        std::erase_if(entries, [](const Entry& e) { return e.behaviour == nullptr; });
        holes = 0;
    }
    if (!pendingAdds.empty()) {
        std::sort(pendingAdds.begin(), pendingAdds.end(),
                  [](const Entry& a, const Entry& b) { return a.serial < b.serial; });
        // Taken before the insert: it marks where the old sorted run ends and the new one begins,
        // as the merge needs.
        std::size_t mid = entries.size();
        entries.insert(entries.end(), pendingAdds.begin(), pendingAdds.end());
        pendingAdds.clear();
        std::inplace_merge(entries.begin(), entries.begin() + std::ptrdiff_t(mid), entries.end(),
                           [](const Entry& a, const Entry& b) { return a.serial < b.serial; });
    }
}

// --- OrderedSet -----------------------------------------------------------------------------

template <class P> void OrderedSet<P>::add(P* item, std::uint64_t serial) {
    // New items carry the highest serial and are simply appended. The search below serves items
    // that come back later, such as a reactivated object returning to its tag set.
    if (entries.empty() || entries.back().serial < serial) {
        entries.push_back({serial, item});
        return;
    }
    auto it = lowerBySerial(entries, serial);
    if (it != entries.end() && it->serial == serial) {
        if (!it->item)
            --holes;
        it->item = item;
        return;
    }
    entries.insert(it, {serial, item});
}

template <class P> void OrderedSet<P>::remove(std::uint64_t serial) {
    auto it = lowerBySerial(entries, serial);
    if (it == entries.end() || it->serial != serial || !it->item)
        return;
    // The entry stays as a hole, so whoever walks the set must skip null items or call compact()
    // first.
    it->item = nullptr;
    ++holes;
    if (holes > 64 && holes * 2 > entries.size())
        compact();
}

template <class P> void OrderedSet<P>::compact() {
    if (!holes)
        return;
    std::erase_if(entries, [](const Entry& e) { return e.item == nullptr; });
    holes = 0;
}

// The member templates are defined in a source file, so other sources can link only against the
// instantiations made here.
template struct OrderedSet<Object>;
template struct OrderedSet<Component>;

void registerCoreTypes();

} // namespace detail

// --- Construction ---------------------------------------------------------------------------

World::World() : ownedAssets_(std::make_shared<AssetRegistry>()), assets_(ownedAssets_.get()) {
    init();
}
// The registry is borrowed: ownedAssets_ stays empty, and the caller must keep the registry alive
// as long as the world uses it.
World::World(AssetRegistry& assets) : assets_(&assets) {
    init();
}
// Relies on ownedAssets_ being declared before assets_, because members are initialised in
// declaration order and not in the order of this list.
World::World(std::shared_ptr<AssetRegistry> assets)
    : ownedAssets_(std::move(assets)), assets_(ownedAssets_.get()) {
    SF_ASSERT(assets_, "World: the asset registry pointer is null");
    init();
}

void World::init() {
    detail::registerCoreTypes();
    objects_.reserve(256);
    components_.reserve(512);
    time_.timeScale = 1;
    // Set along with the live value, because frame() overwrites timeScale from the pending one.
    pendingTimeScale_ = 1;
}

World::~World() {
    // Objects first (their components unregister from systems in onDisable/onDestroy), then
    // the sequences still referenced, then the systems in reverse order.
    inFrame_ = true;
    // Passing true also takes roots marked to survive scene loads. With inFrame_ set, a hook that
    // calls destroyNow() does not free objects this walk still points to.
    destroyRoots(true);
    for (auto& e : sequences_)
        killSequence(*e);
    inFrame_ = false;
    freeGraveyard();
    for (auto& slot : objects_)
        slot.owner.reset(); // dormant leftovers (templates, failed loads)
    // Popped one by one because std::vector does not promise in which order it destroys its
    // elements.
    while (!systems_.empty())
        systems_.pop_back();
}

// --- Objects --------------------------------------------------------------------------------

Object& World::createDormant(std::string name) {
    std::uint32_t index;
    // Reuses the slot freed last. Its generation was raised on release, so handles to the previous
    // object do not carry the new object's generation.
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = std::uint32_t(objects_.size());
        objects_.push_back({});
    }
    ObjectSlot& slot = objects_[index];
    slot.owner.reset(new Object(*this));
    slot.object = slot.owner.get();
    Object& o = *slot.object;
    o.name_ = std::move(name);
    o.slot_ = index;
    o.generation_ = slot.generation;
    o.serial_ = nextSerial_++;
    return o;
}

Object& World::createObject(std::string name) {
    Object& o = createDormant(std::move(name));
    commit({&o});
    return o;
}

Object& World::createPrimitiveCube(std::string name) {
    Object& o = createDormant(std::move(name));
    attach(o, std::make_unique<MeshShape>(), typeOf<MeshShape>());
    // Decorators run while the object is still dormant, so the components they add to it enter the
    // scene in the same commit as the mesh.
    for (auto& d : primitiveDecorators_)
        d(o, "cube");
    commit({&o});
    return o;
}

// Takes ownership and fills in the component's back references. On a dormant object no hook runs,
// and commit() does the indexing later. On an object in the scene the component is indexed and
// refreshed here, so onCreate and onEnable may run before this returns.
void World::attach(Object& o, std::unique_ptr<Component> c, const TypeInfo& type) {
    SF_ASSERT(!o.destroyed_, "addComponent on a destroyed object '{}'", o.name_);
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = std::uint32_t(components_.size());
        components_.push_back({});
    }
    ComponentSlot& slot = components_[index];
    slot.component = c.get();
    c->world_ = this;
    c->object_ = &o;
    c->type_ = &type;
    c->slot_ = index;
    c->generation_ = slot.generation;
    c->serial_ = nextSerial_++;
    c->hookMask_ = type.hookMask;
    // Taken before the move: c is null after the push_back, while the component keeps its address.
    Component& ref = *c;
    o.components_.push_back(std::move(c));
    if (!o.dormant_) {
        byType_[type.type].add(&ref, ref.serial_);
        refresh(ref);
    }
}

// Returns null for a type without a factory. The dormancy is the object's: if o is already in the
// scene, attach() runs hooks at once.
Component* World::createComponentDormant(Object& o, const TypeInfo& type) {
    if (!type.createComponent)
        return nullptr;
    std::unique_ptr<Component> c(type.createComponent());
    Component* p = c.get();
    attach(o, std::move(c), type);
    return p;
}

void World::commit(const std::vector<Object*>& objects) {
    // Phase 1: every object enters the scene and the indexes, with no hook called, so that
    // hooks of the batch (onCreate of the first object) already see the whole batch.
    for (Object* o : objects) {
        // Skipping objects already in the scene means a duplicate in the batch is counted and
        // indexed once.
        if (!o->dormant_ || o->destroyed_)
            continue;
        o->dormant_ = false;
        ++liveObjects_;
        if (!o->parent_)
            attachAsRoot(*o);
        // Reads the parent's finished state, so a parent in the same batch must come before its
        // children. cloneDormant() fills its list in that order.
        bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
        o->activeInHierarchy_ = o->activeSelf_ && parentActive;
        if (o->activeInHierarchy_)
            setTagIndexed(*o, true);
        for (auto& c : o->components_)
            byType_[c->type_->type].add(c.get(), c->serial_);
    }
    // Systems hear of the batch once every object is indexed and before any component hook of the
    // batch runs.
    for (auto& s : systems_)
        s->onObjectsEntering(objects);
    // Phase 2: lifecycle hooks in creation order.
    for (Object* o : objects) {
        // A hook of an earlier object in the batch may have destroyed this one.
        if (o->destroyed_ || o->dormant_)
            continue;
        // Walks by index and reads the size anew each turn, because a hook may add components to
        // this object and reallocate the vector.
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            refresh(*o->components_[i]);
    }
}

// Removes objects that never entered the scene, so there are no hooks to call and no index entry
// or live count to undo. Walking backwards takes children before parents when the list is in
// creation order.
void World::discardDormant(const std::vector<Object*>& objects) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        Object* o = *it;
        if (!o->dormant_)
            continue;
        if (o->parent_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            o->parent_ = nullptr;
        }
        o->destroyed_ = true;
        for (auto& c : o->components_)
            freeComponentSlot(*c);
        ObjectSlot& slot = objects_[o->slot_];
        objectGraveyard_.push_back(std::move(slot.owner));
        slot.object = nullptr;
        // Handles taken while the object was dormant no longer match the slot's generation. The
        // object itself waits in the graveyard.
        ++slot.generation;
        freeObjects_.push_back(o->slot_);
    }
    if (!inFrame_)
        freeGraveyard();
}

// Releases the slot only; the component stays in its object's list until freeGraveyard() or until
// the object goes. The pointer check makes a second call do nothing, even if the slot has a new
// occupant.
void World::freeComponentSlot(Component& c) {
    ComponentSlot& slot = components_[c.slot_];
    if (slot.component != &c)
        return;
    slot.component = nullptr;
    ++slot.generation;
    freeComponents_.push_back(c.slot_);
    c.destroyed_ = true;
}

// A negative index or one at or past the end appends. With three roots, 0 inserts at the front,
// while -1 and 3 both append.
void World::attachAsRoot(Object& o, int index) {
    if (index < 0 || std::size_t(index) >= roots_.size())
        roots_.push_back(&o);
    else
        roots_.insert(roots_.begin() + index, &o);
}

void World::detachFromParent(Object& o) {
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
    } else if (!o.dormant_) {
        // A dormant object without a parent was never put into roots_, which is why the branch
        // leaves it out.
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    }
}

// The tag index holds active objects only, which spares tag queries an activity test. It looks up
// the current tag_, so an indexed object must be taken out before its tag changes.
void World::setTagIndexed(Object& o, bool indexed) {
    if (indexed)
        tags_[o.tag_].add(&o, o.serial_);
    else {
        auto it = tags_.find(o.tag_);
        if (it != tags_.end())
            it->second.remove(o.serial_);
    }
}

// Brings a component in line with its own state and its object's: onCreate at the first
// activation, then onEnable or onDisable when live_ has to change. Calling it again with nothing
// changed does nothing.
void World::refresh(Component& c) {
    if (c.destroyed_)
        return;
    Object& o = *c.object_;
    if (o.dormant_ || o.destroyed_)
        return;
    if (!c.created_ && o.activeInHierarchy_) {
        // Set before the call, so a refresh() from inside onCreate does not run it twice. Only the
        // object's activity matters here: a disabled component still gets onCreate.
        c.created_ = true;
        c.onCreate();
        if (c.destroyed_)
            return;
    }
    // Worked out after onCreate, because that hook may have disabled the component or deactivated
    // the object.
    bool shouldLive = c.created_ && c.enabled_ && o.activeInHierarchy_ && !o.destroyed_;
    if (shouldLive == c.live_)
        return;
    c.live_ = shouldLive;
    bool behaviour = c.type_->kind == TypeKind::Behaviour;
    if (shouldLive) {
        if (behaviour) {
            auto& b = static_cast<Behaviour&>(c);
            if (!c.started_) {
                // A first start waits for runFirstFrameHooks(), so no per-frame hook runs before
                // onFirstFrame. The flag prevents a second queue entry when the behaviour is
                // switched off and on before then.
                if (!c.pendingStart_) {
                    c.pendingStart_ = true;
                    pendingFirstFrame_.push_back(Ref<Behaviour>(&b));
                }
            } else {
                // Already started: it returns to the lists under its old serial and so to its old
                // place in the order.
                listHooks(b);
            }
        }
        c.onEnable();
    } else {
        if (behaviour)
            unlistHooks(static_cast<Behaviour&>(c));
        c.onDisable();
    }
}

// Enters the behaviour only into the lists its mask names. The listed_ flag makes repeated calls
// harmless and keeps add and remove paired.
void World::listHooks(Behaviour& b) {
    if (b.listed_)
        return;
    b.listed_ = true;
    if (b.hookMask_ & kHookFrame)
        frameHooks_.add(&b, b.serial_);
    if (b.hookMask_ & kHookFixedStep)
        fixedHooks_.add(&b, b.serial_);
    if (b.hookMask_ & kHookLateFrame)
        lateHooks_.add(&b, b.serial_);
}

void World::unlistHooks(Behaviour& b) {
    if (!b.listed_)
        return;
    b.listed_ = false;
    if (b.hookMask_ & kHookFrame)
        frameHooks_.remove(&b, b.serial_);
    if (b.hookMask_ & kHookFixedStep)
        fixedHooks_.remove(&b, b.serial_);
    if (b.hookMask_ & kHookLateFrame)
        lateHooks_.remove(&b, b.serial_);
}

// Recomputes one object's activity and passes it down. An unchanged result ends the walk, since
// the children's activity depends on this object only through that value.
void World::updateActive(Object& o, bool parentActive) {
    bool now = !o.destroyed_ && !o.dormant_ && o.activeSelf_ && parentActive;
    if (now == o.activeInHierarchy_)
        return;
    o.activeInHierarchy_ = now;
    setTagIndexed(o, now);
    // Deactivation ends the object's sequences for good; activating it again does not bring them
    // back.
    if (!now)
        killObjectSequences(o);
    for (std::size_t i = 0; i < o.components_.size(); ++i)
        refresh(*o.components_[i]);
    // Hooks may move or add children, so a copy is walked, and the parent_ test skips those that
    // have left. The object's state is read anew for each child because a hook may have flipped
    // it.
    std::vector<Object*> children = o.children_;
    for (Object* ch : children)
        if (ch->parent_ == &o)
            updateActive(*ch, o.activeInHierarchy_);
}

// --- Destruction ----------------------------------------------------------------------------

void World::destroy(ObjectRef ref) {
    Object* o = ref.get();
    if (!o || o->destroyed_ || o->world_ != this)
        return;
    // Only queues the request: the object stays in the scene and keeps running until
    // processDestroyRequests(). The flag keeps repeated requests out of the queue.
    if (!o->destroyRequested_) {
        o->destroyRequested_ = true;
        destroyRequests_.push_back(ref);
    }
}

void World::destroy(ObjectRef ref, double seconds) {
    Object* o = ref.get();
    if (!o || o->destroyed_ || o->world_ != this)
        return;
    if (seconds <= 0) {
        destroy(ref);
        return;
    }
    // Due in game time, so a time scale of 0 holds it back. At time 10 with 2.5 seconds, it falls
    // due at 12.5.
    timedDestroys_.push_back({ref, time_.time + seconds});
}

// Runs the hooks before returning. Inside a frame the memory is kept until the frame ends, so
// callers further up the stack can still hold the object.
void World::destroyNow(ObjectRef ref) {
    Object* o = ref.get();
    if (!o || o->destroyed_ || o->world_ != this)
        return;
    destroyObjectNow(*o);
    if (!inFrame_)
        freeGraveyard();
}

void World::destroy(Component& c) {
    if (c.destroyed_ || c.destroyRequested_)
        return;
    c.destroyRequested_ = true;
    componentDestroyRequests_.push_back(Ref<Component>(&c));
}

void World::destroyNow(Component& c) {
    if (c.destroyed_)
        return;
    destroyComponentNow(c);
    if (!inFrame_)
        freeGraveyard();
}

// Disables first, then ends the behaviour's sequences, then calls onDestroy, and only after that
// gives up the index entry and the slot. Hooks therefore still find the component registered.
void World::destroyComponentNow(Component& c) {
    if (c.destroyed_)
        return;
    Object& o = *c.object_;
    if (c.live_) {
        c.live_ = false;
        if (c.type_->kind == TypeKind::Behaviour)
            unlistHooks(static_cast<Behaviour&>(c));
        c.onDisable();
    }
    if (c.type_->kind == TypeKind::Behaviour) {
        auto& b = static_cast<Behaviour&>(c);
        // Copied because killSequence() erases from o.sequences_.
        std::vector<detail::SequenceEntry*> seqs = o.sequences_;
        for (auto* e : seqs)
            if (e->behaviour == &b)
                killSequence(*e);
    }
    // onDisable or an ended sequence may already have finished this destruction, so the state is
    // tested again. onDestroy is reserved for components whose onCreate ran.
    if (c.created_ && !c.destroyed_) {
        c.created_ = false;
        c.onDestroy();
    }
    if (!o.dormant_) {
        auto it = byType_.find(c.type_->type);
        if (it != byType_.end())
            it->second.remove(c.serial_);
    }
    freeComponentSlot(c);
    // The component stays in o.components_ for now, so loops walking that vector by index are not
    // shifted. freeGraveyard() erases it.
    if (!o.destroyed_)
        objectsWithDeadComponents_.push_back(&o);
}

void World::destroyObjectNow(Object& o) {
    if (o.destroyed_)
        return;
    // Only the top object is unlinked. Descendants go with it, so destroySubtree() leaves the
    // parent and child links alone.
    detachFromParent(o);
    destroySubtree(o);
}

void World::destroyRoots(bool all) {
    // Walks a copy because hooks may change roots_. The single sweep at the end replaces one
    // search and erase for each root.
    std::vector<Object*> roots = roots_;
    for (Object* r : roots) {
        if (r->destroyed_ || (!all && r->keepAcrossLoads_))
            continue;
        if (r->parent_)
            destroyObjectNow(*r); // a hook moved it under another object meanwhile
        else
            destroySubtree(*r); // stays in roots_ (destroyed) until the sweep below
    }
    // Hooks run meanwhile may have destroyed roots the usual way or made new ones: both are fine.
    std::erase_if(roots_, [](const Object* r) { return r->destroyed_; });
}

void World::destroySubtree(Object& o) {
    if (o.destroyed_)
        return;
    // Systems are told while the object is still intact and its components are registered.
    for (auto& s : systems_)
        s->onObjectDestroyed(o);
    // A system may have destroyed the object from inside that callback.
    if (o.destroyed_)
        return;
    // Set before any component hook, so a nested destroy of the same object returns early and
    // refresh() leaves its components alone.
    o.destroyed_ = true;
    if (o.activeInHierarchy_) {
        setTagIndexed(o, false);
        o.activeInHierarchy_ = false;
    }
    killObjectSequences(o);
    // Runs as a pass of its own, so components are disabled before the first onDestroy is called
    // on this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_)
            continue;
        if (c.live_) {
            c.live_ = false;
            if (c.type_->kind == TypeKind::Behaviour)
                unlistHooks(static_cast<Behaviour&>(c));
            c.onDisable();
        }
    }
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_)
            continue;
        if (c.created_) {
            c.created_ = false;
            c.onDestroy();
        }
        auto it = byType_.find(c.type_->type);
        if (it != byType_.end())
            it->second.remove(c.serial_);
        freeComponentSlot(c);
    }
    // Children follow after their parent's own components have gone. The copy guards against hooks
    // that change the list.
    std::vector<Object*> children = o.children_;
    for (Object* ch : children)
        destroySubtree(*ch);
    ObjectSlot& slot = objects_[o.slot_];
    if (slot.object == &o) {
        // Only ownership moves: the memory waits in the graveyard, while the slot can be reused at
        // once under a new generation.
        objectGraveyard_.push_back(std::move(slot.owner));
        slot.object = nullptr;
        ++slot.generation;
        freeObjects_.push_back(o.slot_);
        --liveObjects_;
    }
}

void World::processDestroyRequests() {
    // Timed requests that fell due, in request order; stale handles are dropped.
    std::size_t kept = 0;
    // Compacts in place and keeps the order. At time 7, entries due at 5, 9 and 7 queue the first
    // and third, and the one due at 9 moves to index 0.
    for (std::size_t i = 0; i < timedDestroys_.size(); ++i) {
        TimedDestroy& t = timedDestroys_[i];
        if (time_.time + kTimeEpsilon >= t.due)
            destroyRequests_.push_back(t.object);
        else if (t.object)
            timedDestroys_[kept++] = t;
    }
    timedDestroys_.resize(kept);
    // Hooks run by a destruction may request more destructions: carry them out too.
    for (int round = 0; round < 16 && (!destroyRequests_.empty() || !componentDestroyRequests_.empty());
         ++round) {
        // The exchange empties the member first, so requests made by hooks go into a fresh list
        // for the next round. Whatever remains after 16 rounds waits for the next frame, so hooks
        // that keep asking cannot hang this one.
        auto components = std::exchange(componentDestroyRequests_, {});
        for (auto& r : components)
            if (Component* c = r.get())
                destroyComponentNow(*c);
        auto objects = std::exchange(destroyRequests_, {});
        for (auto& r : objects)
            if (Object* o = r.get())
                destroyObjectNow(*o);
    }
}

void World::freeGraveyard() {
    // Must come before objectGraveyard_ is cleared, because the objects listed here may be owned
    // by it and their flags are read.
    for (Object* o : objectsWithDeadComponents_) {
        if (o->destroyed_)
            continue; // goes with its object
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    objectsWithDeadComponents_.clear();
    // Objects whose components were dropped above may be in the graveyard too: destroy order is
    // irrelevant, nothing in the graveyard is reachable through a handle.
    objectGraveyard_.clear();
    // Sequences killed by a destruction were only marked dead, and their entries are dropped here.
    sweepSequences();
}

// Marks the topmost ancestor, because destroyRoots() looks at roots only. Keeping a grandchild
// therefore keeps the whole tree.
void World::keepAcrossLoads(ObjectRef ref) {
    Object* o = ref.get();
    if (!o)
        return;
    while (o->parent_)
        o = o->parent_;
    o->keepAcrossLoads_ = true;
}

// --- Cloning --------------------------------------------------------------------------------

namespace {
// Lets a field's copy function turn a reference to a source part into one to its copy. The lookups
// give null for anything outside the cloned tree, and the maps are complete only after the
// structure pass.
class MapCloneContext final : public CloneContext {
  public:
    explicit MapCloneContext(World& w) : world_(w) {}
    Object* mapObject(const Object* s) const override {
        auto it = objects.find(s);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* mapComponent(const Component* s) const override {
        auto it = components.find(s);
        return it == components.end() ? nullptr : it->second;
    }
    World& target() const override { return world_; }
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    // Keeps the order in which components were built, which the unordered maps do not, for the
    // field pass to follow.
    std::vector<std::pair<const Component*, Component*>> order;

  private:
    World& world_;
};
} // namespace

// Builds the copy without running component hooks, since the new objects are dormant. Parents are
// appended to created before their children, the order commit() needs.
Object* World::cloneDormant(const Object& source, Object* parent, std::vector<Object*>& created) {
    MapCloneContext ctx(*this);
    ctx.objects.reserve(64);
    ctx.components.reserve(128);
    std::size_t first = created.size();
    // Pass 1: the structure, components default-constructed.
    struct Builder {
        World& w;
        MapCloneContext& ctx;
        std::vector<Object*>& created;
        Object* build(const Object& s, Object* parent) {
            Object& o = w.createDormant(s.name_);
            created.push_back(&o);
            ctx.objects.emplace(&s, &o);
            o.tag_ = s.tag_;
            o.activeSelf_ = s.activeSelf_;
            // Local values are copied as they are, so the copy's world pose changes if its parent
            // differs from the source's.
            o.transform_.setLocalPosition(s.transform_.localPosition());
            o.transform_.setLocalRotation(s.transform_.localRotation());
            o.transform_.setLocalScale(s.transform_.localScale());
            if (parent) {
                o.parent_ = parent;
                parent->children_.push_back(&o);
            }
            for (const auto& sc : s.components_) {
                if (sc->destroyed_)
                    continue;
                Component* c = w.createComponentDormant(o, *sc->type_);
                if (!c) {
                    log::warn("clone: component {} of '{}' has no default constructor and was left out",
                              sc->type_->name, s.path());
                    continue;
                }
                // Written directly, with no refresh: the object is dormant, and commit() will read
                // the flag.
                c->enabled_ = sc->enabled_;
                ctx.components.emplace(sc.get(), c);
                ctx.order.push_back({sc.get(), c});
            }
            for (const Object* ch : s.children_)
                if (!ch->destroyed_)
                    build(*ch, &o);
            return &o;
        }
    } builder{*this, ctx, created};
    // The root is linked under its parent only after the copy is complete, so cloning an object
    // under itself does not copy the copy.
    Object* root = builder.build(source, nullptr);
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
    }
    (void)first;
    // Pass 2: declared fields, with references remapped now that every part exists.
    for (auto& [sc, c] : ctx.order) {
        const TypeInfo& t = *sc->type_;
        void* src = t.componentSelf(const_cast<Component*>(sc));
        void* dst = t.componentSelf(c);
        for (const FieldInfo& f : t.fields)
            f.copy(src, dst, ctx);
    }
    return root;
}

Object* World::cloneImpl(const Object& source, Object* parent, const Vec3* position, const Quat* rotation) {
    if (source.destroyed_)
        return nullptr;
    SF_ASSERT(!parent || parent->world_ == this, "clone: the parent belongs to another world");
    std::vector<Object*> created;
    Object* root = cloneDormant(source, parent, created);
    root->name_ += "(Clone)";
    // The position is in world space, so it is set after the root has been linked: the setter
    // converts through the parent. Name and pose are final before commit(), so hooks already see
    // them.
    if (position)
        root->transform_.setPosition(*position);
    if (rotation)
        root->transform_.setRotation(*rotation);
    commit(created);
    // A hook run by commit() may have destroyed the new object, and the caller then gets null.
    return root->destroyed_ ? nullptr : root;
}

Object* World::clone(const Object& s, Object* parent) {
    return cloneImpl(s, parent, nullptr, nullptr);
}
Object* World::clone(const Object& s, Vec3 p, Quat r, Object* parent) {
    return cloneImpl(s, parent, &p, &r);
}
// An empty or stale handle gives null, as does a source already destroyed.
Object* World::clone(ObjectRef s, Object* parent) {
    Object* o = s.get();
    return o ? cloneImpl(*o, parent, nullptr, nullptr) : nullptr;
}
Object* World::clone(ObjectRef s, Vec3 p, Quat r, Object* parent) {
    Object* o = s.get();
    return o ? cloneImpl(*o, parent, &p, &r) : nullptr;
}
Object* World::clone(const TemplateRef& t, Object* parent) {
    Object* o = t.root();
    return o ? cloneImpl(*o, parent, nullptr, nullptr) : nullptr;
}
Object* World::clone(const TemplateRef& t, Vec3 p, Quat r, Object* parent) {
    Object* o = t.root();
    return o ? cloneImpl(*o, parent, &p, &r) : nullptr;
}

// --- Queries --------------------------------------------------------------------------------

std::vector<Object*> World::findAllWithTag(std::string_view tag) {
    std::vector<Object*> out;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end())
        return out;
    auto& set = it->second;
    // With the holes gone, the loop below needs no null test. The result is in creation order.
    set.compact();
    out.reserve(set.entries.size());
    for (auto& e : set.entries)
        out.push_back(e.item);
    return out;
}

// Returns the earliest created active object with the tag. It skips holes and leaves the set
// uncompacted.
Object* World::findWithTag(std::string_view tag) {
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end())
        return nullptr;
    for (auto& e : it->second.entries)
        if (e.item)
            return e.item;
    return nullptr;
}

std::size_t World::countWithTag(std::string_view tag) const {
    auto it = tags_.find(std::string(tag));
    return it == tags_.end() ? 0 : it->second.size();
}

namespace {
// Searches depth first, a parent before its children. An inactive object hides its whole subtree,
// since nothing below it can be active.
Object* findByName(const std::vector<Object*>& list, std::string_view name) {
    for (Object* o : list) {
        if (!o->activeInHierarchy())
            continue;
        if (o->name() == name)
            return o;
        if (Object* f = findByName(o->children(), name))
            return f;
    }
    return nullptr;
}
} // namespace

// A name without a slash is looked up at any depth. With a slash, the path must start at a root.
Object* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.empty())
        return nullptr;
    if (nameOrPath.find('/') == std::string_view::npos)
        return findByName(roots_, nameOrPath);
    std::string_view p = nameOrPath;
    if (p.front() == '/')
        p.remove_prefix(1);
    auto slash = p.find('/');
    // For "/a/b/c", first is "a" and "b/c" goes to findChild(). For "/a", slash is npos and the
    // whole rest is the root's name.
    std::string_view first = p.substr(0, slash);
    for (Object* r : roots_) {
        if (r->name() != first)
            continue;
        Object* o = slash == std::string_view::npos ? r : r->findChild(p.substr(slash + 1));
        // Several roots may share a name, so the search goes on until one of them leads to an
        // active object.
        if (o && o->activeInHierarchy())
            return o;
    }
    return nullptr;
}

std::vector<Component*> World::findComponents(const TypeInfo& type, bool includeInactive) {
    std::vector<Component*> out;
    int matchedTypes = 0;
    for (auto& [key, set] : byType_) {
        // Every component in a set has the same type, so testing one sample with isInstance
        // decides for the whole set. This is how a query for a base type finds derived ones.
        Component* sample = nullptr;
        for (auto& e : set.entries)
            if (e.item) {
                sample = e.item;
                break;
            }
        if (!sample)
            continue;
        bool match = key == type.type || (type.isInstance && type.isInstance(sample));
        if (!match)
            continue;
        ++matchedTypes;
        for (auto& e : set.entries) {
            Component* c = e.item;
            if (!c || c->destroyed_)
                continue;
            // Unlike the tag index, byType_ also holds components of inactive objects, so activity
            // is tested here.
            if (!includeInactive && !c->object_->activeInHierarchy_)
                continue;
            out.push_back(c);
        }
    }
    // Each type's set is kept in creation order already; only a mix of types needs sorting.
    if (matchedTypes > 1)
        std::sort(out.begin(), out.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
    return out;
}

// --- Time and frame -------------------------------------------------------------------------

void World::setTimeScale(float scale) {
    // Negative values and NaN become 0. The value takes effect at the next frame(), so the scale
    // is constant within a frame.
    pendingTimeScale_ = scale > 0 ? scale : 0;
}

// Entries do not move during the walk: additions wait and removals leave holes. A behaviour
// unlisted by an earlier hook is thus skipped in the same pass. The counter allows nested passes,
// and only the outermost one tidies the list.
template <class F> void World::runHookList(detail::HookList& list, F&& call) {
    ++list.iterating;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        Behaviour* b = list.entries[i].behaviour;
        if (b)
            call(*b);
    }
    if (--list.iterating == 0)
        list.finishPass();
}

void World::runFirstFrameHooks() {
    // The size is read anew each turn, so behaviours that onFirstFrame brings to life are started
    // in this same call.
    for (std::size_t i = 0; i < pendingFirstFrame_.size(); ++i) {
        Behaviour* b = pendingFirstFrame_[i].get();
        if (!b)
            continue;
        b->pendingStart_ = false;
        // Switched off before its start: pendingStart_ is already cleared, so the next activation
        // can queue it again.
        if (!b->live_ || b->started_)
            continue;
        b->started_ = true;
        if (b->hookMask_ & kHookFirstFrame)
            b->onFirstFrame();
        // Listed only now, and only if onFirstFrame left it live.
        if (b->live_ && !b->destroyed_)
            listHooks(*b);
    }
    pendingFirstFrame_.clear();
}

void World::frame(double realSeconds) {
    SF_ASSERT(!inFrame_, "World::frame called from inside a frame (a hook or a system called it)");
    inFrame_ = true;
    // Written as a negation so that NaN is turned into 0 along with negative values.
    if (!(realSeconds >= 0))
        realSeconds = 0;
    time_.timeScale = pendingTimeScale_;
    ++time_.frameCount;
    time_.unscaledDeltaTime = float(realSeconds);
    time_.realtime += realSeconds;
    double scaled = realSeconds * double(time_.timeScale);
    // One clock for game time and fixed steps: a frame advances game time by no more than the
    // fixed steps it may run, so a long frame slows the game down instead of letting timed waits,
    // arrows and the battle's own clock run ahead of the soldiers.
    const double maxScaled = double(kMaxFixedStepsPerFrame) * double(time_.fixedDeltaTime);
    // If the limit were 5 steps of 0.02 s, a frame of 0.5 s would advance game time by 0.1 s.
    if (scaled > maxScaled)
        scaled = maxScaled;
    frameTime_ += scaled;
    time_.time = frameTime_;
    time_.deltaTime = float(scaled);
    time_.fixedStepsThisFrame = 0;

    // 1. Input.
    if (inputSource_)
        inputSource_->feed(input_, time_.frameCount);
    input_.update();
    for (auto& s : systems_)
        s->onBeginFrame();

    // 2. Pending first-frame hooks.
    runFirstFrameHooks();

    // 3. Fixed steps.
    const double step = double(time_.fixedDeltaTime);
    // Step ends are computed by multiplication from the base, so rounding does not add up step by
    // step. With base 0, step 0.02 and frameTime_ 0.05, steps end at 0.02 and 0.04, and the one at
    // 0.06 waits.
    while (fixedBase_ + double(fixedSinceBase_ + 1) * step <= frameTime_ + kTimeEpsilon) {
        if (time_.fixedStepsThisFrame == kMaxFixedStepsPerFrame) {
            // Still behind (float drift, or fixedDeltaTime changed): game time drops what the
            // fixed steps drop, so the two never part.
            fixedBase_ += double(fixedSinceBase_) * step;
            fixedSinceBase_ = 0;
            // Uses frameTime_ before it is overwritten, so the deltaTime set after the loop
            // matches the time that really passed.
            scaled -= frameTime_ - fixedBase_;
            frameTime_ = fixedBase_;
            break;
        }
        ++fixedSinceBase_;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        // Within a step, hooks see the step's own end time and length. The frame's values are put
        // back after the loop.
        time_.time = fixedBase_ + double(fixedSinceBase_) * step;
        runHookList(fixedHooks_, [](Behaviour& b) { b.onFixedStep(); });
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->onFixedStep();
        // A separate loop, so the systems have finished onFixedStep before the first
        // onAfterFixedStep runs.
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->onAfterFixedStep();
        ++time_.fixedStepsThisFrame;
        ++time_.fixedStepCount;
        time_.inFixedStep = false;
    }
    time_.inFixedStep = false;
    time_.time = frameTime_;
    time_.deltaTime = float(scaled);

    // 4. User-interface events.
    for (auto& s : systems_)
        s->onUiEvents();
    // 5. Per-frame hooks.
    runHookList(frameHooks_, [](Behaviour& b) { b.onFrame(); });
    // 6. Resumed timed sequences.
    runSequences(false);
    // 7. Animation.
    for (auto& s : systems_)
        s->onAnimation();
    // 8. Late hooks.
    runHookList(lateHooks_, [](Behaviour& b) { b.onLateFrame(); });
    // 9. Rendering.
    for (auto& s : systems_)
        s->onRender();
    // 10. End-of-frame sequences.
    inEndOfFramePhase_ = true;
    // The flag tells suspendSequence() that an endOfFrame wait made during this pass belongs to
    // the next frame.
    runSequences(true);
    inEndOfFramePhase_ = false;
    // 11. Destroy requests.
    processDestroyRequests();
    // 12. A pending scene load.
    if (loadPending_)
        performSceneLoad();
    for (auto& s : systems_)
        s->onEndFrame();
    inFrame_ = false;
    freeGraveyard();
}

// --- Sequences ------------------------------------------------------------------------------

namespace detail {
void suspendSequence(SequenceEntry* e, std::coroutine_handle<> at, WaitKind kind, double seconds) {
    SF_ASSERT(e, "co_await wait()/nextFrame()/endOfFrame() outside a sequence started with startSequence()");
    World& w = *e->world;
    // The coroutine to continue need not be e->root; resumeEntry() resumes this one but checks the
    // root for completion.
    e->resumeAt = at;
    e->kind = kind;
    const std::uint64_t frame = w.time_.frameCount;
    switch (kind) {
    case WaitKind::Seconds:
        e->due = w.time_.time + (seconds > 0 ? seconds : 0.0);
        // Even a wait of zero or negative seconds gives up the rest of the current frame.
        e->eligibleFrame = frame + 1;
        break;
    case WaitKind::NextFrame:
        e->eligibleFrame = frame + 1;
        break;
    case WaitKind::EndOfFrame:
        // Awaited earlier in the frame, it resumes in this frame's last pass. Awaited during that
        // pass it moves on a frame, otherwise a sequence started there would be reached again by
        // the same walk.
        e->eligibleFrame = w.inEndOfFramePhase_ ? frame + 1 : frame;
        break;
    case WaitKind::None:
        break;
    }
}
} // namespace detail

// Runs the sequence up to its first suspension before returning. An id of 0 means it did not
// start, so nextSequenceId_ must not hand out 0.
SequenceId World::startSequence(Behaviour& b, Sequence s) {
    if (!s.valid())
        return 0;
    Object& o = *b.object_;
    if (b.destroyed_ || o.destroyed_ || !o.activeInHierarchy_) {
        log::warn("startSequence on '{}' ({}): the object is not active, the sequence does not run", o.name_,
                  b.type_->name);
        return 0;
    }
    auto e = std::make_unique<detail::SequenceEntry>();
    // From here the entry is responsible for the coroutine frame, which killSequence() destroys.
    auto h = s.release();
    h.promise().entry = e.get();
    e->root = h;
    e->resumeAt = h;
    e->world = this;
    e->owner = &o;
    e->behaviour = &b;
    e->id = nextSequenceId_++;
    detail::SequenceEntry* p = e.get();
    o.sequences_.push_back(p);
    sequences_.push_back(std::move(e));
    // Copied first, because the sequence may finish or be killed during the resume.
    SequenceId id = p->id;
    resumeEntry(*p);
    return id;
}

void World::resumeEntry(detail::SequenceEntry& e) {
    // While this is set, killSequence() does not destroy the coroutine frame being executed and
    // sweepSequences() keeps the entry.
    e.running = true;
    // Reset so that a value of None after the resume reveals a suspension that did not go through
    // suspendSequence().
    e.kind = detail::WaitKind::None;
    e.resumeAt.resume();
    e.running = false;
    auto root = Sequence::Handle::from_address(e.root.address());
    if (!e.dead && root.done()) {
        e.done = true;
        // An exception ends only this sequence: it is logged here and goes no further into the
        // frame.
        if (root.promise().exception) {
            try {
                std::rethrow_exception(root.promise().exception);
            } catch (const std::exception& ex) {
                log::error("timed sequence of '{}' ended by an exception: {}", e.owner->name_, ex.what());
            } catch (...) {
                log::error("timed sequence of '{}' ended by an exception", e.owner->name_);
            }
        }
    } else if (!e.dead && e.kind == detail::WaitKind::None) {
        log::warn("timed sequence of '{}' suspended on something other than wait/nextFrame/endOfFrame; "
                  "it resumes next frame",
                  e.owner->name_);
        e.kind = detail::WaitKind::NextFrame;
        e.eligibleFrame = time_.frameCount + 1;
    }
    // Also completes a kill requested while the sequence was running, when it could only be marked
    // dead.
    if (e.dead || e.done)
        killSequence(e);
}

// Marks and unlinks once, then destroys the coroutine frame as soon as it is not executing. The
// entry stays in sequences_ until a sweep, so walks by index are not disturbed.
void World::killSequence(detail::SequenceEntry& e) {
    if (!e.dead) {
        e.dead = true;
        if (e.owner) {
            auto& list = e.owner->sequences_;
            list.erase(std::remove(list.begin(), list.end(), &e), list.end());
        }
    }
    if (!e.running && e.root) {
        auto r = e.root;
        // Cleared before destroy(), because destructors of the coroutine's locals may lead back
        // here for the same entry.
        e.root = {};
        r.destroy();
    }
}

void World::killObjectSequences(Object& o) {
    if (o.sequences_.empty())
        return;
    std::vector<detail::SequenceEntry*> list = o.sequences_;
    for (auto* e : list)
        killSequence(*e);
}

// Runs twice a frame: the first pass resumes nextFrame and timed waits, the second resumes
// endOfFrame waits.
void World::runSequences(bool endOfFrame) {
    const std::uint64_t frame = time_.frameCount;
    // A resumed sequence may start others and grow the vector, hence the index. The entry pointer
    // stays valid because the vector holds unique_ptrs.
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        detail::SequenceEntry* e = sequences_[i].get();
        if (e->dead || e->running)
            continue;
        if (e->eligibleFrame > frame)
            continue;
        bool go = false;
        if (endOfFrame)
            go = e->kind == detail::WaitKind::EndOfFrame;
        else
            go = e->kind == detail::WaitKind::NextFrame ||
                 (e->kind == detail::WaitKind::Seconds && time_.time + kTimeEpsilon >= e->due);
        if (go)
            resumeEntry(*e);
    }
    sweepSequences();
}

void World::sweepSequences() {
    std::erase_if(sequences_,
                  [](const std::unique_ptr<detail::SequenceEntry>& e) { return e->dead && !e->running; });
}

std::size_t World::sequenceCount() const {
    std::size_t n = 0;
    for (auto& e : sequences_)
        if (!e->dead)
            ++n;
    return n;
}

SequenceId Behaviour::startSequence(Sequence s) {
    return world().startSequence(*this, std::move(s));
}
void Behaviour::stopSequence(SequenceId id) {
    world().stopSequence(*this, id);
}
void Behaviour::stopAllSequences() {
    world().stopAllSequences(*this);
}
const Time& Behaviour::time() const {
    return world().time();
}
Input& Behaviour::input() const {
    return world().input();
}

void World::stopSequence(Behaviour& b, SequenceId id) {
    std::vector<detail::SequenceEntry*> list = b.object_->sequences_;
    // Ids of other behaviours are ignored. A sequence that stops itself runs on to its next
    // suspension, and resumeEntry() then destroys it.
    for (auto* e : list)
        if (e->id == id && e->behaviour == &b)
            killSequence(*e);
}

void World::stopAllSequences(Behaviour& b) {
    std::vector<detail::SequenceEntry*> list = b.object_->sequences_;
    for (auto* e : list)
        if (e->behaviour == &b)
            killSequence(*e);
}

// --- Systems and services -------------------------------------------------------------------

void World::sortSystems() {
    // Stable, so systems with equal order() keep their relative places.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const std::unique_ptr<System>& a, const std::unique_ptr<System>& b) {
                         return a->order() < b->order();
                     });
}

// Tells self about other and not the reverse, so each side needs its own call.
void World::dispatchTriggerContact(Object& self, Object& other) {
    if (!self.activeInHierarchy_)
        return;
    for (std::size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        // Tested for each component in turn, because an earlier hook may have switched a later one
        // off. Only runFirstFrameHooks() sets started_, so contacts come after the start and the
        // cast below meets a Behaviour.
        if (!c.live_ || !(c.hookMask_ & kHookTriggerContact) || !c.started_)
            continue;
        static_cast<Behaviour&>(c).onTriggerContact(other);
    }
}

} // namespace sf

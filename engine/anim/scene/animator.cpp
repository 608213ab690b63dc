/*
 * Connects animation controllers to the objects of a world. An Animator loads the controller it
 * names when first needed, resolves each binding to an object, and on a step advances its instance
 * and writes the values to transforms, the active flag or named appliers. AnimationSystem keeps
 * its animators in order of serial and steps the live ones in onAnimation(). It also maps target
 * objects to the animators that hold pointers to them, so a destroyed object is dropped from their
 * tables. An animator must be enlisted before it watches targets, and must unwatch them before it
 * leaves the system.
 */
#include <sf/anim/anim_loader.hpp>
#include <sf/anim/euler_rotation.hpp>
#include <sf/anim/scene/animation_system.hpp>
#include <sf/anim/scene/animator.hpp>
#include <sf/core/assets.hpp>
#include <sf/core/object.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <cstring>

namespace sf::anim {

void registerAnimationLoaders(AssetRegistry& assets) {
    // The two checks make repeated calls harmless; both loadAnimController() and
    // AnimationSystem::onAdded() make them.
    if (!assets.hasLoader<AnimClip>()) {
        assets.registerLoader<AnimClip>([](const std::filesystem::path& file, std::string& error) {
            AnimLoad<AnimClip> r = loadClipFile(file);
            if (!r)
                error = r.error;
            return std::const_pointer_cast<AnimClip>(r.value);
        });
    }
    if (!assets.hasLoader<AnimController>()) {
        AssetRegistry* registry = &assets; // the registry owns this loader, so it outlives it
        assets.registerLoader<AnimController>(
            [registry](const std::filesystem::path& file, std::string& error) {
                // Clips named inside a controller go through the same registry: the name walk is
                // loaded as anim/walk.clip.json.
                ClipResolver clips = [registry](const std::string& name) {
                    AnimLoad<AnimClip> r;
                    r.value = registry->load<AnimClip>("anim/" + name + ".clip.json", &r.error);
                    return r;
                };
                AnimLoad<AnimController> r = loadControllerFile(file, clips);
                if (!r)
                    error = r.error;
                return std::const_pointer_cast<AnimController>(r.value);
            });
    }
}

AnimControllerPtr loadAnimController(AssetRegistry& assets, std::string_view name, std::string* error) {
    registerAnimationLoaders(assets);
    return assets.load<AnimController>("anim/" + std::string(name) + ".controller.json", error);
}

// ---------------------------------------------------------------------------------------------

ControllerInstance* Animator::loadInstance() const {
    // Forgetting the loaded name as well makes a later assignment of the same controller load it
    // again.
    if (controller.empty()) {
        instance_.reset();
        loadedName_.clear();
        return nullptr;
    }
    // The cache is keyed by name, so a change to the controller field takes effect at the next
    // call that needs the instance.
    if (instance_ && loadedName_ == controller)
        return &*instance_;
    // A failure is remembered under its name. Without this, each step would try the load again and
    // log the same error.
    if (loadFailed_ && loadedName_ == controller)
        return nullptr;
    loadedName_ = controller;
    std::string error;
    AnimControllerPtr c = loadAnimController(world().assets(), controller, &error);
    if (!c) {
        loadFailed_ = true;
        instance_.reset();
        log::error("Animator on '{}': controller '{}' did not load: {}", object().path(), controller, error);
        return nullptr;
    }
    loadFailed_ = false;
    instance_.emplace(std::move(c));
    // The old targets were resolved for another controller's bindings, so the next apply() must
    // bind again. The cast is needed because const getters also come through here and may be the
    // first to load.
    const_cast<Animator*>(this)->bound_ = false;
    return &*instance_;
}

void Animator::onCreate() {
    // Loading now reports a bad controller name at creation instead of at the first step.
    instance();
    if (!world().system<AnimationSystem>() && !world().isTemplateWorld())
        log::warn("Animator on '{}': this world has no AnimationSystem, so it will not play "
                  "(add world.addSystem<AnimationSystem>())",
                  object().path());
    enlist();
}

void Animator::onEnable() {
    // Does nothing if the animator is already enlisted; otherwise it picks up a system that was
    // missing at creation.
    enlist();
}

void Animator::onDestroy() {
    // This has to come first: unwatchTargets() still uses system_, which is cleared below.
    unwatchTargets();
    if (system_)
        system_->unlist(*this);
    system_ = nullptr;
}

void Animator::enlist() {
    if (system_)
        return;
    if (AnimationSystem* sys = world().system<AnimationSystem>()) {
        // This call sets system_, without which watchTargets() would return at once.
        sys->enlist(*this);
        if (bound_)
            watchTargets(); // bound before the system came
    }
}

void Animator::watchTargets() {
    if (!system_ || watched_)
        return;
    for (Target& t : targets_) {
        if (!t.present)
            continue;
        // The object is looked up again by slot and generation because it may have been destroyed
        // between bind() and this call, when nobody was watching it. The old pointer could not
        // show that.
        t.object = world().objectAt(t.index, t.generation);
        if (t.object)
            system_->watch(t.object, *this);
    }
    watched_ = true;
}

void Animator::unwatchTargets() {
    if (!watched_)
        return;
    // watched_ is set only while system_ is set, so system_ needs no check here. Targets cleared
    // by forget() are skipped, as the system removes their entries itself.
    for (const Target& t : targets_)
        if (t.object)
            system_->unwatch(t.object, *this);
    watched_ = false;
}

// Several bindings can drive the same object, for example its position and its rotation, so the
// search does not stop at the first match.
void Animator::forget(const Object* o) {
    for (Target& t : targets_)
        if (t.object == o)
            t.object = nullptr;
}

namespace {
inline void prefetchLine(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}
} // namespace

void Animator::prefetchTargets() const {
    const char* p = reinterpret_cast<const char*>(targets_.data());
    const char* end = p + targets_.size() * sizeof(Target);
    for (; p < end; p += 64)
        prefetchLine(p);
    // The table need not start on a cache line boundary, so steps of 64 can miss its last line.
    // With 96 bytes starting 40 bytes into a line, the loop touches offsets 40 and 104, while the
    // last byte lies at 135, one line further.
    if (!targets_.empty())
        prefetchLine(end - 1);
}

void Animator::prefetchParts() const {
    // Unwatched pointers may refer to destroyed objects, and the loop below dereferences them to
    // find the transform.
    if (!watched_)
        return;
    for (const Target& t : targets_)
        if (t.object) {
            // The whole transform (48 bytes, may straddle two lines).
            const char* tr = reinterpret_cast<const char*>(&t.object->transform());
            prefetchLine(tr);
            prefetchLine(tr + sizeof(Transform) - 1);
        }
}

// This and the calls below forward to the instance, loading it if needed. With no usable
// controller they report false, zero or an empty name.
bool Animator::setBool(std::string_view n, bool v) {
    ControllerInstance* c = instance();
    return c && c->setBool(n, v);
}
bool Animator::setTrigger(std::string_view n) {
    ControllerInstance* c = instance();
    return c && c->setTrigger(n);
}
bool Animator::resetTrigger(std::string_view n) {
    ControllerInstance* c = instance();
    return c && c->resetTrigger(n);
}
bool Animator::setFloat(std::string_view n, float v) {
    ControllerInstance* c = instance();
    return c && c->setFloat(n, v);
}
bool Animator::setInt(std::string_view n, int v) {
    ControllerInstance* c = instance();
    return c && c->setInt(n, v);
}
bool Animator::getBool(std::string_view n) const {
    ControllerInstance* c = instance();
    return c && c->getBool(n);
}
float Animator::getFloat(std::string_view n) const {
    ControllerInstance* c = instance();
    return c ? c->getFloat(n) : 0.0f;
}
int Animator::getInt(std::string_view n) const {
    ControllerInstance* c = instance();
    return c ? c->getInt(n) : 0;
}
bool Animator::hasParameter(std::string_view n) const {
    ControllerInstance* c = instance();
    return c && c->hasParameter(n);
}
float Animator::getCurrentStateNormalizedTime() const {
    ControllerInstance* c = instance();
    return c ? c->normalizedTime() : 0.0f;
}
const std::string& Animator::currentStateName() const {
    // The function returns a reference, so the empty name has to outlive the call.
    static const std::string none;
    ControllerInstance* c = instance();
    return c ? c->currentStateName() : none;
}
bool Animator::play(std::string_view state, float normalizedTime) {
    ControllerInstance* c = instance();
    return c && c->play(state, normalizedTime);
}

void Animator::bind() {
    // The old watches must go before the table is replaced, because the table is the only record
    // of which objects to unwatch.
    unwatchTargets();
    const AnimController& c = instance_->controller();
    const AnimationSystem* sys = world().system<AnimationSystem>();
    // Targets line up one to one with the controller's bindings, since apply() indexes them by
    // binding number. A child that is not found keeps its place with present unset, and write()
    // skips it.
    targets_.assign(c.bindings.size(), Target{});
    transformsOnly_ = true;
    for (size_t i = 0; i < c.bindings.size(); ++i) {
        const AnimBinding& b = c.bindings[i];
        Target& t = targets_[i];
        t.kind = b.kind;
        // A single named binding switches the whole animator to the buffered path in apply().
        if (b.kind == AnimPropertyKind::Named)
            transformsOnly_ = false;
        Object* o = b.path.empty() ? &object() : object().findChild(b.path);
        if (!o) {
            log::warn("Animator on '{}': controller '{}' animates '{}' of '{}', but there is no such child; "
                      "skipped",
                      object().path(), c.name, b.property, b.path);
            continue;
        }
        t.object = o;
        t.index = o->slotIndex();
        t.generation = o->slotGeneration();
        t.present = true;
        if (b.kind == AnimPropertyKind::Named) {
            // The name active is handled here and never looked up among the appliers. Other names
            // are looked up once, so one that has no applier now stays without effect until the
            // next bind.
            if (b.property == "active")
                t.active = true; // built in
            else
                t.named = sys ? sys->namedApplier(b.property) : nullptr;
        }
    }
    bound_ = true;
    watchTargets();
}

namespace {
// Comparing bits is stricter than ==: 0.0 and -0.0 differ, while a NaN matches the same NaN.
template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

void Animator::step(float dt) {
    ControllerInstance* c = instance();
    if (!c)
        return;
    // Negative speeds count as 0, and so does NaN because 0 is the first argument of max. The
    // update still runs with a zero step, so transitions can fire while time stands still.
    c->update(dt * std::max(0.0f, speed));
    apply(*c);
}

// Writes the present pose without advancing time.
void Animator::applyPose() {
    if (ControllerInstance* c = instance())
        apply(*c);
}

// A table of recent conversions, indexed by a hash of the angles' bits. Each slot holds one entry
// and a new one overwrites it. The full key is compared, so a collision costs only a fresh
// conversion and never gives a wrong rotation.
Quat AnimationSystem::rotation(Vec3 e) {
    std::uint32_t x, y, z;
    std::memcpy(&x, &e.x, 4);
    std::memcpy(&y, &e.y, 4);
    std::memcpy(&z, &e.z, 4);
    std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ z * 0xC2B2AE3Du;
    // The slot is chosen from the low bits alone, so the high bits are mixed into them.
    h ^= h >> 15;
    // Unused slots hold the key of zero angles together with its true rotation, so they are valid
    // entries and need no flag for being empty.
    if (rotations_.empty())
        rotations_.assign(kRememberedRotations, RememberedRotation{0, 0, 0, eulerRotation(Vec3(0.0f))});
    // The mask works as a modulo only if kRememberedRotations is a power of two.
    RememberedRotation& r = rotations_[h & (kRememberedRotations - 1)];
    if (r.x != x || r.y != y || r.z != z) {
        r.x = x;
        r.y = y;
        r.z = z;
        r.q = eulerRotation(e);
    }
    return r.q;
}

void Animator::write(Target& t, const AnimValue& value) {
    // While watched, the pointer is kept current by forget(). Otherwise the object is looked up
    // for each write, which gives null once its slot has moved on.
    Object* o = watched_ ? t.object : t.present ? world().objectAt(t.index, t.generation) : nullptr;
    if (!o)
        return;
    switch (t.kind) {
    case AnimPropertyKind::LocalPosition:
        o->transform().setLocalPosition(value.vec3());
        break;
    case AnimPropertyKind::LocalRotation: {
        Transform& tr = o->transform();
        const Vec3 e = value.vec3();
        // Skips the conversion and the write when the angles repeat and the transform still holds
        // what was stored last time. If other code has turned the object meanwhile, the second
        // comparison fails and the animation writes again.
        if (t.written && sameBits(e, t.lastEuler) && sameBits(tr.localRotation(), t.lastStored))
            break;
        t.lastEuler = e;
        tr.setLocalRotation(system_ ? system_->rotation(e) : eulerRotation(e));
        // Read back from the transform rather than kept from the conversion, so the later
        // comparison holds even if the setter adjusts the value.
        t.lastStored = tr.localRotation();
        t.written = true;
        break;
    }
    case AnimPropertyKind::LocalScale:
        o->transform().setLocalScale(value.vec3());
        break;
    case AnimPropertyKind::Named:
        if (t.named) {
            (*t.named)(*o, value);
        } else if (t.active) {
            // Blended values lie between 0 and 1, so a threshold is needed: 0.5 is still off and
            // 0.6 is on. setActive() is called only on a change.
            bool on = value.scalar() > 0.5f;
            if (o->activeSelf() != on)
                o->setActive(on);
        }
        break;
    }
}

void Animator::apply(ControllerInstance& c) {
    if (!bound_)
        bind();
    if (transformsOnly_) {
        // Writes to transforms cannot reach the instance: apply each as it is evaluated.
        c.forEachWrite([this](uint16_t binding, const AnimValue& value) { write(targets_[binding], value); });
        return;
    }
    // Named values run other modules' code, which might drive this animator: evaluate first.
    writes_.clear();
    c.evaluate(writes_);
    for (const PropertyWrite& pw : writes_)
        write(targets_[pw.binding], pw.value);
}

SF_COMPONENT(Animator, "Plays an animation controller on this object and its children",
             SF_FIELD(controller,
                      "asset name of the controller: content/anim/<name>.controller.json; empty for none"),
             SF_FIELD(speed, "multiplies the frame time for this animator, >= 0 (1 as authored)"));

// ---------------------------------------------------------------------------------------------

void AnimationSystem::onAdded() {
    registerAnimationLoaders(world().assets());
    // Animators already alive (a system added after them); later ones enlist themselves.
    for (Animator* a : world().findComponents<Animator>())
        a->enlist();
}

void AnimationSystem::enlist(Animator& a) {
    a.system_ = this;
    const std::uint64_t serial = a.serial();
    // A newly created animator normally has the highest serial and goes at the end. An older one
    // that enlists late needs the search below to keep the list sorted, which unlist() relies on.
    if (animators_.empty() || animators_.back()->serial() < serial) {
        animators_.push_back(&a);
        return;
    }
    auto it = std::lower_bound(animators_.begin(), animators_.end(), serial,
                               [](const Animator* x, std::uint64_t s) { return x->serial() < s; });
    animators_.insert(it, &a);
}

// An animator with two bindings on one object adds two entries; unwatch() removes one per call, so
// the calls must balance.
void AnimationSystem::watch(const Object* target, Animator& a) {
    watched_.emplace(target, &a);
}

void AnimationSystem::unwatch(const Object* target, const Animator& a) {
    auto [it, end] = watched_.equal_range(target);
    for (; it != end; ++it)
        if (it->second == &a) {
            watched_.erase(it);
            return;
        }
}

void AnimationSystem::onObjectDestroyed(Object& object) {
    auto [it, end] = watched_.equal_range(&object);
    if (it == end)
        return;
    // forget() changes only the animators' tables, not this map, so the range stays valid until it
    // is erased below.
    for (auto i = it; i != end; ++i)
        i->second->forget(&object);
    watched_.erase(it, end);
}

void AnimationSystem::unlist(Animator& a) {
    auto it = std::lower_bound(animators_.begin(), animators_.end(), a.serial(),
                               [](const Animator* x, std::uint64_t s) { return x->serial() < s; });
    // The search returns the first serial that is not lower, which may belong to another animator
    // if this one is not listed.
    if (it != animators_.end() && *it == &a)
        animators_.erase(it);
}

void AnimationSystem::setNamedApplier(const std::string& property, NamedApplier applier) {
    appliers_[property] = std::move(applier);
}

const AnimationSystem::NamedApplier* AnimationSystem::namedApplier(const std::string& property) const {
    auto it = appliers_.find(property);
    return it == appliers_.end() ? nullptr : &it->second;
}

void AnimationSystem::onAnimation() {
    const float dt = world().time().deltaTime;
    lastStepped_ = 0;
    // The list of the pass is taken first, as a search of the world would give it: animators on
    // objects active in the hierarchy, enabled or not. Each is stepped if live at its turn.
    pass_.clear();
    for (Animator* a : animators_)
        if (a->live() || (!a->destroyed() && a->object().activeInHierarchy()))
            pass_.push_back(a);
    // Each step reads its animator, the targets' table and the parts' transforms, all far apart
    // in a battle: fetch them a few animators ahead.
    const size_t n = pass_.size();
    for (size_t i = 0; i < n; ++i) {
        // The distances are staggered because each stage reads what an earlier one fetched: the
        // animator leads to its table, and the table to the transforms. At i = 0 this touches
        // animator 4, the table of animator 2 and the parts of animator 1.
        if (i + 4 < n) {
            const char* p = reinterpret_cast<const char*>(pass_[i + 4]);
            for (size_t off = 0; off < sizeof(Animator); off += 64)
                prefetchLine(p + off);
        }
        if (i + 2 < n)
            pass_[i + 2]->prefetchTargets();
        if (i + 1 < n)
            pass_[i + 1]->prefetchParts();
        Animator* a = pass_[i];
        // Checked again because an earlier step in this pass may have disabled or destroyed this
        // animator through an applier or the active flag.
        if (!a->live())
            continue;
        a->step(dt);
        ++lastStepped_;
    }
}

} // namespace sf::anim

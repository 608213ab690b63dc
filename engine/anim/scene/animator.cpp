#include <sf/anim/animation_system.hpp>
#include <sf/anim/anim_loader.hpp>
#include <sf/anim/animator.hpp>
#include <sf/anim/euler_rotation.hpp>
#include <sf/core/assets.hpp>
#include <sf/core/object.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <cstring>

namespace sf {

void registerAnimationLoaders(AssetRegistry& assets) {
    if (!assets.hasLoader<AnimClip>()) {
        assets.registerLoader<AnimClip>([](const std::filesystem::path& file, std::string& error) {
            AnimLoad<AnimClip> r = loadClipFile(file);
            if (!r) error = r.error;
            return std::const_pointer_cast<AnimClip>(r.value);
        });
    }
    if (!assets.hasLoader<AnimController>()) {
        AssetRegistry* registry = &assets; // the registry owns this loader, so it outlives it
        assets.registerLoader<AnimController>([registry](const std::filesystem::path& file, std::string& error) {
            ClipResolver clips = [registry](const std::string& name) {
                AnimLoad<AnimClip> r;
                r.value = registry->load<AnimClip>("anim/" + name + ".clip.json", &r.error);
                return r;
            };
            AnimLoad<AnimController> r = loadControllerFile(file, clips);
            if (!r) error = r.error;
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
    if (controller.empty()) {
        instance_.reset();
        loadedName_.clear();
        return nullptr;
    }
    if (instance_ && loadedName_ == controller) return &*instance_;
    if (loadFailed_ && loadedName_ == controller) return nullptr;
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
    const_cast<Animator*>(this)->bound_ = false;
    return &*instance_;
}

void Animator::onCreate() {
    instance();
    if (!world().system<AnimationSystem>() && !world().isTemplateWorld())
        log::warn("Animator on '{}': this world has no AnimationSystem, so it will not play "
                  "(add world.addSystem<AnimationSystem>())",
                  object().path());
    enlist();
}

void Animator::onEnable() { enlist(); }

void Animator::onDestroy() {
    if (system_) system_->unlist(*this);
    system_ = nullptr;
}

void Animator::enlist() {
    if (system_) return;
    if (AnimationSystem* sys = world().system<AnimationSystem>()) sys->enlist(*this);
}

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
    static const std::string none;
    ControllerInstance* c = instance();
    return c ? c->currentStateName() : none;
}
bool Animator::play(std::string_view state, float normalizedTime) {
    ControllerInstance* c = instance();
    return c && c->play(state, normalizedTime);
}

void Animator::bind() {
    const AnimController& c = instance_->controller();
    const AnimationSystem* sys = world().system<AnimationSystem>();
    targets_.assign(c.bindings.size(), Target{});
    transformsOnly_ = true;
    for (size_t i = 0; i < c.bindings.size(); ++i) {
        const AnimBinding& b = c.bindings[i];
        Target& t = targets_[i];
        t.kind = b.kind;
        if (b.kind == AnimPropertyKind::Named) transformsOnly_ = false;
        Object* o = b.path.empty() ? &object() : object().findChild(b.path);
        if (!o) {
            log::warn("Animator on '{}': controller '{}' animates '{}' of '{}', but there is no such child; skipped",
                      object().path(), c.name, b.property, b.path);
            continue;
        }
        t.index = o->slotIndex();
        t.generation = o->slotGeneration();
        t.present = true;
        if (b.kind == AnimPropertyKind::Named) {
            if (b.property == "active")
                t.active = true; // built in
            else
                t.named = sys ? sys->namedApplier(b.property) : nullptr;
        }
    }
    bound_ = true;
}

namespace {
template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
} // namespace

void Animator::step(float dt) {
    ControllerInstance* c = instance();
    if (!c) return;
    c->update(dt * std::max(0.0f, speed));
    apply(*c);
}

void Animator::applyPose() {
    if (ControllerInstance* c = instance()) apply(*c);
}

void Animator::write(Target& t, const AnimValue& value) {
    if (!t.present) return;
    Object* o = world().objectAt(t.index, t.generation);
    if (!o) return;
    switch (t.kind) {
    case AnimPropertyKind::LocalPosition: o->transform().setLocalPosition(value.vec3()); break;
    case AnimPropertyKind::LocalRotation: {
        Transform& tr = o->transform();
        const Vec3 e = value.vec3();
        if (t.written && sameBits(e, t.lastEuler)) {
            if (!sameBits(tr.localRotation(), t.lastStored)) tr.setLocalRotation(t.lastRaw);
            break;
        }
        t.lastEuler = e;
        t.lastRaw = eulerRotation(e);
        tr.setLocalRotation(t.lastRaw);
        t.lastStored = tr.localRotation();
        t.written = true;
        break;
    }
    case AnimPropertyKind::LocalScale: o->transform().setLocalScale(value.vec3()); break;
    case AnimPropertyKind::Named:
        if (t.named) {
            (*t.named)(*o, value);
        } else if (t.active) {
            bool on = value.scalar() > 0.5f;
            if (o->activeSelf() != on) o->setActive(on);
        }
        break;
    }
}

void Animator::apply(ControllerInstance& c) {
    if (!bound_) bind();
    if (transformsOnly_) {
        // Writes to transforms cannot reach the instance: apply each as it is evaluated.
        c.forEachWrite([this](uint16_t binding, const AnimValue& value) { write(targets_[binding], value); });
        return;
    }
    // Named values run other modules' code, which might drive this animator: evaluate first.
    writes_.clear();
    c.evaluate(writes_);
    for (const PropertyWrite& pw : writes_) write(targets_[pw.binding], pw.value);
}

SF_COMPONENT(Animator, "Plays an animation controller on this object and its children",
             SF_FIELD(controller, "asset name of the controller: content/anim/<name>.controller.json; empty for none"),
             SF_FIELD(speed, "multiplies the frame time for this animator, >= 0 (1 as authored)"));

// ---------------------------------------------------------------------------------------------

void AnimationSystem::onAdded() {
    registerAnimationLoaders(world().assets());
    // Animators already alive (a system added after them); later ones enlist themselves.
    for (Animator* a : world().findComponents<Animator>()) a->enlist();
}

void AnimationSystem::enlist(Animator& a) {
    a.system_ = this;
    const std::uint64_t serial = a.serial();
    if (animators_.empty() || animators_.back()->serial() < serial) {
        animators_.push_back(&a);
        return;
    }
    auto it = std::lower_bound(animators_.begin(), animators_.end(), serial,
                               [](const Animator* x, std::uint64_t s) { return x->serial() < s; });
    animators_.insert(it, &a);
}

void AnimationSystem::unlist(Animator& a) {
    auto it = std::lower_bound(animators_.begin(), animators_.end(), a.serial(),
                               [](const Animator* x, std::uint64_t s) { return x->serial() < s; });
    if (it != animators_.end() && *it == &a) animators_.erase(it);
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
        if (a->live() || (!a->destroyed() && a->object().activeInHierarchy())) pass_.push_back(a);
    for (Animator* a : pass_) {
        if (!a->live()) continue;
        a->step(dt);
        ++lastStepped_;
    }
}

} // namespace sf

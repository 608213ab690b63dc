#include <sf/anim/animation_system.hpp>
#include <sf/anim/anim_loader.hpp>
#include <sf/anim/animator.hpp>
#include <sf/core/assets.hpp>
#include <sf/core/object.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <algorithm>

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

ControllerInstance* Animator::instance() const {
    if (controller.empty()) {
        instance_.reset();
        loadedName_.clear();
        return nullptr;
    }
    if (instance_ && loadedName_ == controller) return instance_.get();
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
    instance_ = std::make_unique<ControllerInstance>(std::move(c));
    const_cast<Animator*>(this)->bound_ = false;
    return instance_.get();
}

void Animator::onCreate() {
    instance();
    if (!world().system<AnimationSystem>() && !world().isTemplateWorld())
        log::warn("Animator on '{}': this world has no AnimationSystem, so it will not play "
                  "(add world.addSystem<AnimationSystem>())",
                  object().path());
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
    for (size_t i = 0; i < c.bindings.size(); ++i) {
        const AnimBinding& b = c.bindings[i];
        Object* o = b.path.empty() ? &object() : object().findChild(b.path);
        if (!o) {
            log::warn("Animator on '{}': controller '{}' animates '{}' of '{}', but there is no such child; skipped",
                      object().path(), c.name, b.property, b.path);
            continue;
        }
        Target& t = targets_[i];
        t.object = o->ref();
        t.present = true;
        if (b.kind == AnimPropertyKind::Named && b.property != "active")
            t.named = sys ? sys->namedApplier(b.property) : nullptr;
    }
    bound_ = true;
}

void Animator::step(float dt) {
    ControllerInstance* c = instance();
    if (!c) return;
    c->update(dt * std::max(0.0f, speed));
    applyPose();
}

void Animator::applyPose() {
    ControllerInstance* c = instance();
    if (!c) return;
    if (!bound_) bind();
    writes_.clear();
    c->evaluate(writes_);
    const auto& bindings = c->controller().bindings;
    for (const PropertyWrite& w : writes_) {
        const Target& t = targets_[w.binding];
        if (!t.present) continue;
        Object* o = t.object.get();
        if (!o) continue;
        switch (bindings[w.binding].kind) {
        case AnimPropertyKind::LocalPosition: o->transform().setLocalPosition(w.value.vec3()); break;
        case AnimPropertyKind::LocalRotation: o->transform().setLocalRotation(fromEuler(w.value.vec3())); break;
        case AnimPropertyKind::LocalScale: o->transform().setLocalScale(w.value.vec3()); break;
        case AnimPropertyKind::Named:
            if (t.named) {
                (*t.named)(*o, w.value);
            } else if (bindings[w.binding].property == "active") {
                bool on = w.value.scalar() > 0.5f;
                if (o->activeSelf() != on) o->setActive(on);
            }
            break;
        }
    }
}

SF_COMPONENT(Animator, "Plays an animation controller on this object and its children",
             SF_FIELD(controller, "asset name of the controller: content/anim/<name>.controller.json; empty for none"),
             SF_FIELD(speed, "multiplies the frame time for this animator, >= 0 (1 as authored)"));

// ---------------------------------------------------------------------------------------------

void AnimationSystem::onAdded() { registerAnimationLoaders(world().assets()); }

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
    for (Animator* a : world().findComponents<Animator>()) {
        if (!a->live()) continue;
        a->step(dt);
        ++lastStepped_;
    }
}

} // namespace sf

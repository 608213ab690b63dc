#pragma once
// Component: base of everything attached to a scene object (engine parts and game behaviours).
// Behaviour: a component the frame loop calls (game code).
//
// Lifecycle, in this order:
//   constructor  sets defaults only; must not touch the world (the component is not attached
//                yet, and content loading builds components before they come alive);
//   onCreate     once, when the component is added to (or its scene is loaded into) an object
//                that is active in the hierarchy, else the first time that object becomes active;
//                after the declared fields of a loaded or cloned component are set;
//   onEnable     each time it becomes live: enabled, and its object active in the hierarchy;
//   onDisable    each time it stops being live (disabled, object deactivated, or destroyed);
//   onDestroy    once, when destroyed (only when onCreate ran).
// Behaviour hooks run only while the behaviour is live:
//   onFirstFrame once, in the next frame's first-frame phase after it first became live (before
//                its first fixed step or frame hook);
//   onFixedStep  every fixed step (0.02 s game time), onFrame every frame, onLateFrame every frame
//                after animation; onTriggerContact when the physics module reports a trigger
//                contact of this object's collider with another object.
// Hook overrides must be public (the host detects at compile time which hooks a class overrides
// and calls only those: no cost for the ones it leaves alone).
#include <sf/core/assert.hpp>
#include <sf/core/handle.hpp>
#include <sf/core/reflect.hpp>
#include <sf/core/sequence.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace sf {

class Object;
class World;
class Transform;
class Input;
struct Time;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    Object& object() const { return *object_; }
    World& world() const { return *world_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Enables or disables the component (calls onEnable/onDisable when that changes liveness).
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy (and not destroyed).
    bool live() const { return live_; }
    /// True once destroyed (the memory stays readable until the end of the frame).
    bool destroyed() const { return destroyed_; }

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent(bool includeInactive = false) const;

    /// Creation order within the world (higher is newer); dispatch follows it.
    std::uint64_t serial() const { return serial_; }
    std::uint32_t slotIndex() const { return slot_; }
    std::uint32_t slotGeneration() const { return generation_; }

  private:
    friend class World;
    friend class Object;
    World* world_ = nullptr;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t serial_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    std::uint32_t hookMask_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool pendingStart_ = false;
    bool listed_ = false;
    bool destroyed_ = false;
    bool destroyRequested_ = false;
};

class Behaviour : public Component {
  public:
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onFixedStep() {}
    virtual void onLateFrame() {}
    /// Another object's collider touched a trigger collider of this object, or this object's
    /// collider touched another's trigger (reported by the physics module once per contact start).
    virtual void onTriggerContact(Object& other) { (void)other; }

    /// Starts a timed sequence owned by this behaviour's object; it runs at once until its first
    /// co_await. Starting on an object inactive in the hierarchy logs a warning and drops it.
    SequenceId startSequence(Sequence sequence);
    /// Ends one sequence started by this behaviour (no-op when already over).
    void stopSequence(SequenceId id);
    /// Ends every sequence started by this behaviour.
    void stopAllSequences();

    // Shortcuts into the world.
    const Time& time() const;
    Input& input() const;
};

namespace detail {

template <class T> constexpr std::uint32_t hookMaskOf() {
    std::uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if constexpr (!std::is_same_v<decltype(&T::onFirstFrame), void (Behaviour::*)()>)
            m |= kHookFirstFrame;
        if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Behaviour::*)()>)
            m |= kHookFrame;
        if constexpr (!std::is_same_v<decltype(&T::onFixedStep), void (Behaviour::*)()>)
            m |= kHookFixedStep;
        if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Behaviour::*)()>)
            m |= kHookLateFrame;
        if constexpr (!std::is_same_v<decltype(&T::onTriggerContact), void (Behaviour::*)(Object&)>)
            m |= kHookTriggerContact;
    }
    return m;
}

template <class T> TypeInfo baseTypeInfo(TypeKind kind, std::string name, std::string doc) {
    TypeInfo info;
    info.name = std::move(name);
    info.doc = std::move(doc);
    info.kind = kind;
    info.type = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) {
        info.hookMask = hookMaskOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.createComponent = []() -> Component* { return new T(); };
        info.componentSelf = [](Component* c) -> void* { return static_cast<T*>(c); };
        info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    } else if constexpr (std::is_base_of_v<DataAsset, T>) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.createData = []() -> DataAsset* { return new T(); };
        info.dataSelf = [](DataAsset* d) -> void* { return static_cast<T*>(d); };
        info.isDataInstance = [](const DataAsset* d) { return dynamic_cast<const T*>(d) != nullptr; };
    }
    return info;
}

template <class T>
bool registerType(TypeKind kind, const char* name, const char* doc, std::vector<Member> (*members)()) {
    static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<DataAsset, T>,
                  "a declared class derives from sf::Component, sf::Behaviour or sf::DataAsset");
    constexpr bool isBehaviour = std::is_base_of_v<Behaviour, T>;
    constexpr bool isData = std::is_base_of_v<DataAsset, T>;
    SF_ASSERT((kind == TypeKind::Behaviour) == isBehaviour && (kind == TypeKind::DataAsset) == isData,
              "{}: use SF_BEHAVIOUR for behaviours, SF_COMPONENT for other components, SF_DATA_ASSET for "
              "data assets",
              name);
    TypeInfo info = baseTypeInfo<T>(kind, shortTypeName(name), doc);
    info.declared = true;
    for (Member& m : members()) {
        if (m.isOp)
            info.ops.push_back(std::move(m.op));
        else
            info.fields.push_back(std::move(m.field));
    }
    TypeRegistry::add(std::move(info));
    return true;
}

template <class Self, auto M> Member makeOp(const char* name, const char* doc) {
    Member m;
    m.isOp = true;
    m.op.name = name;
    m.op.doc = doc;
    using F = decltype(M);
    if constexpr (std::is_invocable_v<F, Self&>) {
        m.op.arg = OpArg::None;
        m.op.invoke = [](Component& c, int, const ObjectRef&) { (static_cast<Self&>(c).*M)(); };
    } else if constexpr (std::is_invocable_v<F, Self&, int> && !std::is_invocable_v<F, Self&, ObjectRef>) {
        m.op.arg = OpArg::Int;
        m.op.invoke = [](Component& c, int i, const ObjectRef&) { (static_cast<Self&>(c).*M)(i); };
    } else if constexpr (std::is_invocable_v<F, Self&, ObjectRef>) {
        m.op.arg = OpArg::Object;
        m.op.invoke = [](Component& c, int, const ObjectRef& o) { (static_cast<Self&>(c).*M)(o); };
    } else {
        static_assert(std::is_invocable_v<F, Self&>, "an operation takes nothing, one int or one ObjectRef");
    }
    return m;
}

} // namespace detail

template <class T> const TypeInfo& typeOf() {
    static const TypeInfo* cached = nullptr;
    if (cached)
        return *cached;
    if (const TypeInfo* t = TypeRegistry::find(std::type_index(typeid(T)))) {
        cached = t;
        return *t;
    }
    TypeKind kind = std::is_base_of_v<Behaviour, T> ? TypeKind::Behaviour : TypeKind::Component;
    if constexpr (std::is_base_of_v<DataAsset, T>)
        kind = TypeKind::DataAsset;
    TypeInfo info = detail::baseTypeInfo<T>(kind, detail::demangle(typeid(T).name()), "");
    cached = &TypeRegistry::add(std::move(info));
    return *cached;
}

} // namespace sf

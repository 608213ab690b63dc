#pragma once
// Generation-checked handles to scene objects and components.
//
// A handle is {world, slot index, generation}. The world keeps a slot table per kind; destroying
// an object or component bumps its slot's generation, so every handle taken before reads as
// empty from then on (operator bool false, get() null), also after the slot has been reused by a
// new object. A handle never points at freed memory. Comparison follows what the handles read:
// two handles are equal when they resolve to the same live object, and every empty or stale
// handle equals nullptr.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace sf {

class World;
class Object;
class Component;

namespace detail {
Object* resolveObject(const World* world, std::uint32_t index, std::uint32_t generation);
Component* resolveComponent(const World* world, std::uint32_t index, std::uint32_t generation);
void componentHandle(const Component* c, World*& world, std::uint32_t& index, std::uint32_t& generation);
void objectHandle(const Object* o, World*& world, std::uint32_t& index, std::uint32_t& generation);
} // namespace detail

/// Handle to a scene object.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const Object* object) { detail::objectHandle(object, world_, index_, generation_); }
    ObjectRef(const Object& object) { detail::objectHandle(&object, world_, index_, generation_); }

    /// The object, or null when the handle is empty or its object was destroyed.
    Object* get() const { return world_ ? detail::resolveObject(world_, index_, generation_) : nullptr; }
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const ObjectRef& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    /// The world the handle was taken in (also when stale); null for a never-set handle.
    World* world() const { return world_; }
    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return generation_; }

  private:
    World* world_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// Handle to a component of type T (any class derived from Component).
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* component) {
        if (component)
            detail::componentHandle(static_cast<const Component*>(component), world_, index_, generation_);
    }
    Ref(const T& component) : Ref(&component) {}
    /// Up-cast: a Ref<Derived> converts to Ref<Base>.
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : Ref(other.get()) {}

    /// The component, or null when empty, destroyed, or its object was destroyed.
    T* get() const {
        if (!world_)
            return nullptr;
        Component* c = detail::resolveComponent(world_, index_, generation_);
        return c ? static_cast<T*>(c) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    World* world() const { return world_; }

  private:
    World* world_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace sf

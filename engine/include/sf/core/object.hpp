#pragma once
// Object: a scene object. Owned by its World (create with World::createObject, never with new);
// game code holds ObjectRef handles or, within one hook call, plain references.
#include <sf/core/component.hpp>
#include <sf/core/fields.hpp>
#include <sf/core/transform.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    World& world() const { return *world_; }
    ObjectRef ref() const { return ObjectRef(this); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// "Untagged" unless set. Tag queries see the change at once.
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active (and not destroyed).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object and its subtree: components become live or stop being live
    /// (onEnable/onDisable), the tag index follows, and timed sequences of objects that become
    /// inactive end.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    /// Moves the object under `parent` (null: to the scene's root list) as its last child. With
    /// keepWorldPose the world position, rotation and scale are kept, else the local ones.
    /// Parenting under itself or a descendant is refused (asserts).
    void setParent(Object* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    /// The i-th child in order; null when out of range.
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Object*>& children() const { return children_; }
    /// Position among its siblings (among the scene's roots for a root).
    int siblingIndex() const;
    /// Moves the object to position `index` among its siblings (clamped to the valid range).
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    /// A descendant by name or relative path "B/C" (first match in child order; inactive objects
    /// included). Null when absent.
    Object* findChild(std::string_view pathOrName) const;
    /// "A/B/C": names from the root down to this object.
    std::string path() const;
    bool isChildOf(const Object& ancestor) const;

    // Components.
    /// Adds a component built from `args`. On an object active in the hierarchy it comes alive at
    /// once (onCreate, onEnable); behaviours get onFirstFrame in the next frame.
    template <class T, class... A> T& addComponent(A&&... args);
    /// Adds a default-constructed component of a registered class by its name; null when unknown.
    Component* addComponent(const TypeInfo& type);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    /// Self first, then children depth-first in order. Inactive objects are skipped unless asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    /// Self first, then up the parents.
    template <class T> T* getComponentInParent(bool includeInactive = false) const;
    /// First component whose class is `type` or derives from it.
    Component* getComponent(const TypeInfo& type) const;
    /// By declared name ("Rotator"), exact class or derived.
    Component* getComponent(std::string_view typeName) const;
    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t i) const { return *components_[i]; }

    /// True once destroyed (the memory stays readable until the end of the frame).
    bool destroyed() const { return destroyed_; }
    /// True once a destroy request is pending (destroy() without "now").
    bool destroyRequested() const { return destroyRequested_; }
    /// Creation order in the world (higher is newer); queries return results in this order.
    std::uint64_t serial() const { return serial_; }
    std::uint32_t slotIndex() const { return slot_; }
    std::uint32_t slotGeneration() const { return generation_; }

  private:
    friend class World;
    friend class Transform;
    friend struct detail::SequenceEntry;
    explicit Object(World& world);
    void attachComponent(std::unique_ptr<Component> c, const TypeInfo& type);

    World* world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<detail::SequenceEntry*> sequences_;
    std::uint64_t serial_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = true; ///< built by a load or clone that has not been committed yet
    bool destroyed_ = false;
    bool destroyRequested_ = false;
    bool keepAcrossLoads_ = false;
};

// ---------------------------------------------------------------------------------------------

template <class T, class... A> T& Object::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from sf::Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& result = *c;
    attachComponent(std::move(c), typeOf<T>());
    return result;
}

template <class T> T* Object::getComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed())
            continue;
        if (T* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyed())
            continue;
        if (T* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    }
    return out;
}

template <class T> T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !dormant_)
        return nullptr;
    if (T* t = getComponent<T>())
        return t;
    for (Object* ch : children_) {
        if (!includeInactive && !ch->activeSelf_)
            continue;
        if (T* t = ch->getComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && !dormant_)
        return out;
    auto mine = getComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (Object* ch : children_) {
        if (!includeInactive && !ch->activeSelf_)
            continue;
        auto theirs = ch->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), theirs.begin(), theirs.end());
    }
    return out;
}

template <class T> T* Object::getComponentInParent(bool includeInactive) const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_ && !o->dormant_)
            continue;
        if (T* t = o->getComponent<T>())
            return t;
    }
    return nullptr;
}

template <class T> T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T> std::vector<T*> Component::getComponents() const {
    return object_->getComponents<T>();
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent(bool includeInactive) const {
    return object_->getComponentInParent<T>(includeInactive);
}

inline Transform& Component::transform() const {
    return object_->transform();
}
inline Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

// ---------------------------------------------------------------------------------------------
// References as fields. JSON: a path string from the file's root ("Canvas/Panel/Start"), or null.
// Ref<T> fields take the first component of type T on the object at that path.

template <> struct FieldTraits<ObjectRef> {
    static std::string typeName() { return "object reference"; }
    static bool read(const Json& j, ObjectRef& v, LoadContext& ctx);
    static Json write(const ObjectRef& v, WriteContext& ctx);
    static void copy(const ObjectRef& src, ObjectRef& dst, CloneContext& ctx);
};

namespace detail {
bool readComponentRef(const Json& j, LoadContext& ctx, const std::string& typeName,
                      std::function<bool(Object&, LoadContext&)> apply);
Json writeComponentRef(const Component* c, WriteContext& ctx);
} // namespace detail

template <class T> struct FieldTraits<Ref<T>> {
    static std::string typeName() { return "reference to " + typeOf<T>().name; }
    static bool read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        v = nullptr;
        Ref<T>* target = &v;
        return detail::readComponentRef(j, ctx, typeOf<T>().name, [target](Object& o, LoadContext& c) {
            T* t = o.getComponent<T>();
            if (!t)
                return c.fail("object '" + o.path() + "' has no component " + typeOf<T>().name);
            *target = t;
            return true;
        });
    }
    static Json write(const Ref<T>& v, WriteContext& ctx) { return detail::writeComponentRef(v.get(), ctx); }
    static void copy(const Ref<T>& src, Ref<T>& dst, CloneContext& ctx) {
        T* s = src.get();
        if (!s) {
            dst = nullptr;
            return;
        }
        if (Component* m = ctx.mapComponent(s))
            dst = static_cast<T*>(m);
        else
            dst = src;
    }
};

} // namespace sf

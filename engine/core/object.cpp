/*
 * Maintains the object tree and the state of each object, and reads, writes and copies the fields
 * that refer to other objects. Setters change the object's own data and then have the World update
 * what depends on it: tag index, root list, effective activity. Dormant objects skip most of that
 * until they are committed. References read from content are not looked up at once but handed to
 * the LoadContext, which completes them when all objects exist.
 */
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <algorithm>

namespace sf {

Object::Object(World& world) : world_(&world), transform_(*this) {}
Object::~Object() = default;

void Object::setTag(std::string tag) {
    if (tag == tag_)
        return;
    // Only active, living objects are in the tag index. The entry has to be removed while tag_
    // still holds the old tag and added again under the new one.
    bool indexed = activeInHierarchy_ && !destroyed_;
    if (indexed)
        world_->setTagIndexed(*this, false);
    tag_ = std::move(tag);
    if (indexed)
        world_->setTagIndexed(*this, true);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    // This is the object's own wish; whether it is really active also depends on its parents. A
    // root counts as having an active parent.
    activeSelf_ = active;
    if (dormant_ || destroyed_)
        return;
    world_->updateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

// True at any depth, but an object is not a child of itself, which is why setParent tests that
// case separately.
bool Object::isChildOf(const Object& ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == &ancestor)
            return true;
    return false;
}

void Object::setParent(Object* parent, bool keepWorldPose) {
    if (parent == parent_)
        return;
    SF_ASSERT(!destroyed_, "setParent on destroyed object '{}'", name_);
    if (parent) {
        SF_ASSERT(parent != this && !parent->isChildOf(*this),
                  "setParent: '{}' cannot become a child of itself or of its own descendant '{}'", name_,
                  parent->name_);
        SF_ASSERT(parent->world_ == world_, "setParent: '{}' and '{}' are in different worlds", name_,
                  parent->name_);
        SF_ASSERT(!parent->destroyed_, "setParent: the new parent '{}' is destroyed", parent->name_);
    }
    // The world pose must be read before detaching, because it depends on the old parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    world_->detachFromParent(*this);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else if (!dormant_) {
        world_->attachAsRoot(*this);
    }
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // The local scale is the world scale divided by the parent's: 6 under a parent of 2
        // becomes 3. An axis where the parent's scale is 0 keeps the undivided value, which avoids
        // a division by zero.
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3(1);
        for (int i = 0; i < 3; ++i)
            scale[i] = ps[i] != 0 ? scale[i] / ps[i] : scale[i];
        transform_.setLocalScale(scale);
    }
    if (!dormant_)
        world_->updateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

int Object::siblingIndex() const {
    const std::vector<Object*>& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    // An object that is in no list, such as a dormant root, also gives 0.
    return it == list.end() ? 0 : int(it - list.begin());
}

void Object::setSiblingIndex(int index) {
    if (dormant_ && !parent_)
        return;
    std::vector<Object*>& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // Clamped after the removal, so the end position is the number of remaining siblings. Moving A
    // to 5 in A, B, C leaves two, clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

// Follows names downwards, taking the first living match on each level without going back to try
// another of the same name. Empty parts are skipped, so "/A//B/" equals "A/B".
Object* Object::findChild(std::string_view path) const {
    const Object* o = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty())
            continue;
        const Object* next = nullptr;
        for (const Object* ch : o->children_) {
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch;
                break;
            }
        }
        if (!next)
            return nullptr;
        o = next;
    }
    // A path without any name gives null, not the object itself.
    return o == this ? nullptr : const_cast<Object*>(o);
}

std::string Object::path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_)
        p = o->name_ + "/" + p;
    return p;
}

void Object::attachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    world_->attach(*this, std::move(c), type);
}

Component* Object::addComponent(const TypeInfo& type) {
    if (!type.createComponent)
        return nullptr;
    std::unique_ptr<Component> c(type.createComponent());
    // Taken before the move, which leaves `c` empty.
    Component* p = c.get();
    world_->attach(*this, std::move(c), type);
    return p;
}

Component* Object::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (c->destroyed())
            continue;
        // Accepts the exact type or, where the type offers a test, a class derived from it. The
        // first living match wins.
        if (c->type_ == &type || (type.isInstance && type.isInstance(c.get())))
            return c.get();
    }
    return nullptr;
}

Component* Object::getComponent(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::find(typeName);
    return t ? getComponent(*t) : nullptr;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Before it is attached a component has no world, and only the flag is stored.
    if (world_ && !destroyed_)
        world_->refresh(*this);
}

// --- Reference fields ------------------------------------------------------------------------

bool FieldTraits<ObjectRef>::read(const Json& j, ObjectRef& v, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null())
        return true;
    if (!j.is_string())
        return ctx.expected("an object path (\"Parent/Child\") or null", j);
    if (!ctx.world())
        return ctx.fail("object references are only possible in scenes and templates");
    // The address is kept until the references are resolved, so the field must not move or die
    // before then. Until that point it reads as null.
    ObjectRef* target = &v;
    ctx.resolveObject(j.get<std::string>(), [target](Object& o, LoadContext&) {
        *target = &o;
        return true;
    });
    return true;
}

Json FieldTraits<ObjectRef>::write(const ObjectRef& v, WriteContext& ctx) {
    Object* o = v.get();
    return o ? Json(ctx.pathOf(*o)) : Json(nullptr);
}

void FieldTraits<ObjectRef>::copy(const ObjectRef& src, ObjectRef& dst, CloneContext& ctx) {
    Object* s = src.get();
    if (!s) {
        dst = nullptr;
        return;
    }
    // A reference to an object within the cloned tree goes to its copy; one to an object outside
    // keeps the original.
    Object* m = ctx.mapObject(s);
    dst = m ? ObjectRef(m) : src;
}

namespace detail {

bool readComponentRef(const Json& j, LoadContext& ctx, const std::string& typeName,
                      std::function<bool(Object&, LoadContext&)> apply) {
    if (j.is_null())
        return true;
    if (!j.is_string())
        return ctx.expected("the path (\"Parent/Child\") of an object with a " + typeName + ", or null", j);
    if (!ctx.world())
        return ctx.fail("component references are only possible in scenes and templates");
    // `apply` receives the object once it is found and has to pick the component from it.
    ctx.resolveObject(j.get<std::string>(), std::move(apply));
    return true;
}

Json writeComponentRef(const Component* c, WriteContext& ctx) {
    return c ? Json(ctx.pathOf(c->object())) : Json(nullptr);
}

} // namespace detail

} // namespace sf

/*
 * Turns a stored component name and operation name into a call on a live object, and moves such
 * bindings between JSON and memory. Loading checks the names and the argument against the type
 * registry at once, but hands the target path to the load context together with a callback that
 * fills in the object. Calling looks up the component and the operation by name each time, so a
 * binding whose target is gone ends in a warning and a false result. Cloning passes both object
 * references through the clone context.
 */
#include <sf/core/world.hpp>
#include <sf/log.hpp>

namespace sf {

// Null when either the component type or the operation is unknown; invokeWith and write both test
// for that.
const OpInfo* Binding::op() const {
    const TypeInfo* t = TypeRegistry::find(component);
    return t ? t->op(operation) : nullptr;
}

namespace {
bool invokeWith(const Binding& b, bool dynamic, int value) {
    Object* o = b.target.get();
    if (!o) {
        log::warn("binding {}.{}: the target object is gone", b.component, b.operation);
        return false;
    }
    Component* c = o->getComponent(b.component);
    const OpInfo* op = b.op();
    if (!c || !op) {
        log::warn("binding {}.{}: '{}' has no such component or operation", b.component, b.operation,
                  o->path());
        return false;
    }
    // The caller's value wins only for an Int operation. With a stored 3, invoke(7) passes 7 and
    // invoke() passes 3; for any other kind of operation the stored number goes along even when a
    // value was given.
    int arg = (dynamic && op->arg == OpArg::Int) ? value : b.intArgument;
    op->invoke(*c, arg, b.objectArgument);
    return true;
}
} // namespace

bool Binding::invoke() const {
    return invokeWith(*this, false, 0);
}
bool Binding::invoke(int value) const {
    return invokeWith(*this, true, value);
}

bool FieldTraits<Binding>::read(const Json& j, Binding& v, LoadContext& ctx) {
    // Reset first, so a null leaves an empty binding and no field of an earlier value survives a
    // partial read.
    v = Binding{};
    if (j.is_null())
        return true;
    const char* shape =
        "a binding {\"target\": \"Path/To/Object\", \"component\": \"Class\", \"operation\": \"name\", "
        "\"argument\": ...} or null";
    if (!j.is_object())
        return ctx.expected(shape, j);
    // Checked before the required keys, so a misspelt key is reported by its own name and not as a
    // missing one.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "target" && k != "component" && k != "operation" && k != "argument") {
            auto s = ctx.field(k);
            return ctx.fail("unknown key of a binding (keys: target, component, operation, argument)");
        }
    }
    if (!j.contains("target") || !j["target"].is_string()) {
        auto s = ctx.field("target");
        return ctx.expected("the path of the object that carries the component", j.value("target", Json()));
    }
    if (!j.contains("component") || !j["component"].is_string()) {
        auto s = ctx.field("component");
        return ctx.expected("a component class name", j.value("component", Json()));
    }
    if (!j.contains("operation") || !j["operation"].is_string()) {
        auto s = ctx.field("operation");
        return ctx.expected("an operation name", j.value("operation", Json()));
    }
    v.component = j["component"].get<std::string>();
    v.operation = j["operation"].get<std::string>();
    const TypeInfo* type = TypeRegistry::find(v.component);
    if (!type || (type->kind != TypeKind::Component && type->kind != TypeKind::Behaviour)) {
        auto s = ctx.field("component");
        return ctx.fail("unknown component type '" + v.component + "'");
    }
    const OpInfo* op = type->op(v.operation);
    if (!op) {
        auto s = ctx.field("operation");
        std::string known;
        for (const OpInfo& o : type->ops)
            known += (known.empty() ? "" : ", ") + o.name;
        return ctx.fail("unknown operation '" + v.operation + "' of " + v.component +
                        " (operations: " + (known.empty() ? "none" : known) + ")");
    }
    // A pointer tells an absent argument from an explicit null: the null still counts as given, so
    // an operation without an argument rejects it.
    const Json* arg = j.contains("argument") ? &j["argument"] : nullptr;
    {
        auto s = ctx.field("argument");
        switch (op->arg) {
        case OpArg::None:
            if (arg)
                return ctx.expected("no argument (" + v.component + "." + v.operation + " takes none)", *arg);
            break;
        case OpArg::Int:
            // The argument is optional here; without it intArgument keeps the value of a fresh
            // Binding.
            if (arg && !FieldTraits<int>::read(*arg, v.intArgument, ctx))
                return false;
            break;
        case OpArg::Object:
            if (!arg)
                return ctx.fail("missing: " + v.component + "." + v.operation + " takes an object (a path)");
            if (!FieldTraits<ObjectRef>::read(*arg, v.objectArgument, ctx))
                return false;
            break;
        }
    }
    // The callback writes through this raw pointer, so v must stay at its address until the
    // callback has run. The true returned below covers only the checks made here; a target without
    // the component is reported by the callback.
    Binding* target = &v;
    std::string typeName = v.component;
    const TypeInfo* t = type;
    auto s = ctx.field("target");
    ctx.resolveObject(j["target"].get<std::string>(), [target, typeName, t](Object& o, LoadContext& c) {
        if (!o.getComponent(*t))
            return c.fail("object '" + o.path() + "' has no component " + typeName);
        target->target = &o;
        return true;
    });
    return true;
}

Json FieldTraits<Binding>::write(const Binding& v, WriteContext& ctx) {
    if (v.empty())
        return nullptr;
    Json j = Json::object();
    Object* t = v.target.get();
    j["target"] = t ? Json(ctx.pathOf(*t)) : Json(nullptr);
    j["component"] = v.component;
    j["operation"] = v.operation;
    // An operation that can't be found is still written by name, just without its argument.
    if (const OpInfo* op = v.op()) {
        if (op->arg == OpArg::Int)
            j["argument"] = v.intArgument;
        if (op->arg == OpArg::Object) {
            Object* a = v.objectArgument.get();
            j["argument"] = a ? Json(ctx.pathOf(*a)) : Json(nullptr);
        }
    }
    return j;
}

void FieldTraits<Binding>::copy(const Binding& src, Binding& dst, CloneContext& ctx) {
    // The plain assignment brings over the names and the number; the two references are then
    // redone with the context.
    dst = src;
    FieldTraits<ObjectRef>::copy(src.target, dst.target, ctx);
    FieldTraits<ObjectRef>::copy(src.objectArgument, dst.objectArgument, ctx);
}

} // namespace sf

#pragma once
// Binding: "this control invokes that operation" as authored data. The user-interface module
// stores Bindings in its button / slider / drop-down fields and calls invoke() on events.
//
// JSON: {"target": "Canvas/Menu", "component": "Menu", "operation": "openLevel", "argument": 3}
//   target     path of the object (from the file's root) that carries the component;
//   component  declared component class name; operation: its declared operation (SF_OP);
//   argument   an int for an int operation, an object path for an ObjectRef operation, absent
//              for one that takes nothing.
// Checked at load: unknown component class or operation, a target without that component, or an
// argument of the wrong type is a load error naming file, object and field.
#include <sf/core/handle.hpp>
#include <sf/core/reflect.hpp>

#include <string>

namespace sf {

struct Binding {
    ObjectRef target;
    std::string component;
    std::string operation;
    int intArgument = 0;
    ObjectRef objectArgument;

    /// Calls the operation with the authored argument. False (and one logged warning) when the
    /// target is gone, lacks the component, or the operation is unknown.
    bool invoke() const;
    /// Calls an int operation with `value` (a drop-down's index) instead of the authored one;
    /// operations of other kinds get their authored argument.
    bool invoke(int value) const;
    /// The declared operation, null when unknown.
    const OpInfo* op() const;
    bool empty() const { return operation.empty(); }
};

template <> struct FieldTraits<Binding> {
    static std::string typeName() { return "binding"; }
    static bool read(const Json& j, Binding& v, LoadContext& ctx);
    static Json write(const Binding& v, WriteContext& ctx);
    static void copy(const Binding& src, Binding& dst, CloneContext& ctx);
};

} // namespace sf

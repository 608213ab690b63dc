#pragma once
// Declarations: each component, behaviour, record and data-asset class describes its fields and
// operations once, next to the class. That one description drives content loading, cloning,
// control bindings and the debug dump.
//
//   // rotator.cpp
//   SF_BEHAVIOUR(Rotator, "Spins its object at a constant rate",
//       SF_FIELD(direction, "Euler-angle rates per unit of speed, about the object's own axes"),
//       SF_FIELD(speed, "multiplier of direction; degrees per second for a unit axis"),
//       SF_OP(reverse, "turns the other way"));
//
// SF_COMPONENT / SF_BEHAVIOUR / SF_DATA_ASSET go in the class's .cpp file (they register the
// class by name at program start; see "Registration" in docs/architecture.md for the link
// option that keeps those files in a static library). SF_RECORD and SF_ENUM go in the header
// right after the type, since every class with a field of that type needs them.
//
// Field types: bool, int, float, double, std::string, Vec2, Vec3, Vec4, Color, Quat (Euler
// degrees in JSON), declared enums, ObjectRef, Ref<T>, TemplateRef, DataRef<T>, Binding, declared
// records, and std::vector of any of these. Other modules add types by specialising
// sf::FieldTraits<T> (see below).
//
// Operations (SF_OP) are public member functions returning void and taking nothing, one int (a
// drop-down's index) or one ObjectRef (the clicked object).
#include <sf/core/handle.hpp>
#include <sf/core/json.hpp>
#include <sf/core/status.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace sf {

class World;
class Object;
class Component;
class Behaviour;
class AssetRegistry;
class LoadContext;
struct TypeInfo;

/// Base of data-asset classes (authored data objects loaded by name, e.g. the level catalogue).
/// Loaded once per AssetRegistry and shared: changes made in memory last for the run.
class DataAsset {
  public:
    virtual ~DataAsset() = default;
    /// The name it was loaded by ("Level data").
    const std::string& assetName() const { return assetName_; }
    const TypeInfo& type() const { return *type_; }
    /// Called once every field is read: checks limits that span fields or bound sizes (report
    /// through ctx.expected / ctx.fail inside ctx.field scopes and return false to refuse the load).
    virtual bool checkLoaded(LoadContext& ctx) const {
        (void)ctx;
        return true;
    }

  private:
    friend class AssetRegistry;
    std::string assetName_;
    const TypeInfo* type_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Contexts handed to FieldTraits.

/// Reading content: tracks where we are (file, object path, field path) so that one precise
/// message can be produced, and collects references to resolve once the whole file is built.
class LoadContext {
  public:
    LoadContext(AssetRegistry& assets, std::string file);
    ~LoadContext();
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    AssetRegistry& assets() const { return *assets_; }
    /// The world objects are being built in; null while reading a data asset.
    World* world() const { return world_; }
    const std::string& file() const { return file_; }

    /// Records the error "<file>: object '<path>', field '<field>': expected <expected>, got <value>"
    /// (only the first error of a load is kept). Always returns false, so `return ctx.expected(...)`.
    bool expected(std::string_view expected, const Json& got);
    /// Records an error with a free-form description after the location. Returns false.
    bool fail(std::string_view description);
    bool failed() const { return !error_.empty(); }
    /// The one error message, empty when none.
    const std::string& error() const { return error_; }
    /// "<file>: object '<path>', field '<field>'" for the current position.
    std::string location() const;

    /// Defers the resolution of an object path (names from the file's root, "A/B/C") until every
    /// object of the file exists. `apply` receives the object (never null; a missing path is
    /// reported as a dangling reference naming the field) and may itself fail through the context.
    using ObjectFixup = std::function<bool(Object& target, LoadContext& ctx)>;
    void resolveObject(std::string path, ObjectFixup apply);

    /// RAII scopes that extend the field path: ".name" for a field, "[i]" for a list element.
    class Scope {
      public:
        Scope(LoadContext& ctx, std::string_view part, bool isIndex);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        LoadContext& ctx_;
        std::size_t previousSize_;
    };
    Scope field(std::string_view name) { return Scope(*this, name, false); }
    Scope index(std::size_t i) { return Scope(*this, std::to_string(i), true); }

    // Used by the loader itself.
    void setWorld(World* world) { world_ = world; }
    void setObjectPath(std::string path) { objectPath_ = std::move(path); }
    const std::string& objectPath() const { return objectPath_; }
    std::string fieldPath() const { return fieldPath_; }
    void setFieldPath(std::string path) { fieldPath_ = std::move(path); }
    struct Fixup {
        std::string file, objectPath, fieldPath, path;
        ObjectFixup apply;
    };
    std::vector<Fixup> takeFixups();
    /// Sets the error as-is (used when a nested load already produced a full message).
    void setError(std::string message);

  private:
    AssetRegistry* assets_;
    World* world_ = nullptr;
    std::string file_;
    std::string objectPath_;
    std::string fieldPath_;
    std::string error_;
    std::vector<Fixup> fixups_;
};

/// Cloning: maps the parts of the source hierarchy to their copies, so that references pointing
/// inside the cloned hierarchy are remapped and references pointing outside are kept.
class CloneContext {
  public:
    virtual ~CloneContext() = default;
    /// The copy of `source`, or null when `source` is not part of the cloned hierarchy.
    virtual Object* mapObject(const Object* source) const = 0;
    virtual Component* mapComponent(const Component* source) const = 0;
    virtual World& target() const = 0;
};

/// Writing a debug dump.
class WriteContext {
  public:
    /// Path of an object from its root ("A/B/C").
    std::string pathOf(const Object& object) const;
};

// ---------------------------------------------------------------------------------------------
// FieldTraits: how one field type reads from JSON, writes to JSON and copies on cloning.
//
// A specialisation provides:
//   static std::string typeName();                                   // "float", "list of Troop"
//   static bool read(const Json& j, T& value, LoadContext& ctx);     // false after ctx.expected/fail
//   static Json write(const T& value, WriteContext& ctx);
// and optionally
//   static void copy(const T& source, T& dest, CloneContext& ctx);   // default: dest = source
// Write it in the module that owns T, e.g.
//   template <> struct sf::FieldTraits<MeshAsset> { ... };
template <class T> struct FieldTraits;

template <class T>
concept HasFieldTraits = requires {
    FieldTraits<T>::typeName();
};

namespace detail {
template <class T> void copyField(const T& src, T& dst, CloneContext& ctx) {
    if constexpr (requires { FieldTraits<T>::copy(src, dst, ctx); })
        FieldTraits<T>::copy(src, dst, ctx);
    else
        dst = src;
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Type information.

enum class TypeKind { Component, Behaviour, Record, DataAsset };

/// One declared field. `read`, `write` and `copy` take a pointer to the declaring object (the
/// most-derived declared class, see TypeInfo::self).
struct FieldInfo {
    std::string name;
    std::string doc;
    std::string typeName;
    bool (*read)(void* owner, const Json& j, LoadContext& ctx) = nullptr;
    Json (*write)(const void* owner, WriteContext& ctx) = nullptr;
    void (*copy)(const void* source, void* dest, CloneContext& ctx) = nullptr;
};

enum class OpArg { None, Int, Object };

/// One declared operation.
struct OpInfo {
    std::string name;
    std::string doc;
    OpArg arg = OpArg::None;
    void (*invoke)(Component& target, int intArg, const ObjectRef& objectArg) = nullptr;
};

/// Hooks a behaviour class overrides (computed at compile time from the class).
enum HookBits : std::uint32_t {
    kHookFirstFrame = 1u << 0,
    kHookFrame = 1u << 1,
    kHookFixedStep = 1u << 2,
    kHookLateFrame = 1u << 3,
    kHookTriggerContact = 1u << 4,
};

struct TypeInfo {
    std::string name; ///< the name content files use ("Rotator")
    std::string doc;
    TypeKind kind = TypeKind::Component;
    std::type_index type = typeid(void);
    bool declared = false; ///< false for a class added in code without a declaration
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::uint32_t hookMask = 0;
    /// Default-constructs an instance (components and data assets); null when not possible.
    Component* (*createComponent)() = nullptr;
    DataAsset* (*createData)() = nullptr;
    /// Pointer to the declared class inside a component / data asset, for FieldInfo calls.
    void* (*componentSelf)(Component*) = nullptr;
    void* (*dataSelf)(DataAsset*) = nullptr;
    /// True when `c` is of this class or derived from it.
    bool (*isInstance)(const Component* c) = nullptr;
    bool (*isDataInstance)(const DataAsset* d) = nullptr;

    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
};

/// The process-wide registry of declared classes (the one global of the host; filled before main).
class TypeRegistry {
  public:
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static std::vector<const TypeInfo*> all();
    /// Adds or completes the entry for info.type. Two classes with one name is a programming
    /// error (asserts). Returns the stored entry (stable address).
    static TypeInfo& add(TypeInfo info);
};

namespace detail {

struct Member {
    bool isOp = false;
    FieldInfo field;
    OpInfo op;
};

template <class T> struct MemberPointerTraits;
template <class C, class T> struct MemberPointerTraits<T C::*> {
    using Class = C;
    using Value = T;
};

template <class Self, auto M> Member makeField(const char* name, const char* doc) {
    using V = typename MemberPointerTraits<decltype(M)>::Value;
    static_assert(HasFieldTraits<V>, "this field type has no sf::FieldTraits specialisation: "
                                     "declare it with SF_RECORD / SF_ENUM or specialise sf::FieldTraits");
    Member m;
    m.field.name = name;
    m.field.doc = doc;
    m.field.typeName = FieldTraits<V>::typeName();
    m.field.read = [](void* owner, const Json& j, LoadContext& ctx) {
        return FieldTraits<V>::read(j, static_cast<Self*>(owner)->*M, ctx);
    };
    m.field.write = [](const void* owner, WriteContext& ctx) {
        return FieldTraits<V>::write(static_cast<const Self*>(owner)->*M, ctx);
    };
    m.field.copy = [](const void* src, void* dst, CloneContext& ctx) {
        copyField<V>(static_cast<const Self*>(src)->*M, static_cast<Self*>(dst)->*M, ctx);
    };
    return m;
}

template <class Self, auto M> Member makeOp(const char* name, const char* doc);

std::string shortTypeName(const char* qualified);
std::string demangle(const char* mangled);

template <class T> constexpr std::uint32_t hookMaskOf();
template <class T> TypeInfo baseTypeInfo(TypeKind kind, std::string name, std::string doc);
template <class T>
bool registerType(TypeKind kind, const char* name, const char* doc, std::vector<Member> (*members)());
template <class T>
const TypeInfo& recordType(const char* name, const char* doc, std::vector<Member> (*members)());

} // namespace detail

namespace detail {
template <class T>
const TypeInfo& recordType(const char* name, const char* doc, std::vector<Member> (*members)()) {
    TypeInfo info;
    info.name = shortTypeName(name);
    info.doc = doc;
    info.kind = TypeKind::Record;
    info.type = typeid(T);
    info.declared = true;
    for (Member& m : members()) {
        if (!m.isOp)
            info.fields.push_back(std::move(m.field));
    }
    return TypeRegistry::add(std::move(info));
}
} // namespace detail

/// The type information of T: its declaration when declared, else an undeclared entry (no
/// fields) made on first use, so that classes added only from code work too.
template <class T> const TypeInfo& typeOf();

// ---------------------------------------------------------------------------------------------
// Enums: SF_ENUM(Quality, Low, Medium, High) after the enum, in its namespace. JSON holds the
// enumerator's name ("Medium"); an integer is accepted too.

struct EnumEntry {
    const char* name;
    long long value;
};

template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires(E* p) {
    { sfEnumEntries(p) } -> std::same_as<std::span<const EnumEntry>>;
};

template <class R>
concept DeclaredRecord = requires(R* p) {
    { sfRecordType(p) } -> std::same_as<const TypeInfo&>;
};

} // namespace sf

// ---------------------------------------------------------------------------------------------
// Macros.

#define SF_DETAIL_CAT2(a, b) a##b
#define SF_DETAIL_CAT(a, b) SF_DETAIL_CAT2(a, b)

/// A field: SF_FIELD(memberName, "meaning, unit, limits").
#define SF_FIELD(member, doc) ::sf::detail::makeField<Self, &Self::member>(#member, doc)
/// An operation callable from control bindings: SF_OP(memberFunction, "what it does").
#define SF_OP(member, doc) ::sf::detail::makeOp<Self, &Self::member>(#member, doc)

#define SF_DETAIL_DECLARE(KIND, T, DOC, ...)                                                                 \
    namespace {                                                                                              \
    struct SF_DETAIL_CAT(SfDeclaration_, __LINE__) {                                                         \
        using Self = T;                                                                                      \
        static std::vector<::sf::detail::Member> members() { return {__VA_ARGS__}; }                         \
    };                                                                                                       \
    [[maybe_unused]] const bool SF_DETAIL_CAT(sfDeclared_, __LINE__) =                                       \
        ::sf::detail::registerType<T>(KIND, #T, DOC, &SF_DETAIL_CAT(SfDeclaration_, __LINE__)::members);     \
    }

/// Declares a component class (engine parts: colliders, renderers, widgets). In the .cpp file.
#define SF_COMPONENT(T, DOC, ...) SF_DETAIL_DECLARE(::sf::TypeKind::Component, T, DOC, __VA_ARGS__)
/// Declares a behaviour class (game code). In the .cpp file.
#define SF_BEHAVIOUR(T, DOC, ...) SF_DETAIL_DECLARE(::sf::TypeKind::Behaviour, T, DOC, __VA_ARGS__)
/// Declares a data-asset class (derived from sf::DataAsset). In the .cpp file.
#define SF_DATA_ASSET(T, DOC, ...) SF_DETAIL_DECLARE(::sf::TypeKind::DataAsset, T, DOC, __VA_ARGS__)

/// Declares a plain record (a row inside a list field). In the header, after the struct, in its
/// namespace.
#define SF_RECORD(T, DOC, ...)                                                                               \
    [[maybe_unused]] inline const ::sf::TypeInfo& sfRecordType(T*) {                                         \
        struct Declaration {                                                                                 \
            using Self = T;                                                                                  \
            static std::vector<::sf::detail::Member> members() { return {__VA_ARGS__}; }                     \
        };                                                                                                   \
        static const ::sf::TypeInfo& info = ::sf::detail::recordType<T>(#T, DOC, &Declaration::members);     \
        return info;                                                                                         \
    }

#define SF_DETAIL_PARENS ()
#define SF_DETAIL_EXPAND(...)                                                                                \
    SF_DETAIL_EXPAND3(SF_DETAIL_EXPAND3(SF_DETAIL_EXPAND3(SF_DETAIL_EXPAND3(__VA_ARGS__))))
#define SF_DETAIL_EXPAND3(...)                                                                               \
    SF_DETAIL_EXPAND2(SF_DETAIL_EXPAND2(SF_DETAIL_EXPAND2(SF_DETAIL_EXPAND2(__VA_ARGS__))))
#define SF_DETAIL_EXPAND2(...)                                                                               \
    SF_DETAIL_EXPAND1(SF_DETAIL_EXPAND1(SF_DETAIL_EXPAND1(SF_DETAIL_EXPAND1(__VA_ARGS__))))
#define SF_DETAIL_EXPAND1(...) __VA_ARGS__
#define SF_DETAIL_ENUM_ENTRIES(E, ...) __VA_OPT__(SF_DETAIL_EXPAND(SF_DETAIL_ENUM_HELPER(E, __VA_ARGS__)))
#define SF_DETAIL_ENUM_HELPER(E, a, ...)                                                                     \
    ::sf::EnumEntry{#a, static_cast<long long>(E::a)},                                                       \
        __VA_OPT__(SF_DETAIL_ENUM_AGAIN SF_DETAIL_PARENS(E, __VA_ARGS__))
#define SF_DETAIL_ENUM_AGAIN() SF_DETAIL_ENUM_HELPER

/// Declares the names of an enum's values: SF_ENUM(Quality, Low, Medium, High). In the header,
/// after the enum, in its namespace.
#define SF_ENUM(E, ...)                                                                                      \
    [[maybe_unused]] inline ::std::span<const ::sf::EnumEntry> sfEnumEntries(E*) {                           \
        static const ::sf::EnumEntry entries[] = {SF_DETAIL_ENUM_ENTRIES(E, __VA_ARGS__)};                   \
        return entries;                                                                                      \
    }

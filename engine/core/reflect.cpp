/*
 * Holds the registry of reflected types and the code that converts field values from and to JSON.
 * Types are registered by their C++ type and looked up by name when content is loaded. Readers
 * return false on bad input and leave the message in the LoadContext, which knows the current
 * file, object and field. References to objects are queued there and taken out later by the
 * loader, once all objects exist.
 */
#include <sf/core/assert.hpp>
#include <sf/core/fields.hpp>
#include <sf/core/object.hpp>
#include <sf/json_text.hpp>
#include <sf/log.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>
#include <map>

namespace sf {

namespace detail {

[[noreturn]] void assertFailed(const char* condition, const char* file, int line,
                               const std::string& message) {
    log::error("assertion failed: {} ({}:{}): {}", condition, file, line, message);
    std::abort();
}

std::string shortTypeName(const char* qualified) {
    std::string s = qualified;
    // Strip namespaces ("game::Rotator" -> "Rotator") and stray spaces from macro arguments.
    auto pos = s.rfind("::");
    if (pos != std::string::npos)
        s = s.substr(pos + 2);
    std::string out;
    for (char c : s)
        if (c != ' ')
            out += c;
    return out;
}

// If demangling fails the mangled name is used. The result is a malloc buffer, so it is copied and
// then released with free, which also accepts null.
std::string demangle(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : mangled;
    std::free(d);
    return shortTypeName(out.c_str());
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Type registry.

namespace {
// `byType` owns the entries and `byName` only points to them. An entry keeps its address as long
// as it is registered, so callers may hold on to the pointers.
struct Registry {
    std::map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    std::map<std::string, TypeInfo*, std::less<>> byName;
};
Registry& registry() {
    // Created on first use, so declarations that run during static initialisation find it ready
    // whatever the order of the files.
    static Registry r;
    return r;
}
} // namespace

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second.get();
}

// Goes through the names, so the result is sorted by name and has one type per name.
std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [k, v] : registry().byName)
        out.push_back(v);
    return out;
}

// Registers a type or completes an entry that already exists. A declared entry wins over an
// undeclared one for the same type, and a second declaration of the type is an assertion failure.
TypeInfo& TypeRegistry::add(TypeInfo info) {
    auto& r = registry();
    auto it = r.byType.find(info.type);
    if (it != r.byType.end()) {
        TypeInfo& existing = *it->second;
        if (existing.declared && info.declared)
            SF_ASSERT(false, "class {} is declared twice (two SF_* declarations for one class)", info.name);
        // An undeclared request never overwrites: it gets the entry that is there, declared or
        // not.
        if (!info.declared)
            return existing;
        // An undeclared entry made by typeOf<T>() before the declaration ran: complete it in place
        // so pointers already handed out stay valid.
        if (!existing.declared) {
            // The name is removed only if it points to this entry, as another type with the same
            // short name may hold it.
            auto n = r.byName.find(existing.name);
            if (n != r.byName.end() && n->second == &existing)
                r.byName.erase(n);
        }
        existing = std::move(info);
        r.byName[existing.name] = &existing;
        return existing;
    }
    if (info.declared) {
        // Namespaces are stripped, so two classes from different namespaces can meet here under
        // one name. An undeclared holder of the name is no conflict and is replaced below.
        auto n = r.byName.find(info.name);
        SF_ASSERT(n == r.byName.end() || !n->second->declared,
                  "two declared classes are named {}: content files name classes without their namespace, "
                  "so rename one",
                  info.name);
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* p = owned.get();
    r.byType.emplace(p->type, std::move(owned));
    // An undeclared type takes the name only if it is free, while a declared one takes it in any
    // case. Content therefore finds the declared class, whichever was registered first.
    if (p->declared || !r.byName.count(p->name))
        r.byName[p->name] = p;
    return *p;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const OpInfo& o : ops)
        if (o.name == n)
            return &o;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// LoadContext.

LoadContext::LoadContext(AssetRegistry& assets, std::string file)
    : assets_(&assets), file_(std::move(file)) {}
LoadContext::~LoadContext() = default;

// Puts together the prefix of error messages, for example "a.json: object 'Room/Box', field
// 'position'". Empty parts are left out.
std::string LoadContext::location() const {
    std::string s = file_;
    if (!objectPath_.empty())
        s += ": object '" + objectPath_ + "'";
    if (!fieldPath_.empty())
        s += (objectPath_.empty() ? ": field '" : ", field '") + fieldPath_ + "'";
    return s;
}

namespace {
std::string excerpt(const Json& j) {
    // dump() recurses once per level: a value built in code (not read through readJson, which
    // limits nesting) may be deep enough to overflow the stack.
    if (nestingExceeds(j, kMaxJsonNesting))
        return j.is_array() ? "[...] (nested too deep to show)" : "{...} (nested too deep to show)";
    std::string s = j.dump();
    // Keeps messages short: a text of 61 characters is cut to 57 plus three dots, 60 in all.
    if (s.size() > 60)
        s = s.substr(0, 57) + "...";
    return s;
}
} // namespace

// The first error is kept, since later ones are often only its consequences. The result is false
// in every case, so a reader can report and leave with a single return.
bool LoadContext::expected(std::string_view what, const Json& got) {
    if (error_.empty())
        error_ = location() + ": expected " + std::string(what) + ", got " + excerpt(got);
    return false;
}

bool LoadContext::fail(std::string_view description) {
    if (error_.empty())
        error_ = location() + ": " + std::string(description);
    return false;
}

// Takes the message without adding the location, for errors that already carry their own text.
void LoadContext::setError(std::string message) {
    if (error_.empty())
        error_ = std::move(message);
}

void LoadContext::resolveObject(std::string path, ObjectFixup apply) {
    // The current paths are copied because the context will have moved on to other objects when
    // the reference is resolved.
    fixups_.push_back({file_, objectPath_, fieldPath_, std::move(path), std::move(apply)});
}

std::vector<LoadContext::Fixup> LoadContext::takeFixups() {
    // Leaves an empty queue behind, so fixups queued while these are running are collected
    // separately for the next round.
    return std::exchange(fixups_, {});
}

// Extends the field path for as long as the scope lives and remembers the old length. "components"
// followed by index 2 becomes "components[2]"; a named part is joined with a dot.
LoadContext::Scope::Scope(LoadContext& ctx, std::string_view part, bool isIndex)
    : ctx_(ctx), previousSize_(ctx.fieldPath_.size()) {
    if (isIndex) {
        ctx.fieldPath_ += "[";
        ctx.fieldPath_ += part;
        ctx.fieldPath_ += "]";
    } else {
        if (!ctx.fieldPath_.empty())
            ctx.fieldPath_ += ".";
        ctx.fieldPath_ += part;
    }
}

LoadContext::Scope::~Scope() {
    // Cutting back to the old length is right only if scopes end in the reverse order of their
    // creation, as local variables do.
    ctx_.fieldPath_.resize(previousSize_);
}

std::string WriteContext::pathOf(const Object& o) const {
    return o.path();
}

// ---------------------------------------------------------------------------------------------
// Value field traits.

bool FieldTraits<bool>::read(const Json& j, bool& v, LoadContext& ctx) {
    // Numbers and strings are not converted: 0 and 1 are errors.
    if (!j.is_boolean())
        return ctx.expected("true or false", j);
    v = j.get<bool>();
    return true;
}

bool FieldTraits<int>::read(const Json& j, int& v, LoadContext& ctx) {
    // Unsigned values come first because the JSON library also counts them as integers, and one
    // above the signed 64-bit range would change its value as a long long.
    if (j.is_number_unsigned()) {
        auto x = j.get<std::uint64_t>();
        if (x > std::uint64_t(INT32_MAX))
            return ctx.expected("an integer in the 32-bit range", j);
        v = int(x);
        return true;
    }
    if (j.is_number_integer()) {
        auto x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX)
            return ctx.expected("an integer in the 32-bit range", j);
        v = int(x);
        return true;
    }
    if (j.is_number_float()) {
        // Range first: converting a double outside the int range is undefined behaviour.
        double d = j.get<double>();
        // Written as a negation so that NaN, for which every comparison is false, is refused too.
        if (!(d >= double(INT32_MIN) && d <= double(INT32_MAX)))
            return ctx.expected("an integer in the 32-bit range", j);
        // A whole number written as a float is accepted: 3.0 gives 3, while 3.5 falls through to
        // the error below.
        if (d == std::trunc(d)) {
            v = int(d);
            return true;
        }
    }
    return ctx.expected("an integer", j);
}

namespace {
// A JSON number as a float, refusing values beyond the float range (the conversion would be
// undefined behaviour) and non-finite ones.
bool numberToFloat(const Json& j, float& out) {
    // `out` is written only on success. A value such as 1e39 is finite as a double but above the
    // largest float, so it is refused.
    if (!j.is_number())
        return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    out = float(d);
    return true;
}
} // namespace

bool FieldTraits<float>::read(const Json& j, float& v, LoadContext& ctx) {
    if (!j.is_number())
        return ctx.expected("a number", j);
    if (!numberToFloat(j, v))
        return ctx.expected("a number within the 32-bit float range", j);
    return true;
}

bool FieldTraits<double>::read(const Json& j, double& v, LoadContext& ctx) {
    if (!j.is_number())
        return ctx.expected("a number", j);
    v = j.get<double>();
    if (!std::isfinite(v))
        return ctx.expected("a finite number", j);
    return true;
}

bool FieldTraits<std::string>::read(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string())
        return ctx.expected("a string", j);
    v = j.get<std::string>();
    return true;
}

namespace {
// Requires exactly `n` numbers. Elements are written as they are read, so after a failure `out`
// may be partly filled and must not be used.
bool readFloats(const Json& j, float* out, std::size_t n, const char* what, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n)
        return ctx.expected(what, j);
    for (std::size_t i = 0; i < n; ++i) {
        if (!numberToFloat(j[i], out[i]))
            return ctx.expected(what, j);
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool FieldTraits<Vec2>::read(const Json& j, Vec2& v, LoadContext& ctx) {
    // The pointer to x is used as the start of an array here and in the two readers below, so the
    // members have to be adjacent floats in this order.
    return readFloats(j, &v.x, 2, "[x, y] (two numbers)", ctx);
}
bool FieldTraits<Vec3>::read(const Json& j, Vec3& v, LoadContext& ctx) {
    return readFloats(j, &v.x, 3, "[x, y, z] (three numbers)", ctx);
}
bool FieldTraits<Vec4>::read(const Json& j, Vec4& v, LoadContext& ctx) {
    return readFloats(j, &v.x, 4, "[x, y, z, w] (four numbers)", ctx);
}

bool FieldTraits<Color>::read(const Json& j, Color& v, LoadContext& ctx) {
    const char* what =
        "a colour: [r, g, b] or [r, g, b, a] with each in 0..1, or \"#rrggbb\" / \"#rrggbbaa\"";
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Six or eight hex digits after the '#'. With six the alpha keeps its initial value of 1.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Each step takes one pair of digits and `i / 2` is its channel. "#ff8000" gives
            // 255/255 = 1, then 128/255 or about 0.502, then 0.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                if (hi < 0 || lo < 0)
                    return ctx.expected(what, j);
                c[i / 2] = float(hi * 16 + lo) / 255.0f;
            }
            v = {c[0], c[1], c[2], c[3]};
            return true;
        }
        return ctx.expected(what, j);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return ctx.expected(what, j);
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!numberToFloat(j[i], c[i]))
            return ctx.expected(what, j);
        // Values outside 0..1 are an error and are not clamped, so colours given as 0..255 are
        // noticed.
        if (c[i] < 0.0f || c[i] > 1.0f)
            return ctx.expected(what, j);
    }
    v = {c[0], c[1], c[2], c[3]};
    return true;
}

bool FieldTraits<Quat>::read(const Json& j, Quat& v, LoadContext& ctx) {
    Vec3 e;
    if (!readFloats(j, &e.x, 3, "Euler angles [x, y, z] in degrees", ctx))
        return false;
    // Content holds angles in degrees, the object holds a quaternion. Writing converts back, and
    // since several sets of angles describe one rotation, the numbers may differ from those that
    // were read.
    v = fromEuler(e);
    return true;
}

Json FieldTraits<Quat>::write(const Quat& v, WriteContext&) {
    Vec3 e = toEuler(v);
    return Json::array({e.x, e.y, e.z});
}

namespace detail {

// Accepts a name or the number of an entry. Names must match exactly, and a number must equal one
// entry: with entries 1 and 2, the combination 3 is refused.
bool readEnum(const Json& j, long long& value, std::span<const EnumEntry> entries,
              const std::string& typeName, LoadContext& ctx) {
    std::string names;
    for (const EnumEntry& e : entries)
        names += (names.empty() ? "" : ", ") + std::string(e.name);
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (const EnumEntry& e : entries) {
            if (s == e.name) {
                value = e.value;
                return true;
            }
        }
        return ctx.expected("one of " + names + " (" + typeName + ")", j);
    }
    if (j.is_number_integer()) {
        long long x = j.get<long long>();
        for (const EnumEntry& e : entries) {
            if (x == e.value) {
                value = x;
                return true;
            }
        }
    }
    return ctx.expected("one of " + names + " (" + typeName + ")", j);
}

// Prefers the name; if two entries share a value, the first is written. A value without an entry
// is written as a number.
Json writeEnum(long long value, std::span<const EnumEntry> entries) {
    for (const EnumEntry& e : entries)
        if (e.value == value)
            return e.name;
    return value;
}

// Sets the fields that appear in `j` and leaves the others of the record as they are. An error
// stops at once, and fields read before it keep their new values.
bool readRecordFields(const TypeInfo& info, void* record, const Json& j, LoadContext& ctx) {
    if (!j.is_object())
        return ctx.expected("an object with the fields of " + info.name, j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        // Opened before the test for an unknown field, so that this error names the offending key
        // as well.
        auto scope = ctx.field(it.key());
        if (!f) {
            std::string known;
            for (const FieldInfo& k : info.fields)
                known += (known.empty() ? "" : ", ") + k.name;
            return ctx.fail("unknown field of " + info.name +
                            " (fields: " + (known.empty() ? "none" : known) + ")");
        }
        if (!f->read(record, it.value(), ctx))
            return false;
    }
    return true;
}

Json writeRecordFields(const TypeInfo& info, const void* record, WriteContext& ctx) {
    Json o = Json::object();
    // Every field is written, including those that still have their default value.
    for (const FieldInfo& f : info.fields)
        o[f.name] = f.write(record, ctx);
    return o;
}

} // namespace detail

} // namespace sf

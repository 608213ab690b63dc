#pragma once
// FieldTraits for the value types every module shares: bool, int, float, double, std::string,
// Vec2, Vec3, Vec4, Color, Quat, declared enums, declared records and std::vector of any field
// type. Object and component references are in object.hpp, templates and data assets in
// assets.hpp, control bindings in binding.hpp.
//
// JSON forms: numbers for int/float/double (an int field takes integers only); true/false;
// strings; [x, y] / [x, y, z] / [x, y, z, w] arrays for vectors; Quat as Euler degrees [x, y, z];
// Color as [r, g, b] (alpha 1) or [r, g, b, a] with each in 0..1, or "#rrggbb" / "#rrggbbaa";
// enums by enumerator name (or integer value); records as objects of their fields; lists as arrays.
#include <sf/core/reflect.hpp>
#include <sf/math.hpp>

#include <string>
#include <vector>

namespace sf {

template <> struct FieldTraits<bool> {
    static std::string typeName() { return "bool"; }
    static bool read(const Json& j, bool& v, LoadContext& ctx);
    static Json write(const bool& v, WriteContext&) { return v; }
};
template <> struct FieldTraits<int> {
    static std::string typeName() { return "int"; }
    static bool read(const Json& j, int& v, LoadContext& ctx);
    static Json write(const int& v, WriteContext&) { return v; }
};
template <> struct FieldTraits<float> {
    static std::string typeName() { return "float"; }
    static bool read(const Json& j, float& v, LoadContext& ctx);
    static Json write(const float& v, WriteContext&) { return v; }
};
template <> struct FieldTraits<double> {
    static std::string typeName() { return "double"; }
    static bool read(const Json& j, double& v, LoadContext& ctx);
    static Json write(const double& v, WriteContext&) { return v; }
};
template <> struct FieldTraits<std::string> {
    static std::string typeName() { return "string"; }
    static bool read(const Json& j, std::string& v, LoadContext& ctx);
    static Json write(const std::string& v, WriteContext&) { return v; }
};
template <> struct FieldTraits<Vec2> {
    static std::string typeName() { return "Vec2"; }
    static bool read(const Json& j, Vec2& v, LoadContext& ctx);
    static Json write(const Vec2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <> struct FieldTraits<Vec3> {
    static std::string typeName() { return "Vec3"; }
    static bool read(const Json& j, Vec3& v, LoadContext& ctx);
    static Json write(const Vec3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldTraits<Vec4> {
    static std::string typeName() { return "Vec4"; }
    static bool read(const Json& j, Vec4& v, LoadContext& ctx);
    static Json write(const Vec4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <> struct FieldTraits<Color> {
    static std::string typeName() { return "Color"; }
    static bool read(const Json& j, Color& v, LoadContext& ctx);
    static Json write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
/// Quaternions are authored and dumped as Euler angles in degrees (roll z, pitch x, yaw y).
template <> struct FieldTraits<Quat> {
    static std::string typeName() { return "rotation (Euler degrees)"; }
    static bool read(const Json& j, Quat& v, LoadContext& ctx);
    static Json write(const Quat& v, WriteContext& ctx);
};

namespace detail {
bool readEnum(const Json& j, long long& value, std::span<const EnumEntry> entries,
              const std::string& typeName, LoadContext& ctx);
Json writeEnum(long long value, std::span<const EnumEntry> entries);
bool readRecordFields(const TypeInfo& info, void* record, const Json& j, LoadContext& ctx);
Json writeRecordFields(const TypeInfo& info, const void* record, WriteContext& ctx);
} // namespace detail

template <DeclaredEnum E> struct FieldTraits<E> {
    static std::string typeName() { return "enum " + detail::demangle(typeid(E).name()); }
    static bool read(const Json& j, E& v, LoadContext& ctx) {
        long long raw = 0;
        if (!detail::readEnum(j, raw, sfEnumEntries(static_cast<E*>(nullptr)), typeName(), ctx))
            return false;
        v = static_cast<E>(raw);
        return true;
    }
    static Json write(const E& v, WriteContext&) {
        return detail::writeEnum(static_cast<long long>(v), sfEnumEntries(static_cast<E*>(nullptr)));
    }
};

template <DeclaredRecord R> struct FieldTraits<R> {
    static const TypeInfo& info() { return sfRecordType(static_cast<R*>(nullptr)); }
    static std::string typeName() { return info().name; }
    static bool read(const Json& j, R& v, LoadContext& ctx) {
        return detail::readRecordFields(info(), &v, j, ctx);
    }
    static Json write(const R& v, WriteContext& ctx) { return detail::writeRecordFields(info(), &v, ctx); }
    static void copy(const R& src, R& dst, CloneContext& ctx) {
        for (const FieldInfo& f : info().fields)
            f.copy(&src, &dst, ctx);
    }
};

template <HasFieldTraits T> struct FieldTraits<std::vector<T>> {
    static std::string typeName() { return "list of " + FieldTraits<T>::typeName(); }
    static bool read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array())
            return ctx.expected("a list (JSON array) of " + FieldTraits<T>::typeName(), j);
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto scope = ctx.index(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                if (!FieldTraits<bool>::read(j[i], b, ctx))
                    return false;
                v[i] = b;
            } else {
                if (!FieldTraits<T>::read(j[i], v[i], ctx))
                    return false;
            }
        }
        return true;
    }
    static Json write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>)
                a.push_back(bool(v[i]));
            else
                a.push_back(FieldTraits<T>::write(v[i], ctx));
        }
        return a;
    }
    static void copy(const std::vector<T>& src, std::vector<T>& dst, CloneContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            dst = src;
        } else {
            dst.clear();
            dst.resize(src.size());
            for (std::size_t i = 0; i < src.size(); ++i)
                detail::copyField<T>(src[i], dst[i], ctx);
        }
    }
};

} // namespace sf

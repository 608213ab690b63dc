/*
 * Builds scene objects as Json values and writes them out as text. An object starts from object()
 * or element(), gains components through with() and nested objects through child(), and numbers
 * from the vector and colour helpers pass through num(), so they share one rounding. format() lays
 * the finished tree out through the recursive put(), and writeFile() stores that text with a
 * closing newline.
 */
#include "scene_json.hpp"

#include <cmath>
#include <fstream>

namespace scenegen {

// Rounds to four decimals, which hides float noise: 0.65f is written as 0.65. Whole results become
// integers, so 2.0 gives 2 and -0.0 gives 0; the 1e9 bound keeps the cast within range.
Json num(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    if (r == std::floor(r) && std::fabs(r) < 1e9)
        return Json(static_cast<long long>(r));
    return Json(r);
}
Json vec(Vec2 v) {
    return Json::array({num(v.x), num(v.y)});
}
Json vec(Vec3 v) {
    return Json::array({num(v.x), num(v.y), num(v.z)});
}
Json color(Color c) {
    Json j = Json::array({num(c.r), num(c.g), num(c.b)});
    if (c.a != 1.0f)
        j.push_back(num(c.a));
    return j;
}
Color hex(unsigned rgb, float alpha) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
            alpha};
}

Json object(std::string_view name) {
    return Json{{"name", std::string(name)}};
}

// Values equal to the defaults (0, 0 and 1) are left out; passing one does not clear a key set
// earlier.
Json& at(Json& o, Vec3 position, Vec3 rotation, Vec3 scale) {
    if (position != Vec3(0))
        o["position"] = vec(position);
    if (rotation != Vec3(0))
        o["rotation"] = vec(rotation);
    if (scale != Vec3(1))
        o["scale"] = vec(scale);
    return o;
}

// Fields are copied after the type is set, so a "type" key among them would replace it.
Json& with(Json& o, std::string_view type, Json fields) {
    Json c = Json{{"type", std::string(type)}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        c[it.key()] = it.value();
    o["components"].push_back(std::move(c));
    return o;
}

// The child is taken by value: finish it first, or edit it through the returned reference. That
// reference points into the parent's array, and adding another child may invalidate it.
Json& child(Json& parent, Json c) {
    Json& list = parent["children"];
    list.push_back(std::move(c));
    return list.back();
}

Json binding(std::string_view target, std::string_view component, std::string_view op) {
    return Json{{"target", std::string(target)},
                {"component", std::string(component)},
                {"operation", std::string(op)}};
}
Json binding(std::string_view target, std::string_view component, std::string_view op, int argument) {
    Json b = binding(target, component, op);
    b["argument"] = argument;
    return b;
}

Rect anchored(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    return Rect{anchor, anchor, pivot, position, size};
}
Rect fill(float inset) {
    return Rect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
}
// With anchors on the parent's corners, size is relative to the parent. margins(34, 6, 2, 2) gives
// position (14, 0) and size (-40, -4): 40 narrower, with the centre moved 14 right.
Rect margins(float left, float right, float top, float bottom) {
    return Rect{{0, 0},
                {1, 1},
                {0.5f, 0.5f},
                {(left - right) * 0.5f, (bottom - top) * 0.5f},
                {-(left + right), -(top + bottom)}};
}

Json uiRect(const Rect& r) {
    Json j{{"type", "UiRect"}};
    j["anchorMin"] = vec(r.anchorMin);
    j["anchorMax"] = vec(r.anchorMax);
    j["pivot"] = vec(r.pivot);
    j["anchoredPosition"] = vec(r.position);
    j["sizeDelta"] = vec(r.size);
    return j;
}

Json element(std::string_view name, const Rect& r) {
    Json o = object(name);
    o["components"].push_back(uiRect(r));
    return o;
}

Json image(Color c, std::string_view picture, bool raycastTarget) {
    Json j{{"color", color(c)}};
    if (!picture.empty())
        j["picture"] = std::string(picture);
    if (!raycastTarget)
        j["raycastTarget"] = false;
    return j;
}

Json text(std::string_view s, float fontSize, Color c, std::string_view alignment, bool bold) {
    Json j{{"text", std::string(s)},
           {"fontSize", num(fontSize)},
           {"color", color(c)},
           {"alignment", std::string(alignment)}};
    if (bold)
        j["font"] = "Bold";
    return j;
}

namespace {

void put(std::string& out, const Json& j, int indent) {
    const std::string flat = j.dump();
    // Scalars, empty containers and values that fit in 110 columns with their indent stay on one
    // line; a key in front or a comma behind is not counted.
    if (!j.is_structured() || flat.size() + std::size_t(indent) <= 110 || j.empty()) {
        out += flat;
        return;
    }
    const std::string pad(std::size_t(indent) + 2, ' ');
    out += j.is_array() ? "[\n" : "{\n";
    bool first = true;
    if (j.is_array()) {
        for (const Json& e : j) {
            if (!first)
                out += ",\n";
            first = false;
            out += pad;
            put(out, e, indent + 2);
        }
    } else {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first)
                out += ",\n";
            first = false;
            // Dumping the key as a Json string adds the quotes and escapes.
            out.append(pad).append(Json(it.key()).dump()).append(": ");
            put(out, it.value(), indent + 2);
        }
    }
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a chain of operator+.
    out.append("\n").append(std::size_t(indent), ' ').append(j.is_array() ? "]" : "}");
}

} // namespace

std::string format(const Json& j) {
    std::string out;
    put(out, j, 0);
    return out;
}

bool writeFile(const std::filesystem::path& file, const Json& j, std::string* error) {
    std::error_code ec;
    // The error code is not read: if the folder is missing, opening the file fails and is reported
    // below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (f)
        f << format(j) << "\n";
    if (!f) {
        if (error)
            *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace scenegen

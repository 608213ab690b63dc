/*
 * Assembles scene descriptions as JSON trees and saves them in a layout that stays readable.
 * Numbers, vectors and colours pass through one rounding helper, component builders wrap them in
 * typed objects, and element or object collects those into named nodes that add hangs below a
 * parent. Nothing reaches the disk until writeJson formats the finished tree. The builders share
 * no state, so only the nesting of the calls decides the result.
 */
#include "menu_json.hpp"

#include <cmath>
#include <fstream>
#include <system_error>

namespace menugen {

// Rounds to four decimals, which removes the noise of float widened to double: 0.1f arrives as
// 0.100000001 and leaves as 0.1. Whole results below 1e9 in magnitude become integers, so 2.0 is
// written as 2 and a tiny negative such as -0.00001 as plain 0.
Json num(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    if (r == std::floor(r) && std::fabs(r) < 1e9)
        return Json(static_cast<long long>(r));
    return Json(r);
}

Json vec(Vec2 v) {
    return Json::array({num(v.x), num(v.y)});
}

Json color(Color c) {
    return Json::array({num(c.r), num(c.g), num(c.b), num(c.a)});
}

// Takes red from the top byte of 0xRRGGBB: 0xFF8000 gives 1, 128/255 and 0. Bits above the lowest
// 24 are masked off, so alpha comes only from its own parameter.
Color hex(unsigned rgb, float alpha) {
    return Color{float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                 float(rgb & 0xff) / 255.0f, alpha};
}

Rect centred(Vec2 offset, Vec2 size) {
    return Rect{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, size};
}

Rect anchored(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    return Rect{anchor, anchor, pivot, position, size};
}

// The anchors span the whole parent, so the size is a difference from the parent's: an inset of 10
// gives -20 per axis, 10 on each side.
Rect fill(float inset) {
    return Rect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
}

Json component(std::string_view type, Json fields) {
    Json c = Json::object();
    c["type"] = std::string(type);
    // Copied after "type" is set, so a field with that same key would replace it.
    for (auto& [k, v] : fields.items())
        c[k] = v;
    return c;
}

Json element(std::string_view name, const Rect& r, Json components) {
    Json o = object(name);
    Json rect = component("UiRect", {{"anchorMin", vec(r.anchorMin)},
                                     {"anchorMax", vec(r.anchorMax)},
                                     {"pivot", vec(r.pivot)},
                                     {"anchoredPosition", vec(r.position)},
                                     {"sizeDelta", vec(r.size)}});
    // The rectangle goes in first; the caller's components follow in their given order.
    o["components"].push_back(rect);
    for (auto& c : components)
        o["components"].push_back(c);
    return o;
}

Json object(std::string_view name, Json components) {
    Json o = Json::object();
    o["name"] = std::string(name);
    // Anything but an array, null included, yields an empty list, so element can append without a
    // check.
    o["components"] = components.is_array() ? components : Json::array();
    return o;
}

// The returned reference points into the parent's child array. Adding another child to the same
// parent can move that storage, so finish with one child before adding its sibling.
Json& add(Json& parent, Json child) {
    if (!parent.contains("children"))
        parent["children"] = Json::array();
    parent["children"].push_back(std::move(child));
    return parent["children"].back();
}

Json inactive(Json object) {
    object["active"] = false;
    return object;
}

Json image(Color c, std::string_view picture, bool raycastTarget, bool preserveAspect) {
    Json f = {{"color", color(c)}};
    // Optional keys appear only when they differ from the usual case, which keeps the scene files
    // short.
    if (!picture.empty())
        f["picture"] = std::string(picture);
    if (!raycastTarget)
        f["raycastTarget"] = false;
    if (preserveAspect)
        f["preserveAspect"] = true;
    return component("Image", f);
}

Json text(std::string_view s, float fontSize, Color c, std::string_view alignment, bool bold, bool wrap) {
    Json f = {{"text", std::string(s)},
              {"fontSize", num(fontSize)},
              {"alignment", std::string(alignment)},
              {"color", color(c)}};
    if (bold)
        f["font"] = "Bold";
    if (!wrap)
        f["wrap"] = false;
    return component("Text", f);
}

Json shadow(Color c, Vec2 distance) {
    return component("Shadow", {{"effectColor", color(c)}, {"effectDistance", vec(distance)}});
}

Json outline(Color c, Vec2 distance) {
    return component("Outline", {{"effectColor", color(c)}, {"effectDistance", vec(distance)}});
}

Json animator(std::string_view controller) {
    return component("Animator", {{"controller", std::string(controller)}});
}

Json binding(std::string_view target, std::string_view comp, std::string_view op) {
    return Json{
        {"target", std::string(target)}, {"component", std::string(comp)}, {"operation", std::string(op)}};
}

// "argument" holds a number here and a string in the overload below.
Json binding(std::string_view target, std::string_view comp, std::string_view op, int argument) {
    Json b = binding(target, comp, op);
    b["argument"] = argument;
    return b;
}

Json binding(std::string_view target, std::string_view comp, std::string_view op,
             std::string_view objectPath) {
    Json b = binding(target, comp, op);
    b["argument"] = std::string(objectPath);
    return b;
}

namespace {
/// The compact dump with a space after every ',' and ':' outside strings.
std::string spaced(const Json& j) {
    const std::string flat = j.dump();
    std::string s;
    s.reserve(flat.size() * 5 / 4);
    bool inString = false, escape = false;
    for (char ch : flat) {
        s += ch;
        if (inString) {
            // An escaped quote must not end the string: in "a\",b" the comma still counts as text
            // and gets no space.
            if (escape)
                escape = false;
            else if (ch == '\\')
                escape = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == ',' || ch == ':') {
            s += ' ';
        }
    }
    return s;
}

// Puts a value on one line if it fits, otherwise opens the container and recurses with each child
// on its own line, two spaces deeper.
void write(const Json& j, int indent, std::string& out) {
    constexpr int kWidth = 110;
    const bool container = j.is_array() || j.is_object();
    if (!container || j.empty()) {
        out += j.dump();
        return;
    }
    std::string line = spaced(j);
    // Counts bytes plus indentation: at indent 4, 106 bytes still fit. A key in front of the value
    // and a comma after it are not counted, so a line can end up longer than kWidth.
    if (int(line.size()) + indent <= kWidth) {
        out += line;
        return;
    }
    const std::string pad(std::size_t(indent + 2), ' ');
    const std::string closePad(std::size_t(indent), ' ');
    if (j.is_array()) {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            write(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += closePad + "]";
    } else {
        out += "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // Dumping the key as a JSON string supplies its quotes and escapes.
            out += pad + Json(it.key()).dump() + ": ";
            write(it.value(), indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += closePad + "}";
    }
}
} // namespace

std::string format(const Json& j) {
    std::string out;
    write(j, 0, out);
    return out;
}

bool writeJson(const std::filesystem::path& file, const Json& j, std::string* error) {
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed open below.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Binary mode keeps "\n" as it is on Windows, so the output bytes match across platforms.
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        if (error)
            *error = "cannot write " + file.string();
        return false;
    }
    f << format(j) << "\n";
    // Closing flushes the buffer, so the check after it also catches late failures such as a full
    // disk.
    f.close();
    if (!f) {
        if (error)
            *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace menugen

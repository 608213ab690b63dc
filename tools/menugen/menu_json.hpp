#pragma once
// Building blocks of the front-end scene files: scene objects, components, user-interface
// elements (canvas units of a 1920 x 1080 reference screen, y up) and control bindings, in the
// host's content format (docs/architecture.md, "Content format"), and a writer that lays the
// files out for reading in diffs.
#include <sf/core/json.hpp>
#include <sf/math.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace menugen {

using sf::Color;
using sf::Json;
using sf::Vec2;

/// A number rounded to 1e-4, so files hold 0.3 rather than 0.30000001192.
Json num(double v);
Json vec(Vec2 v);
Json color(Color c);
/// A colour from hex digits (0x2F6FDE) and an alpha.
Color hex(unsigned rgb, float alpha = 1.0f);

/// UiRect placement.
struct Rect {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
};
/// `size` centred on the parent's centre, moved by `offset`.
Rect centred(Vec2 offset, Vec2 size);
/// `size` at the parent's point `anchor`, its own point `pivot` placed `position` from there.
Rect anchored(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
/// Fills the parent, `inset` units in from every side.
Rect fill(float inset = 0);

/// An object entry with a UiRect and the given further components.
Json element(std::string_view name, const Rect& r, Json components = Json::array());
/// A plain object entry.
Json object(std::string_view name, Json components = Json::array());
/// Appends a child; returns a reference to it inside the parent.
Json& add(Json& parent, Json child);
/// Sets "active": false.
Json inactive(Json object);

Json component(std::string_view type, Json fields = Json::object());
Json image(Color c, std::string_view picture = "", bool raycastTarget = true, bool preserveAspect = false);
Json text(std::string_view s, float fontSize, Color c, std::string_view alignment = "Center",
          bool bold = false, bool wrap = true);
Json shadow(Color c, Vec2 distance);
Json outline(Color c, Vec2 distance);
Json animator(std::string_view controller);

/// A control binding: `op` of `component` on the object at path `target`.
Json binding(std::string_view target, std::string_view component, std::string_view op);
Json binding(std::string_view target, std::string_view component, std::string_view op, int argument);
/// With an object argument (a path).
Json binding(std::string_view target, std::string_view component, std::string_view op,
             std::string_view objectPath);

/// Layout of a file: an array or object that fits on one line of at most 110 characters (with its
/// indentation) stays on one line, others open one entry per line.
std::string format(const Json& j);
/// Writes `format(j)` and a newline to `file`, creating its folder. False with `error` on failure.
bool writeJson(const std::filesystem::path& file, const Json& j, std::string* error);

} // namespace menugen

#pragma once
// Building blocks of generated content files: scene objects, components, user-interface elements
// and control bindings as JSON in the host's content format (docs/architecture.md, "Content
// format"), and the writer that lays the files out for reading in diffs.
#include <sf/core/json.hpp>
#include <sf/math.hpp>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace scenegen {

using sf::Color;
using sf::Json;
using sf::Vec2;
using sf::Vec3;

/// A number rounded to 1e-4, so generated files hold 0.3 rather than 0.30000001192.
Json num(double v);
Json vec(Vec2 v);
Json vec(Vec3 v);
Json color(Color c);
/// A colour from hex digits (0x2F6FDE) and an alpha.
Color hex(unsigned rgb, float alpha = 1.0f);

/// {"name": name}; add the other keys with the helpers below.
Json object(std::string_view name);
/// Sets position / rotation (Euler degrees) / scale on an object entry.
Json& at(Json& object, Vec3 position, Vec3 rotation = {0, 0, 0}, Vec3 scale = {1, 1, 1});
/// Appends a component entry {"type": type, fields...} and returns the object.
Json& with(Json& object, std::string_view type, Json fields = Json::object());
/// Appends a child and returns a reference to the stored child.
Json& child(Json& parent, Json childEntry);

/// A control binding: the operation `op` of `component` on the object at `target`.
Json binding(std::string_view target, std::string_view component, std::string_view op);
Json binding(std::string_view target, std::string_view component, std::string_view op, int argument);

// --- User-interface elements (canvas units of a 1920 x 1080 reference screen, y up).

/// UiRect fields: anchors, pivot, position of the pivot from the anchor point, size beyond the
/// anchors' span.
struct Rect {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
};
/// A rectangle of `size` anchored at the parent's point `anchor` (0..1 each way), its own point
/// `pivot` placed `position` from there.
Rect anchored(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
/// Fills the parent, `inset` units in from every side.
Rect fill(float inset = 0);
/// Fills the parent between `left`, `right`, `top`, `bottom` margins.
Rect margins(float left, float right, float top, float bottom);

Json uiRect(const Rect& r);
/// An element object with its UiRect.
Json element(std::string_view name, const Rect& r);
/// Image fields: tint and picture ("" for a plain rectangle).
Json image(Color c, std::string_view picture = "", bool raycastTarget = true);
/// Text fields.
Json text(std::string_view s, float fontSize, Color c, std::string_view alignment = "Center",
          bool bold = false);

/// Writes JSON laid out for people: an array or object that fits on one line of at most 110
/// characters (with its indentation) stays on one line, others open one entry per line.
std::string format(const Json& j);
/// Writes `format(j)` and a final newline to `file`, creating its folder. False on failure.
bool writeFile(const std::filesystem::path& file, const Json& j, std::string* error);

} // namespace scenegen

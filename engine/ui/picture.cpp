/*
 * Maps picture names to asset paths and reads and writes them as JSON, where null and the empty
 * name stand for each other.
 */
#include <sf/ui/picture.hpp>

#include <sf/core/fields.hpp>

#include <filesystem>

namespace sf::ui {

std::string Picture::relativePath() const {
    if (name.empty())
        return {};
    // "ui/rank1" becomes "pictures/ui/rank1.png". Anything after a dot in the last part counts as
    // an extension, so "icon.v2" gets no ".png".
    std::filesystem::path p(name);
    return "pictures/" + (p.has_extension() ? name : name + ".png");
}

} // namespace sf::ui

bool sf::FieldTraits<sf::ui::Picture>::read(const sf::Json& j, sf::ui::Picture& v, sf::LoadContext& ctx) {
    // Cleared first, so a refused value leaves the picture empty rather than at its old name.
    v = {};
    if (j.is_null())
        return true;
    if (!j.is_string())
        return ctx.expected("a picture name (\"ui/rank1\" for content/pictures/ui/rank1.png) or null", j);
    std::string name = j.get<std::string>();
    std::filesystem::path p(name);
    bool escapes = p.is_absolute();
    // Whole path parts are compared, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : p)
        if (part == "..")
            escapes = true;
    if (escapes)
        return ctx.expected("a picture name inside content/pictures (no absolute path, no '..')", j);
    v.name = std::move(name);
    return true;
}

sf::Json sf::FieldTraits<sf::ui::Picture>::write(const sf::ui::Picture& v, sf::WriteContext&) {
    return v.name.empty() ? sf::Json(nullptr) : sf::Json(v.name);
}

#pragma once
// Picture: a field type naming a picture file of the content folder, for images and for game
// behaviours that hold pictures to show (rank insignia, troop portraits).
//
// JSON: the picture's name, "ui/rank1" -> <content>/pictures/ui/rank1.png (a name with an
// extension is taken as the file name: "ui/logo.jpg"), or null / "" for none. The file is not
// read at load: a missing picture is reported once in the log when it is first shown and drawn
// as a magenta-and-black checker, so a scene still loads and the gap is visible.
#include <sf/core/reflect.hpp>

#include <string>

namespace sf::ui {

struct Picture {
    std::string name;

    bool empty() const { return name.empty(); }
    /// Path of the file relative to the content root ("pictures/ui/rank1.png"); empty when none.
    std::string relativePath() const;
    bool operator==(const Picture&) const = default;
};

} // namespace sf::ui

template <> struct sf::FieldTraits<sf::ui::Picture> {
    static std::string typeName() { return "picture"; }
    static bool read(const sf::Json& j, sf::ui::Picture& v, sf::LoadContext& ctx);
    static sf::Json write(const sf::ui::Picture& v, sf::WriteContext&);
};

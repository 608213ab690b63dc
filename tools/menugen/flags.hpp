#pragma once
// The six country emblems of the menu (flags/usa ... flags/turkey under content/pictures/), drawn
// from shapes with the picture painter: flat colours, readable at the size of a country button.
#include <sf/render/image.hpp>

#include <string>
#include <vector>

namespace menugen {

struct FlagPicture {
    std::string name; ///< picture name under pictures/, "flags/usa"
    sf::render::Image image;
};

/// Pixels of every emblem (3 : 2).
inline constexpr int kFlagWidth = 300;
inline constexpr int kFlagHeight = 200;

/// The emblems in campaign order: USA, Russia, China, India, England, Turkey.
std::vector<FlagPicture> makeFlags();
/// Picture name of campaign c's emblem ("flags/usa"); c in 0..5.
std::string flagPicture(int campaign);

} // namespace menugen

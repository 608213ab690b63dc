#pragma once
// User-interface pictures drawn from shapes: white on transparent, so a widget's colour tints
// them. `sf_make_ui_pictures` writes them to content/pictures/ui/; a test checks that the
// committed files hold exactly these pixels.
#include <sf/render/image.hpp>

#include <string>
#include <vector>

namespace uipictures {

struct NamedPicture {
    std::string name; ///< file name without extension, under pictures/ui/
    sf::render::Image image;
};

/// Every picture: circle, ring, padlock, check, arrow_left, arrow_right, arrow_up, arrow_down.
std::vector<NamedPicture> makeAll();

} // namespace uipictures

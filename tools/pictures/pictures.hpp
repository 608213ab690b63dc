#pragma once
// The generated pictures of the battle scenes: the nine rank insignia of the rank table, the icons
// of the battle's buttons and drawn troop portraits (the fallback when soldier portraits cannot be
// rendered). `sf_make_pictures` writes them under content/pictures/; a test checks that the
// committed insignia and icons hold exactly these pixels. `sf_render_portraits` then renders the
// soldier templates over the drawn portraits (the committed ones are rendered).
#include <sf/render/image.hpp>

#include <string>
#include <vector>

namespace pictures {

struct NamedPicture {
    /// Picture asset name: the file is <content>/pictures/<name>.png ("ranks/rank1").
    std::string name;
    sf::render::Image image;
};

/// "ranks/rank1" .. "ranks/rank9", 256 x 256, full colour on a shield plate: one, two and three
/// bars, three chevrons, one to four stars, and a star in a wreath for the highest rank.
std::vector<NamedPicture> rankInsignia();

/// "battle/<icon>", 128 x 128, white on transparent (the button's image colour tints them) except
/// the gold coin: coin, start, erase, clear, grid, stats, map, speed, retry, next, menu, rotate.
std::vector<NamedPicture> battleIcons();

/// "troops/<player template>", 256 x 256: a soldier of each troop type in the player's blue on a
/// dark plate, drawn from shapes.
std::vector<NamedPicture> drawnPortraits();

/// The plate behind a portrait (dark rounded square, lighter disc, a strip of ground), `size` px.
sf::render::Image portraitBackdrop(int size);

/// Everything above, in that order.
std::vector<NamedPicture> allDrawn();

} // namespace pictures

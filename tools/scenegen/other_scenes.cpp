// The battle's templates and the scene list.
#include "battle_ui.hpp"
#include "scenes.hpp"

#include "campaign/Campaign.hpp"

#include <algorithm>

namespace scenegen {

namespace {

using namespace ui;

} // namespace

std::vector<NamedEntry> battleTemplates() {
    std::vector<NamedEntry> out;

    // A troop button: the picture (set by the controller), the selection outline, the price in a
    // strip at the bottom (the first Text among its parts) and the selector bound to the click.
    Json troop = element("Troop Button", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {114, 136}));
    with(troop, "Image", image(kWhite));
    with(troop, "Outline", Json{{"effectColor", color(kGold)}, {"effectDistance", vec(Vec2{5, -5})}});
    with(troop, "Button",
         Json{{"onClick", Json::array({binding("Troop Button", "CharacterSelector", "Select")})}});
    with(troop, "CharacterSelector");
    Json strip = element("Price Strip", Rect{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 34}});
    with(strip, "Image", image(Color{0, 0, 0, 0.65f}, "", false));
    Json coin = element("Coin", anchored({0, 0.5f}, {0, 0.5f}, {6, 0}, {26, 26}));
    with(coin, "Image", image(kWhite, "battle/coin", false));
    child(strip, coin);
    Json price = element("Price", margins(34, 6, 2, 2));
    with(price, "Text", text("0", 24, kGold, "Right", true));
    child(strip, price);
    child(troop, strip);
    out.push_back({"Troop Button", troop});

    // A grid-panel cell: a button whose first child is the icon of the soldier standing there.
    Json cell = element("Grid Cell", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}));
    with(cell, "Image", image(Color{0.82f, 0.88f, 1.0f, 0.22f}));
    with(cell, "Button");
    Json icon = element("Icon", fill(6));
    with(icon, "Image", Json{{"color", color(kWhite)}, {"raycastTarget", false}, {"preserveAspect", true}});
    child(cell, icon);
    out.push_back({"Grid Cell", cell});

    // The placement tile (one cell, 2 x 2 once the controller scales it to (2, 0.1, 2)) with an
    // arrow on top pointing the way the soldier will face; the erase tile drops the arrow.
    Json tile = object("Indicator");
    Json tileMaterial{{"shader", "Unlit/UnlitAlphaWithFade"},
                      {"color", color(Color{0.2f, 0.85f, 0.35f, 0.45f})},
                      {"castShadows", false}};
    with(tile, "MeshRenderer", Json{{"mesh", "cube"}, {"material", tileMaterial}});
    Json arrow = object("Arrow");
    at(arrow, {0, 0.6f, 0.22f}, {0, 45, 0}, {0.32f, 0.4f, 0.32f});
    Json arrowMaterial{{"shader", "Unlit/UnlitAlphaWithFade"},
                       {"color", color(Color{1, 1, 1, 0.7f})},
                       {"castShadows", false}};
    with(arrow, "MeshRenderer", Json{{"mesh", "cube"}, {"material", arrowMaterial}});
    child(tile, arrow);
    out.push_back({"Indicator", tile});
    return out;
}

Json sceneList(const Json& existing) {
    std::vector<std::string> names;
    if (existing.is_object() && existing.contains("scenes") && existing["scenes"].is_array())
        for (const Json& n : existing["scenes"])
            if (n.is_string())
                names.push_back(n.get<std::string>());
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    // Position 0 is the start-up scene (the front end's "Startup"): it goes first when the list
    // lacks it.
    if (!has("Startup"))
        names.insert(names.begin(), "Startup");
    for (std::string_view b : game::battlefieldScenes())
        if (!has(std::string(b)))
            names.emplace_back(b);
    if (!has("End screen"))
        names.emplace_back("End screen");
    Json list = Json::array();
    for (const auto& n : names)
        list.push_back(n);
    return Json{{"scenes", list}};
}

} // namespace scenegen

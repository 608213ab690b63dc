/*
 * Builds one named child object with a rectangle, ready for the caller to add graphics.
 */
#include "battle/UiElement.hpp"

#include <sf/ui/ui.hpp>

namespace game {

sf::Object& uiElement(sf::World& w, sf::Object& parent, std::string name, sf::Vec2 anchorMin,
                      sf::Vec2 anchorMax, sf::Vec2 pivot, sf::Vec2 position, sf::Vec2 size) {
    sf::Object& o = w.createObject(std::move(name));
    o.setParent(&parent, false);
    auto& r = o.addComponent<sf::ui::UiRect>();
    r.setAnchors(anchorMin, anchorMax);
    r.pivot = pivot;
    r.anchoredPosition = position;
    // Between spread anchors this is added to their span: -48 makes it 48 units narrower.
    r.sizeDelta = size;
    return o;
}

} // namespace game

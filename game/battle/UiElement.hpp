#pragma once
// Building interface panels in code: one scene object with a rectangle, the form every panel of
// the battle screens (army codes, statistics, the follow view) is made of.
#include <sf/core/world.hpp>

#include <string>

namespace game {

/// A new scene object under `parent` with a UiRect: anchors and pivot in 0..1 of the parent,
/// `position` and `size` in canvas units. The world owns the object.
sf::Object& uiElement(sf::World& w, sf::Object& parent, std::string name, sf::Vec2 anchorMin,
                      sf::Vec2 anchorMax, sf::Vec2 pivot, sf::Vec2 position, sf::Vec2 size);

} // namespace game

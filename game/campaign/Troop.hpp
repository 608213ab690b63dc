#pragma once
// One buyable troop type, authored in the list `troops` of a battle scene's controller (not part
// of the level catalogue). Its position in that list is its troop index.
#include <sf/core/assets.hpp>
#include <sf/core/fields.hpp>
#include <sf/core/object.hpp>

#include <string>

namespace game {

struct Troop {
    /// The player's soldier template one purchase places (tag "Knight", carries Unit, a navigation
    /// agent, a collider, an audio source and a child "Health"). Its name identifies the troop type
    /// of a placed clone ("Spearman(Clone)").
    sf::TemplateRef deployableTroops;
    /// Coins per soldier (> 0).
    int troopCosts = 0;
    /// Picture asset name shown on the troop's panel button and on grid cells holding this troop.
    /// A plain name until the user-interface module declares a picture field type.
    std::string buttonImage;
    /// The troop's panel button; not authored (null in content), set when the panel creates it.
    sf::ObjectRef button;
};
SF_RECORD(Troop, "One buyable troop type of a battle scene",
          SF_FIELD(deployableTroops, "the player's soldier template one purchase places"),
          SF_FIELD(troopCosts, "coins per soldier"),
          SF_FIELD(buttonImage, "picture asset name for the panel button and the grid cells"),
          SF_FIELD(button, "the troop's panel button; set at run time, null in content"))

} // namespace game

#pragma once
// CharacterSelector: the behaviour on each troop button. The button is named with its troop
// index in decimal; a click (the template binds the Button's onClick to Select) selects that
// troop on the scene's battle-scene controller.
#include "battle/CharacterPlacement.hpp"

#include <sf/core/world.hpp>

namespace game {

class CharacterSelector final : public sf::Behaviour {
  public:
    /// The scene's battle-scene controller, found on the button's first frame.
    sf::Ref<CharacterPlacement> characterPlacer;

    void onFirstFrame() override;
    /// Selects the troop whose index is this button's name; nothing before the first frame or
    /// when the name is not a decimal number.
    void Select();
};

} // namespace game

/*
 * Turns a click on a troop button into a troop selection: the button's object name is read as a
 * decimal index and passed to the placement controller that the first frame looked up.
 */
#include "battle/CharacterSelector.hpp"

#include <sf/log.hpp>

#include <charconv>

namespace game {

void CharacterSelector::onFirstFrame() {
    characterPlacer = world().findComponent<CharacterPlacement>();
}

void CharacterSelector::Select() {
    CharacterPlacement* placer = characterPlacer.get();
    if (!placer)
        return;
    const std::string& name = object().name();
    int index = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // Parsing stops at the first character that is no digit, so "12a" yields 12 without an error;
    // the end check rejects it.
    if (error != std::errc() || end != name.data() + name.size()) {
        sf::log::warn("CharacterSelector: button '{}' is not named with a troop index", object().path());
        return;
    }
    placer->selectTroop(index);
}

} // namespace game

using game::CharacterSelector;
SF_BEHAVIOUR(CharacterSelector, "A troop button: selects the troop whose index is the button's name",
             SF_FIELD(characterPlacer,
                      "run-time: the scene's battle-scene controller, found on the first frame"),
             SF_OP(Select, "selects this button's troop"));

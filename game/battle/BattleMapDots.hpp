#pragma once
// BattleMapDots: the troop panel's map shows both armies: one dot per soldier in its army's
// colour, moved to where the soldier stands every frame the map is shown. It sits on the map's
// field element (a UiRect); the dots are child elements it creates and reuses, so a soldier
// placed, erased, spawned or killed shows on the next frame.
//
// The field maps the battlefield from above: world x grows down the field from `topX`, world z
// grows to the right from `leftZ`, `unitsPerWorld` canvas units per world unit. Soldiers are the
// objects tagged "Knight" (the player's) and "Enemy"; the placement preview is untagged and so
// never shows. A soldier outside the field is left out.
#include <sf/core/world.hpp>

#include <vector>

namespace game {

class BattleMapDots final : public sf::Behaviour {
  public:
    /// World x at the field's top edge.
    float topX = -40;
    /// World z at the field's left edge.
    float leftZ = -22;
    /// Canvas units per world unit.
    float unitsPerWorld = 4;
    /// Dot diameter, canvas units.
    float dotSize = 7;
    sf::Color playerColor{0.18f, 0.44f, 0.87f, 1};
    sf::Color enemyColor{0.85f, 0.33f, 0.17f, 1};
    /// Rim around every dot (set before the first dot is made).
    sf::Color rimColor{1, 1, 1, 0.95f};

    void onLateFrame() override;

    /// Dots shown after the last update, per army (tests).
    int playerDots() const { return shownPlayer_; }
    int enemyDots() const { return shownEnemy_; }

  private:
    sf::Object* dot(std::size_t i);

    std::vector<sf::ObjectRef> dots_;
    int shownPlayer_ = 0, shownEnemy_ = 0;
};

} // namespace game

#pragma once
// BattleStatsPage: the statistics page of the end panels. Added by the battle controller to the
// end panel's object when the battle ends; it adds a "Statistics" button to the end panel and a
// page beside it (hidden until the button is pressed) filled from the world's BattleStats: the
// battle's length, per army one bar per troop type (damage dealt, scaled to the largest bar of
// both armies) with its kills, losses and arrows, and the soldier who dealt the most damage.
// "Back" hides the page again. Built in code, so every battle scene gets it without authoring.
// On a screen narrower than the page (a phone held upright) it takes the screen's width and
// puts the two armies one above the other. In the phone layout the end panel grows by a row for
// touch-sized Statistics and Watch again buttons.
#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

namespace game {

class BattleStats;

class BattleStatsPage final : public sf::Behaviour {
  public:
    /// The page (a sibling of the end panel, drawn above it); empty before onCreate.
    sf::ObjectRef page;
    /// The end panel's "Statistics" button.
    sf::ObjectRef openButton;

    void onCreate() override;
    /// Fills the page from the world's statistics and shows it.
    void show();
    /// Hides the page.
    void hide();
    bool shown() const;

    /// "1 min 23 s" or "18.4 s".
    static std::string lengthText(double seconds);
    /// Places one of the two buttons between the end panel's message and its Retry / Next / Menu
    /// row: `side` 0 is Statistics (left), 1 Watch again (right). On a phone they are touch-sized.
    static void placeMiddleButton(sf::ui::UiRect& rect, int side, bool phone);
    /// Canvas units the end panel grows by on a phone to hold the touch-sized middle row.
    static constexpr float kPhonePanelGrowth = 100;

  private:
    void fill(const BattleStats& stats);
};

} // namespace game

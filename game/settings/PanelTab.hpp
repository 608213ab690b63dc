#pragma once
// PanelTab: a tab button of the settings menu that shows whether its panel is the one shown: its
// Image takes `selectedColor` while `panel` is active, `normalColor` otherwise. Checked every frame
// (also while the game is paused), so it follows whatever shows the panels.
#include <sf/core/world.hpp>

namespace game {

class PanelTab final : public sf::Behaviour {
  public:
    /// The panel this tab shows.
    sf::ObjectRef panel;
    /// Tint of the tab while its panel is shown.
    sf::Color selectedColor{0.184f, 0.435f, 0.871f, 1};
    /// Tint otherwise.
    sf::Color normalColor{0.137f, 0.165f, 0.227f, 1};

    void onLateFrame() override;
};

} // namespace game

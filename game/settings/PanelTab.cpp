/*
 * Repaints the Image next to a PanelTab each late frame from its panel's active flag.
 */
#include "settings/PanelTab.hpp"

#include <sf/ui/ui.hpp>

namespace game {

void PanelTab::onLateFrame() {
    auto* image = getComponent<sf::ui::Image>();
    if (!image)
        return;
    // A null panel counts as not shown, so the tab takes normalColor.
    const sf::Object* p = panel.get();
    image->color = p && p->activeSelf() ? selectedColor : normalColor;
}

SF_BEHAVIOUR(PanelTab, "Tints a tab button while its panel is shown",
             SF_FIELD(panel, "the panel this tab shows"),
             SF_FIELD(selectedColor, "tint while the panel is shown"),
             SF_FIELD(normalColor, "tint otherwise"));

} // namespace game

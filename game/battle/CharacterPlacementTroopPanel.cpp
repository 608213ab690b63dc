// The left panel: one button per troop (picture, price, selection outline), the statistics of
// the selected troop, the statistics and map tabs, and showing or hiding the panel.
#include "battle/CharacterPlacement.hpp"

#include "battle/CharacterPlacementDetail.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/log.hpp>
#include <sf/nav/scene/nav_agent.hpp>

#include <string>

namespace game {

namespace {

constexpr sf::Color kWhite{1, 1, 1, 1};

void setOutline(const sf::ObjectRef& button, bool on) {
    if (sf::Object* b = button.get())
        if (auto* outline = b->getComponentInChildren<sf::ui::Outline>())
            outline->setEnabled(on);
}

} // namespace

sf::Sequence CharacterPlacement::addCharacterButtons() {
    const int count = static_cast<int>(troops.size());
    // The buttons appear one by one over buttonEffectTime seconds of game time, the first at once.
    const double pause = count > 0 ? static_cast<double>(levelData->buttonEffectTime) / count : 0.0;
    for (int i = 0; i < count; ++i) {
        Troop& troop = troops[static_cast<std::size_t>(i)];
        if (sf::Object* b = world().clone(button)) {
            b->setParent(characterPanel.get(), false);
            if (auto* outline = b->getComponentInChildren<sf::ui::Outline>()) {
                outline->effectColor = levelData->buttonHighlight;
                outline->setEnabled(i == 0);
            }
            if (auto* image = b->getComponent<sf::ui::Image>())
                image->picture = detail::toPicture(troop.buttonImage);
            b->setName(std::to_string(i));
            if (auto* price = b->getComponentInChildren<sf::ui::Text>())
                price->text = sf::ui::formatNumber(troop.troopCosts);
            troop.button = b;
        } else {
            sf::log::error("CharacterPlacement on '{}': no troop button template", object().path());
        }
        co_await sf::wait(pause);
    }
    if (!mobile)
        changeDemo();
}

void CharacterPlacement::selectTroop(int index) {
    if (index < 0 || index >= static_cast<int>(troops.size())) {
        sf::log::warn("CharacterPlacement: no troop {} to select ({} on sale)", index, troops.size());
        return;
    }
    // Troops whose button the panel has not added yet have no outline to switch.
    for (const Troop& t : troops)
        setOutline(t.button, false);
    setOutline(troops[static_cast<std::size_t>(index)].button, true);
    selected = index;
    erasing = false;
    erasingUsingKey = false; // releasing the erase key must not bring erase mode back
    if (!mobile)
        changeDemo();
    // The "not erasing" look is the button's own first-frame colour: plain white on the dark
    // button style would leave a white box with an unreadable white label.
    detail::setColor(eraseButton, eraseStartColor);
    setStats(index);
}

void CharacterPlacement::setStats(int index) {
    if (index < 0 || index >= static_cast<int>(troops.size()))
        return;
    const sf::Object* t = troops[static_cast<std::size_t>(index)].deployableTroops.root();
    if (!t)
        return;
    detail::setText(statsName, t->name());
    if (const Unit* unit = t->getComponent<Unit>()) {
        detail::setText(statsDamage, sf::ui::formatNumber(unit->damage));
        detail::setText(statsHealth, sf::ui::formatNumber(unit->lives));
    }
    if (const sf::nav::NavAgent* agent = t->getComponent<sf::nav::NavAgent>()) {
        detail::setText(statsRange, sf::ui::formatNumber(agent->stoppingDistance));
        detail::setText(statsSpeed, sf::ui::formatNumber(agent->speed));
    }
}

void CharacterPlacement::switchPanelContent(int statsButtonActive) {
    const sf::Color accent = levelData ? levelData->selectedPanelColor : kWhite;
    const bool statsTab = statsButtonActive != 0;
    if (statsTab == characterStats)
        return; // that tab is current already
    // The current tab: a white button with accent text; the other: an accent button, white text.
    const sf::Color statsColor = statsTab ? kWhite : accent;
    const sf::Color mapColor = statsTab ? accent : kWhite;
    detail::setColor(statsButton, statsColor);
    detail::setColor(topDownButton, mapColor);
    if (sf::ui::Text* t = detail::textInside(statsButton))
        t->color = mapColor;
    if (sf::ui::Text* t = detail::textInside(topDownButton))
        t->color = statsColor;
    characterStats = !characterStats;
    if (sf::Object* p = characterStatsPanel.get())
        p->setActive(!p->activeSelf());
    if (sf::Object* p = topDownMapPanel.get())
        p->setActive(!p->activeSelf());
}

void CharacterPlacement::switchToStats() {
    switchPanelContent(1);
}
void CharacterPlacement::switchToMap() {
    switchPanelContent(0);
}

void CharacterPlacement::showHideLeftPanel() {
    const bool hidden = !detail::getBool(leftPanelAnimator, "hide panel");
    detail::setBool(leftPanelAnimator, "hide panel", hidden);
    if (mobile)
        detail::setBool(grid, "show", !hidden); // the grid panel is shown exactly while the left panel is
    else if (!hidden)
        changeDemo(); // while hidden, the pointer input removes the preview
}

} // namespace game

/*
 * Redraws the map's dots from scratch each late frame: it walks the soldiers of both tags, turns
 * world positions into field positions and hands each visible one the next dot from a shared pool.
 * Dots belong to no particular soldier, so colour, size and position are all set again on every
 * use, and the pool only grows.
 */
#include "battle/BattleMapDots.hpp"

#include <sf/ui/ui.hpp>

namespace game {

// Fills the pool up to index i, then returns that entry. The result is null when the dot's object
// no longer exists, which is why the caller checks it.
sf::Object* BattleMapDots::dot(std::size_t i) {
    while (dots_.size() <= i) {
        sf::Object& o = world().createObject("Dot");
        o.setParent(&object(), false);
        auto& rect = o.addComponent<sf::ui::UiRect>();
        rect.setAnchors({0, 1}, {0, 1});
        rect.pivot = {0.5f, 0.5f};
        auto& image = o.addComponent<sf::ui::Image>();
        image.picture = sf::ui::Picture{"ui/circle"};
        image.raycastTarget = false;
        // A light rim keeps a dot apart from the army's own area colour under it.
        auto& rim = o.addComponent<sf::ui::Outline>();
        rim.effectColor = rimColor;
        rim.effectDistance = {1.5f, 1.5f};
        dots_.push_back(o.ref());
    }
    return dots_[i].get();
}

void BattleMapDots::onLateFrame() {
    const auto* field = getComponent<sf::ui::UiRect>();
    const sf::Vec2 size = field ? field->size() : sf::Vec2{0, 0};
    std::size_t used = 0;
    auto place = [&](std::string_view tag, sf::Color c) {
        int shown = 0;
        for (sf::Object* soldier : world().findAllWithTag(tag)) {
            const sf::Vec3 p = soldier->transform().position();
            // The anchor is the field's top left corner, so y runs negative downwards. With the
            // default fields, a soldier at x = -30, z = -12 lands at (40, -40).
            const sf::Vec2 at{(p.z - leftZ) * unitsPerWorld, -(p.x - topX) * unitsPerWorld};
            // The far edges are tested only when the field has a size, so a missing or unsized
            // rect still shows dots.
            if (at.x < 0 || at.y > 0 || (size.x > 0 && at.x > size.x) || (size.y > 0 && -at.y > size.y))
                continue;
            sf::Object* d = dot(used++);
            if (!d)
                continue;
            d->setActive(true);
            auto* rect = d->getComponent<sf::ui::UiRect>();
            rect->anchoredPosition = at;
            rect->sizeDelta = {dotSize, dotSize};
            d->getComponent<sf::ui::Image>()->color = c;
            ++shown;
        }
        return shown;
    };
    // The enemy first, so that the player's dots are drawn on top where the armies meet.
    shownEnemy_ = place("Enemy", enemyColor);
    shownPlayer_ = place("Knight", playerColor);
    // Dots beyond those used this frame are left over from a larger count and are hidden, ready
    // for reuse.
    for (std::size_t i = used; i < dots_.size(); ++i)
        if (sf::Object* d = dots_[i].get())
            d->setActive(false);
}

SF_BEHAVIOUR(BattleMapDots, "Dots for both armies' soldiers on the troop panel's map, kept current",
             SF_FIELD(topX, "world x at the field's top edge"),
             SF_FIELD(leftZ, "world z at the field's left edge"),
             SF_FIELD(unitsPerWorld, "canvas units per world unit"),
             SF_FIELD(dotSize, "dot diameter, canvas units"),
             SF_FIELD(playerColor, "colour of the player's soldiers"),
             SF_FIELD(enemyColor, "colour of the enemy's soldiers"),
             SF_FIELD(rimColor, "colour of the rim around every dot"));

} // namespace game

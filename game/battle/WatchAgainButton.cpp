/*
 * Builds a button with a centred label when the behaviour is created, and on a click passes a copy
 * of the process's last battle to ReplaySession::watch(). The click reaches the behaviour through
 * a reference, and the battle is looked up only then, not when the button is built.
 */
#include "battle/WatchAgainButton.hpp"

#include "battle/BattleStatsPage.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/ReplaySession.hpp"

#include <sf/log.hpp>
#include <sf/ui/ui.hpp>

namespace game {

namespace {

constexpr sf::Color kButtonColour{0.16f, 0.19f, 0.25f, 0.95f};
constexpr sf::Color kTextColour{0.93f, 0.95f, 0.97f, 1};

} // namespace

void WatchAgainButton::onCreate() {
    sf::World& w = world();
    // Right of the Statistics button, between the message and Retry / Next / Menu.
    sf::Object& b = w.createObject("Watch Again");
    b.setParent(&object(), false);
    auto& r = b.addComponent<sf::ui::UiRect>();
    // With no placement controller in the scene, the button takes the non-mobile layout.
    const CharacterPlacement* c = w.findComponent<CharacterPlacement>();
    BattleStatsPage::placeMiddleButton(r, 1, c && c->mobile);
    auto& image = b.addComponent<sf::ui::Image>();
    image.color = kButtonColour;
    image.raycastTarget = true;
    auto& pressable = b.addComponent<sf::ui::Button>();
    sf::Object& l = w.createObject("Label");
    l.setParent(&b, false);
    auto& lr = l.addComponent<sf::ui::UiRect>();
    lr.setAnchors({0, 0}, {1, 1});
    auto& t = l.addComponent<sf::ui::Text>();
    t.text = "Watch again";
    t.fontSize = 28;
    t.color = kTextColour;
    t.alignment = sf::ui::Alignment::Center;
    t.font = sf::ui::FontStyle::Bold;
    t.wrap = false;
    button = b.ref();
    // The listener holds a reference instead of `this`, so a click after the behaviour is gone
    // gets null and does nothing.
    const sf::Ref<WatchAgainButton> self(this);
    pressable.addClickListener([self] {
        if (WatchAgainButton* s = self.get())
            s->watchAgain();
    });
}

void WatchAgainButton::watchAgain() {
    const replay::Replay* last = ReplaySession::lastBattle();
    if (!last)
        return;
    const replay::Replay copy = *last; // watch() replaces the last battle with it
    // A level with no catalogue record fails here before anything has changed, so logging the
    // message is enough.
    if (sf::Status s = ReplaySession::watch(world(), copy); !s)
        sf::log::error("Watch again: {}", s.message());
}

SF_BEHAVIOUR(WatchAgainButton, "The end panels' Watch again button: plays the last battle again",
             SF_FIELD(button, "run time: the button object"));

} // namespace game

#include "battle/BattleStatsPage.hpp"

#include "campaign/TroopRoster.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"

#include <sf/ui/ui.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr sf::Color kPanelColour{0.07f, 0.09f, 0.13f, 1};
constexpr sf::Color kButtonColour{0.16f, 0.19f, 0.25f, 0.95f};
constexpr sf::Color kTextColour{0.93f, 0.95f, 0.97f, 1};
constexpr sf::Color kDimColour{0.70f, 0.75f, 0.82f, 1};
constexpr sf::Color kTrackColour{1, 1, 1, 0.06f};
constexpr sf::Color kArmyColours[kArmyCount] = {{0.184f, 0.435f, 0.871f, 1}, {0.851f, 0.325f, 0.169f, 1}};
constexpr sf::Color kGoldColour{0.95f, 0.78f, 0.3f, 1};
/// Page size and the widest bar, canvas units (reference 1920 x 1080).
constexpr sf::Vec2 kPageSize{1400, 820};
constexpr float kBarWidth = 270;
constexpr float kRowHeight = 92;

sf::Object& element(sf::World& w, sf::Object& parent, std::string name, sf::Vec2 anchorMin,
                    sf::Vec2 anchorMax, sf::Vec2 pivot, sf::Vec2 position, sf::Vec2 size) {
    sf::Object& o = w.createObject(std::move(name));
    o.setParent(&parent, false);
    auto& r = o.addComponent<sf::ui::UiRect>();
    r.setAnchors(anchorMin, anchorMax);
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

sf::ui::Image& box(sf::Object& o, sf::Color c, bool takesPointer = false) {
    auto& i = o.addComponent<sf::ui::Image>();
    i.color = c;
    i.raycastTarget = takesPointer;
    return i;
}

sf::ui::Text& label(sf::Object& o, std::string s, float size, sf::Color c, sf::ui::Alignment a,
                    bool bold = false) {
    auto& t = o.addComponent<sf::ui::Text>();
    t.text = std::move(s);
    t.fontSize = size;
    t.color = c;
    t.alignment = a;
    t.font = bold ? sf::ui::FontStyle::Bold : sf::ui::FontStyle::Sans;
    t.wrap = false;
    return t;
}

sf::Object& button(sf::World& w, sf::Object& parent, std::string name, std::string caption, sf::Vec2 anchor,
                   sf::Vec2 position, sf::Vec2 size) {
    sf::Object& b = element(w, parent, std::move(name), anchor, anchor, anchor, position, size);
    box(b, kButtonColour, true);
    b.addComponent<sf::ui::Button>();
    sf::Object& l = element(w, b, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label(l, std::move(caption), 28, kTextColour, sf::ui::Alignment::Center, true);
    return b;
}

std::string number(double v) {
    return sf::ui::formatNumber(int(std::lround(v)));
}

} // namespace

std::string BattleStatsPage::lengthText(double seconds) {
    if (seconds < 60)
        return fmt::format("{:.1f} s", seconds);
    const int whole = int(std::lround(seconds));
    return fmt::format("{} min {} s", whole / 60, whole % 60);
}

void BattleStatsPage::onCreate() {
    sf::World& w = world();
    sf::Object& panel = object();
    // Between the message and the row of Retry / Next / Menu, left of "Watch again".
    sf::Object& open = button(w, panel, "Statistics", "Statistics", {0.5f, 0}, {-150, 150}, {260, 56});
    openButton = open.ref();
    // The page goes beside the end panel, last among its siblings so that it is drawn above.
    sf::Object* canvas = panel.parent();
    sf::Object& p = element(w, canvas ? *canvas : panel, "Statistics Page", {0.5f, 0.5f}, {0.5f, 0.5f},
                            {0.5f, 0.5f}, {0, 0}, kPageSize);
    box(p, kPanelColour, true);
    page = p.ref();
    p.setActive(false);
    const sf::Ref<BattleStatsPage> self(this);
    open.getComponent<sf::ui::Button>()->addClickListener([self] {
        if (BattleStatsPage* s = self.get())
            s->show();
    });
}

bool BattleStatsPage::shown() const {
    const sf::Object* p = page.get();
    return p && p->activeSelf();
}

void BattleStatsPage::hide() {
    if (sf::Object* p = page.get())
        p->setActive(false);
}

void BattleStatsPage::show() {
    sf::Object* p = page.get();
    if (!p)
        return;
    const SoldierSystem* soldiers = world().system<SoldierSystem>();
    static const BattleStats kNone;
    fill(soldiers ? soldiers->stats() : kNone);
    p->setActive(true);
}

void BattleStatsPage::fill(const BattleStats& stats) {
    sf::World& w = world();
    sf::Object& p = *page.get();
    while (p.childCount() > 0)
        w.destroyNow(p.child(p.childCount() - 1)->ref());

    using A = sf::ui::Alignment;
    sf::Object& title = element(w, p, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-64, 64});
    label(title, "Battle statistics", 48, kTextColour, A::Left, true);
    sf::Object& length = element(w, p, "Length", {0, 1}, {1, 1}, {0.5f, 1}, {0, -34}, {-64, 48});
    label(length, "Battle length: " + lengthText(stats.battleSeconds()), 30, kDimColour, A::Right);

    std::vector<TroopStats> rows[kArmyCount] = {stats.byTroop(0), stats.byTroop(1)};
    double most = 1;
    for (const auto& army : rows)
        for (const TroopStats& t : army)
            most = std::max(most, t.damageDealt);

    static constexpr const char* kArmyNames[kArmyCount] = {"Your army", "Enemy army"};
    for (int a = 0; a < kArmyCount; ++a) {
        const float x = a == 0 ? 32.0f : kPageSize.x / 2 + 16;
        sf::Object& column = element(w, p, kArmyNames[a], {0, 1}, {0, 1}, {0, 1}, {x, -110},
                                     {kPageSize.x / 2 - 48, kPageSize.y - 230});
        int soldiers = 0, left = 0, coins = 0;
        for (const TroopStats& t : rows[a]) {
            soldiers += t.soldiers;
            left += t.survivors;
            coins += t.coins;
        }
        sf::Object& head = element(w, column, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 44});
        label(head, kArmyNames[a], 34, kArmyColours[a], A::Left, true);
        sf::Object& sum = element(w, column, "Summary", {0, 1}, {1, 1}, {0.5f, 1}, {0, -46}, {0, 34});
        label(sum, fmt::format("{} of {} standing, {} coins", left, soldiers, sf::ui::formatNumber(coins)),
              24, kDimColour, A::Left);
        float y = -100;
        for (const TroopStats& t : rows[a]) {
            if (t.soldiers == 0)
                continue;
            const std::string name(troopRoster()[std::size_t(t.troop)].playerTemplate);
            sf::Object& row = element(w, column, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kRowHeight});
            sf::Object& caption = element(w, row, "Troop", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {210, 40});
            label(caption, fmt::format("{} x{}", name, t.soldiers), 26, kTextColour, A::Left, true);
            sf::Object& track = element(w, row, "Track", {0, 1}, {0, 1}, {0, 1}, {214, -4}, {kBarWidth, 32});
            box(track, kTrackColour);
            const float width = float(t.damageDealt / most) * kBarWidth;
            sf::Object& bar =
                element(w, track, "Bar", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {std::max(width, 2.0f), 0});
            box(bar, kArmyColours[a]);
            sf::Object& value = element(w, row, "Damage", {0, 1}, {1, 1}, {1, 1}, {0, 0}, {0, 40});
            label(value, number(t.damageDealt) + " damage", 24, kTextColour, A::Right);
            std::string detail = fmt::format("{} kill{}, {} lost, {} taken", t.kills, t.kills == 1 ? "" : "s",
                                             t.soldiers - t.survivors, number(t.damageTaken));
            if (t.arrowsFired > 0)
                detail += fmt::format(", {} arrows, {} hit", t.arrowsFired, t.arrowsHit);
            sf::Object& more = element(w, row, "Detail", {0, 1}, {1, 1}, {0.5f, 1}, {0, -42}, {0, 32});
            label(more, detail, 21, kDimColour, A::Left);
            y -= kRowHeight;
        }
    }

    sf::Object& best = element(w, p, "Most Damage", {0, 0}, {1, 0}, {0, 0}, {32, 36}, {-420, 50});
    if (const SoldierStats* top = stats.topDamage()) {
        label(best,
              fmt::format("Most damage: {} ({}), {} damage, {} kill{}", BattleStats::label(*top),
                          top->army == 0 ? "your army" : "enemy army", number(top->damageDealt), top->kills,
                          top->kills == 1 ? "" : "s"),
              28, kGoldColour, A::Left, true);
    } else {
        label(best, "No soldier dealt any damage", 28, kDimColour, A::Left);
    }
    sf::Object& back = button(w, p, "Back", "Back", {1, 0}, {-32, 28}, {220, 72});
    const sf::Ref<BattleStatsPage> self(this);
    back.getComponent<sf::ui::Button>()->addClickListener([self] {
        if (BattleStatsPage* s = self.get())
            s->hide();
    });
}

SF_BEHAVIOUR(BattleStatsPage, "The end panels' statistics page: bars per troop type, top soldier, length",
             SF_FIELD(page, "run time: the page object"),
             SF_FIELD(openButton, "run time: the end panel's Statistics button"));

} // namespace game

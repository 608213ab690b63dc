#include "battle/BattleStatsPage.hpp"

#include "battle/CharacterPlacement.hpp"
#include "battle/UiElement.hpp"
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
/// A column's header and summary above its rows, and the gap below its last row.
constexpr float kColumnHead = 100;
constexpr float kColumnGap = 24;
/// The reference resolution's area, canvas units squared: the canvas matches width and height
/// half and half, so a screen of aspect a is sqrt(a x this) units wide.
constexpr float kReferenceArea = 1920.0f * 1080.0f;
/// Canvas units kept clear on either side of a page narrowed to the screen.
constexpr float kScreenMargin = 16;
/// The end panel's middle row (Statistics, Watch again), canvas units from the panel's foot. A
/// desktop's buttons fit the gap between Retry's row (40 + 96) and the message. A phone's are
/// 120 units tall, about 52 pixels on a 480 x 800 portrait screen like its Clear button (56 units
/// would be a 24 pixel strip), and sit on a row of their own, 20 units above Retry's, in a panel
/// grown by kPhonePanelGrowth so that the message (hanging from the top) keeps clear of them.
constexpr sf::Vec2 kMiddleButton{260, 56};
constexpr float kMiddleX = 150, kMiddleY = 150;
constexpr sf::Vec2 kPhoneMiddleButton{330, 120};
constexpr float kPhoneMiddleX = 175, kPhoneMiddleY = 156;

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
    sf::Object& b = uiElement(w, parent, std::move(name), anchor, anchor, anchor, position, size);
    box(b, kButtonColour, true);
    b.addComponent<sf::ui::Button>();
    sf::Object& l = uiElement(w, b, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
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

void BattleStatsPage::placeMiddleButton(sf::ui::UiRect& r, int side, bool phone) {
    const float x = phone ? kPhoneMiddleX : kMiddleX;
    r.setAnchors({0.5f, 0}, {0.5f, 0});
    r.pivot = {0.5f, 0};
    r.anchoredPosition = {side == 0 ? -x : x, phone ? kPhoneMiddleY : kMiddleY};
    r.sizeDelta = phone ? kPhoneMiddleButton : kMiddleButton;
}

void BattleStatsPage::onCreate() {
    sf::World& w = world();
    sf::Object& panel = object();
    const CharacterPlacement* c = w.findComponent<CharacterPlacement>();
    const bool phone = c && c->mobile;
    // The end panel hangs from its centre: a phone's grows by the touch-sized row (once: this
    // behaviour is added to the panel once).
    if (sf::ui::UiRect* r = phone ? panel.getComponent<sf::ui::UiRect>() : nullptr)
        r->sizeDelta.y += kPhonePanelGrowth;
    // Between the message and the row of Retry / Next / Menu, left of "Watch again".
    sf::Object& open = button(w, panel, "Statistics", "Statistics", {0.5f, 0}, {0, 0}, {0, 0});
    placeMiddleButton(*open.getComponent<sf::ui::UiRect>(), 0, phone);
    openButton = open.ref();
    // The page goes beside the end panel, last among its siblings so that it is drawn above.
    sf::Object* canvas = panel.parent();
    sf::Object& p = uiElement(w, canvas ? *canvas : panel, "Statistics Page", {0.5f, 0.5f}, {0.5f, 0.5f},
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
    sf::Object& title = uiElement(w, p, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-64, 64});
    label(title, "Battle statistics", 48, kTextColour, A::Left, true);
    sf::Object& length = uiElement(w, p, "Length", {0, 1}, {1, 1}, {0.5f, 1}, {0, -34}, {-64, 48});
    label(length, "Battle length: " + lengthText(stats.battleSeconds()), 30, kDimColour, A::Right);

    std::vector<TroopStats> rows[kArmyCount] = {stats.byTroop(0), stats.byTroop(1)};
    int fielded[kArmyCount] = {0, 0};
    for (int a = 0; a < kArmyCount; ++a)
        for (const TroopStats& t : rows[a])
            fielded[a] += t.soldiers > 0 ? 1 : 0;
    // On a screen narrower than the page (a phone held upright) the page takes the screen's width
    // and the armies go one above the other, the top soldier's line above the Back button.
    float screenUnits = kPageSize.x + 2 * kScreenMargin;
    if (const sf::Object* canvas = p.parent())
        if (const auto* r = canvas->getComponent<sf::ui::UiRect>()) {
            const sf::ui::ScreenRect px = r->screenRect();
            if (px.w > 0 && px.h > 0)
                screenUnits = std::sqrt(px.w / px.h * kReferenceArea);
        }
    const bool narrow = screenUnits < kPageSize.x + 2 * kScreenMargin;
    sf::Vec2 size = kPageSize;
    float columnWidth = kPageSize.x / 2 - 48;
    float barWidth = kBarWidth;
    if (narrow) {
        size.x = screenUnits - 2 * kScreenMargin;
        columnWidth = size.x - 64;
        // The bar runs from the troop's caption (214) to the damage figure (180 at the right).
        barWidth = std::max(kBarWidth, columnWidth - 214 - 180);
        size.y = 110 + 2 * kColumnHead + float(fielded[0] + fielded[1]) * kRowHeight + 2 * kColumnGap + 200;
    }
    if (auto* r = p.getComponent<sf::ui::UiRect>())
        r->sizeDelta = size;
    double most = 1;
    for (const auto& army : rows)
        for (const TroopStats& t : army)
            most = std::max(most, t.damageDealt);

    static constexpr const char* kArmyNames[kArmyCount] = {"Your army", "Enemy army"};
    for (int a = 0; a < kArmyCount; ++a) {
        const float x = narrow || a == 0 ? 32.0f : kPageSize.x / 2 + 16;
        const float top =
            narrow && a == 1 ? -110 - kColumnHead - float(fielded[0]) * kRowHeight - kColumnGap : -110;
        const float height = narrow ? kColumnHead + float(fielded[a]) * kRowHeight : kPageSize.y - 230;
        sf::Object& column =
            uiElement(w, p, kArmyNames[a], {0, 1}, {0, 1}, {0, 1}, {x, top}, {columnWidth, height});
        int soldiers = 0, left = 0, coins = 0;
        for (const TroopStats& t : rows[a]) {
            soldiers += t.soldiers;
            left += t.survivors;
            coins += t.coins;
        }
        sf::Object& head = uiElement(w, column, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 44});
        label(head, kArmyNames[a], 34, kArmyColours[a], A::Left, true);
        sf::Object& sum = uiElement(w, column, "Summary", {0, 1}, {1, 1}, {0.5f, 1}, {0, -46}, {0, 34});
        label(sum, fmt::format("{} of {} standing, {} coins", left, soldiers, sf::ui::formatNumber(coins)),
              24, kDimColour, A::Left);
        float y = -100;
        for (const TroopStats& t : rows[a]) {
            if (t.soldiers == 0)
                continue;
            const std::string name(troopRoster()[std::size_t(t.troop)].playerTemplate);
            sf::Object& row = uiElement(w, column, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kRowHeight});
            sf::Object& caption = uiElement(w, row, "Troop", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {210, 40});
            label(caption, fmt::format("{} x{}", name, t.soldiers), 26, kTextColour, A::Left, true);
            sf::Object& track = uiElement(w, row, "Track", {0, 1}, {0, 1}, {0, 1}, {214, -4}, {barWidth, 32});
            box(track, kTrackColour);
            const float width = float(t.damageDealt / most) * barWidth;
            sf::Object& bar =
                uiElement(w, track, "Bar", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {std::max(width, 2.0f), 0});
            box(bar, kArmyColours[a]);
            sf::Object& value = uiElement(w, row, "Damage", {0, 1}, {1, 1}, {1, 1}, {0, 0}, {0, 40});
            label(value, number(t.damageDealt) + " damage", 24, kTextColour, A::Right);
            std::string detail = fmt::format("{} kill{}, {} lost, {} taken", t.kills, t.kills == 1 ? "" : "s",
                                             t.soldiers - t.survivors, number(t.damageTaken));
            if (t.arrowsFired > 0)
                detail += fmt::format(", {} arrows, {} hit", t.arrowsFired, t.arrowsHit);
            sf::Object& more = uiElement(w, row, "Detail", {0, 1}, {1, 1}, {0.5f, 1}, {0, -42}, {0, 32});
            label(more, detail, 21, kDimColour, A::Left);
            y -= kRowHeight;
        }
    }

    sf::Object& best = narrow ? uiElement(w, p, "Most Damage", {0, 0}, {1, 0}, {0, 0}, {32, 120}, {-64, 50})
                              : uiElement(w, p, "Most Damage", {0, 0}, {1, 0}, {0, 0}, {32, 36}, {-420, 50});
    if (const SoldierStats* top = stats.topDamage()) {
        label(best,
              fmt::format("Most damage: {} ({}), {} damage, {} kill{}", BattleStats::label(*top),
                          top->army == 0 ? "your army" : "enemy army", number(top->damageDealt), top->kills,
                          top->kills == 1 ? "" : "s"),
              narrow ? 24.0f : 28.0f, kGoldColour, A::Left, true);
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

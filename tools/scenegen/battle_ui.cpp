#include "battle_ui.hpp"

#include "scenes.hpp"

#include "campaign/TroopRoster.hpp"

namespace scenegen {

namespace {

using namespace ui;

// Both the name of the canvas object and the first part of the paths made by inUi, so the two stay
// in step.
constexpr const char* kCanvasName = "Battle UI";
constexpr const char* kControllerClass = "CharacterPlacement";

std::string inUi(std::string_view path) {
    return std::string(kCanvasName) + "/" + std::string(path);
}

Json controllerCall(std::string_view op) {
    return binding(paths::kController, kControllerClass, op);
}

/// A panel: an element with a plain image.
Json panel(std::string_view name, const Rect& r, Color c = kPanel) {
    // The rectangle is component 0 and the image component 1; code that adjusts a finished panel
    // relies on these positions.
    Json o = element(name, r);
    with(o, "Image", image(c));
    return o;
}

/// A label that takes no pointer.
Json label(std::string_view name, const Rect& r, std::string_view s, float size, Color c = kText,
           std::string_view align = "Center", bool bold = false) {
    // The text becomes component 1, after the rectangle; the statistics tab is recoloured through
    // that index.
    Json o = element(name, r);
    with(o, "Text", text(s, size, c, align, bold));
    return o;
}

/// A picture that takes no pointer.
Json picture(std::string_view name, const Rect& r, std::string_view pic, Color c = kWhite) {
    Json o = element(name, r);
    with(o, "Image", image(c, pic, false));
    return o;
}

/// A button: background image, optional icon on the left, label, bindings on click.
Json button(std::string_view name, const Rect& r, std::string_view caption, std::string_view icon,
            Json onClick, Color background = kButton, float fontSize = 28) {
    Json o = panel(name, r, background);
    with(o, "Button", Json{{"onClick", std::move(onClick)}});
    if (!icon.empty()) {
        child(o, picture("Icon", anchored({0, 0.5f}, {0, 0.5f}, {14, 0}, {52, 52}), icon));
        child(o, label("Label", margins(76, 12, 4, 4), caption, fontSize, kText, "Left", true));
    } else {
        child(o, label("Label", fill(6), caption, fontSize, kText, "Center", true));
    }
    return o;
}

/// A button with its icon above its label (the row of placement buttons).
Json tallButton(std::string_view name, const Rect& r, std::string_view caption, std::string_view icon,
                Json onClick) {
    Json o = panel(name, r, kButton);
    with(o, "Button", Json{{"onClick", std::move(onClick)}});
    child(o, picture("Icon", anchored({0.5f, 1}, {0.5f, 1}, {0, -12}, {56, 56}), icon));
    child(o, label("Label", margins(6, 6, 70, 6), caption, 22, kText, "Center", true));
    return o;
}

/// Starts hidden: alpha 0 on its rectangle until its animator shows it.
Json& hiddenAtStart(Json& o) {
    // Component 0 has to be the rectangle, as `element` and `panel` leave it. Only the alpha
    // changes: the object is not made inactive.
    o["components"][0]["alpha"] = 0;
    return o;
}

Json leftPanel(const Theme& theme) {
    // The panel holds the troop buttons; its Details (tabs, statistics, map) hang below it with a
    // background of their own, so that the phone layout, which hides the details, keeps only the
    // troops on the screen.
    Json p = panel("Left Panel", Rect{{0, 1}, {0, 1}, {0, 1}, {16, -100}, {400, 384}});
    with(p, "Animator", Json{{"controller", "LeftPanel"}});
    child(p, label("Header", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-32, 48}}, "Troops", 34, kText,
                   "Left", true));
    Json troops = element("Troops", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -64}, {-32, 290}});
    with(troops, "GridLayout",
         Json{{"cellSize", vec(Vec2{114, 136})},
              {"spacing", vec(Vec2{11, 12})},
              {"startCorner", "TopLeft"},
              {"startAxis", "Horizontal"},
              {"childAlignment", "Top"},
              {"constraint", "FixedColumnCount"},
              {"constraintCount", 3}});
    child(p, troops);

    Json details = panel("Details", Rect{{0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, 580}});
    // Tabs: the statistics tab is current at the start (white with accent text).
    Json stats = button("Stats Tab", Rect{{0, 1}, {0.5f, 1}, {0, 1}, {16, -10}, {-24, 56}}, "Statistics", "",
                        Json::array({controllerCall("switchToStats")}), kWhite, 24);
    stats["children"][0]["components"][1]["color"] = color(kAccent);
    child(details, stats);
    child(details, button("Map Tab", Rect{{0.5f, 1}, {1, 1}, {1, 1}, {-16, -10}, {-24, 56}}, "Map", "",
                          Json::array({controllerCall("switchToMap")}), kAccent, 24));

    const Rect body{{0, 0}, {1, 1}, {0.5f, 1}, {0, -80}, {-32, -96}};
    Json statsPanel = panel("Stats Panel", body, Color{1, 1, 1, 0.05f});
    child(statsPanel, label("Name", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {-32, 48}}, "Swordsman", 34,
                            kText, "Left", true));
    const char* rows[] = {"Damage", "Health", "Range", "Speed"};
    const char* units[] = {"per second", "lives", "units", "units per second"};
    for (int i = 0; i < 4; ++i) {
        Json row = element(rows[i], Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -80 - 96.0f * float(i)}, {-32, 84}});
        child(row, label("Caption", Rect{{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, rows[i], 26,
                         kDimText, "Left"));
        child(row, label("Unit", Rect{{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, units[i], 20,
                         kDimText, "Left"));
        child(row, label("Value", Rect{{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "0", 34, kText,
                         "Right", true));
        child(statsPanel, row);
    }
    child(details, statsPanel);

    // The map: the battlefield seen from above as the camera sees it (the enemy at the top),
    // 4 canvas units per world unit over the walk area (x -40..40 up the panel, z -22..22 across).
    Json mapPanel = panel("Map Panel", body, Color{1, 1, 1, 0.05f});
    mapPanel["active"] = false;
    Json field = panel("Field", anchored({0.5f, 1}, {0.5f, 1}, {0, -20}, {176, 320}), theme.ground);
    field["components"][1]["raycastTarget"] = false;
    auto area = [](std::string_view name, float x0, float x1, float z0, float z1, Color c) {
        // World x grows down the map from -40 at the top; world z grows to the right from -22.
        const Vec2 size{(z1 - z0) * 4, (x1 - x0) * 4};
        Json a = element(name, anchored({0, 1}, {0, 1}, {(z0 + 22) * 4, -(x0 + 40) * 4}, size));
        with(a, "Image", image(c, "", false));
        return a;
    };
    child(field, area("Enemy Area", -28, -10, -8, 10, Color{kEnemy.r, kEnemy.g, kEnemy.b, 0.7f}));
    child(field, area("Player Area", 10, 30, -10, 10, Color{kAccent.r, kAccent.g, kAccent.b, 0.7f}));
    // Both armies' soldiers as dots over the areas, kept current (the same mapping as area()).
    with(field, "BattleMapDots",
         Json{{"topX", -40},
              {"leftZ", -22},
              {"unitsPerWorld", 4},
              {"dotSize", 12},
              {"playerColor", color(Color{0.06f, 0.2f, 0.62f, 1})},
              {"enemyColor", color(Color{0.6f, 0.08f, 0.04f, 1})},
              {"rimColor", color(Color{1, 1, 1, 0.95f})}});
    child(mapPanel, field);
    child(mapPanel, label("Enemy Label", anchored({0.5f, 1}, {0.5f, 1}, {0, -346}, {340, 30}),
                          "Enemy formation (red)", 22, kDimText));
    child(mapPanel, label("Player Label", anchored({0.5f, 1}, {0.5f, 1}, {0, -378}, {340, 30}),
                          "Your placement grid (blue)", 22, kDimText));
    child(mapPanel, label("Country", anchored({0.5f, 1}, {0.5f, 1}, {0, -420}, {340, 36}),
                          theme.country + " - " + theme.scene, 26, kText, "Center", true));
    child(details, mapPanel);
    child(p, details);

    Json hide = panel("Hide Button", Rect{{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {6, 0}, {46, 120}}, kPanel);
    with(hide, "Button", Json{{"onClick", Json::array({controllerCall("showHideLeftPanel")})}});
    child(hide, picture("Arrow", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {36, 36}), "ui/arrow_left"));
    // While the panel is hidden (slid off the screen, all but this tab) the arrow points back in.
    Json showArrow =
        picture("Show Arrow", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {36, 36}), "ui/arrow_right");
    showArrow["active"] = false;
    child(hide, showArrow);
    child(p, hide);
    return p;
}

Json topBar() {
    Json bar = element("Top Bar", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}});
    // Between the coin box and the pause and speed buttons, so that it never runs into them on a
    // narrow screen (a long caption wraps to a second line there). A dark plate behind the caption
    // and a dark outline around its letters: the light title reads on every battlefield, the snow's
    // white included.
    const Rect captionArea{{0, 1}, {1, 1}, {0.5f, 1}, {-13, -12}, {-690, 92}};
    child(bar, panel("Caption Plate", captionArea, Color{0.04f, 0.05f, 0.07f, 0.62f}));
    Json caption = label("Caption", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {-13, -14}, {-706, 88}}, "Level 1", 40,
                         kText, "Center", true);
    with(caption, "Shadow",
         Json{{"effectColor", color(Color{0, 0, 0, 0.8f})}, {"effectDistance", vec(Vec2{2, -2})}});
    with(caption, "Outline",
         Json{{"effectColor", color(Color{0, 0, 0, 0.85f})}, {"effectDistance", vec(Vec2{1.5f, 1.5f})}});
    child(bar, caption);

    Json coins = panel("Coins", anchored({0, 1}, {0, 1}, {16, -16}, {300, 68}));
    child(coins, picture("Coin", anchored({0, 0.5f}, {0, 0.5f}, {10, 0}, {52, 52}), "battle/coin"));
    child(coins, label("Amount", margins(74, 14, 4, 4), "0", 40, kGold, "Left", true));
    child(bar, coins);

    // The options' positions are the controller's speed values (battle/BattleSpeed.hpp): 0..4 keep
    // their first meaning, so 0.25x, added later, is the last.
    Json speed = panel("Speed", anchored({1, 1}, {1, 1}, {-16, -16}, {230, 68}), kButton);
    with(speed, "Dropdown",
         Json{{"options", Json::array({"Pause", "0.5x", "1x", "1.5x", "2x", "0.25x"})},
              {"value", 2},
              {"captionText", inUi("Top Bar/Speed/Caption")},
              {"onValueChanged", Json::array({controllerCall("setSpeed")})},
              {"itemFontSize", 28}});
    child(speed, picture("Icon", anchored({0, 0.5f}, {0, 0.5f}, {12, 0}, {44, 44}), "battle/speed"));
    child(speed, label("Caption", margins(64, 36, 4, 4), "1x", 30, kText, "Center", true));
    child(speed,
          picture("Open", anchored({1, 0.5f}, {1, 0.5f}, {-10, 0}, {24, 24}), "ui/arrow_down", kDimText));
    child(bar, speed);
    // The way out for touch (Escape on a keyboard): the pause panel.
    child(bar, button("Pause", anchored({1, 1}, {1, 1}, {-262, -16}, {84, 68}), "II", "",
                      Json::array({binding(paths::kController, "PauseMenu", "pause")}), kButton, 34));
    return bar;
}

Json placementButtons() {
    Json b = element("Buttons", anchored({1, 0}, {1, 0}, {-24, 24}, {560, 252}));
    with(b, "Animator", Json{{"controller", "PanelHide"}});
    child(b, button("Start", anchored({0.5f, 1}, {0.5f, 1}, {0, 0}, {560, 104}), "Start Battle",
                    "battle/start", Json::array({controllerCall("startBattle")}), kAccent, 38));
    // Shown while Start Battle waits for the first soldier (the controller switches both).
    Json hint = panel("Start Hint", anchored({0.5f, 1}, {0.5f, 0}, {0, 8}, {560, 52}), kPanelSolid);
    child(hint, label("Text", fill(4), "Place at least one soldier to start", 26, kGold, "Center", true));
    child(b, hint);
    child(b, tallButton("Erase", anchored({0, 0}, {0, 0}, {0, 0}, {176, 132}), "Erase", "battle/erase",
                        Json::array({controllerCall("erasingMode")})));
    child(b, tallButton("Clear", anchored({0.5f, 0}, {0.5f, 0}, {0, 0}, {176, 132}), "Clear", "battle/clear",
                        Json::array({controllerCall("clear")})));
    child(b, tallButton("Grid", anchored({1, 0}, {1, 0}, {0, 0}, {176, 132}), "Grid Layout", "battle/grid",
                        Json::array({controllerCall("showGrid")})));
    return b;
}

Json placementHint() {
    // Between the troop panel's column and the buttons' column, at the foot of the screen.
    Json h = panel("Placement Hint", Rect{{0, 0}, {1, 0}, {0.5f, 0}, {-82, 24}, {-1036, 110}});
    child(h, label("Text", fill(12),
                   "Buy troops on the left and place them on your half of the field. Right-click turns them, "
                   "Shift snaps to the grid, X erases.",
                   23, kText, "Center"));
    return h;
}

Json gamePanel() {
    Json g = panel("Game Panel", anchored({0.5f, 0}, {0.5f, 0}, {0, 24}, {900, 116}));
    hiddenAtStart(g);
    with(g, "Animator", Json{{"controller", "PanelShow"}});
    child(g, label("Title", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-40, 36}}, "Battle", 26, kText,
                   "Center", true));
    Json bar = panel("Indicator", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -6}, {820, 30}), kEnemy);
    Json fillImage = element("Fill", fill(0));
    with(fillImage, "Image",
         Json{{"color", color(kAccent)},
              {"imageType", "Filled"},
              {"fillMethod", "Horizontal"},
              {"fillOrigin", 0},
              {"fillAmount", 0.5},
              {"raycastTarget", false}});
    child(bar, fillImage);
    child(g, bar);
    child(g, label("Player", Rect{{0, 0}, {0.5f, 0}, {0.5f, 0}, {40, 6}, {-40, 30}}, "Your army", 22,
                   kDimText, "Left"));
    child(g, label("Enemy", Rect{{0.5f, 0}, {1, 0}, {0.5f, 0}, {-40, 6}, {-40, 30}}, "Enemy army", 22,
                   kDimText, "Right"));
    return g;
}

Json gridPanel() {
    // Top right, above Start Battle, its hint and the erase, clear and grid buttons, and clear of
    // the troop panel: nothing a player needs is under it.
    Json g = panel("Grid Panel", anchored({1, 1}, {1, 1}, {-24, -112}, {560, 620}), kPanelSolid);
    hiddenAtStart(g);
    with(g, "Animator", Json{{"controller", "PanelShow"}});
    child(g, label("Title", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-30, 34}},
                   "Tap a cell to place or remove", 24, kText, "Center", true));
    // The controller sets the cell size and spacing for its grid; 10 columns for the catalogue's
    // grid of 10 x 10 cells, row 0 (nearest the enemy) at the top.
    Json cells = element("Cells", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -32}, {1045, 1045}));
    cells["scale"] = vec(Vec3{0.5f, 0.5f, 1});
    with(cells, "GridLayout",
         Json{{"cellSize", vec(Vec2{100, 100})},
              {"startCorner", "TopLeft"},
              {"startAxis", "Horizontal"},
              {"childAlignment", "Center"},
              {"constraint", "FixedColumnCount"},
              {"constraintCount", 10}});
    Json arrow = picture("Arrow", anchored({0.5f, 1}, {0.5f, 0}, {0, 4}, {70, 70}), "ui/arrow_up", kEnemy);
    with(arrow, "LayoutElement", Json{{"ignoreLayout", true}});
    child(cells, arrow);
    child(g, cells);
    return g;
}

Json endPanel() {
    Json e = panel("End Panel", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 440}), kPanelSolid);
    hiddenAtStart(e);
    with(e, "Animator", Json{{"controller", "EndPanel"}});
    auto outcome = [](std::string_view name, std::string_view title, Color titleColor,
                      std::string_view message, bool next) {
        Json o = element(name, fill(0));
        o["active"] = false;
        child(o, label("Title", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-40, 90}}, title, 72, titleColor,
                       "Center", true));
        child(o, label("Message", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -140}, {-60, 80}}, message, 30, kText,
                       "Center"));
        const float w = next ? 220 : 300;
        const float gap = next ? 240 : 330;
        Json buttons = Json::array();
        child(o, button("Retry", anchored({0.5f, 0}, {0.5f, 0}, {next ? -gap : -gap * 0.5f, 40}, {w, 96}),
                        "Retry", "battle/retry", Json::array({controllerCall("reloadScene")}), kButton, 30));
        if (next)
            child(o, button("Next", anchored({0.5f, 0}, {0.5f, 0}, {0, 40}, {w, 96}), "Next", "battle/next",
                            Json::array({controllerCall("nextLevel")}), kAccent, 30));
        child(o, button("Menu", anchored({0.5f, 0}, {0.5f, 0}, {next ? gap : gap * 0.5f, 40}, {w, 96}),
                        "Menu", "battle/menu", Json::array({controllerCall("menu")}), kButton, 30));
        return o;
    };
    child(e, outcome("Victory", "Victory!", kGold, "The enemy army is beaten.", true));
    child(e, outcome("Defeat", "Defeat", kEnemy, "Your army has fallen. Try another formation.", false));
    return e;
}

Json rankPanel() {
    Json r = panel("Rank Panel", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {680, 700}), kPanelSolid);
    hiddenAtStart(r);
    with(r, "Animator", Json{{"controller", "RankPanel"}});
    child(r, label("Heading", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -26}, {-40, 70}}, "Promotion!", 56, kGold,
                   "Center", true));
    child(r, picture("Insignia", anchored({0.5f, 1}, {0.5f, 1}, {0, -110}, {280, 280}), "ranks/rank1"));
    child(r, label("Rank Title", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -404}, {-40, 60}}, "Lieutenant", 44,
                   kText, "Center", true));
    child(r, label("Message", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -470}, {-60, 50}},
                   "For bravery on the battlefield", 26, kDimText));
    child(r, button("Continue", anchored({0.5f, 0}, {0.5f, 0}, {0, 36}, {320, 96}), "Continue", "battle/next",
                    Json::array(), kAccent, 32));
    return r;
}

/// The pause panel: the whole screen dimmed (it takes the pointer, so nothing is placed behind
/// it) and a column of Resume, Retry, Levels and Main menu.
Json pausePanel() {
    Json p = panel("Pause Panel", fill(0), Color{0, 0, 0, 0.55f});
    p["active"] = false;
    Json box = panel("Box", anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 600}), kPanelSolid);
    child(box, label("Title", Rect{{0, 1}, {1, 1}, {0.5f, 1}, {0, -26}, {-40, 70}}, "Paused", 56, kText,
                     "Center", true));
    struct Entry {
        const char* name;
        const char* caption;
        const char* op;
        Color tint;
    };
    const Entry entries[] = {{"Resume", "Resume", "resume", kAccent},
                             {"Retry", "Retry", "retry", kButton},
                             {"Levels", "Levels", "levels", kButton},
                             {"Main Menu", "Main menu", "mainMenu", kButton}};
    float y = -120;
    for (const Entry& e : entries) {
        child(box, button(e.name, anchored({0.5f, 1}, {0.5f, 1}, {0, y}, {440, 96}), e.caption, "",
                          Json::array({binding(paths::kController, "PauseMenu", e.op)}), e.tint, 34));
        y -= 114;
    }
    child(p, box);
    return p;
}

Json transition() {
    Json t = element("Transition", fill(0));
    // Starts opaque, unlike the hidden panels, so the scene opens behind black until the Fade
    // animator changes it. It covers the whole canvas, so it must not take the pointer or the
    // buttons could not be clicked.
    with(t, "Image", image(Color{0, 0, 0, 1}, "", false));
    with(t, "Animator", Json{{"controller", "Fade"}});
    return t;
}

} // namespace

Json battleControllerFields() {
    Json f;
    f["rank"] = inUi("Rank Panel/Insignia");
    for (int i = 1; i <= 9; ++i)
        f["rank" + std::to_string(i)] = "ranks/rank" + std::to_string(i);
    const std::string c = paths::kController;
    f["ready"] = c + "/Ready";
    f["click"] = c + "/Click";
    f["won"] = c + "/Won";
    f["lost"] = c + "/Lost";
    f["rankaudio"] = c + "/Rank";
    f["leftPanelAnimator"] = inUi("Left Panel");
    f["endPanel"] = inUi("End Panel");
    f["rankpanel"] = inUi("Rank Panel");
    f["buttonsAnimator"] = inUi("Buttons");
    f["gamePanel"] = inUi("Game Panel");
    f["grid"] = inUi("Grid Panel");
    f["transition"] = inUi("Transition");
    f["cameraAnimator"] = paths::kMainCamera;
    f["characterPanel"] = inUi("Left Panel/Troops");
    f["button"] = "Troop Button";
    f["indicator"] = "Indicator";
    f["characterStatsPanel"] = inUi("Left Panel/Details/Stats Panel");
    f["topDownMapPanel"] = inUi("Left Panel/Details/Map Panel");
    f["gridCell"] = "Grid Cell";
    f["gridButton"] = inUi("Buttons/Grid");
    f["rankButton"] = inUi("Rank Panel/Continue");
    f["startbutton"] = inUi("Buttons/Start");
    f["startHint"] = inUi("Buttons/Start Hint");
    f["eraseButton"] = inUi("Buttons/Erase");
    f["statsButton"] = inUi("Left Panel/Details/Stats Tab");
    f["topDownButton"] = inUi("Left Panel/Details/Map Tab");
    f["battleIndicator"] = inUi("Game Panel/Indicator/Fill");
    f["statsName"] = inUi("Left Panel/Details/Stats Panel/Name");
    f["statsDamage"] = inUi("Left Panel/Details/Stats Panel/Damage/Value");
    f["statsHealth"] = inUi("Left Panel/Details/Stats Panel/Health/Value");
    f["statsRange"] = inUi("Left Panel/Details/Stats Panel/Range/Value");
    f["statsSpeed"] = inUi("Left Panel/Details/Stats Panel/Speed/Value");
    f["coinsText"] = inUi("Top Bar/Coins/Amount");
    f["levelInfo"] = inUi("Top Bar/Caption");
    f["gridButtonText"] = inUi("Buttons/Grid/Label");
    f["ranktext"] = inUi("Rank Panel/Rank Title");
    f["speedSetting"] = inUi("Top Bar/Speed");
    f["gridPanel"] = inUi("Grid Panel/Cells");
    f["panel3d"] = inUi("Placement Hint");
    f["gridArrow"] = inUi("Grid Panel/Cells/Arrow");
    Json troops = Json::array();
    for (const game::TroopType& t : game::troopRoster())
        // The portrait as a picture asset name (content/pictures/troops/<template>.png).
        troops.push_back(Json{{"deployableTroops", std::string(t.playerTemplate)},
                              {"troopCosts", t.cost},
                              {"buttonImage", std::string(t.buttonImage)}});
    f["troops"] = troops;
    return f;
}

Json pauseMenuFields() {
    return Json{{"panel", inUi("Pause Panel")},
                {"pauseButton", inUi("Top Bar/Pause")},
                {"controller", paths::kController}};
}

Json battleCanvas(const Theme& theme) {
    Json canvas = object(kCanvasName);
    canvas["components"].push_back(Json{{"type", "UiRect"}});
    with(canvas, "Canvas", Json{{"referenceResolution", vec(Vec2{1920, 1080})}, {"matchWidthOrHeight", 0.5}});
    child(canvas, leftPanel(theme));
    child(canvas, topBar());
    child(canvas, placementHint());
    child(canvas, placementButtons());
    child(canvas, gamePanel());
    child(canvas, gridPanel());
    child(canvas, endPanel());
    child(canvas, rankPanel());
    child(canvas, pausePanel());
    child(canvas, transition());
    return canvas;
}

} // namespace scenegen

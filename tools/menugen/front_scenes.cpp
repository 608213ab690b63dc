/*
 * Builds the start-up, menu and end scenes as JSON trees, each returned as an object with one
 * "objects" array. Small builders (canvas, label, panel, button) make the pieces, larger ones
 * assemble whole screens from them, and the three scene functions at the end put controllers,
 * camera and canvas side by side. Behaviour is attached only as text: a button names an object
 * path, a component and an operation, and a controller lists the paths of the objects it works on.
 * An object's name, its place in the tree and every path that mentions it must therefore change
 * together, as the compiler checks none of them. The settings tables feed both the rows on screen
 * and the controller's fields, so one table entry produces both.
 */
#include "front_scenes.hpp"

#include "flags.hpp"

#include "settings/WindowMode.hpp"

#include <sf/render/quality.hpp>

namespace menugen {

namespace {

// ---- Look (ART.md: dark translucent panels, light text, one accent per screen) ------------------
const Color kBackdrop = hex(0x0D1017);
// The alpha of 0.84 lets a little of the backdrop, band and flag row show through the panels.
const Color kPanel{0.04f, 0.05f, 0.07f, 0.84f};
const Color kPanelEdge{1, 1, 1, 0.07f};
const Color kText = hex(0xEEF0F4);
const Color kMuted = hex(0xA9B1BE);
const Color kAccent = hex(0x2F6FDE);
const Color kGold = hex(0xF2C14E);
const Color kButton = hex(0x232A3A);
const Color kDanger = hex(0x8E2F2A);
const Color kTrack = hex(0x343B4B);
const Color kShadow{0, 0, 0, 0.6f};
const Color kBlack{0, 0, 0, 1};

// Indexed by campaign number, in the same order as flagPicture(). The strings are also object
// names: flagRow and countrySelection name their children with them, and the country buttons'
// paths are built from them, so a change of wording here changes paths too.
const char* const kCountryNames[6] = {"USA", "RUSSIA", "CHINA", "INDIA", "ENGLAND", "TURKEY"};
// Paired with kCountryNames by index, so both arrays have to be reordered together or a button
// would start another country's campaign.
const char* const kCountryOps[6] = {"OnClickedUSA",   "OnClickedRussia",  "OnClickedChina",
                                    "OnClickedIndia", "OnClickedEngland", "OnClickedTurkey"};

// All positions and sizes in this file are in units of the 1920 x 1080 reference resolution set
// here. A sort order of 0 is left out of the JSON, so only a canvas that asks for another layer
// carries the field.
Json canvas(std::string_view name, int sortOrder = 0) {
    Json fields = {{"referenceResolution", vec({1920, 1080})}, {"matchWidthOrHeight", num(0.5)}};
    if (sortOrder)
        fields["sortOrder"] = sortOrder;
    Json o = object(name, Json::array({component("UiRect"), component("Canvas", fields)}));
    return o;
}

// The text has to stay the first component handed to element(), because infoPanel later reaches it
// by index to set the line spacing.
Json label(std::string_view name, const Rect& r, std::string_view s, float size, Color c,
           std::string_view align = "Center", bool bold = false, bool wrap = true) {
    return element(name, r, Json::array({text(s, size, c, align, bold, wrap)}));
}

Json panel(std::string_view name, const Rect& r) {
    return element(name, r, Json::array({image(kPanel), outline(kPanelEdge, {2, 2})}));
}

/// A button: a tinted rectangle with a drop shadow and a bold caption.
Json button(std::string_view name, const Rect& r, std::string_view caption, Json bindings,
            Color tint = kButton, float fontSize = 34) {
    // `bindings` is an array, so one click can run several operations; the settings screen's Close
    // uses two. The caption is a child with the fixed name "Label", and menuController relies on
    // that name when it builds the path of the mute button's text.
    Json b = element(name, r,
                     Json::array({image(tint), component("Button", {{"onClick", bindings}}),
                                  shadow(kShadow, {3, -3}), component("ButtonFeedback")}));
    add(b, label("Label", fill(), caption, fontSize, kText, "Center", true, false));
    return b;
}

/// The scene's camera: the view the renderer draws behind the user interface (nothing but the
/// dark clear colour in these scenes) and the listener's ears.
Json mainCamera() {
    // Each of the three scenes adds its own camera through this function. Sky and fog share the
    // backdrop's colour, so whatever the canvas leaves uncovered matches the backdrop image.
    Json cam = object("Main Camera", Json::array({component("Camera"), component("AudioListener"),
                                                  component("Atmosphere", {{"sky", color(kBackdrop)},
                                                                           {"fogColor", color(kBackdrop)},
                                                                           {"fog", false}})}));
    cam["tag"] = "MainCamera";
    return cam;
}

/// A full-screen black fade (the "Fade" controller fades it out as the scene starts).
Json fadeOverlay(std::string_view name) {
    // Callers add this as the last child of their canvas so that it lies over everything else. The
    // name differs by scene: "Fade" on the splash canvas, "Transition" on the menu and end
    // canvases, where the controllers are given its path.
    return element(name, fill(), Json::array({image(kBlack, "", false), animator("Fade")}));
}

// Centres six flags on the middle of `r`. With flags 96 wide and a gap of 24, total is 6 * 96 + 5
// * 24 = 696, the first centre is -348 + 48 = -300, and steps of 120 bring the last to +300.
// Nothing clips or shrinks the row, so `r` should be at least `total` wide. Callers pass 3 : 2
// sizes (96 x 64, 105 x 70, 72 x 48) to match the emblem pictures.
Json flagRow(std::string_view name, const Rect& r, Vec2 flagSize, float gap, float alpha) {
    Json row = element(name, r);
    const float total = 6 * flagSize.x + 5 * gap;
    for (int c = 0; c < 6; ++c) {
        const float x = -total / 2 + flagSize.x / 2 + float(c) * (flagSize.x + gap);
        add(row, element(kCountryNames[c], centred({x, 0}, flagSize),
                         Json::array({image({1, 1, 1, alpha}, flagPicture(c), false, true)})));
    }
    return row;
}

// ---- Start-up scene --------------------------------------------------------------------------

Json advertising() {
    // The object is named by the same constant that the Close button's binding targets, and the
    // overlay is its child, so paths::kAdvertOverlay has to spell out this parent and the canvas
    // name below.
    Json ads = object(paths::kAdvertising,
                      Json::array({component("ReklamScript", {{"testModeAds", true},
                                                              {"advertOverlay", paths::kAdvertOverlay}})}));
    // The overlay: above every other canvas, blocking the scene behind it while shown.
    Json overlay = canvas("Advert Overlay", 1000);
    // Only the overlay starts inactive. The parent that carries ReklamScript stays active, so the
    // component is there to show the overlay and to receive closeAdvert.
    overlay["active"] = false;
    add(overlay, element("Backdrop", fill(), Json::array({image({0.02f, 0.02f, 0.03f, 0.94f})})));
    Json card = element("Card", centred({0, 0}, {1180, 680}),
                        Json::array({image(hex(0x1B2332)), outline({1, 1, 1, 0.12f}, {3, 3})}));
    add(card,
        element("Accent", anchored({0.5f, 1}, {0.5f, 1}, {0, 0}, {1180, 12}), Json::array({image(kGold)})));
    add(card, label("Badge", anchored({0, 1}, {0, 1}, {40, -40}, {400, 44}), "TEST ADVERT", 30, kGold, "Left",
                    true));
    add(card,
        label("Headline", centred({0, 120}, {1000, 120}), "SIX FRONTS", 96, kText, "Center", true, false));
    add(card, label("Body", centred({0, -40}, {960, 160}),
                    "This full-screen advert is shown by the local advertising service in test mode. "
                    "No network is used and nothing is tracked.",
                    32, kMuted));
    add(card, flagRow("Flags", centred({0, -170}, {900, 80}), {96, 64}, 24, 1));
    add(card,
        button("Close", anchored({1, 1}, {1, 1}, {-28, -28}, {220, 72}), "CLOSE",
               Json::array({binding(paths::kAdvertising, "ReklamScript", "closeAdvert")}), kDanger, 30));
    // Trees are filled from the leaves up, because Json holds values: a child added to `card`
    // after this line would change only the local copy and never reach the overlay.
    add(overlay, card);
    add(ads, overlay);
    return ads;
}

// Child order is drawing order here: backdrop and band first, the fade last.
Json splashCanvas() {
    Json c = canvas("Splash Canvas");
    add(c, element("Backdrop", fill(), Json::array({image(kBackdrop)})));
    add(c, element("Band", centred({0, 40}, {1920, 420}),
                   Json::array({image({0.18f, 0.44f, 0.87f, 0.08f}, "", false)})));
    add(c, label("Title", centred({0, 120}, {1600, 170}), "SIX FRONTS", 150, kText, "Center", true, false));
    add(c, label("Tagline", centred({0, 10}, {1400, 60}), "Six countries. One hundred and eight battles.", 38,
                 kMuted, "Center", false, false));
    add(c, flagRow("Flags", centred({0, -110}, {1100, 80}), {105, 70}, 30, 0.95f));
    // The spinner: SplashScreen turns the object; SpinnerDots draws the turn with eight dots.
    Json spinner =
        element("Spinner", anchored({0.5f, 0}, {0.5f, 0.5f}, {0, 230}, {140, 140}),
                Json::array({component("SpinnerDots", {{"radius", 46}, {"tailAlpha", num(0.12)}})}));
    // All eight dots are written at the spinner's centre, and SpinnerDots spreads them out. A ring
    // of radius 46 plus half a dot (12) reaches 58 units, inside the 70 from the spinner's centre
    // to its edge. Dot 0 is gold so that one dot stands out from the rest.
    for (int i = 0; i < 8; ++i)
        add(spinner, element("Dot " + std::to_string(i), centred({0, 0}, {24, 24}),
                             Json::array({image(i == 0 ? kGold : kText, "ui/circle", false)})));
    add(c, spinner);
    add(c,
        label("Loading", anchored({0.5f, 0}, {0.5f, 0.5f}, {0, 120}, {600, 50}), "Loading...", 32, kMuted));
    add(c, fadeOverlay("Fade"));
    return c;
}

// ---- Menu scene ------------------------------------------------------------------------------

std::string p(std::string_view a, std::string_view b) {
    // Joins two path parts with one slash and checks nothing, so an empty part or a trailing slash
    // would leave a stray separator. Calls nest for deeper paths: p(p(army, "Archer"), "Share")
    // gives army + "/Archer/Share".
    return std::string(a) + "/" + std::string(b);
}

// Targets the Menu component on the controller object that menuController builds. The operation is
// plain text, so a misspelt name still compiles.
Json menuBinding(std::string_view op) {
    return binding(paths::kMenu, "Menu", op);
}
// Settings sits on the same object as Menu, so only the component name differs from menuBinding.
Json settingsBinding(std::string_view op) {
    return binding(paths::kMenu, "Settings", op);
}

// The column is laid out from the top edge. The title takes 36 to 146, the subtitle 146 to 190,
// and the buttons start at 212. Nine buttons of 66 with eight gaps of 10 need 594 + 80 = 674
// units, exactly the height of the Buttons box, which ends at 886 of the panel's 920. A tenth
// entry needs a smaller cell or a taller panel.
Json startPanel() {
    Json panelObj =
        element("Start Panel", centred({0, 0}, {720, 920}),
                Json::array({image(kPanel), outline(kPanelEdge, {2, 2}), animator("StartPanel")}));
    add(panelObj, label("Title", anchored({0.5f, 1}, {0.5f, 1}, {0, -36}, {680, 110}), "SIX FRONTS", 92,
                        kText, "Center", true, false));
    add(panelObj, label("Subtitle", anchored({0.5f, 1}, {0.5f, 1}, {0, -146}, {680, 44}),
                        "Six countries. Eighteen battles each.", 28, kMuted, "Center", false, false));
    // One column: a link hidden for want of an address leaves no gap.
    // Nine buttons of 66 units: the panel holds them all when every link has an address.
    Json buttons = element("Buttons", anchored({0.5f, 1}, {0.5f, 1}, {0, -212}, {600, 674}),
                           Json::array({component("GridLayout", {{"cellSize", vec({600, 66})},
                                                                 {"spacing", vec({0, 10})},
                                                                 {"constraint", "FixedColumnCount"},
                                                                 {"constraintCount", 1},
                                                                 {"childAlignment", "Center"}})}));
    struct Entry {
        const char* name;
        const char* caption;
        const char* op;
        Color tint;
        // Names the component that receives the click. It defaults to Menu, so only the Custom
        // Battle entry has to say otherwise; all of them live on the object at paths::kMenu.
        const char* component = "Menu";
    };
    // Array order is the order on screen. Go by `op` and not by the caption when tracing a click:
    // Credits runs creditsPanelOpen, while Rate runs creditsOpen.
    const Entry entries[] = {
        {"Play", "PLAY", "OpenSelectCountry", kAccent},
        {"Custom Battle", "CUSTOM BATTLE", "openCustomBattle", kButton, "CustomBattleMenu"},
        {"Options", "OPTIONS", "options", kButton},
        {"How To Play", "HOW TO PLAY", "howToPlayOpen", kButton},
        {"Credits", "CREDITS", "creditsPanelOpen", kButton},
        {"Rate", "RATE THE GAME", "creditsOpen", kButton},
        {"More Games", "MORE GAMES", "MoreGamesOpen", kButton},
        {"Privacy", "PRIVACY POLICY", "PolicyOpen", kButton},
        {"Quit", "QUIT", "quit", kDanger},
    };
    // The GridLayout on the parent arranges the buttons, which is how a hidden one leaves no gap.
    // The positions written here only follow the same pitch of 76, the cell height of 66 plus the
    // spacing of 10.
    float y = -212;
    for (const Entry& e : entries) {
        // The accent tint doubles as the mark of the main button: Play gets the 40-unit caption
        // because its tint equals kAccent, and the other entries get 32. Another entry given
        // kAccent would grow as well.
        add(buttons, button(e.name, anchored({0.5f, 1}, {0.5f, 1}, {0, y}, {600, 66}), e.caption,
                            Json::array({binding(paths::kMenu, e.component, e.op)}), e.tint,
                            e.tint == kAccent ? 40.0f : 32.0f));
        y -= 76;
    }
    add(panelObj, buttons);
    return panelObj;
}

Json countrySelection() {
    Json screen = element("Country Selection", fill(), Json::array({component("PanelIntro")}));
    add(screen, panel("Panel", centred({0, 0}, {1500, 880})));
    add(screen, label("Heading", centred({0, 370}, {1300, 90}), "CHOOSE YOUR COUNTRY", 64, kText, "Center",
                      true, false));
    add(screen, label("Hint", centred({0, 305}, {1300, 44}), "Every country is a campaign of 18 levels.", 28,
                      kMuted, "Center", false, false));
    // The box fits the grid exactly: three columns take 3 * 400 + 2 * 70 = 1340 and two rows take
    // 2 * 270 + 30 = 570. A change of cell size or spacing has to be carried into the box.
    Json grid = element("Countries", centred({0, -55}, {1340, 570}),
                        Json::array({component("GridLayout", {{"cellSize", vec({400, 270})},
                                                              {"spacing", vec({70, 30})},
                                                              {"constraint", "FixedColumnCount"},
                                                              {"constraintCount", 3},
                                                              {"childAlignment", "Center"}})}));
    for (int c = 0; c < 6; ++c) {
        // The button's own path, passed along as the binding's argument so that the handler is
        // told which country button was clicked. It is right only while the element below keeps
        // the same name and the grid stays at paths::kCountries.
        const std::string self = p(paths::kCountries, kCountryNames[c]);
        Json b = element(
            kCountryNames[c], centred({0, 0}, {400, 270}),
            Json::array(
                {image(hex(0x1C2230)),
                 component("Button",
                           {{"onClick", Json::array({binding(paths::kMenu, "Menu", kCountryOps[c], self)})}}),
                 shadow(kShadow, {4, -4}), outline({1, 1, 1, 0.08f}, {2, 2}), component("ButtonFeedback")}));
        // 264 x 176 keeps the 3 : 2 shape of the emblem, so the picture is not stretched.
        add(b, element("Flag", anchored({0.5f, 1}, {0.5f, 1}, {0, -16}, {264, 176}),
                       Json::array({image({1, 1, 1, 1}, flagPicture(c), false, true)})));
        // The country name is anchored to the foot of the cell while the flag hangs from the top,
        // so a change of cell height moves the two apart or together.
        add(b, label("Name", anchored({0.5f, 0}, {0.5f, 0}, {0, 38}, {380, 44}), kCountryNames[c], 32, kText,
                     "Center", true, false));
        // Levels won out of 18, written by Menu at set-up.
        add(b, label("Progress", anchored({0.5f, 0}, {0.5f, 0}, {0, 6}, {380, 34}), "0 / 18", 26, kGold,
                     "Center", true, false));
        add(grid, b);
    }
    add(screen, grid);
    add(screen, button("Back", centred({0, -395}, {300, 72}), "BACK", Json::array({menuBinding("back")})));
    return screen;
}

Json campaignScreen() {
    Json screen = element("Campaign Screen", fill(), Json::array({animator("CampaignScreen")}));
    // Child 0: the page container with its four fixed children ahead of the pages (Menu.hpp).
    Json pages = element("Level Pages", fill());
    // This and the next three adds are the fixed children that Menu counts past. Another child
    // here, or one fewer, shifts the index at which the level pages begin, so further decoration
    // belongs on `screen`, after the container.
    add(pages, panel("Panel", centred({0, 0}, {1460, 880})));
    add(pages, element("Accent", centred({0, 300}, {1300, 4}), Json::array({image(kGold, "", false)})));
    add(pages, label("Campaign Title", centred({0, 368}, {1360, 90}), "THE  USA AGAINST TO WORLD", 56, kText,
                     "Center", true, false));
    // Starts empty; Menu receives paths::kPageTitle as its "title" field and supplies the words.
    add(pages, label("Page Title", centred({0, 262}, {1300, 50}), "", 34, kGold, "Center", false, false));
    // Has to be added before the arrows, Back and the hint, since it is expected to be child 0 of
    // the screen.
    add(screen, pages);
    // Both arrows call the same changePage operation, and the last argument of the binding gives
    // the direction: -1 here, 1 on the right. The arrows stand outside the panel: its edge is at
    // 730 and an arrow's inner edge at 800 - 48 = 752.
    add(screen,
        element("Left Arrow", centred({-800, -40}, {96, 96}),
                Json::array({image(kText, "ui/arrow_left"),
                             component("Button", {{"onClick", Json::array({binding(paths::kMenu, "Menu",
                                                                                   "changePage", -1)})}})})));
    add(screen,
        element("Right Arrow", centred({800, -40}, {96, 96}),
                Json::array({image(kText, "ui/arrow_right"),
                             component("Button", {{"onClick", Json::array({binding(paths::kMenu, "Menu",
                                                                                   "changePage", 1)})}})})));
    add(screen, button("Back", centred({-560, -395}, {300, 72}), "BACK", Json::array({menuBinding("back")})));
    add(screen, label("Hint", centred({180, -395}, {980, 60}),
                      "Win a level to unlock the next one. The first level of every country is always open.",
                      26, kMuted, "Left"));
    return screen;
}

/// An information panel: heading, body text and Close. `bodyBottom` is the lowest canvas y the
/// body's box reaches (the panel's centre is 0), above whatever the caller adds below it.
Json infoPanel(std::string_view name, std::string_view heading, std::string_view body,
               std::string_view closeOp, float bodyBottom = -220, float bodySize = 30) {
    // The body box spans from this line down to bodyBottom, so its centre is their mean and its
    // height their difference. The default of -220 gives centre 60 and height 560; How To Play
    // passes -150 and gets centre 95 and height 490. The heading's box ends at 345, just above. A
    // bodyBottom of 340 or more would leave no height.
    constexpr float kBodyTop = 340; // under the heading
    Json screen = element(name, fill(), Json::array({component("PanelIntro")}));
    add(screen, panel("Panel", centred({0, 0}, {1500, 880})));
    add(screen, label("Heading", centred({0, 385}, {1300, 80}), heading, 60, kText, "Center", true, false));
    Json bodyText = label("Body", centred({0, (kBodyTop + bodyBottom) / 2}, {1360, kBodyTop - bodyBottom}),
                          body, bodySize, kText, "TopLeft");
    // Component 0 is the rectangle that element() puts in front, and component 1 is the text that
    // label passes first. If that order changed, the spacing would be written to some other
    // component without any error.
    bodyText["components"][1]["lineSpacing"] = num(1.15);
    add(screen, bodyText);
    // The close operation is bound to Menu, so an information panel can only be closed through an
    // operation of that component.
    add(screen, button("Close", centred({0, -400}, {300, 72}), "CLOSE", Json::array({menuBinding(closeOp)})));
    return screen;
}

Json howToPlayPanel() {
    // The text stops above the portraits' row (its top at y -155), in a size that fits it there.
    Json screen = infoPanel("How To Play", "HOW TO PLAY", howToPlayText(), "closeHowToPlay", -150, 27);
    // The five troop types with their portraits, at the foot of the panel.
    struct Troop {
        const char* picture;
        const char* caption;
    };
    const Troop troops[] = {{"troops/Swordsman", "Swordsman: holds the line"},
                            {"troops/Spearman", "Spearman: long reach"},
                            {"troops/Archer", "Archer: shoots from afar"},
                            {"troops/Heavy Knight", "Heavy knight: breaks through"},
                            {"troops/Rider", "Rider: fast on the flanks"}};
    // The row covers y -155 to -345. That leaves 5 units below the body text, which ends at -150,
    // and 19 above the Close button, whose top is at -364.
    Json row = element("Troops", centred({0, -250}, {1360, 190}));
    // Five cells share the row's 1360 units, so the pitch is 272 and the centres run from -544 to
    // 544. A cell is 250 wide, which leaves 22 between neighbours. The count of 5 is tied to
    // troops[] by hand.
    for (int i = 0; i < 5; ++i) {
        const float x = -544 + float(i) * 272;
        Json cell = element(std::string("Troop ") + std::to_string(i), centred({x, 0}, {250, 190}));
        // The portrait hangs from the top of the cell and the caption stands on its foot: 130 + 56
        // = 186 of 190 units, so the two do not overlap.
        add(cell, element("Portrait", anchored({0.5f, 1}, {0.5f, 1}, {0, 0}, {130, 130}),
                          Json::array({image({1, 1, 1, 1}, troops[i].picture, false, true)})));
        add(cell, label("Caption", anchored({0.5f, 0}, {0.5f, 0}, {0, 0}, {250, 56}), troops[i].caption, 22,
                        kMuted));
        add(row, cell);
    }
    add(screen, row);
    return screen;
}

// The element has to be called "Control", the last part of what controlPath returns, because the
// controller finds the drop-down through that path. The component in turn finds its caption
// through a full path built from the same string.
Json dropdownControl(const SettingsControl& c) {
    const std::string self = controlPath(c);
    // Starts as an explicit array, since a default Json is null: a control without options would
    // otherwise write null instead of an empty list.
    Json opts = Json::array();
    for (const std::string& o : c.options)
        opts.push_back(o);
    Json d = element(
        "Control", anchored({0, 0.5f}, {0, 0.5f}, {440, 0}, {560, 60}),
        Json::array({image(kButton),
                     component("Dropdown", {{"options", opts},
                                            {"captionText", p(self, "Caption")},
                                            {"onValueChanged", Json::array({settingsBinding(c.handler)})},
                                            {"itemHeight", 52},
                                            {"itemFontSize", 26}}),
                     outline({1, 1, 1, 0.08f}, {2, 2}), component("ButtonFeedback")}));
    // The caption stretches with the control, so its size is a difference from the parent: 84
    // narrower and shifted 26 to the left, which leaves 16 units on the left and 68 on the right.
    // The arrow takes the strip from 46 to 16 units off the right edge, so a long option does not
    // run under it.
    Rect caption = fill();
    caption.size = {-84, 0};
    caption.position = {-26, 0};
    // An empty option list gives an empty caption here instead of reading options[0] out of range.
    add(d, label("Caption", caption, c.options.empty() ? "" : c.options[0], 28, kText, "Left", false, false));
    add(d, element("Arrow", anchored({1, 0.5f}, {1, 0.5f}, {-16, 0}, {30, 30}),
                   Json::array({image(kMuted, "ui/arrow_down", false)})));
    return d;
}

// Two inner areas carry the moving parts, and the component is told of them by path. "Fill
// Area/Fill" and "Handle Area/Handle" have to match the element names below.
Json sliderControl(const SettingsControl& c) {
    const std::string self = controlPath(c);
    Json s = element(
        "Control", anchored({0, 0.5f}, {0, 0.5f}, {440, 0}, {560, 60}),
        Json::array({image({0, 0, 0, 0}),
                     component("Slider", {{"minValue", num(c.minValue)},
                                          {"maxValue", num(c.maxValue)},
                                          {"value", num(c.value)},
                                          {"fillRect", p(self, "Fill Area/Fill")},
                                          {"handleRect", p(self, "Handle Area/Handle")},
                                          {"onValueChanged", Json::array({settingsBinding(c.handler)})}})}));
    // Stretches across the control less 36 units, 18 at each end. The fill area reuses this
    // rectangle so that the fill lies exactly on the track, and the handle area has the same inset
    // so that the handle travels over the same length.
    Rect track{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-36, 12}};
    add(s, element("Track", track, Json::array({image(kTrack, "", false)})));
    Json area = element("Fill Area", track);
    // Both horizontal anchors are 0 and so is the width, so the fill has no extent of its own: the
    // slider has to size it through fillRect.
    add(area, element("Fill", Rect{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                      Json::array({image(kAccent, "", false)})));
    add(s, area);
    Json handleArea = element("Handle Area", Rect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-36, 0}});
    add(handleArea, element("Handle", Rect{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, -20}},
                            Json::array({image(kText, "ui/circle", false)})));
    add(s, handleArea);
    return s;
}

// Rows are 72 high on a pitch of 90: index 0 starts 10 below the panel's top, index 1 starts at
// 100, index 5 at 460 and ends at 532. The panels are 560 high, so six rows fit and a seventh
// would run over. The row is named by the control's key, which is the part of controlPath before
// "/Control".
Json settingsRow(const SettingsControl& c, int index) {
    Json row = element(c.key, anchored({0.5f, 1}, {0.5f, 1}, {0, -10 - float(index) * 90}, {1200, 72}));
    add(row, label("Label", anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {420, 72}), c.label, 30, kText, "Left",
                   false, false));
    if (c.slider) {
        // The volume row also holds the mute button at its right end: its slider and value are
        // narrower, so that the value is never covered ("100 %" fits in 130 units).
        const bool mute = c.key == "volume";
        Json control = sliderControl(c);
        // Component 0 is the rectangle that element() puts first. The narrower slider runs from
        // 440 to 880, the value from 900 to 1030 and the mute button from 1040 to 1200. Other
        // sliders reach 1000 and their value takes 1020 to 1200. The edit has to come before
        // add(), which stores the control in the row.
        if (mute)
            control["components"][0]["sizeDelta"] = vec({440, 60});
        add(row, control);
        // The text starts empty and SliderValueText composes it from the slider at controlPath. A
        // volume of 0.8 with scale 100, no decimals and the suffix " %" reads "80 %", while the
        // slider itself keeps 0.8.
        Json value = element(
            "Value",
            anchored({0, 0.5f}, {0, 0.5f}, {mute ? 900.0f : 1020.0f, 0}, {mute ? 130.0f : 180.0f, 60}),
            Json::array({text("", 28, kGold, "Left", true, false),
                         component("SliderValueText", {{"slider", controlPath(c)},
                                                       {"decimals", c.decimals},
                                                       {"scale", num(c.displayScale)},
                                                       {"suffix", c.suffix}})}));
        add(row, value);
        // The name "Mute" and the button's own "Label" child make up the end of the muteLabel path
        // in menuController.
        if (mute)
            add(row, button("Mute", anchored({1, 0.5f}, {1, 0.5f}, {0, 0}, {160, 60}), "MUTE",
                            Json::array({settingsBinding("Mute")}), kButton, 26));
    } else {
        add(row, dropdownControl(c));
    }
    return row;
}

Json settingsMenuContent() {
    Json screen = element("Settings menu content", fill(), Json::array({component("PanelIntro")}));
    add(screen, panel("Panel", centred({0, 0}, {1500, 880})));
    add(screen,
        label("Heading", centred({0, 400}, {1300, 80}), "SETTINGS", 60, kText, "Center", true, false));
    Json tabs = element("Tabs", centred({0, 315}, {1400, 70}));
    struct Tab {
        const char* name;
        const char* op;
        const char* panel;
    };
    // The last column has to match both the names in the list further down and the `panel` text of
    // the controls. The GRAPHICS tab shows the panel called "Lighting panel" and runs
    // LightningPanelActive, so captions are no guide to the other two columns.
    const Tab tabList[] = {{"GENERAL", "GeneralPanelActive", "General panel"},
                           {"GRAPHICS", "LightningPanelActive", "Lighting panel"},
                           {"SOUND", "MusicPanelActive", "Music panel"},
                           {"CAMERA", "CameraPanelActive", "Camera panel"}};
    for (int i = 0; i < 4; ++i) {
        // add() gives back the stored child, so the component pushed below lands in the tree and
        // not in a copy. The reference is used only until the next tab is added, as growing a JSON
        // array may move its elements.
        Json& tab =
            add(tabs, button(tabList[i].name, centred({-525 + float(i) * 350, 0}, {320, 64}), tabList[i].name,
                             Json::array({settingsBinding(tabList[i].op)}), i == 0 ? kAccent : kButton, 30));
        tab["components"].push_back(
            component("PanelTab", {{"panel", p(paths::kSettingsPanels, tabList[i].panel)},
                                   {"selectedColor", color(kAccent)},
                                   {"normalColor", color(kButton)}}));
    }
    add(screen, tabs);
    Json panels = element("Panels", centred({0, -20}, {1300, 560}));
    // Decides which panels exist. A control whose `panel` is not in this list gets no row at all,
    // though menuController would still hand its path to Settings.
    const char* names[] = {"General panel", "Lighting panel", "Music panel", "Camera panel"};
    for (const char* name : names) {
        Json panelObj = element(name, fill());
        // One counter runs through both tables, so the window controls continue below the others.
        // In the General panel the four settings take rows 0 to 3, and Display and Window size
        // take 4 and 5.
        int row = 0;
        for (const SettingsControl& c : settingsControls())
            if (c.panel == name)
                add(panelObj, settingsRow(c, row++));
        for (const SettingsControl& c : windowControls())
            if (c.panel == name)
                add(panelObj, settingsRow(c, row++));
        add(panels, panelObj);
    }
    add(screen, panels);
    // Two bindings on one click, listed with Settings first and Menu second: each component has
    // its own part in closing this screen.
    add(screen, button("Close", centred({0, -400}, {300, 72}), "CLOSE",
                       Json::array({settingsBinding("closeSettingsMenu"), menuBinding("closeOptions")})));
    return screen;
}

// The third component on the controller object; customBattleFields creates it.
Json customBinding(std::string_view op) {
    return binding(paths::kMenu, "CustomBattleMenu", op);
}

// The order carries meaning: the default shares in customArmy are matched to it by index, and
// customBattleFields lists the sliders and counts in it. The names are path parts as well.
const char* const kTroopNames[5] = {"Swordsman", "Spearman", "Archer", "Heavy Knight", "Rider"};

/// A drop-down of the Custom battle screen at `path` (its own object path), options `options`.
Json customDropdown(const std::string& path, const Rect& r, const std::vector<std::string>& options,
                    int value) {
    Json opts = Json::array();
    for (const std::string& o : options)
        opts.push_back(o);
    // The element takes its name from the last part of `path`, so the name and the caption path
    // cannot disagree: a path ending in "/Soldiers" gives "Soldiers". Without a slash, rfind
    // returns npos, adding 1 wraps to 0, and the whole string is used. The caller still has to add
    // the element under the parent that the path names.
    Json d = element(
        path.substr(path.rfind('/') + 1), r,
        Json::array({image(kButton),
                     component("Dropdown", {{"options", opts},
                                            {"value", value},
                                            {"captionText", p(path, "Caption")},
                                            {"onValueChanged", Json::array({customBinding("refresh")})},
                                            {"itemHeight", 52},
                                            {"itemFontSize", 26}}),
                     outline({1, 1, 1, 0.08f}, {2, 2}), component("ButtonFeedback")}));
    Rect caption = fill();
    caption.size = {-84, 0};
    caption.position = {-26, 0};
    // `value` is used as an index without a check, so it has to be at least 0 and below
    // options.size().
    add(d, label("Caption", caption, options[std::size_t(value)], 28, kText, "Left", false, false));
    add(d, element("Arrow", anchored({1, 0.5f}, {1, 0.5f}, {-16, 0}, {30, 30}),
                   Json::array({image(kMuted, "ui/arrow_down", false)})));
    return d;
}

/// One troop's share: its name, a whole-number slider 0..10 (the share on its handle) and its soldiers.
Json troopShareRow(const std::string& armyPath, int troop, float y, int value) {
    // The row, the "Share" slider and the "Count" text are all found by name from
    // customBattleFields, so these names are part of the contract with CustomBattleMenu.
    const std::string row = p(armyPath, kTroopNames[troop]);
    const std::string self = p(row, "Share");
    Json r = element(kTroopNames[troop], anchored({0.5f, 1}, {0.5f, 1}, {0, y}, {660, 64}));
    add(r, label("Label", anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {200, 64}), kTroopNames[troop], 28, kText,
                 "Left", false, false));
    Json s = element(
        "Share", anchored({0, 0.5f}, {0, 0.5f}, {200, 0}, {260, 56}),
        Json::array({image({0, 0, 0, 0}),
                     component("Slider", {{"minValue", 0},
                                          {"maxValue", 10},
                                          {"wholeNumbers", true},
                                          {"value", value},
                                          {"fillRect", p(self, "Fill Area/Fill")},
                                          {"handleRect", p(self, "Handle Area/Handle")},
                                          {"onValueChanged", Json::array({customBinding("refresh")})}})}));
    Rect track{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-36, 12}};
    add(s, element("Track", track, Json::array({image(kTrack, "", false)})));
    Json area = element("Fill Area", track);
    add(area, element("Fill", Rect{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                      Json::array({image(kAccent, "", false)})));
    add(s, area);
    Json handleArea = element("Handle Area", Rect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-36, 0}});
    // The share itself reads on the handle, so the figure beside the slider is soldiers only.
    Json handle = element("Handle", Rect{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, -16}},
                          Json::array({image(kText, "ui/circle", false)}));
    // The starting share is written twice, as the slider's value and as this text, so the handle
    // shows the right figure from the outset. After that SliderValueText follows the slider;
    // without scale or suffix fields it shows the plain number.
    add(handle, element("Value", fill(),
                        Json::array({text(std::to_string(value), 24, hex(0x14181F), "Center", true, false),
                                     component("SliderValueText", {{"slider", self}})})));
    add(handleArea, handle);
    add(s, handleArea);
    add(r, s);
    // Left empty here; CustomBattleMenu receives its path in the "MixText" list and writes the
    // soldiers into it.
    add(r, label("Count", anchored({0, 0.5f}, {0, 0.5f}, {476, 0}, {190, 64}), "", 24, kGold, "Left", true,
                 false));
    return r;
}

/// One army's column: heading, soldiers a side, and a share per troop type.
Json customArmy(const char* name, const char* heading, float x, Color accent) {
    // The path has to describe where the caller puts the column, which is under
    // paths::kCustomArmies with `name` as the last part.
    const std::string path = p(paths::kCustomArmies, name);
    Json col = element(name, centred({x, 0}, {680, 520}));
    add(col, element("Band", anchored({0.5f, 1}, {0.5f, 1}, {0, 0}, {680, 6}),
                     Json::array({image(accent, "", false)})));
    add(col, label("Heading", anchored({0.5f, 1}, {0.5f, 1}, {0, -14}, {660, 50}), heading, 36, kText, "Left",
                   true, false));
    add(col, label("Soldiers Label", anchored({0, 1}, {0, 1}, {10, -76}, {200, 60}), "Soldiers", 28, kText,
                   "Left", false, false));
    std::vector<std::string> sizes;
    for (int n : {100, 500, 1000, 2000, 5000, 10000, 20000, 50000}) {
        std::string digits = std::to_string(n), out;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A comma goes before a digit when the number of digits still to come, this one
            // included, is a multiple of three. In "10000" that happens at i = 2, with three left,
            // giving "10,000". The test i > 0 keeps "500" from becoming ",500".
            if (i > 0 && (digits.size() - i) % 3 == 0)
                out += ',';
            out += digits[i];
        }
        sizes.push_back(out);
    }
    // The last argument is an index into the sizes above, so 2 selects 1,000. Inserting a smaller
    // size in front would change the default army.
    add(col, customDropdown(p(path, "Soldiers"), anchored({0, 1}, {0, 1}, {210, -76}, {440, 60}), sizes, 2));
    // Shares in the order of kTroopNames: 4 for swordsmen, 2 each for spearmen and archers, 1 each
    // for heavy knights and riders, 10 in all. Each has to stay within the slider's 0 to 10.
    const int defaults[5] = {4, 2, 2, 1, 1};
    // Rows of 64 on a pitch of 72 start 150 below the column's top, under the soldiers drop-down,
    // which ends at 136. The fifth starts at 438 and ends at 502 of 520.
    for (int t = 0; t < 5; ++t)
        add(col, troopShareRow(path, t, -150 - float(t) * 72, defaults[t]));
    return col;
}

/// The Custom battle screen: a battlefield, each army's size and troop mix, Start.
Json customBattleScreen() {
    Json screen = element("Custom Battle", fill(), Json::array({component("PanelIntro")}));
    add(screen, panel("Panel", centred({0, 0}, {1560, 920})));
    add(screen,
        label("Heading", centred({0, 395}, {1300, 80}), "CUSTOM BATTLE", 60, kText, "Center", true, false));
    add(screen, label("Battlefield Label", centred({-530, 310}, {240, 60}), "Battlefield", 30, kText, "Right",
                      false, false));
    add(screen, customDropdown(p(paths::kCustomBattle, "Battlefield"), centred({-190, 310}, {420, 60}),
                               {"Plains", "Snowfield", "Hills", "Desert", "Hedgerows", "Steppe"}, 0));
    // How the player's melee soldiers choose targets: the campaign's spread rule or the nearest.
    add(screen, label("Targets Label", centred({150, 310}, {220, 60}), "Your targets", 30, kText, "Right",
                      false, false));
    add(screen, customDropdown(p(paths::kCustomBattle, "Targets"), centred({490, 310}, {420, 60}),
                               {"Spread out", "Nearest enemy"}, 0));
    // The columns are 680 wide and centred at -370 and 370, which leaves 60 between them and 30 at
    // either side of the 1480-unit box. They reach down to y -265, and the note below begins at
    // -275.
    Json armies = element("Armies", centred({0, -5}, {1480, 560}));
    add(armies, customArmy("Player", "YOUR ARMY", -370, kAccent));
    add(armies, customArmy("Enemy", "ENEMY ARMY", 370, hex(0xD9532B)));
    add(screen, armies);
    // Empty until CustomBattleMenu, which is given this path as "note", writes to it.
    add(screen, label("Note", centred({0, -300}, {1440, 50}), "", 26, kMuted, "Center", false, false));
    // Bound to CustomBattleMenu and not to Menu's "back", unlike the Back buttons of the country
    // and campaign screens.
    add(screen, button("Back", centred({-555, -380}, {300, 80}), "BACK",
                       Json::array({customBinding("closeCustomBattle")})));
    add(screen, button("Load", centred({-205, -380}, {260, 80}), "LOAD",
                       Json::array({customBinding("loadCustomBattle")})));
    add(screen, button("Save", centred({85, -380}, {260, 80}), "SAVE",
                       Json::array({customBinding("saveCustomBattle")})));
    add(screen, button("Start", centred({475, -380}, {420, 80}), "START BATTLE",
                       Json::array({customBinding("startCustomBattle")}), kAccent, 38));
    return screen;
}

/// The question Escape asks on the start panel before the game quits.
Json quitConfirm() {
    // Starts inactive, and Menu gets its path as "quitConfirm" to bring it up. The full-screen
    // dark image lies over the start panel while the question is open.
    Json screen = inactive(element("Quit Confirm", fill(), Json::array({image({0, 0, 0, 0.6f})})));
    add(screen, panel("Panel", centred({0, 0}, {820, 380})));
    add(screen,
        label("Question", centred({0, 80}, {760, 90}), "Quit Six Fronts?", 56, kText, "Center", true, false));
    // Runs the same "quit" operation as the start panel's own Quit button.
    add(screen,
        button("Quit", centred({-180, -90}, {300, 84}), "QUIT", Json::array({menuBinding("quit")}), kDanger));
    add(screen, button("Stay", centred({180, -90}, {300, 84}), "STAY",
                       Json::array({menuBinding("cancelQuit")}), kAccent));
    return screen;
}

// Holds templates and not visible parts: Menu receives the paths of both children as "levelPanel"
// and "levelButton". The inactive parent keeps the templates themselves off the screen.
Json prototypes() {
    Json protos = inactive(element("Prototypes", fill()));
    // One page holds 18 levels as six columns by three rows, the figure also given to Menu as
    // maxLevelsPerPage. The grid needs 6 * 170 + 5 * 34 = 1190 by 3 * 150 + 2 * 40 = 530 units and
    // the page offers 1240 by 540, so more levels a page would need smaller cells.
    add(protos, element("Level Page", centred({0, -40}, {1240, 540}),
                        Json::array({component("GridLayout", {{"cellSize", vec({170, 150})},
                                                              {"spacing", vec({34, 40})},
                                                              {"constraint", "FixedColumnCount"},
                                                              {"constraintCount", 6},
                                                              {"childAlignment", "Center"}})})));
    // The image is plain white and the button has no onClick: the active and disabled colours are
    // passed to Menu as fields, and no level is bound to the template itself.
    Json b = element("Level Button", centred({0, 0}, {170, 150}),
                     Json::array({image({1, 1, 1, 1}), component("Button"), shadow({0, 0, 0, 0.55f}, {3, -3}),
                                  component("ButtonFeedback")}));
    add(b, label("Label", fill(), "1", 60, kText, "Center", true, false));
    // The padlock and the check are centred on the same point, 33 units in from the corner: 10 +
    // 23 for the lock and 8 + 25 for the check. Showing both at once would stack them.
    add(b, element("Lock", anchored({1, 0}, {1, 0}, {-10, 10}, {46, 46}),
                   Json::array({image({1, 1, 1, 0.92f}, "ui/padlock", false, true)})));
    // Shown by Menu on won levels: a gold check in the corner the padlock takes on locked ones.
    add(b, inactive(element("Won", anchored({1, 0}, {1, 0}, {-8, 8}, {50, 50}),
                            Json::array({image(kGold, "ui/check", false, true)}))));
    add(protos, b);
    return protos;
}

// Later children lie over earlier ones, so the notice and the quit question come after the
// screens, and the transition comes last to cover everything. Of the direct children only the
// notice, the quit question and the prototypes are made inactive here; which of the screens is
// seen first is not settled in this function.
Json menuCanvas() {
    Json c = canvas("Canvas");
    add(c, element("Backdrop", fill(), Json::array({image(kBackdrop)})));
    add(c, element("Band", centred({0, 0}, {1920, 560}),
                   Json::array({image({0.18f, 0.44f, 0.87f, 0.06f}, "", false)})));
    add(c, flagRow("Flags", anchored({0.5f, 0}, {0.5f, 0}, {0, 18}, {1000, 60}), {72, 48}, 24, 0.35f));
    add(c, startPanel());
    add(c, countrySelection());
    add(c, campaignScreen());
    add(c, howToPlayPanel());
    add(c, infoPanel("Credits", "CREDITS", creditsText(), "closeCredits"));
    add(c, settingsMenuContent());
    add(c, customBattleScreen());
    // A short message (a link that cannot open), over the flag row.
    Json notice =
        inactive(element("Notice", anchored({0.5f, 0}, {0.5f, 0}, {0, 96}, {1200, 76}),
                         Json::array({image({0.05f, 0.06f, 0.09f, 0.95f}), outline(kGold, {2, 2})})));
    add(notice, label("Text", fill(10), "", 30, kText, "Center", true, false));
    add(c, notice);
    add(c, quitConfirm());
    add(c, prototypes());
    add(c, fadeOverlay("Transition"));
    return c;
}

// Rebuilds, as text, the paths of the objects that customBattleScreen creates, so a renamed or
// moved element there needs the same change here. The two passes of the loop produce playerSize,
// playerMix and playerMixText, then the same three with "enemy".
Json customBattleFields() {
    Json f = {{"screen", paths::kCustomBattle},
              {"startPanel", paths::kStartPanel},
              {"battlefield", p(paths::kCustomBattle, "Battlefield")},
              {"targets", p(paths::kCustomBattle, "Targets")},
              {"note", p(paths::kCustomBattle, "Note")}};
    for (int side = 0; side < 2; ++side) {
        const std::string army = p(paths::kCustomArmies, side == 0 ? "Player" : "Enemy");
        const std::string key = side == 0 ? "player" : "enemy";
        f[key + "Size"] = p(army, "Soldiers");
        Json sliders = Json::array(), texts = Json::array();
        // Both lists are filled in one pass, so entry i of the sliders and entry i of the texts
        // belong to the same troop.
        for (const char* troop : kTroopNames) {
            sliders.push_back(p(p(army, troop), "Share"));
            texts.push_back(p(p(army, troop), "Count"));
        }
        f[key + "Mix"] = sliders;
        f[key + "MixText"] = texts;
    }
    return component("CustomBattleMenu", f);
}

Json menuController() {
    // Finds a control's path by its Settings field name and returns an empty string when there is
    // none. It searches only settingsControls(), which is why the window controls below use
    // controlPath directly. If two entries shared a field name, the first would win.
    auto control = [](std::string_view field) -> std::string {
        for (const SettingsControl& c : settingsControls())
            if (c.field == field)
                return controlPath(c);
        return {};
    };
    // Each table entry becomes one field whose key is the entry's `field` and whose value is the
    // path of its control. A new setting therefore needs no change here, only a field of that name
    // in Settings.
    Json settingsFields = {{"deletePreferences", false}};
    for (const SettingsControl& c : settingsControls())
        settingsFields[c.field] = control(c.field);
    for (const SettingsControl& c : windowControls())
        settingsFields[c.field] = controlPath(c);
    // Written out by hand, as the mute button is not in the tables. It follows the nesting made by
    // settingsMenuContent, settingsRow and button: panel, row key, "Mute", "Label".
    settingsFields["muteLabel"] = std::string(paths::kSettingsPanels) + "/Music panel/volume/Mute/Label";
    // All three components share the object at paths::kMenu, the target of menuBinding,
    // settingsBinding and customBinding. Moving one to another object means changing its binding
    // helper too.
    return object(paths::kMenu,
                  Json::array({component("Menu", {{"activeButtonColor", color(kAccent)},
                                                  {"disabledButtonColor", color(hex(0x2A303C))},
                                                  {"levelPanelParent", paths::kLevelPages},
                                                  {"SelectCountryPanel", paths::kCountries},
                                                  {"levelPanel", p(paths::kPrototypes, "Level Page")},
                                                  {"levelButton", p(paths::kPrototypes, "Level Button")},
                                                  {"title", paths::kPageTitle},
                                                  {"maxLevelsPerPage", 18},
                                                  {"leftButton", paths::kLeftArrow},
                                                  {"rightButton", paths::kRightArrow},
                                                  {"howToPlay", paths::kHowToPlay},
                                                  {"credits", paths::kCredits},
                                                  {"transition", paths::kTransition},
                                                  {"startPanel", paths::kStartPanel},
                                                  {"notice", paths::kNotice},
                                                  {"quitConfirm", paths::kQuitConfirm}}),
                               component("Settings", settingsFields), customBattleFields()}));
}

} // namespace

// The list is built on the first call and lives as long as the program, so callers may keep
// references into it. Order matters within a panel, where it is the order of the rows.
const std::vector<SettingsControl>& settingsControls() {
    static const std::vector<SettingsControl> controls = [] {
        // The names come from the renderer's own list, so the drop-down has the same levels in the
        // same order as the renderer. The other option lists are written out by hand.
        std::vector<std::string> levels;
        for (const auto& l : sf::render::qualityLevels())
            levels.push_back(l.name);
        std::vector<SettingsControl> v;
        // Adds a drop-down. The first five arguments are all plain strings (object name, panel,
        // label on screen, Settings field, Settings operation), so two swapped by mistake still
        // compile. `slider` keeps its default, which is what sends settingsRow to the drop-down
        // branch.
        auto drop = [&v](const char* key, const char* panelName, const char* caption, const char* field,
                         const char* handler, std::vector<std::string> options) {
            SettingsControl c;
            c.key = key;
            c.panel = panelName;
            c.label = caption;
            c.field = field;
            c.handler = handler;
            c.options = std::move(options);
            v.push_back(c);
        };
        // Adds a slider. `lo`, `hi` and `value` are in the setting's own unit, while `scale`,
        // `decimals` and `suffix` affect only the figure beside it. Brightness runs from 0.1 to
        // 1.0 and starts at 0.5, shown with scale 100 as 10 % to 100 %, starting at 50 %.
        auto slide = [&v](const char* key, const char* panelName, const char* caption, const char* field,
                          const char* handler, float lo, float hi, float value, int decimals, float scale,
                          const char* suffix) {
            SettingsControl c;
            c.key = key;
            c.panel = panelName;
            c.label = caption;
            c.field = field;
            c.handler = handler;
            c.slider = true;
            c.minValue = lo;
            c.maxValue = hi;
            c.value = value;
            c.decimals = decimals;
            c.displayScale = scale;
            c.suffix = suffix;
            v.push_back(c);
        };
        drop("QualityLevel", "General panel", "Quality", "qualityDropdown", "SetQuality", levels);
        drop("AntiAliasing", "General panel", "Anti-aliasing", "antiAliasingDropdown", "AntiAliasing",
             {"Off", "2x multisampling", "4x multisampling", "8x multisampling"});
        drop("Vsync", "General panel", "Vertical sync", "VsyncDropdown", "VSync",
             {"Off", "Every frame", "Every second frame"});
        drop("textureQuality", "General panel", "Texture quality", "textureQualityDropdown", "TextureQuality",
             {"Full resolution", "Half resolution", "Quarter resolution", "Eighth resolution"});
        slide("ambientLight", "Lighting panel", "Brightness", "brightnessSlider", "SetAmbientLight", 0.1f,
              1.0f, 0.5f, 0, 100, " %");
        slide("shadowDistance", "Lighting panel", "Shadow distance", "shadowDistanceSlider",
              "SetShadowDistance", 0, 150, 70, 0, 1, " m");
        drop("shadowCascades", "Lighting panel", "Shadow cascades", "shadowCascadesDropdown",
             "SetShadowCascades", {"One cascade", "Two cascades", "Four cascades"});
        drop("shadowProjection", "Lighting panel", "Shadow projection", "shadowProjectionDropdown",
             "SetShadowProjection", {"Close fit (sharper)", "Stable fit (steadier)"});
        drop("anisotropicFiltering", "Lighting panel", "Texture filtering", "anisotropicFilteringDropdown",
             "SetAnisotropicFiltering", {"Trilinear", "Per texture", "Anisotropic everywhere"});
        drop("blendWeights", "Lighting panel", "Skin weights", "blendWeightsDropdown", "SetBlendWeights",
             {"1 bone", "2 bones", "4 bones"});
        // The key "volume" has a special role: settingsRow compares against it to add the mute
        // button, and menuController has it in the muteLabel path. Renaming it means changing all
        // three places.
        slide("volume", "Music panel", "Master volume", "volumeSlider", "SetVolume", 0, 1, 0.8f, 0, 100,
              " %");
        slide("camMoveSpeed", "Camera panel", "Move speed", "camMoveSpeedSlider", "SetCamMoveSpeed", 2, 60,
              20, 0, 1, "");
        slide("camZoomSpeed", "Camera panel", "Zoom speed", "camZoomSpeedSlider", "SetCamZoomSpeed", 100,
              1500, 600, 0, 1, "");
        slide("camMouseSensitivity", "Camera panel", "Mouse sensitivity", "camMouseSensitivitySlider",
              "SetCamMouseSensitivity", 10, 200, 60, 0, 1, "");
        // The upper end stops at 89, one degree short of vertical.
        slide("camClampAngle", "Camera panel", "Pitch limit", "camClampAngleSlider", "SetCamClampAngle", 20,
              89, 80, 0, 1, " deg");
        return v;
    }();
    return controls;
}

// Kept apart from settingsControls(), so code that needs every row has to go through both lists,
// as settingsMenuContent and menuController do.
const std::vector<SettingsControl>& windowControls() {
    static const std::vector<SettingsControl> controls = [] {
        std::vector<std::string> sizes;
        // The options follow game::windowSizes() in order, so option i stands for entry i. A width
        // of 1280 and a height of 720 would read "1280 x 720".
        for (const game::WindowSize& w : game::windowSizes())
            sizes.push_back(std::to_string(w.width) + " x " + std::to_string(w.height));
        SettingsControl mode;
        mode.key = "fullScreen";
        mode.panel = "General panel";
        mode.label = "Display";
        mode.field = "fullScreenDropdown";
        mode.handler = "SetFullScreen";
        mode.options = {"Window", "Full screen"};
        // Starts as a copy of `mode` and replaces everything but the panel, which the two share.
        // Any further member set on `mode` above would carry over to this control unless it is set
        // again.
        SettingsControl size = mode;
        size.key = "windowSize";
        size.label = "Window size";
        size.field = "windowSizeDropdown";
        size.handler = "SetWindowSize";
        size.options = sizes;
        return std::vector<SettingsControl>{mode, size};
    }();
    return controls;
}

// Gives the path of a control's object, for the volume slider the settings panels' path followed
// by "/Music panel/volume/Control". It mirrors the nesting of panel, row and control made by
// settingsMenuContent and settingsRow, and is the one place where that nesting is spelt out for
// all controls.
std::string controlPath(const SettingsControl& c) {
    return std::string(paths::kSettingsPanels) + "/" + c.panel + "/" + c.key + "/Control";
}

// The splash controller names the spinner by path although the canvas that holds it is pushed
// later, so the path can only be resolved once the whole scene has been read.
Json startupScene() {
    Json objects = Json::array();
    objects.push_back(advertising());
    objects.push_back(object(
        paths::kSplash, Json::array({component("SplashScreen", {{"loadingspinner", paths::kSpinner}})})));
    objects.push_back(mainCamera());
    objects.push_back(splashCanvas());
    // The inner braces form a key and value pair, which the JSON library turns into an object with
    // one member. Lists elsewhere go through Json::array so that they are not taken for such
    // pairs.
    return Json{{"objects", objects}};
}

// The controller's fields point into the "Canvas" tree built by menuCanvas, so the two have to be
// changed together.
Json menuScene() {
    Json objects = Json::array();
    objects.push_back(menuController());
    objects.push_back(mainCamera());
    objects.push_back(menuCanvas());
    return Json{{"objects", objects}};
}

Json endScene() {
    Json objects = Json::array();
    // The transition path is written out here and has to match the canvas name and the overlay
    // name given further down.
    objects.push_back(
        object(paths::kEndController,
               Json::array({component("BackToMenu", {{"transition", "End Canvas/Transition"}})})));
    objects.push_back(mainCamera());
    Json c = canvas("End Canvas");
    add(c, element("Backdrop", fill(), Json::array({image(kBackdrop)})));
    add(c, element("Band", centred({0, 0}, {1920, 620}),
                   Json::array({image({0.95f, 0.76f, 0.31f, 0.06f}, "", false)})));
    Json panelObj =
        element("Panel", centred({0, 0}, {1300, 860}),
                Json::array({image(kPanel), outline(kPanelEdge, {2, 2}), component("PanelIntro")}));
    add(panelObj, element("Accent", anchored({0.5f, 1}, {0.5f, 1}, {0, 0}, {1300, 10}),
                          Json::array({image(kGold, "", false)})));
    // The upper parts are placed from the panel's top: the rank picture covers 50 to 250, the
    // heading 270 to 370, the body 390 to 540. The flags and the button are placed from the foot,
    // so a taller panel widens the space between the two groups.
    add(panelObj, element("Rank", anchored({0.5f, 1}, {0.5f, 1}, {0, -50}, {200, 200}),
                          Json::array({image({1, 1, 1, 1}, "ranks/rank9", false, true)})));
    add(panelObj, label("Heading", anchored({0.5f, 1}, {0.5f, 1}, {0, -270}, {1200, 100}), "CONGRATULATIONS!",
                        84, kGold, "Center", true, false));
    add(panelObj, label("Body", anchored({0.5f, 1}, {0.5f, 1}, {0, -390}, {1180, 150}),
                        "You have fought through the whole campaign and your army stands victorious on this "
                        "front. Choose another country in the menu and carry the fight to the next one.",
                        32, kText));
    add(panelObj, flagRow("Flags", anchored({0.5f, 0}, {0.5f, 0}, {0, 170}, {900, 70}), {96, 64}, 24, 1));
    // Bound to BackToMenu on the end controller, since this scene has no Menu object.
    add(panelObj, button("Menu Button", anchored({0.5f, 0}, {0.5f, 0}, {0, 50}, {420, 84}), "BACK TO MENU",
                         Json::array({binding(paths::kEndController, "BackToMenu", "back")}), kAccent, 36));
    add(c, panelObj);
    add(c, fadeOverlay("Transition"));
    objects.push_back(c);
    return Json{{"objects", objects}};
}

// The pieces are joined by the compiler with nothing in between, so each has to end in its own
// space or line break. The whole text is shown at size 27 in a box 490 units high that stops above
// the troop portraits, so added lines need a check that they still fit.
const char* howToPlayText() {
    return "1.  Pick a country, then a level. Each country is a campaign of 18 levels; winning a level "
           "unlocks the next one.\n"
           "2.  Choose a troop in the left panel and place soldiers on your half of the field, inside the "
           "blue area: click the ground, or tap a cell of the Grid Layout. Right-click turns the next "
           "soldier, hold Shift to snap to the grid, hold X and click a soldier to take it back for its "
           "coins. Export copies your army as a short code to send to a friend; Import places the army of "
           "a copied code (or of a code file dropped on the window).\n"
           "3.  Mix your troops against the enemy formation: swordsmen and spearmen hold the line, archers "
           "shoot from behind it, heavy knights break through, riders strike the flanks.\n"
           "4.  Press Start Battle. Every soldier marches on an enemy and fights until one army is gone. "
           "The speed menu (0.25x to 2x) slows or speeds up the battle; Space pauses and resumes it. "
           "Click a soldier to follow it from behind (the wheel zooms); Escape or a click on the ground "
           "goes back. When it ends, Statistics shows what each troop did and Watch again plays it once "
           "more.\n"
           "Camera: W A S D slide, the mouse wheel zooms, hold the middle button to look around. "
           "Escape pauses a battle (resume, retry, levels, menu) and goes back one page in the menus; "
           "F11 switches full screen. On a phone: drag the joystick, pinch to zoom, swipe to turn.";
}

// Shown by infoPanel with its default size of 30 and its default box of 560 units. The blank lines
// between paragraphs are the doubled line breaks in the text.
const char* creditsText() {
    return "SIX FRONTS\n\n"
           "Design, code, pictures and sounds: the Six Fronts team. Every picture, model and sound in the "
           "game "
           "is made by our own tools from simple shapes and synthesis.\n\n"
           "Built on our own small game host, with SDL2, OpenGL, Bullet physics, Recast and Detour "
           "navigation, "
           "nlohmann-json, stb, glm and fmt.\n\n"
           "Text is set in DejaVu Sans.\n\n"
           "Thank you for playing!";
}

} // namespace menugen

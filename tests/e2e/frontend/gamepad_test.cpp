// A gamepad alone plays a level, headless, on the real content and the full game host: from the
// menu through the country and level pages, the advert's close button, placement with the field
// cursor (left stick, A), the troop switched with a shoulder, Start, the battle to its end, and a
// button of the end panel. Every input is a game-controller event as the window reports it
// (sf::platform::WindowEvent), fed through the same sf::platform::feedInput the live game uses.
#include "front_end_support.hpp"

#include "battle/CharacterPlacement.hpp"

#include <sf/platform/window_input.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/ui/ui_system.hpp>

using namespace fetest;

namespace {

constexpr double kDt = 1.0 / 60.0;
const sf::Vec2 kScreen{1280, 720};

/// The game host with the gamepad plugged in; every input goes through feedInput.
struct PadGame {
    std::shared_ptr<sf::ads::LocalAdService> ads;
    std::unique_ptr<game::GameHost> host;

    explicit PadGame(const TempDir& dir) {
        freshProcess();
        ads = localAds(0.2);
        game::GameHostOptions o;
        o.dataDir = dir.path();
        o.adverts = ads;
        std::string error;
        host = game::GameHost::create(o, &error);
        EXPECT_NE(host, nullptr) << error;
        game::setAdvertService(ads, true);
        host->setScreenSize(kScreen);
        send({.type = sf::platform::EventType::PadAdded, .button = 1});
    }
    ~PadGame() {
        host.reset();
        freshProcess();
    }
    sf::World& w() { return host->world(); }
    sf::ui::UiSystem& ui() { return host->ui(); }
    void send(const sf::platform::WindowEvent& e) { sf::platform::feedInput({e}, w().input(), kScreen); }
    void frames(int n) { host->runFrames(n, kDt); }
    void button(const char* name, bool down) {
        send({.type = down ? sf::platform::EventType::PadButtonDown : sf::platform::EventType::PadButtonUp,
              .key = name});
    }
    /// Pressed for one frame, released for the next.
    void tap(const char* name) {
        button(name, true);
        frames(1);
        button(name, false);
        frames(1);
    }
    void stick(const char* axis, float v) {
        send({.type = sf::platform::EventType::PadAxis, .key = axis, .delta = {v, 0}});
    }
    std::string focusPath() {
        sf::Object* f = ui().focused();
        return f ? f->path() : std::string("-");
    }
    /// Moves the focus with the d-pad to the object at `path` (towards its centre, one press at a
    /// time), then presses A. Fails the test when the focus cannot get there.
    void choose(const std::string& path) {
        sf::Object& target = find(w(), path);
        for (int i = 0; i < 40 && (ui().focused() != &target || !ui().focusVisible()); ++i) {
            sf::Object* f = ui().focused();
            if (!f || !ui().focusVisible()) {
                tap("dpad down"); // shows the focus first
                continue;
            }
            const sf::Vec2 d = centre(target) - centre(*f);
            if (std::abs(d.y) > std::abs(d.x))
                tap(d.y > 0 ? "dpad up" : "dpad down");
            else
                tap(d.x > 0 ? "dpad right" : "dpad left");
        }
        ASSERT_EQ(ui().focused(), &target) << "the focus is on " << focusPath() << ", not on " << path;
        tap("a");
    }
    sf::Vec2 centre(sf::Object& o) {
        ui().layout();
        auto* rect = o.getComponent<sf::ui::UiRect>();
        return rect ? rect->screenRect().center() : sf::Vec2(0);
    }
};

std::string levelButtonPath(int level) {
    return "Canvas/Campaign Screen/Level Pages/USA(Clone)/" + std::to_string(level);
}

} // namespace

TEST(Gamepad, PlaysALevelFromTheMenuToTheEndPanel) {
    TempDir dir;
    PadGame g(dir);
    ASSERT_TRUE(g.host->loadScene(0).isOk());
    runUntil(
        *g.host, [&] { return g.w().sceneName() == "Menu"; }, 600);
    g.frames(40); // the menu's fade-in

    // The menu, the country, the level: d-pad and A only.
    g.choose("Canvas/Start Panel/Buttons/Play");
    g.frames(30);
    g.choose("Canvas/Country Selection/Countries/USA");
    g.frames(30);
    g.choose(levelButtonPath(0));
    ASSERT_EQ(g.w().sceneName(), "Plains");
    g.frames(2);
    // The advert covers the battle: its close button takes the focus.
    g.choose("Advertising/Advert Overlay/Card/Close");
    EXPECT_FALSE(g.ads->isShowing());
    g.frames(90); // the troop buttons and the enemy formation

    auto* battle = g.w().findComponent<game::CharacterPlacement>();
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(g.ui().navigationEnabled) << "while placing, the stick and A belong to the field";

    // Shoulders switch the troop, both ways round the list.
    const int troops = static_cast<int>(battle->troops.size());
    ASSERT_GT(troops, 1);
    g.tap("right shoulder");
    EXPECT_EQ(battle->selected, 1);
    g.tap("left shoulder");
    g.tap("left shoulder");
    EXPECT_EQ(battle->selected, troops - 1);
    g.tap("right shoulder");
    EXPECT_EQ(battle->selected, 0);

    // The cursor: the left stick steers it to the player's grid, then A held places a trail.
    sf::render::Camera* camera = sf::render::Camera::main(g.w());
    ASSERT_NE(camera, nullptr);
    const sf::Vec3 cell = battle->gridIndexToPosition(44);
    const sf::Vec3 s = camera->worldToScreenPoint(cell);
    const sf::Vec2 target{s.x, s.y};
    auto steerTo = [&](sf::Vec2 to) {
        for (int i = 0; i < 600 && glm::distance(battle->padCursor(), to) > 6.0f; ++i) {
            const sf::Vec2 d = to - battle->padCursor();
            // Full tilt when far, gently (but past the dead zone) when near.
            const sf::Vec2 v = glm::normalize(d) * std::clamp(glm::length(d) / 60.0f, 0.45f, 1.0f);
            g.stick("left x", v.x);
            g.stick("left y", v.y);
            g.frames(1);
        }
        g.stick("left x", 0);
        g.stick("left y", 0);
        g.frames(1);
    };
    steerTo(target);
    ASSERT_LT(glm::distance(battle->padCursor(), target), 6.0f) << "the stick brought the cursor to the grid";
    g.button("a", true);
    g.stick("left y", 0.6f);
    g.frames(40);
    g.stick("left y", -0.6f);
    g.frames(80);
    g.stick("left y", 0);
    g.button("a", false);
    g.frames(1);
    const std::size_t placed = battle->placedUnits.size();
    EXPECT_EQ(placed, 7u) << "holding A while moving places soldiers along the way, as the 70 coins allow";
    // B erases the soldier under the cursor (and refunds it): back to where the trail began.
    steerTo(target);
    const int coins = battle->coins;
    g.button("b", true);
    g.frames(2);
    g.button("b", false);
    g.frames(1);
    EXPECT_EQ(battle->placedUnits.size(), placed - 1);
    EXPECT_GT(battle->coins, coins);
    // Back up to what the coins buy again.
    g.button("a", true);
    g.frames(2);
    g.button("a", false);
    g.frames(1);
    EXPECT_EQ(battle->placedUnits.size(), placed);

    // Start: the battle runs to its end.
    g.tap("start");
    EXPECT_TRUE(battle->battleStarted);
    EXPECT_TRUE(g.ui().navigationEnabled) << "the end panel is reached with the focus";
    runUntil(
        *g.host, [&] { return g.w().countWithTag("Enemy") == 0 || g.w().countWithTag("Knight") == 0; },
        60 * 180);
    g.frames(120); // the end panel slides in

    // A promotion first shows the rank panel; its button leads on to the end panel.
    if (find(g.w(), "Battle UI/Rank Panel").activeInHierarchy()) {
        g.choose("Battle UI/Rank Panel/Continue");
        g.frames(60);
    }
    // The end panel: its menu button takes the game back to the menu.
    const bool won = g.w().countWithTag("Enemy") == 0;
    EXPECT_TRUE(won) << "seven soldiers beat the first level's three";
    g.choose(std::string("Battle UI/End Panel/") + (won ? "Victory" : "Defeat") + "/Menu");
    runUntil(
        *g.host, [&] { return g.w().sceneName() == "Menu"; }, 900);
    EXPECT_EQ(g.w().sceneName(), "Menu");
}

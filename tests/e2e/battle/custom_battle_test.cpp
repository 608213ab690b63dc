// A custom battle in the game (the battle scene handed to MassBattleController) against the same
// setup through the runner's --custom: the same winner, length and digest, at any game speed and
// frame rate; no soldier scene object, no enemy formation, no progress written; Retry plays it
// again and the menu scene ends the request.
#include "runner_support.hpp"

#include "battle/CharacterPlacement.hpp"
#include "battle/MassBattleController.hpp"
#include "simulation/mass/CustomBattle.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"

#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/render_settings.hpp>
#include <sf/ui/ui_rect.hpp>

#include <fmt/format.h>

#include <fstream>

namespace {

using e2e::runBattle;
using game::MassBattleController;

constexpr const char* kSetup = R"({"battlefield": "Snowfield", "seed": 11, "maxSeconds": 300,
    "player": {"soldiers": 100, "mix": {"Swordsman": 3, "Archer": 1},
               "blocks": [{"troop": "Heavy Knight", "x": 8, "z": 0, "columns": 6, "rows": 2}]},
    "enemy": {"soldiers": 110, "mix": {"Spearman": 1, "Rider": 1}}})";

struct Played {
    std::string winner;
    std::uint64_t steps = 0;
    std::string digest;
    std::size_t playerLeft = 0, enemyLeft = 0;
};

/// Plays the requested custom battle in a headless game world at `speed` and frames of `dt`
/// seconds until its end panel shows.
Played playInGame(const game::mass::CustomBattle& setup, float speed, double dt) {
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir);
    MassBattleController::request(setup);
    sf::World& w = host->world();
    w.setTimeScale(speed);
    EXPECT_TRUE(host->loadScene(setup.battlefield));
    Played p;
    MassBattleController* c = nullptr;
    for (int frame = 0; frame < 200000; ++frame) {
        w.frame(dt);
        c = w.findComponent<MassBattleController>();
        if (!c || c->ended())
            break;
    }
    w.frame(dt); // the frame that shows the end panel
    w.setTimeScale(1);
    if (!c || !c->battle()) {
        ADD_FAILURE() << "no custom battle was played: " << (c ? c->error() : "no controller");
        return p;
    }
    EXPECT_TRUE(c->ended());
    // Rows only: nothing tagged as a soldier, and the level's formation stayed off.
    EXPECT_EQ(w.countWithTag("Knight"), 0u);
    EXPECT_EQ(w.countWithTag("Enemy"), 0u);
    const game::EnemyArmy* army = w.findComponent<game::EnemyArmy>();
    EXPECT_TRUE(army && !army->enabled());
    // A custom battle is no level: no progress entry is written.
    EXPECT_FALSE(host->preferences().hasKey("level1"));
    p.winner = c->winner();
    p.steps = c->battle()->stepCount();
    p.digest = fmt::format("{:016x}", c->battle()->digest());
    p.playerLeft = c->battle()->alive(game::mass::Army::Player);
    p.enemyLeft = c->battle()->alive(game::mass::Army::Enemy);
    return p;
}

TEST(CustomBattleInGame, PlaysTheRunnersBattleToTheBitAtEverySpeedAndFrameRate) {
    e2e::TempDir dir;
    const std::string file = (dir / "setup.json").string();
    std::ofstream(file) << kSetup;
    const auto r = runBattle({"--custom", file, "--threads", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    ASSERT_TRUE(j["decided"].get<bool>()) << r.out;

    game::mass::CustomBattle setup;
    std::string error;
    ASSERT_TRUE(game::mass::readCustomBattle(file, setup, error)) << error;
    struct Case {
        float speed;
        double dt;
    };
    for (const Case& k : {Case{2.0f, 1.0 / 60}, Case{0.5f, 1.0 / 144}, Case{1.5f, 1.0 / 25}}) {
        SCOPED_TRACE(fmt::format("speed {} frame {:.4f} s", k.speed, k.dt));
        const Played p = playInGame(setup, k.speed, k.dt);
        EXPECT_EQ(p.winner, j["winner"]);
        EXPECT_EQ(p.steps, j["fixedSteps"].get<std::uint64_t>());
        EXPECT_EQ(p.digest, j["digest"]);
        EXPECT_EQ(p.playerLeft, j["playerLeft"].get<std::size_t>());
        EXPECT_EQ(p.enemyLeft, j["enemyLeft"].get<std::size_t>());
    }
    MassBattleController::clearRequest();
}

TEST(CustomBattleInGame, TheEndPanelHasNoNextLevelRetryReplaysAndTheMenuEndsTheRequest) {
    game::mass::CustomBattle setup;
    std::string error;
    ASSERT_TRUE(game::mass::parseCustomBattle(
        R"({"battlefield": "Plains", "player": {"soldiers": 30, "mix": {"Heavy Knight": 1}},
            "enemy": {"soldiers": 10, "mix": {"Archer": 1}}})",
        "test", setup, error))
        << error;
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir);
    sf::World& w = host->world();
    MassBattleController::request(setup);
    ASSERT_TRUE(host->loadScene("Plains"));
    w.setTimeScale(2);
    for (int i = 0; i < 20000; ++i) {
        w.frame(1.0 / 30);
        if (const auto* c = w.findComponent<MassBattleController>(); c && c->ended())
            break;
    }
    for (int i = 0; i < 30; ++i)
        w.frame(1.0 / 30); // the panel's animation
    w.setTimeScale(1);
    const auto* c = w.findComponent<MassBattleController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->ended());
    EXPECT_EQ(c->winner(), "player"); // 30 heavy knights against 10 archers
    sf::Object* victory = w.find("Battle UI/End Panel/Victory");
    ASSERT_NE(victory, nullptr);
    EXPECT_TRUE(victory->activeInHierarchy());
    sf::Object* next = victory->findChild("Next");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->activeSelf());
    // Retry and Menu stand side by side where the defeat panel has them, with no gap for Next.
    for (const char* button : {"Retry", "Menu"}) {
        SCOPED_TRACE(button);
        sf::Object* wonButton = victory->findChild(button);
        sf::Object* lostButton = w.find("Battle UI/End Panel")->findChild(std::string("Defeat/") + button);
        ASSERT_TRUE(wonButton && lostButton);
        const auto* won = wonButton->getComponent<sf::ui::UiRect>();
        const auto* lost = lostButton->getComponent<sf::ui::UiRect>();
        ASSERT_TRUE(won && lost);
        EXPECT_EQ(won->anchoredPosition, lost->anchoredPosition);
        EXPECT_EQ(won->sizeDelta, lost->sizeDelta);
    }
    const auto* message = w.find("Battle UI/End Panel/Victory/Message")->getComponent<sf::ui::Text>();
    EXPECT_NE(message->text.find("of your 30 soldiers stand"), std::string::npos) << message->text;
    // The caption names the battle.
    EXPECT_EQ(w.find("Battle UI/Top Bar/Caption")->getComponent<sf::ui::Text>()->text,
              "Custom battle - Plains: 30 against 10");

    // Retry: the same battle again.
    w.findComponent<game::CharacterPlacement>()->reloadScene();
    w.frame(1.0 / 30);
    w.frame(1.0 / 30);
    const auto* again = w.findComponent<MassBattleController>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, c);
    EXPECT_EQ(again->setup(), setup);

    // The menu scene ends the request: the battlefield is a campaign level again.
    ASSERT_TRUE(host->loadScene("Menu"));
    w.frame(1.0 / 30);
    EXPECT_EQ(MassBattleController::requested(), nullptr);
    ASSERT_TRUE(host->loadScene("Plains"));
    w.frame(1.0 / 30);
    EXPECT_EQ(w.findComponent<MassBattleController>(), nullptr);
    EXPECT_TRUE(w.findComponent<game::EnemyArmy>()->enabled());
    MassBattleController::clearRequest();
}

TEST(CustomBattleInGame, TheCameraRigStaysOverTheBattleWhereverTheControlsSendIt) {
    game::mass::CustomBattle setup;
    std::string error;
    ASSERT_TRUE(game::mass::parseCustomBattle(
        R"({"battlefield": "Hills", "player": {"soldiers": 400}, "enemy": {"soldiers": 400}})", "test", setup,
        error))
        << error;
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir);
    sf::World& w = host->world();
    MassBattleController::request(setup);
    ASSERT_TRUE(host->loadScene("Hills"));
    w.frame(1.0 / 30);
    w.frame(1.0 / 30);
    const auto* c = w.findComponent<MassBattleController>();
    ASSERT_TRUE(c && c->battle()) << (c ? c->error() : "no controller");
    sf::Object* rig = w.find("Camera Rig");
    ASSERT_NE(rig, nullptr);
    const float reach = std::max(c->halfX(), c->halfZ()) * MassBattleController::kCameraReach +
                        MassBattleController::kCameraReachMargin;
    const game::mass::MassField& field = c->battle()->field();
    // The placed view is within reach and above the ground, and stays where it was put.
    const sf::Vec3 placed = rig->transform().position();
    EXPECT_LE(glm::length(placed), reach);
    EXPECT_GE(placed.y, field.height(placed.x, placed.z) + MassBattleController::kCameraFloor);
    w.frame(1.0 / 30);
    EXPECT_EQ(rig->transform().position(), placed);

    struct Case {
        const char* what;
        sf::Vec3 sent;
    };
    for (const Case& k : {Case{"under the field", {5, -40, 3}}, Case{"on the ground", {0, 0, 0}},
                          Case{"far out sideways", {5000, 30, -2000}}, Case{"far up", {0, 9000, 0}},
                          Case{"far out below the field", {-3000, -500, 0}}}) {
        SCOPED_TRACE(k.what);
        rig->transform().setPosition(k.sent);
        w.frame(1.0 / 30);
        const sf::Vec3 p = rig->transform().position();
        float ground = 0;
        for (float dz : {-field.cellSize(), 0.0f, field.cellSize()})
            for (float dx : {-field.cellSize(), 0.0f, field.cellSize()})
                ground = std::max(ground, field.height(p.x + dx, p.z + dz));
        // Lifted over the ground after being pulled in: at most that much past the reach.
        EXPECT_LE(glm::length(p), reach + ground + MassBattleController::kCameraFloor + 0.01f)
            << p.x << " " << p.y << " " << p.z;
        EXPECT_GE(p.y, ground + MassBattleController::kCameraFloor - 1e-4f)
            << p.x << " " << p.y << " " << p.z;
        // Only as far as needed: the direction from the middle is kept when the reach was passed.
        if (glm::length(k.sent) > reach && k.sent.y > 0) {
            const sf::Vec3 a = glm::normalize(k.sent), b = glm::normalize(p);
            EXPECT_GT(glm::dot(a, b), 0.99f);
        }
    }
    MassBattleController::clearRequest();
}

TEST(CustomBattleInGame, TheLargestArmiesLieWithinTheFogAndTheDrawDistance) {
    // The screen's largest sizes: both armies at the most, and a small army against the most.
    struct Case {
        const char* battlefield;
        int player, enemy;
    };
    for (const Case& k : {Case{"Plains", 50000, 50000}, Case{"Hills", 100, 50000}}) {
        SCOPED_TRACE(fmt::format("{} {} v {}", k.battlefield, k.player, k.enemy));
        game::mass::CustomBattle setup;
        std::string error;
        ASSERT_TRUE(game::mass::parseCustomBattle(
            fmt::format(
                R"({{"battlefield": "{}", "player": {{"soldiers": {}}}, "enemy": {{"soldiers": {}}}}})",
                k.battlefield, k.player, k.enemy),
            "test", setup, error))
            << error;
        e2e::TempDir dir;
        auto host = e2e::headlessHost(dir);
        sf::World& w = host->world();
        MassBattleController::request(setup);
        ASSERT_TRUE(host->loadScene(k.battlefield));
        w.frame(1.0 / 30); // the first frame fits the view and builds the battle
        const auto* c = w.findComponent<MassBattleController>();
        ASSERT_TRUE(c && c->battle()) << (c ? c->error() : "no controller");
        const sf::render::Camera* camera = sf::render::Camera::main(w);
        sf::render::RenderSettings* settings = sf::render::RenderSettings::find(w);
        ASSERT_TRUE(camera && settings);
        const sf::render::Environment& env = settings->environment();
        const float hx = c->halfX(), hz = c->halfZ();
        ASSERT_GT(hx, 100.0f) << "the largest armies span some hundreds of metres";
        EXPECT_GE(camera->farClip, env.fogEnd + MassBattleController::kFarPastFog);
        // Every corner of the armies' spots lies ahead of the start view and short of the fog's
        // end and the far plane: nothing of either army is cut off.
        for (float x : {-hx, hx})
            for (float z : {-hz, hz}) {
                const sf::Vec3 at = camera->worldToScreenPoint({x, 0, z});
                EXPECT_GT(at.z, camera->nearClip) << x << " " << z;
                EXPECT_LT(at.z, env.fogEnd) << x << " " << z;
                EXPECT_LT(at.z, camera->farClip) << x << " " << z;
            }
        // Wherever the rig may go (keptOnField's reach), the farthest soldier is short of the
        // fog's end, so none is cut off by the far plane or lost in the fog.
        const sf::Vec3 offset =
            camera->object().transform().position() - w.find("Camera Rig")->transform().position();
        const float reach = std::max(hx, hz) * MassBattleController::kCameraReach +
                            MassBattleController::kCameraReachMargin,
                    farthest = reach + glm::length(offset) + std::hypot(hx, hz) + 15.0f;
        EXPECT_LT(farthest, env.fogEnd);
        EXPECT_LT(farthest, camera->farClip);
        MassBattleController::clearRequest();
    }
}

} // namespace

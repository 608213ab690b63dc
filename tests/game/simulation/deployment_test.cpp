// The enemy army's deployment on the real parts: level records from a real catalogue file, the
// stored level from a real preference file, probes against real colliders; the grid geometry,
// the spawning rhythm, the bounds of the catalogue, and the whole formation woken at the battle
// start however early it comes.
#include "battlefield.hpp"

#include "simulation/soldiers/EnemyArmy.hpp"
#include "simulation/soldiers/SoldierSwitch.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/log.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/collider.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace simtest {
namespace {

using game::EnemyArmy;

/// Error lines of the host log while alive (kept off stderr).
class ErrorLog {
  public:
    ErrorLog() {
        sf::log::setStderrEnabled(false);
        sf::log::setSink(&ErrorLog::sink, this);
    }
    ~ErrorLog() {
        sf::log::setSink(nullptr, nullptr);
        sf::log::setStderrEnabled(true);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    static void sink(sf::log::Level level, std::string_view message, void* user) {
        if (level == sf::log::Level::Error)
            static_cast<ErrorLog*>(user)->errors_.emplace_back(message);
    }
    std::vector<std::string> errors_;
};

/// A level record: grid side and the units list ("null" for empty cells).
std::string level(int gridSize, const std::vector<std::string>& units) {
    std::string s = R"({"gridSize": )" + std::to_string(gridSize) +
                    R"(, "playerCoins": 100, "scene": "Field", "units": [)";
    for (std::size_t i = 0; i < units.size(); ++i)
        s += (i ? ", " : "") + (units[i] == "null" ? units[i] : "\"" + units[i] + "\"");
    return s + "]}";
}

std::vector<std::string> cells(int count, std::initializer_list<std::pair<int, const char*>> set) {
    std::vector<std::string> u(std::size_t(count), "null");
    for (const auto& [i, name] : set)
        u[std::size_t(i)] = name;
    return u;
}

FieldOptions armyField(std::vector<std::string> levels, std::optional<int> storedLevel,
                       float spawnDelay = 0.5f) {
    FieldOptions o;
    o.enemyArmy = true;
    o.levelData = levelCatalogue(levels, spawnDelay, true);
    o.storedLevel = storedLevel;
    return o;
}

EnemyArmy& armyOf(Battlefield& f) {
    return *f.world().findComponent<EnemyArmy>();
}

std::vector<sf::Object*> spawned(EnemyArmy& army) {
    std::vector<sf::Object*> out;
    for (const sf::ObjectRef& r : army.spawnedEnemies)
        out.push_back(r.get());
    return out;
}

TEST(Deployment, EmptyGridSpawnsNothingAndEndsAtOnce) {
    Battlefield f(armyField({level(0, {})}, 0));
    f.frames(1);
    EXPECT_TRUE(armyOf(f).levelData);
    EXPECT_TRUE(armyOf(f).spawnedEnemies.empty());
    EXPECT_TRUE(armyOf(f).formationComplete());
    EXPECT_EQ(f.world().countWithTag("Enemy"), 0u);
}

TEST(Deployment, FormationCompletesByGameTimeWhateverTheFrameTime) {
    // Twelve soldiers 0.05 s apart: complete 12 x 0.05 s after the first frame (a pause follows
    // the last one too), whether frames are shorter or longer than the delay; a frame of 0.16
    // game seconds clones the three or four soldiers due within it.
    std::vector<std::string> units(16, "Enemy Swordsman");
    for (double dt : {0.01, 0.05, 0.16}) {
        SCOPED_TRACE(dt);
        Battlefield f(armyField({level(4, units)}, 0, 0.05f));
        f.frames(1, dt);
        EnemyArmy& army = armyOf(f);
        const double firstAt = f.world().time().time;
        const int frames = f.framesUntil(
            1000, [&] { return army.formationComplete(); }, dt);
        ASSERT_LT(frames, 1000);
        EXPECT_EQ(army.spawnedEnemies.size(), 16u);
        const double took = f.world().time().time - firstAt;
        EXPECT_GE(took + 1e-6, 16 * 0.05);
        EXPECT_LT(took, 16 * 0.05 + dt + 1e-6);
    }
}

TEST(Deployment, CornerCellsLandOnTheirProbesFacingPlusXOneDelayApart) {
    // Cells 0 and g*g-1 of a 3 x 3 grid: (0, 0) and (2, 2).
    Battlefield f(armyField(
        {level(1, {"Enemy Swordsman"}), level(3, cells(9, {{0, "Enemy Swordsman"}, {8, "Enemy Spearman"}}))},
        1));
    f.frames(1);
    EnemyArmy& army = armyOf(f);
    ASSERT_EQ(army.spawnedEnemies.size(), 1u) << "the first soldier on the first frame";
    const double firstAt = f.world().time().time;
    ASSERT_LT(f.framesUntil(100, [&] { return army.spawnedEnemies.size() == 2; }), 100);
    EXPECT_NEAR(f.world().time().time - firstAt, 0.5, 0.02 + 1e-6) << "one spawnDelay apart";
    EXPECT_FALSE(army.formationComplete()) << "a pause follows the last soldier too";
    f.frames(26);
    EXPECT_TRUE(army.formationComplete());
    const auto s = spawned(army);
    ASSERT_TRUE(s[0] && s[1]);
    EXPECT_EQ(s[0]->name(), "Enemy Swordsman(Clone)");
    EXPECT_EQ(s[1]->name(), "Enemy Spearman(Clone)");
    // Anchor (-20, 0, 0), S = anchor + (3, ., 3): cell (0, 0) at (-17, 3), cell (2, 2) at (-21, -1).
    const sf::Vec3 p0 = s[0]->transform().position(), p1 = s[1]->transform().position();
    EXPECT_NEAR(p0.x, -17, 1e-4f);
    EXPECT_NEAR(p0.z, 3, 1e-4f);
    EXPECT_NEAR(p1.x, -21, 1e-4f);
    EXPECT_NEAR(p1.z, -1, 1e-4f);
    EXPECT_NEAR(p0.y, 0, 1e-3f) << "on the ground the probe hit";
    for (sf::Object* o : s) {
        EXPECT_NEAR(o->transform().eulerAngles().y, 90.0f, 1e-3f);
        EXPECT_NEAR(o->transform().eulerAngles().x, 0.0f, 1e-3f);
        EXPECT_LT(glm::length(o->transform().forward() - sf::Vec3(1, 0, 0)), 1e-5f);
        // Frozen until the battle starts.
        EXPECT_FALSE(o->getComponent<game::Unit>()->enabled());
        EXPECT_FALSE(o->getComponent<sf::physics::Collider>()->enabled());
        EXPECT_TRUE(o->getComponent<game::Unit>()->spread) << "copied from the catalogue";
    }
    EXPECT_EQ(EnemyArmy::probePoint({-20, 0, 0}, 3, 2, 2), sf::Vec3(-21, 100, -1));
}

TEST(Deployment, CellIndexIsXTimesSidePlusZ) {
    // The same list on grids of side 2 and 3 puts entry 1 at cell (0, 1) and at cell (0, 1), and
    // entry 2 at cell (1, 0) and at cell (0, 2).
    const std::vector<std::string> list = {
        "null", "Enemy Swordsman", "Enemy Archer", "null", "null", "null", "null", "null", "null"};
    struct Case {
        int g;
        sf::Vec2 swordsman, archer; // expected x, z
    } cases[] = {{2, {-18, 0}, {-20, 2}}, {3, {-17, 1}, {-17, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        Battlefield f(armyField({level(c.g, list)}, 0, 0.0f));
        f.frames(5);
        const auto s = spawned(armyOf(f));
        ASSERT_EQ(s.size(), 2u);
        EXPECT_NEAR(s[0]->transform().position().x, c.swordsman.x, 1e-4f);
        EXPECT_NEAR(s[0]->transform().position().z, c.swordsman.y, 1e-4f);
        EXPECT_NEAR(s[1]->transform().position().x, c.archer.x, 1e-4f);
        EXPECT_NEAR(s[1]->transform().position().z, c.archer.y, 1e-4f);
    }
}

TEST(Deployment, ProbesStartAtTheAbsoluteHeight100AndStandOnTheFirstHit) {
    // The anchor stands above a roof at 120; the probes start at 100, below it. A ledge under
    // cell (1, 1) is what that cell's probe meets first.
    FieldOptions o = armyField(
        {level(2, {"Enemy Swordsman", "Enemy Swordsman", "Enemy Swordsman", "Enemy Swordsman"})}, 0, 0);
    o.anchor = {-20, 150, 0};
    o.extraObjects =
        R"({"name": "Roof", "position": [-20, 120, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
  {"name": "Ledge", "position": [-20, 30, 0], "components": [{"type": "BoxCollider"}]})";
    Battlefield f(o);
    f.frames(5);
    const auto s = spawned(armyOf(f));
    ASSERT_EQ(s.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(s[std::size_t(i)]->transform().position().y, 0.0f, 1e-3f) << i;
    EXPECT_NEAR(s[3]->transform().position().y, 30.5f, 1e-3f);
    EXPECT_NEAR(s[3]->transform().position().x, -20.0f, 1e-4f);
}

TEST(Deployment, AProbeThatFindsNoGroundLeavesItsCellEmptyButStillWaits) {
    FieldOptions o =
        armyField({level(2, {"Enemy Swordsman", "Enemy Swordsman", "null", "Enemy Swordsman"})}, 0, 0.5f);
    o.anchor = {-60, 0, 0}; // cells at x -58 and -60: beyond the ground's edge at -40
    Battlefield f(o);
    f.frames(60); // 1.2 s: three set cells, three pauses of 0.5 s
    EXPECT_TRUE(armyOf(f).spawnedEnemies.empty());
    EXPECT_FALSE(armyOf(f).formationComplete()) << "still waiting after the third set cell";
    f.frames(20);
    EXPECT_TRUE(armyOf(f).formationComplete());
}

struct BoundsCase {
    const char* name;
    std::optional<int> stored; ///< stored level index (none: the key is absent, reads 0)
    bool catalogue;            ///< whether the catalogue file exists
    std::size_t expected;      ///< soldiers spawned
    bool error;                ///< an error line in the log
};

class DeploymentBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(DeploymentBoundsTest, AStoredLevelOutsideTheCatalogueSpawnsNothing) {
    const BoundsCase& c = GetParam();
    ErrorLog log;
    FieldOptions o = armyField({level(1, {"Enemy Swordsman"}), level(1, {"Enemy Rider"})}, c.stored, 0);
    if (!c.catalogue)
        o.levelData.clear();
    Battlefield f(o);
    f.frames(10);
    EXPECT_EQ(armyOf(f).spawnedEnemies.size(), c.expected);
    EXPECT_EQ(!log.errors().empty(), c.error);
    armyOf(f).startEnemies(); // the battle start still works
    f.frames(2);
}

INSTANTIATE_TEST_SUITE_P(Levels, DeploymentBoundsTest,
                         ::testing::Values(BoundsCase{"AbsentKeyReadsLevel0", std::nullopt, true, 1, false},
                                           BoundsCase{"LastLevel", 1, true, 1, false},
                                           BoundsCase{"OnePastTheEnd", 2, true, 0, false},
                                           BoundsCase{"FarBeyond", 2147483647, true, 0, false},
                                           BoundsCase{"Negative", -5, true, 0, false},
                                           BoundsCase{"NoCatalogue", 0, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Deployment, AShortUnitsListStopsWithAnErrorAndKeepsWhatWasCloned) {
    ErrorLog log;
    Battlefield f(armyField({level(3, {"Enemy Swordsman", "null", "Enemy Spearman", "Enemy Archer"})}, 0, 0));
    f.frames(10);
    EXPECT_EQ(armyOf(f).spawnedEnemies.size(), 3u);
    EXPECT_TRUE(armyOf(f).formationComplete());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("lists 4"), std::string::npos) << log.errors()[0];
}

TEST(Deployment, BattleStartedEarlyGetsTheWholeFormationAwake) {
    // Four soldiers, two seconds apart: the battle starts after the first.
    Battlefield f(
        armyField({level(2, {"Enemy Swordsman", "Enemy Spearman", "Enemy Archer", "Enemy Rider"})}, 0, 2.0f));
    sf::Object& knight = f.place("Heavy Knight", {10, 0, 0}, -90);
    f.frames(1);
    EnemyArmy& army = armyOf(f);
    ASSERT_EQ(army.spawnedEnemies.size(), 1u);
    game::enableUnit(knight);
    army.startEnemies();
    EXPECT_EQ(army.spawnedEnemies.size(), 4u) << "the rest of the formation comes at once";
    EXPECT_TRUE(army.formationComplete());
    const auto s = spawned(army);
    EXPECT_EQ(s[3]->name(), "Enemy Rider(Clone)");
    EXPECT_NEAR(s[3]->transform().position().x, -20 + 2 - 2, 1e-4f);
    EXPECT_NEAR(s[3]->transform().position().z, 2 - 2, 1e-4f);
    for (sf::Object* e : s) {
        EXPECT_TRUE(e->getComponent<game::Unit>()->enabled()) << e->name();
        EXPECT_TRUE(e->getComponent<sf::nav::NavAgent>()->enabled()) << e->name();
    }
    f.frames(2);
    for (sf::Object* e : s)
        EXPECT_EQ(e->getComponent<game::Unit>()->currentTarget.get(), &knight) << e->name();
    // The spawning sequence is over: no soldier appears later, frozen or not.
    f.frames(300);
    EXPECT_LE(f.world().countWithTag("Enemy"), 4u);
    for (sf::Object* r : f.world().findAllWithTag("Enemy")) {
        EXPECT_TRUE(r->getComponent<game::Unit>()->enabled());
    }
}

TEST(Deployment, BattleStartedAfterTheFormationWakesEverySoldierInOrder) {
    Battlefield f(armyField({level(2, {"Enemy Swordsman", "null", "null", "Enemy Swordsman"})}, 0, 0.1f));
    f.frames(20);
    EnemyArmy& army = armyOf(f);
    ASSERT_EQ(army.spawnedEnemies.size(), 2u);
    f.world().destroyNow(army.spawnedEnemies[0]);
    army.startEnemies();
    EXPECT_EQ(army.spawnedEnemies.size(), 2u) << "never pruned";
    EXPECT_FALSE(army.spawnedEnemies[0]);
    EXPECT_TRUE(army.spawnedEnemies[1]->getComponent<game::Unit>()->enabled());
}

} // namespace
} // namespace simtest

// The crowd of navigation agents on real baked meshes, stepped at the host's fixed step.
#include "nav_fixtures.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sf::nav {
namespace {

using navtest::bakeOrFail;
using navtest::fieldWithObstacles;
using navtest::flatField;
using navtest::LogCapture;
using navtest::walledYard;

// The fixed step in seconds: 50 steps are one second, which is how the step counts below translate
// into time.
constexpr float kDt = 0.02f;

// Leaves height out, so a goal given at y = 0 can be compared with a position whose height comes
// from the mesh.
float distXZ(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Supplies one flat field to the tests, while each test builds its own crowd on it. Tests that
// need another mesh, or no shared one, use plain TEST and bake for themselves.
class NavCrowdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Baked on the first SetUp only and shared by the later tests. A failed bake is kept too,
        // so each test then stops at the assertion below instead of baking again.
        static std::shared_ptr<NavMesh> field = bakeOrFail(flatField(60));
        mesh = field;
        ASSERT_TRUE(mesh);
    }
    NavCrowd makeCrowd(NavCrowdConfig cfg = {}) { return NavCrowd(mesh, cfg); }
    // Reads a state that must exist. An unknown id records a failure and yields a default state,
    // so the test goes on without reading an empty optional.
    static NavAgentState st(const NavCrowd& c, NavAgentId id) {
        auto s = c.state(id);
        EXPECT_TRUE(s.has_value());
        return s.value_or(NavAgentState{});
    }
    /// Steps until `done` holds or `maxSteps` pass; returns the steps taken.
    template <class F> static int stepUntil(NavCrowd& c, int maxSteps, F done) {
        for (int i = 0; i < maxSteps; ++i) {
            // The condition is tested before each step, so one that already holds returns 0. One
            // that first holds after the last step still returns maxSteps, which is why callers
            // treat only a smaller result as success.
            if (done())
                return i;
            c.step(kDt);
        }
        return maxSteps;
    }
    std::shared_ptr<NavMesh> mesh;
};

// The walk is about 35 m, roughly 10 s at 3.5 m/s, and the limit of 1500 steps allows 30 s. The
// three distances cover stopping on the point itself, near it and well short of it.
TEST_F(NavCrowdTest, AgentReachesItsDestinationAndStopsAtItsStoppingDistance) {
    for (float stop : {0.0f, 1.5f, 4.0f}) {
        SCOPED_TRACE(stop);
        NavCrowd crowd = makeCrowd();
        NavAgentParams p;
        p.stoppingDistance = stop;
        const NavAgentId a = crowd.add({-20, 0, 3}, p, "walker");
        ASSERT_TRUE(crowd.setDestination(a, {15, 0, -2}));
        // Setting a destination only asks for a path; none has been planned before the first step.
        EXPECT_TRUE(st(crowd, a).pathPending);
        const int steps = stepUntil(crowd, 1500, [&] { return st(crowd, a).reached; });
        ASSERT_LT(steps, 1500) << "never reached; at " << st(crowd, a).position.x;
        // It brakes: let it settle, then it stands at its reach.
        for (int i = 0; i < 100; ++i)
            crowd.step(kDt);
        const NavAgentState s = st(crowd, a);
        EXPECT_TRUE(s.reached);
        EXPECT_TRUE(s.hasPath);
        EXPECT_FALSE(s.pathPending);
        EXPECT_LT(glm::length(s.velocity), 0.05f);
        const float d = distXZ(s.position, {15, 0, -2});
        // For a stopping distance of 1.5 the agent must stand between 1.25 and 1.55 m from the
        // goal.
        EXPECT_LE(d, stop + 0.05f);
        EXPECT_GE(d, stop - 0.25f) << "overshot its stopping distance";
        // The remaining distance runs to the goal itself, not to the edge of the stopping
        // distance. On an open field the path is straight, so it equals the direct distance.
        EXPECT_NEAR(s.remainingDistance, d, 0.05f);
    }
}

TEST_F(NavCrowdTest, AgentWalksAtItsSpeedAndTurnsItsFacingAtItsAngularSpeed) {
    NavCrowd crowd = makeCrowd();
    NavAgentParams p;
    p.speed = 2.0f;
    // High enough to gain the full 2 m/s within one step (100 * 0.02), so that acceleration does
    // not blur the speed check.
    p.acceleration = 100.0f;
    p.angularSpeed = 90.0f;
    const NavAgentId a = crowd.add({-20, 0, 0}, p, "walker", true, /*facingYaw=*/0);
    crowd.setDestination(a, {20, 0, 0}); // along +x: yaw 90
    crowd.step(kDt);
    crowd.step(kDt);
    const float yaw2 = st(crowd, a).facingYaw;
    EXPECT_GT(yaw2, 0.0f);
    // At 90 degrees per second a step may turn the agent by 1.8 degrees, so two steps allow 3.6.
    EXPECT_LE(yaw2, 2 * 90.0f * kDt + 1e-3f);
    // The quarter turn needs 50 steps. After all 102 steps the agent has covered about 4 m of its
    // 40, so it is still at full speed when measured.
    for (int i = 0; i < 100; ++i)
        crowd.step(kDt);
    const NavAgentState s = st(crowd, a);
    EXPECT_NEAR(s.facingYaw, 90.0f, 0.5f);
    EXPECT_NEAR(glm::length(s.velocity), 2.0f, 0.05f);
    EXPECT_NEAR(s.velocity.x, 2.0f, 0.05f);
}

TEST_F(NavCrowdTest, StoppedAgentBrakesKeepsItsPathAndResumes) {
    NavCrowd crowd = makeCrowd();
    const NavAgentId a = crowd.add({-20, 0, 0}, {}, "walker");
    crowd.setDestination(a, {20, 0, 0});
    for (int i = 0; i < 50; ++i)
        crowd.step(kDt);
    ASSERT_GT(glm::length(st(crowd, a).velocity), 1.0f);
    crowd.setStopped(a, true);
    for (int i = 0; i < 50; ++i)
        crowd.step(kDt);
    // Taken after a second of braking. The exact comparison 20 steps later means a stopped agent
    // may not creep even by a rounding error.
    const Vec3 held = st(crowd, a).position;
    for (int i = 0; i < 20; ++i)
        crowd.step(kDt);
    EXPECT_EQ(st(crowd, a).position, held);
    EXPECT_TRUE(st(crowd, a).hasPath);
    EXPECT_TRUE(st(crowd, a).stopped);
    crowd.setStopped(a, false);
    ASSERT_LT(stepUntil(crowd, 1500, [&] { return st(crowd, a).reached; }), 1500);
}

struct CrossingCase {
    const char* name;
    NavAvoidance avoidance;
    Vec3 aFrom, aTo, bFrom, bTo;
    float radiusA, radiusB;
    int separationOnlyStepInterval =
        0; // > 0: stepped as a separation-only crowd, every this many steps; < 0: as a coarse-sampling one
};

TEST_F(NavCrowdTest, AgentsCrossingEachOthersPathsDoNotOverlap) {
    const CrossingCase cases[] = {
        {"head on, medium",
         NavAvoidance::Medium,
         {-12, 0, 0},
         {12, 0, 0},
         {12, 0, 0.05f},
         {-12, 0, 0.05f},
         0.5f,
         0.5f},
        {"head on, high", NavAvoidance::High, {-12, 0, 0}, {12, 0, 0}, {12, 0, 0}, {-12, 0, 0}, 0.5f, 0.4f},
        {"head on, low",
         NavAvoidance::Low,
         {-12, 0, 0},
         {12, 0, 0},
         {12, 0, 0.05f},
         {-12, 0, 0.05f},
         0.5f,
         0.5f},
        {"right angle", NavAvoidance::Medium, {-12, 0, 0}, {12, 0, 0}, {0, 0, -12}, {0, 0, 12}, 0.5f, 0.5f},
        {"head on, separation",
         NavAvoidance::Separation,
         {-12, 0, 0},
         {12, 0, 0},
         {12, 0, 0.05f},
         {-12, 0, 0.05f},
         0.5f,
         0.5f},
        {"head on, separation-only crowd stepped every 2nd step",
         NavAvoidance::Separation,
         {-12, 0, 0},
         {12, 0, 0},
         {12, 0, 0.05f},
         {-12, 0, 0.05f},
         0.5f,
         0.5f,
         2},
        {"head on, coarse-sampling crowd (low, stepped every 2nd step)",
         NavAvoidance::Low,
         {-12, 0, 0},
         {12, 0, 0},
         {12, 0, 0.05f},
         {-12, 0, 0.05f},
         0.5f,
         0.5f,
         -2},
        {"right angle, separation-only crowd stepped every 3rd step",
         NavAvoidance::Separation,
         {-12, 0, 0},
         {12, 0, 0},
         {0, 0, -12},
         {0, 0, 12},
         0.5f,
         0.6f,
         3},
    };
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavCrowdConfig cfg;
        cfg.avoidance = c.avoidance;
        // The sign picks the tier to force. A threshold of 0 is passed by the two agents at once,
        // so the reduced settings apply although the crowd is tiny. The tier's own avoidance must
        // be set as well, since cfg.avoidance serves the normal tier.
        if (c.separationOnlyStepInterval > 0) {
            cfg.separationOnlyThreshold = 0;
            cfg.separationOnlyAvoidance = c.avoidance;
            cfg.separationOnlyStepInterval = c.separationOnlyStepInterval;
        } else if (c.separationOnlyStepInterval < 0) {
            cfg.coarseSamplingThreshold = 0;
            cfg.coarseSamplingAvoidance = c.avoidance;
            // The sign was only the selector: -2 becomes an interval of 2.
            cfg.coarseSamplingStepInterval = -c.separationOnlyStepInterval;
        }
        NavCrowd crowd = makeCrowd(cfg);
        NavAgentParams pa, pb;
        pa.radius = c.radiusA;
        pb.radius = c.radiusB;
        const NavAgentId a = crowd.add(c.aFrom, pa, "a");
        const NavAgentId b = crowd.add(c.bFrom, pb, "b");
        crowd.setDestination(a, c.aTo);
        crowd.setDestination(b, c.bTo);
        float minDist = INFINITY;
        // Stops once both have arrived, so the closest approach covers the whole crossing and not
        // a long wait afterwards.
        for (int i = 0; i < 1500 && !(st(crowd, a).reached && st(crowd, b).reached); ++i) {
            crowd.step(kDt);
            minDist = std::min(minDist, distXZ(st(crowd, a).position, st(crowd, b).position));
        }
        EXPECT_TRUE(st(crowd, a).reached);
        EXPECT_TRUE(st(crowd, b).reached);
        // Allows 5 cm of overlap: radii 0.5 and 0.6 must keep their centres at least 1.05 m apart.
        EXPECT_GE(minDist, c.radiusA + c.radiusB - 0.05f);
    }
}

// How often the library steps each agent: every step (small crowds), or in turns in a separation-only crowd
// (separationOnlyThreshold 0 makes any crowd separation-only).
struct StepMode {
    const char* name;
    int separationOnlyThreshold;
    int separationOnlyStepInterval;
};
// The first mode's threshold of 2000 is far above the handful of agents in these tests, so it
// stays in the normal tier. The others force separation-only and differ in how many turns the
// agents are split into.
constexpr StepMode kStepModes[] = {{"every step", 2000, 1},
                                   {"separation-only, every step", 0, 1},
                                   {"separation-only, every 2nd step", 0, 2},
                                   {"separation-only, every 3rd step", 0, 3}};

// Sets only the separation-only threshold and interval; the remaining settings keep their
// defaults, and a test may change them afterwards.
NavCrowdConfig withStepMode(const StepMode& m) {
    NavCrowdConfig cfg;
    cfg.separationOnlyThreshold = m.separationOnlyThreshold;
    cfg.separationOnlyStepInterval = m.separationOnlyStepInterval;
    return cfg;
}

// The settings follow the number of agents on the mesh: each tier entered above its threshold
// and left below 90 % of it (coarse sampling above 10, separation only above 20 here), through the
// coarse-sampling tier on the way down from a separation-only crowd.
TEST_F(NavCrowdTest, CrowdSettingsFollowTheNumberOfAgentsWithHysteresis) {
    NavCrowdConfig cfg;
    cfg.coarseSamplingThreshold = 10;
    cfg.separationOnlyThreshold = 20;
    cfg.coarseSamplingStepInterval = 2;
    cfg.separationOnlyStepInterval = 3;
    NavCrowd crowd = makeCrowd(cfg);
    std::vector<NavAgentId> ids;
    struct Case {
        int agents;
        NavCrowd::Tier tier;
    };
    // The order matters because the tier depends on the one before. 18 is exactly 90 % of 20 and
    // stays separation-only, while 17 leaves it. From 21 straight to 9 lands in coarse sampling,
    // since 9 is not below 90 % of 10. After 8 the same count of 9 is normal, because entering
    // again takes more than 10.
    const Case cases[] = {{10, NavCrowd::Tier::Normal},         {11, NavCrowd::Tier::CoarseSampling},
                          {20, NavCrowd::Tier::CoarseSampling}, {21, NavCrowd::Tier::SeparationOnly},
                          {18, NavCrowd::Tier::SeparationOnly}, {17, NavCrowd::Tier::CoarseSampling},
                          {21, NavCrowd::Tier::SeparationOnly}, {9, NavCrowd::Tier::CoarseSampling},
                          {8, NavCrowd::Tier::Normal},          {9, NavCrowd::Tier::Normal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agents);
        // The same crowd grows and shrinks from case to case, which keeps its tier history. New
        // agents stand 1.5 m apart along x, so the 21st is at x = 10, still on the field.
        while (static_cast<int>(ids.size()) < c.agents)
            ids.push_back(crowd.add({-20.0f + 1.5f * static_cast<float>(ids.size()), 0, 0}, {}, "soldier"));
        while (static_cast<int>(ids.size()) > c.agents) {
            crowd.remove(ids.back());
            ids.pop_back();
        }
        crowd.step(kDt);
        EXPECT_EQ(crowd.tier(), c.tier);
        // Both tables are indexed by the numeric value of the tier, so their entries must stay in
        // the order normal, coarse sampling, separation only.
        const int interval[] = {1, cfg.coarseSamplingStepInterval, cfg.separationOnlyStepInterval};
        const NavAvoidance avoidance[] = {cfg.avoidance, cfg.coarseSamplingAvoidance,
                                          cfg.separationOnlyAvoidance};
        EXPECT_EQ(crowd.stepInterval(), interval[static_cast<int>(c.tier)]);
        EXPECT_EQ(crowd.lastAvoidance(), avoidance[static_cast<int>(c.tier)]);
    }
}

TEST_F(NavCrowdTest, AgentsSteppedInTurnsMoveEveryStepAndStopAtTheirStoppingDistance) {
    for (const StepMode& m : kStepModes) {
        SCOPED_TRACE(m.name);
        NavCrowd crowd = makeCrowd(withStepMode(m));
        NavAgentParams p;
        p.stoppingDistance = 1.5f;
        // Several agents, so that each turn has some; they walk side by side, 3 m apart.
        std::vector<NavAgentId> ids;
        // The lanes lie at z = -4.5, -1.5, 1.5 and 4.5, and each goal is in its agent's own lane,
        // so no agent has to slow down for another.
        for (int i = 0; i < 4; ++i) {
            ids.push_back(crowd.add({-20, 0, -4.5f + 3.0f * static_cast<float>(i)}, p, "walker"));
            crowd.setDestination(ids.back(), {15, 0, -4.5f + 3.0f * static_cast<float>(i)});
        }
        crowd.step(kDt);
        EXPECT_EQ(crowd.stepInterval(), m.separationOnlyThreshold == 0 ? m.separationOnlyStepInterval : 1);
        // The reference positions for the movement check, taken after the first step.
        std::vector<Vec3> last;
        for (NavAgentId id : ids)
            last.push_back(st(crowd, id).position);
        int smoothSteps = 0;
        // The check runs before each step, so its first call sees no movement at all. That does
        // not count as a stall, because the agents are still near x = -20, outside the measured
        // stretch.
        const int steps = stepUntil(crowd, 1500, [&] {
            bool all = true;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const NavAgentState s = st(crowd, ids[i]);
                const float moved = distXZ(s.position, last[i]);
                last[i] = s.position;
                // Gathers the result without leaving the loop early, since each agent's last
                // position must be refreshed on each call. A skipped refresh would later look like
                // a double step.
                all = all && s.reached;
                // At full speed (3.5 m/s) an object moves 7 cm each step: never stands for a step
                // and never makes up for it with a double one.
                if (s.position.x > -10 && s.position.x < 5) {
                    // At 3.5 m/s the bounds are 3.5 and 8.4 cm. A skipped step would show as 0 and
                    // a double one as 14 cm. The stretch from -10 to 5 leaves out the start and
                    // the braking near x = 13.5.
                    EXPECT_GT(moved, 0.5f * p.speed * kDt) << "agent " << i << " at x " << s.position.x;
                    EXPECT_LT(moved, 1.2f * p.speed * kDt) << "agent " << i << " at x " << s.position.x;
                    ++smoothSteps;
                }
            }
            return all;
        });
        ASSERT_LT(steps, 1500);
        // Guards against an empty check: 15 m at 7 cm a step gives about 214 samples per agent,
        // and 150 each are demanded.
        EXPECT_GT(smoothSteps, 4 * 150);
        for (int i = 0; i < 100; ++i)
            crowd.step(kDt);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const NavAgentState s = st(crowd, ids[i]);
            EXPECT_TRUE(s.reached);
            EXPECT_LT(glm::length(s.velocity), 0.05f);
            const float d = distXZ(s.position, {15, 0, -4.5f + 3.0f * static_cast<float>(i)});
            // Within the reach a soldier attacks from (stoppingDistance + 2.5 cm).
            EXPECT_LE(d, p.stoppingDistance + 0.025f);
            EXPECT_GE(d, p.stoppingDistance - 0.25f) << "overshot its stopping distance";
        }
    }
}

// A soldier tells its agent its target's position every step, moved or not: the same point again
// must change nothing.
TEST_F(NavCrowdTest, DestinationSetAgainToTheSamePointEveryStepStillArrives) {
    for (const StepMode& m : kStepModes) {
        SCOPED_TRACE(m.name);
        NavCrowd crowd = makeCrowd(withStepMode(m));
        NavAgentParams p;
        p.stoppingDistance = 2.0f;
        const NavAgentId a = crowd.add({-20, 0, 3}, p, "chaser");
        const NavAgentId other = crowd.add({-20, 0, -3}, p, "other");
        const Vec3 goal{12, 0, -1};
        crowd.setDestination(other, {-20, 0, 20});
        // Read before any step, so the first plan of each of the two agents still falls into the
        // difference. That makes 2 the limit, and one more plan would mean the repeated goal was
        // planned again.
        const auto plansBefore = crowd.stats().plans;
        const int steps = stepUntil(crowd, 1500, [&] {
            EXPECT_TRUE(crowd.setDestination(a, goal));
            return st(crowd, a).reached;
        });
        ASSERT_LT(steps, 1500);
        EXPECT_LE(crowd.stats().plans - plansBefore, 2u) << "the same destination must not plan again";
        // Goes on repeating the goal after arrival, which must neither clear the reached state nor
        // set the agent walking.
        for (int i = 0; i < 50; ++i) {
            crowd.setDestination(a, goal);
            crowd.step(kDt);
        }
        EXPECT_TRUE(st(crowd, a).reached);
        EXPECT_LE(distXZ(st(crowd, a).position, goal), p.stoppingDistance + 0.025f);
    }
}

// An agent standing at its reach costs little but must still be pushed aside by one walking
// through it, and walk again when its target moves away or it gets a new one.
TEST_F(NavCrowdTest, StandingAgentMovesAgainWhenPushedOrGivenANewTarget) {
    for (const StepMode& m : kStepModes) {
        SCOPED_TRACE(m.name);
        NavCrowdConfig cfg = withStepMode(m);
        cfg.avoidance = NavAvoidance::None; // the walker does not steer round it: it pushes
        cfg.separationOnlyAvoidance = NavAvoidance::None;
        NavCrowd crowd = makeCrowd(cfg);
        NavAgentParams p;
        p.stoppingDistance = 1.0f;
        const NavAgentId stander = crowd.add({-3, 0, 0}, p, "stander");
        crowd.setDestination(stander, {0, 0, 0});
        ASSERT_LT(stepUntil(crowd, 500, [&] { return st(crowd, stander).reached; }), 500);
        for (int i = 0; i < 50; ++i)
            crowd.step(kDt);
        // The reference for the push. The agent walked from x = -3 towards 0 and stands about 1 m
        // short of it, so the walker's route is laid from this position and not from the goal.
        const Vec3 stood = st(crowd, stander).position;
        ASSERT_LT(glm::length(st(crowd, stander).velocity), 0.01f);

        // Pushed: a walker passes straight through where it stands.
        const NavAgentId walker = crowd.add({stood.x - 8, 0, stood.z + 0.1f}, p, "walker");
        // The line passes 10 cm beside the stander's centre and ends 8 m beyond it. 300 steps at
        // 3.5 m/s allow 21 m, enough for the 16 m route.
        crowd.setDestination(walker, {stood.x + 8, 0, stood.z + 0.1f});
        float pushed = 0;
        for (int i = 0; i < 300; ++i) {
            crowd.step(kDt);
            // Keeps the largest displacement, so the result holds even if the stander returns to
            // its place once the walker has gone.
            pushed = std::max(pushed, distXZ(st(crowd, stander).position, stood));
            // Without avoidance the bodies may press into each other, but by no more than 20 cm.
            EXPECT_GE(distXZ(st(crowd, stander).position, st(crowd, walker).position), 2 * p.radius - 0.2f);
        }
        EXPECT_GT(pushed, 0.3f) << "a standing agent must give way when walked into";

        // A new target: it walks there.
        crowd.setDestination(stander, {10, 0, 8});
        ASSERT_LT(stepUntil(crowd, 1500, [&] { return st(crowd, stander).reached; }), 1500);
        for (int i = 0; i < 50; ++i)
            crowd.step(kDt); // brakes to a stand
        EXPECT_LE(distXZ(st(crowd, stander).position, {10, 0, 8}), p.stoppingDistance + 0.025f);
    }
}

TEST_F(NavCrowdTest, SwitchedOffAgentStandsStillAndContinuesFromWhereItIsPutWhenSwitchedOn) {
    NavCrowd crowd = makeCrowd();
    const NavAgentId a = crowd.add({-20, 0, 0}, {}, "walker");
    crowd.setDestination(a, {20, 0, 0});
    for (int i = 0; i < 40; ++i)
        crowd.step(kDt);
    // Counts agents that are switched on; the same agent no longer counts after disable().
    ASSERT_EQ(crowd.movingCount(), 1);
    ASSERT_TRUE(crowd.disable(a));
    const Vec3 frozen = st(crowd, a).position;
    EXPECT_EQ(crowd.movingCount(), 0);
    for (int i = 0; i < 100; ++i)
        crowd.step(kDt);
    // Switching off takes the agent off the mesh and zeroes its velocity, yet keeps its
    // destination, which the second half of the test relies on.
    NavAgentState s = st(crowd, a);
    EXPECT_EQ(s.position, frozen);
    EXPECT_EQ(s.velocity, Vec3(0));
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(s.onMesh);
    EXPECT_TRUE(s.hasDestination);

    // Its object was moved while it was off: it continues from there.
    ASSERT_TRUE(crowd.enable(a, {0, 0, 10}));
    s = st(crowd, a);
    EXPECT_TRUE(s.enabled && s.onMesh);
    EXPECT_NEAR(distXZ(s.position, {0, 0, 10}), 0.0f, 1e-3f);
    // One step at walking speed covers about 7 cm, so the 20 cm limit would expose a jump back to
    // the place where it was switched off.
    crowd.step(kDt);
    EXPECT_LT(distXZ(st(crowd, a).position, {0, 0, 10}), 0.2f);
    // No new destination was given: the agent must walk to the one it had before it was switched
    // off.
    ASSERT_LT(stepUntil(crowd, 1500, [&] { return st(crowd, a).reached; }), 1500);
    EXPECT_LT(distXZ(st(crowd, a).position, {20, 0, 0}), 0.1f);
}

TEST_F(NavCrowdTest, AgentAddedSwitchedOffWaitsUntilSwitchedOn) {
    NavCrowd crowd = makeCrowd();
    const NavAgentId a = crowd.add({-5, 0, 0}, {}, "frozen", /*enabled=*/false);
    // Given while the agent is off. It must be remembered, as nothing sets it again after
    // enable().
    crowd.setDestination(a, {5, 0, 0});
    for (int i = 0; i < 50; ++i)
        crowd.step(kDt);
    EXPECT_EQ(st(crowd, a).position, Vec3(-5, 0, 0));
    crowd.enable(a, {-5, 0, 0});
    ASSERT_LT(stepUntil(crowd, 1000, [&] { return st(crowd, a).reached; }), 1000);
}

TEST_F(NavCrowdTest, AgentNearTheMeshIsSnappedOntoIt) {
    LogCapture log;
    NavCrowd crowd = makeCrowd();
    // The field ends at x = 30 (29.4 after the radius); 1 m beyond and 0.5 m above.
    const NavAgentId a = crowd.add({30.5f, 0.5f, 0}, {}, "soldier near the edge");
    const NavAgentState s = st(crowd, a);
    EXPECT_TRUE(s.onMesh);
    EXPECT_LE(s.position.x, 29.5f);
    EXPECT_NEAR(s.position.z, 0, 1e-3f);
    // Snapping over a short distance is ordinary placement and writes nothing, unlike the failed
    // placement in the next test.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(NavCrowdTest, AgentFarOffTheMeshStaysStillWithOneLogLineNamingItsOwner) {
    LogCapture log;
    NavCrowd crowd = makeCrowd();
    // 50 m beyond the edge, too far for the placement search.
    const NavAgentId a = crowd.add({80, 0, 0}, {}, "Knight(Clone)");
    crowd.setDestination(a, {0, 0, 0});
    for (int i = 0; i < 100; ++i)
        crowd.step(kDt);
    const NavAgentState s = st(crowd, a);
    // Off the mesh is not the same as switched off: the agent stays enabled and keeps the position
    // it was given.
    EXPECT_FALSE(s.onMesh);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.position, Vec3(80, 0, 0));
    // Still one line after a hundred steps and a destination, so the failure is reported once and
    // not on each step.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Knight(Clone)"), std::string::npos) << log.lines[0];
    // Put back on the mesh, it walks.
    crowd.warp(a, {25, 0, 0});
    EXPECT_TRUE(st(crowd, a).onMesh);
    ASSERT_LT(stepUntil(crowd, 1000, [&] { return st(crowd, a).reached; }), 1000);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(NavCrowdTest, PlacementSearchBoxIsConfigurable) {
    LogCapture log;
    NavCrowdConfig cfg;
    // Around x = 30.5 this box reaches only to 30.3, while the walkable area ends near 29.4. The
    // same x is snapped with the default box in the test above.
    cfg.placementHalfExtents = {0.2f, 0.2f, 0.2f};
    NavCrowd crowd = makeCrowd(cfg);
    const NavAgentId a = crowd.add({30.5f, 0, 0}, {}, "tight");
    EXPECT_FALSE(st(crowd, a).onMesh);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(NavCrowdTest, DestinationOffTheMeshLeadsToTheNearestPointOnIt) {
    NavCrowd crowd = makeCrowd();
    const NavAgentId a = crowd.add({0, 0, 0}, {}, "walker");
    crowd.setDestination(a, {70, 3, 10}); // 40 m beyond the east edge
    ASSERT_LT(stepUntil(crowd, 2000, [&] { return st(crowd, a).reached; }), 2000);
    // The agent ends at the edge, level with the goal in z, and counts as having reached it
    // although the point asked for lies 40 m away.
    const NavAgentState s = st(crowd, a);
    EXPECT_NEAR(s.position.x, 29.4f, 0.5f);
    EXPECT_NEAR(s.position.z, 10.0f, 0.1f);
}

TEST(NavCrowdIslands, DestinationOnAnUnreachableIslandLeadsToTheNearestReachablePoint) {
    // A yard walled in on all sides, to the east of the agent.
    NavBakeInput in = walledYard();
    auto mesh = bakeOrFail(in);
    ASSERT_TRUE(mesh);
    NavCrowd crowd(mesh);
    const NavAgentId a = crowd.add({-10, 0, 2}, {}, "walker");
    crowd.setDestination(a, {13, 0, 1}); // inside the yard, 3 m from its west wall
    int steps = 0;
    // Written out because stepUntil() belongs to the fixture, which this test does not use.
    for (; steps < 2000 && !crowd.state(a)->reached; ++steps)
        crowd.step(kDt);
    ASSERT_LT(steps, 2000);
    const NavAgentState s = *crowd.state(a);
    // Reached and partial together: the agent has come to the end of its path, but the path does
    // not lead to the goal.
    EXPECT_TRUE(s.partialPath);
    // Outside the west wall (x = 9.5, less the agent radius), level with the goal.
    EXPECT_NEAR(s.position.x, 9.0f, 0.4f);
    EXPECT_NEAR(s.position.z, 1.0f, 0.4f);
}

TEST_F(NavCrowdTest, FollowingAMovingDestinationSlidesThePathInsteadOfReplanning) {
    NavCrowd crowd = makeCrowd();
    NavAgentParams p;
    p.stoppingDistance = 1.5f;
    const NavAgentId chaser = crowd.add({-20, 0, 0}, p, "chaser");
    Vec3 target{10, 0, -25};
    crowd.setDestination(chaser, target);
    crowd.step(kDt);
    // Leaves the unavoidable first plan out of the refresh count below.
    const auto plansAfterFirst = crowd.stats().plans;
    EXPECT_EQ(plansAfterFirst, 1u);
    // The target walks at 1 m/s along +z; the chaser is told every step, like a soldier.
    int steps = 0;
    for (; steps < 1500; ++steps) {
        // 2 cm a step, small enough to count as a slide of the existing path.
        target.z += 1.0f * kDt;
        crowd.setDestination(chaser, target);
        crowd.step(kDt);
        // The stopping distance of 1.5 m plus 10 cm, since the target keeps moving and the agent
        // trails it slightly.
        if (distXZ(st(crowd, chaser).position, target) <= 1.6f)
            break;
    }
    EXPECT_LT(steps, 1500) << "the chaser never caught up";
    EXPECT_GT(crowd.stats().slides, 100u);
    // Small moves slide the path; only every refreshDistance of sliding is it planned afresh.
    const float slid = 1.0f * kDt * static_cast<float>(steps);
    ASSERT_GT(slid, crowd.config().refreshDistance) << "the chase is too short to test the refresh";
    const auto refreshes = crowd.stats().plans - plansAfterFirst;
    EXPECT_GE(refreshes, 1u);
    // The division rounds down and one is added for the part begun. With 10 m of sliding and a
    // refresh distance of 4 m, at most 3 plans would pass.
    EXPECT_LE(refreshes, static_cast<std::uint64_t>(slid / crowd.config().refreshDistance) + 1);
    const auto plansBeforeJump = crowd.stats().plans;
    // A jump far away re-plans once.
    crowd.setDestination(chaser, {-25, 0, 25});
    crowd.step(kDt);
    EXPECT_EQ(crowd.stats().plans, plansBeforeJump + 1);
}

TEST_F(NavCrowdTest, ClearedDestinationBrakesToAStand) {
    NavCrowd crowd = makeCrowd();
    const NavAgentId a = crowd.add({-20, 0, 0}, {}, "walker");
    crowd.setDestination(a, {20, 0, 0});
    for (int i = 0; i < 60; ++i)
        crowd.step(kDt);
    crowd.clearDestination(a);
    for (int i = 0; i < 60; ++i)
        crowd.step(kDt);
    const NavAgentState s = st(crowd, a);
    EXPECT_FALSE(s.hasDestination);
    // Reached refers to a destination, so an agent that merely stands without one does not report
    // it.
    EXPECT_FALSE(s.reached);
    EXPECT_EQ(s.velocity, Vec3(0));
}

TEST_F(NavCrowdTest, IdsAreGenerationChecked) {
    NavCrowdConfig cfg;
    cfg.capacity = 2;
    NavCrowd crowd = makeCrowd(cfg);
    // An id pairs a slot index with a generation. Once the agent is removed, the old id must fail
    // in every call below instead of acting on whoever holds the slot next.
    const NavAgentId a = crowd.add({0, 0, 0}, {}, "a");
    ASSERT_TRUE(crowd.contains(a));
    EXPECT_EQ(crowd.owner(a), "a");
    ASSERT_TRUE(crowd.remove(a));
    EXPECT_FALSE(crowd.contains(a));
    EXPECT_FALSE(crowd.state(a));
    EXPECT_FALSE(crowd.setDestination(a, {1, 0, 1}));
    EXPECT_FALSE(crowd.enable(a, {0, 0, 0}));
    EXPECT_FALSE(crowd.remove(a));
    EXPECT_EQ(crowd.owner(a), "");
    const NavAgentId b = crowd.add({1, 0, 0}, {}, "b");
    // The same index with a different id shows that the generation, and not the slot, tells the
    // two agents apart.
    EXPECT_EQ(b.index, a.index) << "the slot is reused";
    EXPECT_NE(b, a);
    EXPECT_FALSE(crowd.contains(a));
    EXPECT_TRUE(crowd.contains(b));
    EXPECT_FALSE(crowd.contains(NavAgentId{}));
}

// The bulk read the scene layer copies objects from must say what state() says, for agents in
// every condition and after every kind of call that moves or turns them.
TEST_F(NavCrowdTest, PosesAgreeWithStatesForEveryKindOfAgent) {
    LogCapture log; // the agent off the mesh writes one line
    NavCrowd crowd = makeCrowd();
    const NavAgentId walker = crowd.add({-10, 0, 0}, {}, "walker", true, 45);
    const NavAgentId standing = crowd.add({5, 0, 5}, {}, "standing", true, 300);
    const NavAgentId off = crowd.add({0, 0, 0}, {}, "off", false);
    const NavAgentId lost = crowd.add({0, 0, 500}, {}, "far off the mesh");
    const NavAgentId removed = crowd.add({3, 0, 3}, {}, "removed");
    ASSERT_TRUE(crowd.remove(removed));
    crowd.setDestination(walker, {10, 0, 4});
    // Besides the live agents the list holds a removed id, an empty id and the walker a second
    // time. A bulk read must fill each entry by itself, whatever stands around it.
    const std::vector<NavAgentId> ids{walker, standing, off, lost, removed, NavAgentId{}, walker};
    auto expectAgree = [&](const char* when) {
        // Filled with values no agent here has, so an entry that poses() fails to write shows up
        // in the comparison.
        std::vector<NavAgentPose> poses(ids.size(), NavAgentPose{Vec3(7), 7, true});
        crowd.poses(ids.data(), ids.size(), poses.data());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(testing::Message() << when << ", agent " << i);
            const auto s = crowd.state(ids[i]);
            const bool onMesh = s && s->onMesh;
            EXPECT_EQ(poses[i].onMesh, onMesh);
            // The two reads differ on failure: poses() writes zeros for an agent without a place
            // on the mesh, while pose() returns false and leaves its outputs as they were. The -1
            // values make that visible.
            Vec3 position(-1);
            float yaw = -1;
            EXPECT_EQ(crowd.pose(ids[i], position, yaw), onMesh);
            if (!onMesh) {
                EXPECT_EQ(poses[i].position, Vec3(0));
                EXPECT_EQ(poses[i].facingYaw, 0.0f);
                EXPECT_EQ(position, Vec3(-1)) << "left alone";
                continue;
            }
            EXPECT_EQ(poses[i].position, s->position);
            EXPECT_EQ(poses[i].facingYaw, s->facingYaw);
            EXPECT_EQ(position, s->position);
            EXPECT_EQ(yaw, s->facingYaw);
        }
    };
    expectAgree("added");
    for (int i = 0; i < 30; ++i)
        crowd.step(kDt);
    expectAgree("walking");
    crowd.setFacing(standing, 123);
    crowd.warp(walker, {-4, 0, -4});
    crowd.enable(off, {2, 0, -2});
    // Checked without a step in between, so the poses must follow these calls at once and not only
    // after the next step.
    expectAgree("turned, warped, switched on");
    crowd.step(kDt);
    crowd.disable(walker);
    expectAgree("switched off");
}

TEST_F(NavCrowdTest, FullCrowdRefusesWithALogLine) {
    LogCapture log;
    NavCrowdConfig cfg;
    cfg.capacity = 1;
    NavCrowd crowd = makeCrowd(cfg);
    ASSERT_TRUE(crowd.add({0, 0, 0}, {}, "first").valid());
    // A refused agent gets an invalid id and no slot, and the log line names its owner.
    EXPECT_FALSE(crowd.add({1, 0, 0}, {}, "second").valid());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("second"), std::string::npos);
}

TEST_F(NavCrowdTest, TooLargeARadiusIsClampedWithALogLine) {
    LogCapture log;
    NavCrowd crowd = makeCrowd();
    NavAgentParams p;
    p.radius = 3.0f;
    const NavAgentId a = crowd.add({0, 0, 0}, p, "giant");
    // The agent is still added, with the configured maximum in place of 3 m, and params() reports
    // the value in use and not the one asked for.
    EXPECT_FLOAT_EQ(crowd.params(a)->radius, crowd.config().maxAgentRadius);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(NavCrowdLimits, CapacityBeyondTheLibraryLimitStopsWithAMessage) {
    auto mesh = bakeOrFail(flatField(20));
    ASSERT_TRUE(mesh);
    NavCrowdConfig cfg;
    cfg.capacity = NavCrowd::kMaxCapacity + 1;
    // The constructor runs in a child process that has to die. The text is a pattern its error
    // output must match, so a crash for another reason does not pass.
    EXPECT_DEATH({ NavCrowd crowd(mesh, cfg); }, "16 bits");
}

// Two armies on a field with obstacles walking at each other, the way a battle starts.
struct Battle {
    std::shared_ptr<NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;
    std::vector<NavAgentId> agents;

    // Fills two mirrored blocks, side 0 at negative x and side 1 at positive x. The agent order is
    // fixed by the loops, which the determinism tests need to compare runs entry by entry.
    Battle(std::shared_ptr<NavMesh> m, int perSide, NavCrowdConfig cfg = {}) : mesh(std::move(m)) {
        // Raises the capacity if the armies need more, so no soldier is refused.
        cfg.capacity = std::max(cfg.capacity, perSide * 2);
        // Uses the member, because the parameter has already been moved from.
        crowd = std::make_unique<NavCrowd>(mesh, cfg);
        // About twice as wide as it would be in a square block: 150 per side gives 24 columns and
        // 7 rows. The cap of 100 matters for 5000 per side, where 50 rows reach x = 93.5 on a
        // field that ends at 100.
        const int columns = std::clamp(static_cast<int>(2 * std::sqrt(static_cast<float>(perSide))), 1, 100);
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < perSide; ++i) {
                const float x = (side == 0 ? -1.0f : 1.0f) * (20.0f + 1.5f * static_cast<float>(i / columns));
                const float z = -0.75f * static_cast<float>(columns) + 1.5f * static_cast<float>(i % columns);
                NavAgentParams p;
                // Speeds cycle through 3, 3.25 and 3.5 m/s, so the ranks spread out as they walk.
                p.speed = 3.0f + 0.25f * static_cast<float>(i % 3);
                p.stoppingDistance = 1.0f;
                const NavAgentId id = crowd->add({x, 0, z}, p, "soldier");
                // The goal is the mirrored place on the other side, so the two armies have to pass
                // through each other.
                crowd->setDestination(id, {-x, 0, z});
                agents.push_back(id);
            }
        }
    }
};

TEST(NavCrowdDeterminism, RepeatedRunIsBitIdentical) {
    auto mesh = bakeOrFail(fieldWithObstacles(120, 12));
    ASSERT_TRUE(mesh);
    NavCrowdConfig small, steppedInTurns, coarse;
    steppedInTurns.separationOnlyThreshold =
        100;                              // 300 agents: a separation-only crowd, stepped every 2nd step
    coarse.coarseSamplingThreshold = 100; // a coarse-sampling crowd: low sampling, stepped every 2nd step
    for (const NavCrowdConfig& cfg : {small, steppedInTurns, coarse}) {
        SCOPED_TRACE(cfg.separationOnlyThreshold);
        SCOPED_TRACE(cfg.coarseSamplingThreshold);
        auto run = [&mesh, &cfg] {
            Battle b(mesh, 150, cfg);
            std::vector<Vec3> trace;
            for (int step = 0; step < 300; ++step) {
                // Some soldiers are frozen and woken again, some retargeted, as a battle does.
                if (step == 50)
                    for (std::size_t i = 0; i < b.agents.size(); i += 7)
                        b.crowd->disable(b.agents[i]);
                // Each seventh soldier resumes half a metre from where it was frozen, which also
                // puts a fresh placement on the mesh into the compared run.
                if (step == 80)
                    for (std::size_t i = 0; i < b.agents.size(); i += 7)
                        b.crowd->enable(b.agents[i],
                                        b.crowd->state(b.agents[i])->position + Vec3(0.5f, 0, 0));
                // The new goals are read from the simulation itself, so any difference between
                // runs feeds back and grows instead of staying hidden.
                if (step % 10 == 0)
                    for (std::size_t i = 0; i < b.agents.size(); i += 5)
                        b.crowd->setDestination(
                            b.agents[i], b.crowd->state(b.agents[(i + 37) % b.agents.size()])->position);
                b.crowd->step(kDt);
                for (NavAgentId id : b.agents)
                    trace.push_back(b.crowd->state(id)->position);
            }
            // Confirms that the intended tier was really active; otherwise three runs of the
            // normal tier would pass unnoticed.
            EXPECT_EQ(b.crowd->stepInterval(),
                      cfg.separationOnlyThreshold == 100 || cfg.coarseSamplingThreshold == 100 ? 2 : 1);
            return trace;
        };
        const std::vector<Vec3> first = run();
        const std::vector<Vec3> second = run();
        ASSERT_EQ(first.size(), second.size());
        // Compares bytes, which is stricter than ==: even 0 against -0 would fail. The size check
        // before it keeps the read within both buffers.
        EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
    }
}

// Agents held still skip the velocity sampling (its answer for them is a zero velocity): the
// positions must be those of sampling every agent, bit for bit, in every kind of avoidance, with
// soldiers stopping, losing their destination and walking again among walking neighbours.
TEST(NavCrowdDeterminism, StandingAgentsSkipSamplingWithTheSamePositions) {
    auto mesh = bakeOrFail(fieldWithObstacles(120, 12));
    ASSERT_TRUE(mesh);
    for (NavAvoidance avoidance : {NavAvoidance::Low, NavAvoidance::Medium, NavAvoidance::High}) {
        SCOPED_TRACE(toString(avoidance));
        auto run = [&mesh, avoidance](bool skip) {
            NavCrowdConfig cfg;
            cfg.avoidance = avoidance;
            // The only difference between the two runs: off samples each agent, on skips those
            // held still.
            cfg.referencePath.skipStandingSampling = skip;
            Battle b(mesh, 60, cfg);
            std::vector<Vec3> trace;
            for (int step = 0; step < 250; ++step) {
                // Stops a quarter of the soldiers at steps 10, 40, 70 and so on, beginning
                // alternately at index 2 and 0. All are released at step 25 of each round of 30,
                // so the standing lasts 15 steps.
                if (step % 30 == 10)
                    for (std::size_t i = step % 4; i < b.agents.size(); i += 4)
                        b.crowd->setStopped(b.agents[i], true);
                if (step % 30 == 25)
                    for (std::size_t i = 0; i < b.agents.size(); ++i)
                        b.crowd->setStopped(b.agents[i], false);
                // Each ninth soldier has no destination from step 60 to 120, a second way of
                // standing still beside setStopped().
                if (step == 60)
                    for (std::size_t i = 0; i < b.agents.size(); i += 9)
                        b.crowd->clearDestination(b.agents[i]);
                if (step == 120)
                    for (std::size_t i = 0; i < b.agents.size(); i += 9)
                        b.crowd->setDestination(
                            b.agents[i], b.crowd->state(b.agents[(i + 11) % b.agents.size()])->position);
                b.crowd->step(kDt);
                for (NavAgentId id : b.agents)
                    trace.push_back(b.crowd->state(id)->position);
            }
            return std::make_pair(trace, b.crowd->stats().velocitySamples);
        };
        const auto [sampled, samplesAll] = run(false);
        const auto [skipped, samplesSkipping] = run(true);
        // A quarter of the soldiers stood still for half of the time: the skip was taken.
        EXPECT_LT(samplesSkipping, samplesAll * 95 / 100);
        ASSERT_EQ(sampled.size(), skipped.size());
        EXPECT_EQ(std::memcmp(sampled.data(), skipped.data(), sampled.size() * sizeof(Vec3)), 0);
    }
}

TEST(NavCrowdScale, TenThousandAgentsAreCreatedPlacedAndStepped) {
    auto mesh = bakeOrFail(flatField(200));
    ASSERT_TRUE(mesh);
    NavCrowdConfig cfg;
    cfg.capacity = 10000;
    Battle b(mesh, 5000, cfg);
    EXPECT_EQ(b.crowd->size(), 10000);
    // All are counted before the first step, so the number means agents switched on, not agents
    // already walking.
    EXPECT_EQ(b.crowd->movingCount(), 10000);
    // Paths are handed out maxPlansPerStep at a time.
    const int steps = 10000 / cfg.maxPlansPerStep + 10;
    for (int i = 0; i < steps; ++i)
        b.crowd->step(kDt);
    EXPECT_EQ(b.crowd->lastAvoidance(), cfg.separationOnlyAvoidance);
    // The queue must be empty by now, so no soldier is left without its turn at planning.
    EXPECT_EQ(b.crowd->stats().waitingPlans, 0);
    int walking = 0;
    for (NavAgentId id : b.agents) {
        const NavAgentState s = *b.crowd->state(id);
        EXPECT_TRUE(s.onMesh);
        // Adds 1 for each agent faster than 0.1 m/s. The limit below leaves room for a tenth of
        // them to be held up in the crowd.
        walking += glm::length(s.velocity) > 0.1f;
    }
    EXPECT_GT(walking, 9000);
}

} // namespace
} // namespace sf::nav

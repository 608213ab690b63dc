// The navigation scene layer on the real core: scenes and templates from JSON, the NavSystem in
// the frame loop, NavAgent components walking their objects.
#include <sf/core/core.hpp>
#include <sf/core/headless.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/nav/scene/nav_mesh_settings.hpp>
#include <sf/nav/scene/nav_obstacle.hpp>
#include <sf/nav/scene/nav_surface.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/physics/scene/plane_collider.hpp>

#include "nav_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sf::nav {

/// Sets its agent's destination to its target's position in every fixed step, like a soldier
/// chasing an enemy.
class NavTestChaser final : public Behaviour {
  public:
    // As long as this reference tests false, no destination is sent and the agent keeps the last
    // one it was given. Tests assign it right after addComponent, before a frame runs, so the
    // first fixed step already sees it.
    ObjectRef target;
    void onFixedStep() override {
        if (target)
            getComponent<NavAgent>()->setDestination(target->transform().position());
    }
};
SF_BEHAVIOUR(NavTestChaser, "test: follows an object with its navigation agent",
             SF_FIELD(target, "the object to follow"));

namespace {

using navtest::LogCapture;

constexpr double kFrame = 0.02; // one fixed step per frame

// Height is left out because objects stand baseOffset (0.9 in the walker template) above the
// ground while the destinations are given at y = 0. A 3D distance would count that lift as a miss.
float distXZ(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Gives each test its own host with NavField loaded and both walkers looked up. The raw pointers
// belong to the host's world. The walkers come from the first load, so a test that loads the scene
// again must not go on using them.
class NavSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<HeadlessHost>(HostOptions{SF_TEST_DATA_DIR});
        // Added before the scene is loaded, because the tests expect a finished bake and crowd
        // right after SetUp without calling rebuild() themselves.
        nav = &host->world().addSystem<NavSystem>();
        const Status s = host->loadScene("NavField");
        ASSERT_TRUE(s) << s.message();
        a = world().find("Walker A");
        b = world().find("Walker B");
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests can
        // use both walkers without checking them.
        ASSERT_TRUE(a && b);
    }
    World& world() { return host->world(); }
    // Dereferences without a check, so the object must carry a NavAgent.
    NavAgent& agent(Object* o) { return *o->getComponent<NavAgent>(); }
    /// Runs frames until `done` or `maxFrames`; returns the frames run.
    template <class F> int runUntil(int maxFrames, F done) {
        // The condition is read before each frame, so one that already holds returns 0, and it is
        // not read again after the last frame. A result of maxFrames therefore means time ran out,
        // and callers test for less. 1500 frames of 0.02 s are 30 s of world time.
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return i;
            host->runFrames(1, kFrame);
        }
        return maxFrames;
    }
    std::unique_ptr<HeadlessHost> host;
    NavSystem* nav = nullptr;
    Object* a = nullptr;
    Object* b = nullptr;
};

TEST_F(NavSceneTest, SceneLoadBakesFromItsSurfacesAndObstaclesAndSizesTheCrowdFromItsSettings) {
    ASSERT_TRUE(nav->lastBake()) << nav->lastBake().reason;
    ASSERT_TRUE(nav->mesh() && nav->crowd());
    EXPECT_EQ(nav->crowd()->capacity(), 3000);
    EXPECT_EQ(nav->crowd()->config().avoidance, NavAvoidance::High);
    EXPECT_EQ(nav->crowd()->size(), 2);
    EXPECT_EQ(nav->liveAgentCount(), 2u);
    // The rock at the centre is solid.
    EXPECT_FALSE(nav->mesh()->nearestPoint({0, 0, 0}, {1, 1, 1}));
    // Six metres out is beyond the rock's corners, which reach 2.83 m at most. Finding the mesh
    // here shows that the miss at the centre comes from the rock and not from an empty mesh.
    EXPECT_TRUE(nav->mesh()->nearestPoint({0, 0, 6}, {0.5f, 1, 0.5f}));
    // The template's fields came from JSON.
    const NavAgent& w = agent(a);
    EXPECT_FLOAT_EQ(w.speed, 4.0f);
    EXPECT_FLOAT_EQ(w.stoppingDistance, 1.25f);
    EXPECT_FLOAT_EQ(w.baseOffset, 0.9f);
    EXPECT_TRUE(w.isOnNavMesh());
}

TEST_F(NavSceneTest, AgentsWalkTheirObjectsAroundTheObstacleAndFaceAlongTheirVelocity) {
    // The two destinations lie on opposite sides of the rock at the origin, 12 m from it each way.
    agent(a).setDestination({12, 0, 0});
    agent(b).setDestination({-12, 0, 0.3f});
    // Latches on the first good frame. The agent needs time to turn, so the facing is not demanded
    // in every frame.
    bool faced = false;
    const int frames = runUntil(1500, [&] {
        const Vec3 v = agent(a).velocity();
        // The template's speed is 4, so only frames near full speed count. Starting and stopping
        // are left out.
        if (glm::length(v) > 3.0f) {
            // Facing along the velocity: the object's forward and the velocity agree within a few degrees.
            const Vec3 f = a->transform().forward();
            faced = faced || angleBetween(Vec3(f.x, 0, f.z), Vec3(v.x, 0, v.z)) < 10.0f;
        }
        // The larger of |x| and |z| measures against an upright square of 4 m side: (2.1, 0.5)
        // passes and (1.9, 1.9) fails.
        const Vec3 pa = a->transform().position(), pb = b->transform().position();
        // Never inside the rock's footprint (2 m half size, turned 30 degrees: within 2.83 m).
        EXPECT_GT(std::max(std::fabs(pa.x), std::fabs(pa.z)), 2.0f);
        // Centre to centre, with 5 cm of overlap allowed on the 0.9 m the two must keep between
        // them.
        EXPECT_GT(distXZ(pa, pb), 0.9f - 0.05f);
        return agent(a).reached() && agent(b).reached();
    });
    ASSERT_LT(frames, 1500);
    EXPECT_TRUE(faced);
    const Vec3 pa = a->transform().position();
    // An agent counts as arrived within its stoppingDistance, 1.25 from the template, so the
    // object rests short of the point itself. The rest is tolerance.
    EXPECT_LE(distXZ(pa, {12, 0, 0}), 1.25f + 0.05f);
    EXPECT_NEAR(pa.y, 0.9f, 0.25f) << "stands baseOffset above the ground";
}

// The system keeps the Euler angles of the rotation it last read; every change of the object's
// rotation, also back to an earlier one, must reach the agent's facing, and a standing agent
// must leave the rotation it was given alone.
TEST_F(NavSceneTest, TurnsGivenToTheObjectBecomeTheFacingAndStay) {
    struct Case {
        float yaw;
        Vec3 extra; // pitch and roll besides the turn: kept by the facing's write-back
    };
    // Yaw 30 comes back after 100 and after 0, which a stale cached angle would miss, and 359.5 to
    // 0 crosses the wrap with a turn of only half a degree. The last case leaves a pitch of 10 and
    // a yaw of 200 for the walking part below.
    const Case cases[] = {{30, {}}, {100, {}}, {30, {}}, {359.5f, {}}, {0, {}}, {30, {}}, {200, {10, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        const Quat q = fromEuler({c.extra.x, c.yaw, c.extra.z});
        a->transform().setRotation(q);
        host->runFrames(1, kFrame);
        // deltaAngle takes the short way round, so a facing stored as -0.5 would still match
        // 359.5.
        EXPECT_NEAR(std::fabs(deltaAngle(agent(a).state()->facingYaw, c.yaw)), 0.0f, 1e-3f);
        // Compared exactly, not within a tolerance: writing the rotation back through Euler angles
        // would show up as rounding.
        EXPECT_EQ(a->transform().rotation(), glm::normalize(q))
            << "a standing agent does not turn its object";
    }
    // Walking, the agent turns its object along the velocity (towards +x: 90 degrees) and keeps
    // its pitch.
    agent(a).setDestination(a->transform().position() + Vec3(6, 0, 0));
    // From yaw 200 the agent has 110 degrees to turn before the check, so it gets a high turning
    // rate.
    agent(a).angularSpeed = 720;
    // 40 frames are 0.8 s, at most 3.2 m at speed 4. The agent would stop about 4.75 m along (6
    // less 1.25), so it is still walking when its rotation is read.
    host->runFrames(40, kFrame);
    const Vec3 e = a->transform().eulerAngles();
    EXPECT_NEAR(std::fabs(deltaAngle(e.y, 90)), 0.0f, 5.0f);
    EXPECT_NEAR(std::fabs(deltaAngle(e.x, 10)), 0.0f, 0.01f);
}

TEST_F(NavSceneTest, SwitchedOffAgentStandsStillAndContinuesFromWhereItsObjectWasPut) {
    NavAgent& w = agent(a);
    w.setDestination({12, 0, 8});
    host->runFrames(30, kFrame);
    // The destination outlives the switch-off: the test never sets it again, yet the agent must
    // reach it after being moved.
    w.setEnabled(false);
    EXPECT_EQ(nav->crowd()->movingCount(), 1);
    const Vec3 held = a->transform().position();
    host->runFrames(30, kFrame);
    // Exact equality, so even a small drift over the 30 frames fails.
    EXPECT_EQ(a->transform().position(), held);
    EXPECT_FALSE(w.isOnNavMesh());
    // Moved while off (a placement, a formation change), then on again.
    a->transform().setPosition({-5, 0.9f, 12});
    w.setEnabled(true);
    host->runFrames(1, kFrame);
    // One frame at speed 4 covers at most 0.08 m. Staying within 0.2 m shows that the agent took
    // over the new place instead of pulling its object back to the old one.
    EXPECT_LT(distXZ(a->transform().position(), {-5, 0, 12}), 0.2f);
    ASSERT_LT(runUntil(1500, [&] { return w.reached(); }), 1500);
    EXPECT_LE(distXZ(a->transform().position(), {12, 0, 8}), 1.3f);
}

TEST_F(NavSceneTest, InactiveObjectSwitchesItsAgentOff) {
    agent(a).setDestination({12, 0, 8});
    host->runFrames(20, kFrame);
    a->setActive(false);
    // Read before another frame runs: deactivating the object must take its agent out at once.
    EXPECT_EQ(nav->liveAgentCount(), 1u);
    const Vec3 held = a->transform().position();
    host->runFrames(20, kFrame);
    EXPECT_EQ(a->transform().position(), held);
    a->setActive(true);
    host->runFrames(20, kFrame);
    // No new destination was given, so any movement here comes from the one set before the object
    // was deactivated.
    EXPECT_NE(a->transform().position(), held);
}

TEST_F(NavSceneTest, DestroyedObjectLeavesTheCrowd) {
    world().destroy(a);
    // The counts are read only after a frame, so the test does not demand that the agent leaves
    // within destroy() itself. The walker's pointer must not be used from here on.
    host->runFrames(1, kFrame);
    EXPECT_EQ(nav->crowd()->size(), 1);
    EXPECT_EQ(nav->liveAgentCount(), 1u);
}

TEST_F(NavSceneTest, ClonedTemplateJoinsTheCrowdAndFieldChangesTakeEffect) {
    const TemplateRef walker = host->assets().loadTemplate("Walker");
    ASSERT_TRUE(walker);
    Object* c = world().clone(walker, {0, 0.9f, -10}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(c);
    // The clone is in the crowd before any frame has run.
    EXPECT_EQ(nav->crowd()->size(), 3);
    NavAgent& w = agent(c);
    // Changed after the clone has joined the crowd. The final distance tells whether the agent
    // used 5 or the template's 1.25.
    w.stoppingDistance = 5.0f; // a behaviour changing its reach
    w.setDestination({0, 0, -25});
    ASSERT_LT(runUntil(1500, [&] { return w.reached(); }), 1500);
    // One more second, so that the distance is measured at rest. The check below is two-sided:
    // stopping too early and creeping on towards the point both fail.
    host->runFrames(50, kFrame);
    EXPECT_NEAR(distXZ(c->transform().position(), {0, 0, -25}), 5.0f, 0.3f);
}

TEST_F(NavSceneTest, BehaviourChasingAMovingObjectCatchesItWithoutReplanningEveryStep) {
    NavTestChaser& chaser = a->addComponent<NavTestChaser>();
    chaser.target = b;
    agent(b).setDestination({10, 0, 25}); // walks away, slower
    agent(b).speed = 1.5f;
    // Only plans made from here on are counted, by difference.
    const auto plansBefore = nav->crowd()->stats().plans;
    const int frames = runUntil(1500, [&] {
        return distXZ(a->transform().position(), b->transform().position()) <=
               agent(a).stoppingDistance + 0.1f;
    });
    EXPECT_LT(frames, 1500);
    // The chaser calls setDestination in each step, possibly hundreds of times, and the whole
    // crowd may plan at most nine paths meanwhile.
    EXPECT_LT(nav->crowd()->stats().plans - plansBefore, 10u) << "the chase must slide the path, not re-plan";
}

TEST_F(NavSceneTest, RetriedSceneReusesItsMesh) {
    EXPECT_EQ(nav->bakeCount(), 1);
    const NavMesh* first = nav->mesh();
    ASSERT_TRUE(host->loadScene("NavField"));
    EXPECT_EQ(nav->bakeCount(), 1);
    // The same address, so the mesh object itself was kept and not replaced by an equal one.
    EXPECT_EQ(nav->mesh(), first);
    // Still two: the walkers of the first load have left the crowd, otherwise there would be four.
    EXPECT_EQ(nav->crowd()->size(), 2);
}

TEST_F(NavSceneTest, RunsAreBitIdentical) {
    // Each run builds its own host and world, so nothing can carry over from the fixture or from
    // the run before.
    auto run = [] {
        HeadlessHost h(HostOptions{SF_TEST_DATA_DIR});
        h.world().addSystem<NavSystem>();
        EXPECT_TRUE(h.loadScene("NavField"));
        Object* x = h.world().find("Walker A");
        Object* y = h.world().find("Walker B");
        x->getComponent<NavAgent>()->setDestination({12, 0, 0});
        y->getComponent<NavAgent>()->setDestination({-12, 0, 0});
        std::vector<Vec3> trace;
        for (int i = 0; i < 400; ++i) {
            h.runFrames(1, kFrame);
            trace.push_back(x->transform().position());
            trace.push_back(y->transform().position());
        }
        return trace;
    };
    const auto first = run(), second = run();
    // Fatal, because memcmp below reads the first trace's length from both.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: it also tells 0.0 from -0.0. Each trace
    // holds 800 positions, two per frame.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
}

TEST(NavSceneFromColliders, BakesStaticCollidersButNotTriggersMovingBodiesOrSoldiers) {
    HeadlessHost host(HostOptions{SF_TEST_DATA_DIR});
    host.world().addSystem<physics::PhysicsSystem>();
    NavSystem& nav = host.world().addSystem<NavSystem>();
    const Status loaded = host.loadScene("NavColliders");
    ASSERT_TRUE(loaded) << loaded.message();
    ASSERT_TRUE(nav.lastBake()) << nav.lastBake().reason;
    const NavMesh& mesh = *nav.mesh();
    // Kept small so that walkable ground beside a solid collider does not answer for the spot
    // being asked about.
    const Vec3 box{0.5f, 1, 0.5f};
    EXPECT_TRUE(mesh.nearestPoint({10, 0, -10}, box)) << "the ground box's top is walkable";
    EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}, box)) << "the rock box is solid";
    EXPECT_FALSE(mesh.nearestPoint({8, 0, 8}, box)) << "the capsule pillar is solid";
    EXPECT_TRUE(mesh.nearestPoint({-8, 0, 8}, box)) << "a trigger is not an obstacle";
    EXPECT_TRUE(mesh.nearestPoint({-8, 0, -8}, box)) << "a body that moves is not an obstacle";
    // A narrower box than above, so that even a small hole cut at the soldier's spot would be
    // noticed.
    EXPECT_TRUE(mesh.nearestPoint({-12, 0, 0}, {0.2f, 1, 0.2f}))
        << "a soldier's own colliders are not obstacles";
    Object* soldier = host.world().find("Soldier");
    NavAgent& agent = *soldier->getComponent<NavAgent>();
    EXPECT_TRUE(agent.isOnNavMesh());
    agent.setDestination({12, 0, 0});
    int frames = 0;
    for (; frames < 1500 && !agent.reached(); ++frames)
        host.runFrames(1, kFrame);
    EXPECT_LT(frames, 1500);
}

TEST(NavSceneFromColliders, EndlessPlaneIsBakedAsASquareOfPlaneSize) {
    World w;
    NavSystem& nav = w.addSystem<NavSystem>();
    w.createObject("Ground").addComponent<physics::PlaneCollider>();
    // A size of 50 gives a square from -25 to 25. The mesh is expected to end 0.6 m inside that
    // edge, so its maximum x must lie between 23.9 and 24.9.
    w.createObject("Navigation").addComponent<NavMeshSettings>().planeSize = 50;
    // There is no host and no scene load here, so the test has to ask for the bake itself.
    ASSERT_TRUE(nav.rebuild()) << nav.lastBake().reason;
    EXPECT_NEAR(nav.mesh()->boundsMax().x, 25 - 0.6f, 0.5f);
    EXPECT_NEAR(nav.mesh()->boundsMin().z, -25 + 0.6f, 0.5f);
}

TEST(NavSceneFromColliders, CollidersAreLeftOutWhenTheSettingsSaySo) {
    World w;
    NavSystem& nav = w.addSystem<NavSystem>();
    w.createObject("Ground").addComponent<physics::PlaneCollider>();
    w.createObject("Navigation").addComponent<NavMeshSettings>().bakeColliders = false;
    // The plane is the only ground, so leaving colliders out gives the same status as a world with
    // nothing to walk on.
    EXPECT_EQ(nav.rebuild().status, NavBakeStatus::NoWalkableSurface);
}

TEST(NavSceneWithoutSurface, AgentsStandAndTheBakeSaysWhy) {
    LogCapture log;
    HeadlessHost host(HostOptions{SF_TEST_DATA_DIR});
    NavSystem& nav = host.world().addSystem<NavSystem>();
    // Loading succeeds although the bake fails. The failure shows in lastBake() and in the absent
    // crowd.
    ASSERT_TRUE(host.loadScene("NavEmpty"));
    EXPECT_EQ(nav.lastBake().status, NavBakeStatus::NoWalkableSurface);
    EXPECT_EQ(nav.crowd(), nullptr);
    Object* o = host.world().find("Lonely");
    NavAgent& w = *o->getComponent<NavAgent>();
    // Without a mesh the call reports false and the agent stays where it is.
    EXPECT_FALSE(w.setDestination({5, 0, 0}));
    host.runFrames(20, kFrame);
    EXPECT_EQ(o->transform().position(), Vec3(0, 0, 0));
    EXPECT_FALSE(w.isOnNavMesh());
}

TEST(NavSceneWithoutSystem, AgentWarnsOnceAndStands) {
    LogCapture log;
    World w;
    Object& o = w.createObject("Loner");
    NavAgent& agent = o.addComponent<NavAgent>();
    // Switching off and on again gives the agent another chance to warn, as does setDestination
    // below. One line in total is expected, and it must name the object.
    agent.setEnabled(false);
    agent.setEnabled(true);
    EXPECT_FALSE(agent.setDestination({1, 0, 1}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Loner"), std::string::npos);
}

// The coarse-sampling crowd is stepped in turns every 2nd step, never more rarely than the separation-only
// one.
TEST(NavSceneInCode, SeparationOnlyStepIntervalComesFromTheSettingsWithinItsLimits) {
    struct Case {
        int given, used;
        bool warns;
        int coarseUsed;
    };
    // An interval of 1 pulls the coarse one down to 1, while 3 leaves it at 2. 0 is raised to 1
    // and 9 is lowered to the maximum, each with one warning.
    for (const Case c : {Case{1, 1, false, 1}, Case{3, 3, false, 2}, Case{0, 1, true, 1},
                         Case{9, NavCrowd::kMaxStepInterval, true, 2}}) {
        SCOPED_TRACE(c.given);
        LogCapture log;
        World w;
        NavSystem& nav = w.addSystem<NavSystem>();
        Object& ground = w.createPrimitiveCube("Ground");
        ground.transform().setLocalScale({20, 1, 20});
        // The cube is 1 m high and centred on its position, so at -0.5 its top lies at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<NavSurface>();
        w.createObject("Navigation").addComponent<NavMeshSettings>().separationOnlyStepInterval = c.given;
        ASSERT_TRUE(nav.rebuild()) << nav.lastBake().reason;
        EXPECT_EQ(nav.crowd()->config().separationOnlyStepInterval, c.used);
        EXPECT_EQ(nav.crowd()->config().coarseSamplingStepInterval, c.coarseUsed);
        EXPECT_EQ(log.lines.size(), c.warns ? 1u : 0u);
    }
}

TEST(NavSceneInCode, RebuildBakesAPrimitiveCubeFieldBuiltInCode) {
    World w;
    NavSystem& nav = w.addSystem<NavSystem>();
    Object& ground = w.createPrimitiveCube("Ground");
    ground.transform().setLocalScale({30, 1, 30});
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<NavSurface>();
    Object& wall = w.createPrimitiveCube("Wall");
    wall.transform().setLocalScale({1, 3, 20});
    wall.transform().setPosition({0, 1.5f, 0});
    wall.addComponent<NavObstacle>();
    Object& settings = w.createObject("Navigation");
    settings.addComponent<NavMeshSettings>().maxAgents = 12000;
    Object& walker = w.createObject("Walker");
    // The agent is added and given its destination before there is a mesh, so rebuild() must also
    // take in agents that are already waiting.
    walker.transform().setPosition({-8, 0, 0});
    NavAgent& agent = walker.addComponent<NavAgent>();
    agent.setDestination({8, 0, 0}); // kept until the mesh exists
    ASSERT_TRUE(nav.rebuild()) << nav.lastBake().reason;
    EXPECT_EQ(nav.crowd()->capacity(), 12000);
    EXPECT_TRUE(agent.isOnNavMesh());
    int frames = 0;
    for (; frames < 2000 && !agent.reached(); ++frames)
        w.frame(kFrame);
    ASSERT_LT(frames, 2000);
    EXPECT_LT(distXZ(walker.transform().position(), {8, 0, 0}), 0.1f);
    // It went round the wall's end (the wall spans z in [-10, 10]).
    const NavPath p = nav.mesh()->findPath({-8, 0, 0}, {8, 0, 0});
    // The straight line is 16 m. Passing the wall's end at z = 10 takes two legs of at least
    // sqrt(8² + 10²) = 12.8 m, about 25.6 m together, so a path above 20 m cannot have gone
    // through the wall.
    EXPECT_GT(p.length(), 20.0f);
}

} // namespace
} // namespace sf::nav

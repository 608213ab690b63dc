// Trigger contacts: reported once when a touch starts (from both sides), again only after the pair
// separated and touched again, ended by separation or by switching a side off.
#include "physics_test_util.hpp"

#include <algorithm>

namespace sf::physics::test {
namespace {

int count(const std::vector<ContactEvent>& events, ColliderId self, ColliderId other) {
    return int(std::count_if(events.begin(), events.end(),
                             [&](const ContactEvent& e) { return e.collider == self && e.other == other; }));
}

// A static trigger box around the origin and a kinematic sphere moved along x by the test.
class TriggerTest : public ::testing::Test {
  protected:
    PhysicsWorld world;
    StaticCollider zone;
    BodyId mover;
    ColliderId ball;
    int zoneToken = 0, ballToken = 0;

    void SetUp() override {
        ColliderDef t = boxDef({2, 2, 2});
        t.isTrigger = true;
        t.userPtr = &zoneToken;
        t.userId = 1;
        zone = world.createStaticCollider(t, {0, 1, 0}).value;
        BodyDef k;
        k.type = BodyType::Kinematic;
        k.position = {-5, 1, 0};
        mover = world.createBody(k).value;
        ColliderDef s = sphereDef(0.5f);
        s.userPtr = &ballToken;
        s.userId = 2;
        ball = world.createCollider(mover, s).value;
    }

    // Moves the ball's centre to x and steps once.
    void moveTo(float x) {
        world.setPose(mover, {x, 1, 0}, Quat(1, 0, 0, 0));
        world.step();
    }
};

TEST_F(TriggerTest, EnterIsReportedOnceFromBothSidesAndAgainOnlyAfterLeaving) {
    struct Stage {
        float x;
        int enters; // enter events for the pair (per side) in the step after this move
        int exits;
    };
    const Stage path[] = {
        {-4, 0, 0},    {-3, 0, 0},   {-1.2f, 1, 0}, // the ball's edge (-0.7) crosses the box's face (-1)
        {-0.5f, 0, 0}, {0, 0, 0},    {0.5f, 0, 0},  // stays inside: nothing new
        {3, 0, 1},                                  // leaves
        {4, 0, 0},     {0.8f, 1, 0},                // back in: a new enter
        {0.9f, 0, 0},
    };
    int step = 0;
    for (const Stage& s : path) {
        SCOPED_TRACE(testing::Message() << "stage " << step++ << " x=" << s.x);
        moveTo(s.x);
        EXPECT_EQ(count(world.triggerEnters(), zone.collider, ball), s.enters);
        EXPECT_EQ(count(world.triggerEnters(), ball, zone.collider), s.enters);
        EXPECT_EQ(count(world.triggerExits(), zone.collider, ball), s.exits);
        EXPECT_EQ(count(world.triggerExits(), ball, zone.collider), s.exits);
    }
}

TEST_F(TriggerTest, EventsCarryBothOwnersAndWhichSideIsTheTrigger) {
    moveTo(0);
    ASSERT_EQ(world.triggerEnters().size(), 2u);
    for (const ContactEvent& e : world.triggerEnters()) {
        if (e.collider == zone.collider) {
            EXPECT_TRUE(e.isTrigger);
            EXPECT_EQ(e.userPtr, &zoneToken);
            EXPECT_EQ(e.otherUserPtr, &ballToken);
            EXPECT_EQ(e.userId, 1u);
            EXPECT_EQ(e.otherUserId, 2u);
            EXPECT_EQ(e.body, zone.body);
            EXPECT_EQ(e.otherBody, mover);
        } else {
            EXPECT_EQ(e.collider, ball);
            EXPECT_FALSE(e.isTrigger);
            EXPECT_EQ(e.userPtr, &ballToken);
            EXPECT_EQ(e.otherUserPtr, &zoneToken);
        }
    }
}

TEST_F(TriggerTest, SwitchingASideOffEndsTheTouchAndOnAgainStartsANewOne) {
    moveTo(0);
    ASSERT_EQ(count(world.triggerEnters(), zone.collider, ball), 1);
    ASSERT_EQ(world.setColliderEnabled(ball, false), Status::Ok);
    world.step();
    EXPECT_EQ(count(world.triggerExits(), zone.collider, ball), 1);
    world.step();
    EXPECT_TRUE(world.triggerEnters().empty());
    ASSERT_EQ(world.setColliderEnabled(ball, true), Status::Ok);
    world.step();
    EXPECT_EQ(count(world.triggerEnters(), zone.collider, ball), 1);
    // The same with the trigger's own body switched off.
    ASSERT_EQ(world.setBodyEnabled(zone.body, false), Status::Ok);
    world.step();
    EXPECT_EQ(count(world.triggerExits(), ball, zone.collider), 1);
    ASSERT_EQ(world.setBodyEnabled(zone.body, true), Status::Ok);
    world.step();
    EXPECT_EQ(count(world.triggerEnters(), ball, zone.collider), 1);
}

TEST_F(TriggerTest, DestroyingATouchingColliderIsQuiet) {
    moveTo(0);
    ASSERT_EQ(world.destroyCollider(ball), Status::Ok);
    world.step();
    EXPECT_TRUE(world.triggerEnters().empty());
    EXPECT_TRUE(world.triggerExits().empty());
    ASSERT_EQ(world.destroyBody(zone.body), Status::Ok);
    world.step();
}

TEST(TriggerContacts, FallingTriggerReportsTheGroundAndFallsThroughIt) {
    // The arrow case: a dynamic body with a trigger collider.
    PhysicsWorld w;
    StaticCollider ground = addGround(w);
    BodyDef d;
    d.position = {0, 2, 0};
    auto arrow = w.createBody(d);
    ColliderDef c = capsuleDef(0.05f, 0.8f, 2);
    c.isTrigger = true;
    auto col = w.createCollider(arrow.value, c);
    ASSERT_TRUE(col.ok());
    int enters = 0, firstStep = -1;
    for (int i = 0; i < 100; ++i) {
        w.step();
        int n = count(w.triggerEnters(), col.value, ground.collider);
        if (n && firstStep < 0)
            firstStep = i;
        enters += n;
        EXPECT_EQ(count(w.triggerEnters(), ground.collider, col.value), n);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_GT(firstStep, 0);
    EXPECT_LT(w.pose(arrow.value).value.position.y, -1.0f); // no contact response
}

TEST(TriggerContacts, SolidsTouchingEachOtherReportNothing) {
    PhysicsWorld w;
    addGround(w);
    addDynamic(w, sphereDef(0.5f), {0, 0.6f, 0});
    for (int i = 0; i < 50; ++i) {
        w.step();
        EXPECT_TRUE(w.triggerEnters().empty());
    }
}

TEST(TriggerContacts, SeveralTriggersOnOneBodyAreToldApart) {
    PhysicsWorld w;
    BodyDef k;
    k.type = BodyType::Kinematic;
    auto body = w.createBody(k);
    ColliderDef left = boxDef({1, 1, 1}), right = boxDef({1, 1, 1});
    left.isTrigger = right.isTrigger = true;
    left.center = {-3, 0, 0};
    right.center = {3, 0, 0};
    auto l = w.createCollider(body.value, left);
    auto r = w.createCollider(body.value, right);
    ASSERT_TRUE(l.ok() && r.ok());
    auto ball = w.createStaticCollider(sphereDef(0.3f), {3, 0, 0});
    w.step();
    EXPECT_EQ(count(w.triggerEnters(), r.value, ball.value.collider), 1);
    EXPECT_EQ(count(w.triggerEnters(), l.value, ball.value.collider), 0);
}

TEST(TriggerContacts, KinematicTriggerMeetsKinematicSoldiers) {
    // An arrow stuck in a soldier is kinematic; soldiers are kinematic too. The pair still reports.
    PhysicsWorld w;
    auto [soldier, capsule] = addSoldier(w, {0, 0, 0});
    (void)soldier;
    BodyDef k;
    k.type = BodyType::Kinematic;
    k.position = {5, 1, 0};
    auto t = w.createBody(k);
    ColliderDef c = sphereDef(0.2f);
    c.isTrigger = true;
    auto tc = w.createCollider(t.value, c);
    w.step();
    EXPECT_TRUE(w.triggerEnters().empty());
    w.setPose(t.value, {0.5f, 1, 0}, Quat(1, 0, 0, 0));
    w.step();
    EXPECT_EQ(count(w.triggerEnters(), tc.value, capsule), 1);
}

} // namespace
} // namespace sf::physics::test

// Turret aiming on fixture scenes through the real loader (headless): the yaw error's sign and
// dead zone, the base turning towards its target, the barrel aiming and easing back, a removed
// target freezing both joints, the target finder picking the nearest enemy soldier, and the
// committed Turret template following a soldier.
#include "simulation/turret/ChangeTurretMaterial.hpp"
#include "simulation/turret/RotationData.hpp"
#include "simulation/turret/TurretRotation.hpp"
#include "simulation/turret/TurretTargetFinder.hpp"

#include <sf/core/core.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using game::RotationData;
using game::TurretRotation;
using game::TurretTargetFinder;

constexpr double kFrame = 1.0 / 64.0;

float angleDiff(float a, float b) {
    return sf::deltaAngle(b, a);
}
/// The angle, in degrees, of the normalized linear interpolation by t between two rotations of a
/// and b degrees about one axis.
float nlerpAngle(float a, float b, float t) {
    const float ha = a * 0.5f * sf::kDegToRad, hb = b * 0.5f * sf::kDegToRad;
    return 2 *
           std::atan2((1 - t) * std::sin(ha) + t * std::sin(hb), (1 - t) * std::cos(ha) + t * std::cos(hb)) *
           sf::kRadToDeg;
}
std::string v3(sf::Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

struct TurretSetup {
    float yawSpeed = 90;  ///< degrees per second
    float deadZone = 2;   ///< degrees
    float pitchRate = 4;  ///< easing per second
    float aimWithin = 10; ///< degrees of yaw error at which the barrel aims
    float baseYaw = 0;    ///< authored yaw of the base
    sf::Vec3 target{0, 0, 10};
    bool withTarget = true;
};

/// A turret at the origin: base at height 5 (yaw joint), barrel on it (pitch joint), and a target
/// object.
std::string turretScene(const TurretSetup& s) {
    return R"({"objects": [
      {"name": "Turret", "components": [{"type": "TurretRotation",
         "yAxisRotation": {"rotatedTransform": "Turret/Base", "rotationSpeed": )" +
           std::to_string(s.yawSpeed) + R"(, "minAngleToStopRotating": )" + std::to_string(s.deadZone) +
           R"(, "rotationMask": [0, -1, 0]},
         "xAxisRotation": {"rotatedTransform": "Turret/Base/Barrel", "rotationSpeed": )" +
           std::to_string(s.pitchRate) +
           R"(, "rotationMask": [1, 0, 0]},
         "yAngleToTargetToStartXRotation": )" +
           std::to_string(s.aimWithin) + R"(, "target": )" + (s.withTarget ? "\"Target\"" : "null") + R"(}],
       "children": [{"name": "Base", "position": [0, 5, 0], "rotation": [0, )" +
           std::to_string(s.baseYaw) + R"(, 0],
                     "children": [{"name": "Barrel", "position": [0, 1, 0]}]}]},
      {"name": "Target", "position": )" +
           v3(s.target) + R"(}
    ]})";
}

class Turret : public ::testing::Test {
  protected:
    void build(const TurretSetup& s) {
        host_ = std::make_unique<sf::HeadlessHost>();
        sf::Status st = world().addSceneObjects(sf::Json::parse(turretScene(s)), "turret.json");
        ASSERT_TRUE(st) << st.message();
    }
    sf::World& world() { return host_->world(); }
    void frames(int n) { host_->runFrames(n, kFrame); }
    TurretRotation& turret() { return *world().find("Turret")->getComponent<TurretRotation>(); }
    sf::Transform& base() { return world().find("Turret/Base")->transform(); }
    sf::Transform& barrel() { return world().find("Turret/Base/Barrel")->transform(); }
    sf::Transform& target() { return world().find("Target")->transform(); }
    float baseYaw() { return base().eulerAngles().y; }
    /// The barrel's pitch relative to the base, degrees (positive tips it down).
    float barrelPitch() {
        const sf::Vec3 e = barrel().localEulerAngles();
        return angleDiff(e.x, 0);
    }

  private:
    std::unique_ptr<sf::HeadlessHost> host_;
};

TEST(TurretAngles, SignedAngleBetweenGroundDirections) {
    struct Case {
        sf::Vec2 u, w;
        float degrees;
    };
    // (x, z) pairs: forward (0, 1); right (1, 0); left (-1, 0).
    const Case cases[] = {
        {{0, 1}, {0, 1}, 0},   {{0, 1}, {1, 0}, -90},
        {{0, 1}, {-1, 0}, 90}, {{0, 1}, {0.001f, -1}, -179.94271f},
        {{0, 1}, {1, 1}, -45}, {{0, 1}, {-3, 3}, 45},
        {{1, 0}, {0, 1}, 90},  {{0, 2}, {5, 0}, -90},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RotationData::GetAngleBetween(c.u, c.w), c.degrees, 1e-4f)
            << c.u.x << "," << c.u.y << " -> " << c.w.x << "," << c.w.y;
        EXPECT_NEAR(TurretRotation::GetAngleBetween(c.u, c.w * 7.0f), c.degrees, 1e-4f)
            << "scale does not matter";
    }
    // Straight behind is half a turn either way.
    EXPECT_NEAR(std::abs(RotationData::GetAngleBetween({0, 1}, {0, -1})), 180, 1e-4f);
    EXPECT_EQ(TurretRotation::FixNegativeAngle(0), 360);
    EXPECT_EQ(TurretRotation::FixNegativeAngle(-30), 330);
    EXPECT_EQ(TurretRotation::FixNegativeAngle(12), 12);
    EXPECT_EQ(RotationData::Abs(-3), 3);
}

TEST(TurretAngles, UpdateDoesNothingBeforeATargetIsSet) {
    sf::HeadlessHost host;
    sf::Object& joint = host.world().createObject("Joint");
    RotationData yaw;
    yaw.rotatedTransform = joint;
    yaw.rotationSpeed = 90;
    yaw.rotationMask = {0, -1, 0};
    yaw.Update(1, 45);
    EXPECT_FALSE(yaw.lookAtTarget());
    EXPECT_EQ(yaw.getCurrentAbsAngle(), 0);
    EXPECT_NEAR(angleDiff(joint.transform().eulerAngles().y, 0), 0, 1e-5f);
    yaw.SetTarget(joint);
    yaw.Update(0.5f, -45);
    EXPECT_TRUE(yaw.lookAtTarget());
    EXPECT_EQ(yaw.getCurrentAbsAngle(), 45);
    EXPECT_NEAR(angleDiff(joint.transform().eulerAngles().y, 45), 0, 1e-4f)
        << "negative error, mask -1: turns right";
}

struct YawCase {
    const char* name;
    sf::Vec3 target;
    float deadZone;
    float error;     ///< expected yaw error, degrees
    float firstTurn; ///< expected change of the base's yaw in the first frame, degrees
};

TEST_F(Turret, TheYawErrorIsSignedAndTheBaseTurnsTowardsTheTarget) {
    const float step = 90 * float(kFrame); // one frame's turn at 90 degrees per second
    const YawCase cases[] = {
        {"left: +90, turns left", {-10, 0, 0}, 2, 90, -step},
        {"right: -90, turns right", {10, 0, 0}, 2, -90, step},
        {"heights play no part", {10, 30, 0}, 2, -90, step},
        {"ahead inside the dead zone: still", {0, 0, 10}, 2, 0, 0},
        {"ahead with no dead zone: one step (0 counts as positive)", {0, 0, 10}, 0, 0, -step},
        {"just outside the dead zone", {std::tan(3 * sf::kDegToRad) * 10, 0, 10}, 2, -3, step},
        {"just inside the dead zone", {std::tan(1.5f * sf::kDegToRad) * 10, 0, 10}, 2, -1.5f, 0},
    };
    for (const YawCase& c : cases) {
        SCOPED_TRACE(c.name);
        TurretSetup s;
        s.target = c.target;
        s.deadZone = c.deadZone;
        build(s);
        EXPECT_NEAR(turret().CalculateAngleToLookAtTarget_Y(), c.error, 1e-3f);
        frames(1);
        EXPECT_NEAR(turret().yAxisRotation.getCurrentAbsAngle(), std::abs(c.error), 1e-3f);
        EXPECT_NEAR(angleDiff(baseYaw(), 0), c.firstTurn, 1e-3f);
        EXPECT_EQ(turret().yAxisRotation.target(), world().find("Target"));
    }
}

TEST_F(Turret, TheBaseComesToRestInsideTheDeadZone) {
    TurretSetup s;
    s.target = {-10, 0, 0}; // 90 degrees to the left: one second at 90 degrees per second
    build(s);
    frames(64 + 8);
    const float error = turret().CalculateAngleToLookAtTarget_Y();
    EXPECT_LT(std::abs(error), 2);
    EXPECT_NEAR(angleDiff(baseYaw(), -90), 0, 2);
    const float rest = baseYaw();
    frames(20);
    EXPECT_NEAR(angleDiff(baseYaw(), rest), 0, 1e-4f) << "aligned: the base stays";
}

TEST_F(Turret, ADeadZoneSmallerThanOneStepSwingsAcrossTheTarget) {
    TurretSetup s;
    // 85 degrees to the left, 10 degrees a frame: the error runs 85, 75, ... 5, then -5, 5, -5.
    s.target = sf::Vec3(-std::sin(85 * sf::kDegToRad), 0, std::cos(85 * sf::kDegToRad)) * 10.0f;
    s.yawSpeed = 640;
    s.deadZone = 1;
    build(s);
    frames(8);
    float previous = turret().CalculateAngleToLookAtTarget_Y();
    int signChanges = 0;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        const float e = turret().CalculateAngleToLookAtTarget_Y();
        EXPECT_LT(std::abs(e), 10 + 1e-3f);
        signChanges += (e > 0) != (previous > 0);
        previous = e;
    }
    EXPECT_GE(signChanges, 6) << "it keeps stepping back and forth";
}

TEST_F(Turret, TheBarrelAimsWhenTheBaseIsCloseAndEasesBackOtherwise) {
    // Target ahead and below: from the barrel at height 6, 10 ahead at height 0: 31 degrees down.
    TurretSetup s;
    s.target = {0, 0, 10};
    build(s);
    const float elevation = std::atan2(6.0f, 10.0f) * sf::kRadToDeg;
    frames(1);
    EXPECT_TRUE(turret().xPointingActive);
    // One frame eases by dt x rate = 1/16 of the way.
    EXPECT_NEAR(barrelPitch(), nlerpAngle(0, elevation, 1.0f / 16), 1e-3f);
    frames(128);
    EXPECT_NEAR(barrelPitch(), elevation, 0.05f);
    EXPECT_NEAR(angleDiff(barrel().localEulerAngles().y, 0), 0, 1e-3f) << "pitch only";

    // A target above the barrel: the goal tilts it up.
    target().setPosition({0, 16, 10});
    frames(128);
    EXPECT_NEAR(barrelPitch(), -45, 0.1f);

    // The target jumps beside the turret, beyond the aiming threshold: the barrel eases back to
    // rest while the base turns.
    target().setPosition({10, 0, 0});
    const float pitchBefore = barrelPitch();
    frames(1);
    EXPECT_FALSE(turret().xPointingActive);
    EXPECT_NEAR(barrelPitch(), nlerpAngle(pitchBefore, 0, 1.0f / 16), 1e-3f);
    EXPECT_GT(angleDiff(baseYaw(), 0), 0);
    frames(20);
    EXPECT_FALSE(turret().xPointingActive);
    EXPECT_LT(std::abs(barrelPitch()), std::abs(pitchBefore) * 0.5f);
    // Once the base has come round, the barrel aims again.
    frames(200);
    EXPECT_TRUE(turret().xPointingActive);
    EXPECT_NEAR(barrelPitch(), elevation, 0.1f);
}

TEST_F(Turret, YawErrorJustAboveTheThresholdRestsTheBarrelAndKeepsTurning) {
    TurretSetup s;
    s.aimWithin = 10;
    s.yawSpeed = 1; // slow, so the error stays above the threshold for the test
    s.target = {std::tan(11 * sf::kDegToRad) * 10, 0, 10};
    build(s);
    barrel().setLocalEulerAngles({20, 0, 0});
    frames(16);
    EXPECT_FALSE(turret().xPointingActive);
    EXPECT_LT(barrelPitch(), 20 * 0.4f) << "easing towards rest (identity)";
    EXPECT_GT(angleDiff(baseYaw(), 0), 0.2f) << "the base keeps turning right";
}

TEST_F(Turret, RemovingTheTargetFreezesBothJoints) {
    TurretSetup s;
    s.target = {-10, 0, 3};
    build(s);
    frames(10);
    const float yaw = baseYaw();
    const sf::Quat pitch = barrel().localRotation();
    turret().target = nullptr;
    frames(30);
    EXPECT_NEAR(angleDiff(baseYaw(), yaw), 0, 1e-5f);
    EXPECT_EQ(barrel().localRotation(), pitch) << "the barrel does not return to rest";
    // The same when the target object is destroyed.
    build(s);
    frames(10);
    const float yaw2 = baseYaw();
    world().destroyNow(world().find("Target"));
    frames(10);
    EXPECT_NEAR(angleDiff(baseYaw(), yaw2), 0, 1e-5f);
}

TEST_F(Turret, IdleWithoutATarget) {
    TurretSetup s;
    s.withTarget = false;
    build(s);
    frames(10);
    EXPECT_FALSE(turret().yAxisRotation.lookAtTarget());
    EXPECT_FALSE(turret().xPointingActive);
    EXPECT_NEAR(angleDiff(baseYaw(), 0), 0, 1e-6f);
}

TEST(TurretTargetFinder, AimsAtTheNearestSoldierWithTheTag) {
    sf::HeadlessHost host;
    ASSERT_TRUE(host.world().addSceneObjects(sf::Json::parse(R"({"objects": [
      {"name": "Turret", "position": [30, 0, -26], "components": [
         {"type": "TurretRotation", "yAxisRotation": {"rotatedTransform": "Turret/Base", "rotationSpeed": 60, "rotationMask": [0, -1, 0]},
          "xAxisRotation": {"rotatedTransform": "Turret/Base/Barrel", "rotationSpeed": 3, "rotationMask": [1, 0, 0]},
          "yAngleToTargetToStartXRotation": 12},
         {"type": "TurretTargetFinder"}],
       "children": [{"name": "Base", "position": [0, 6, 0], "children": [{"name": "Barrel"}]}]},
      {"name": "Far", "tag": "Enemy", "position": [-30, 0, 0]},
      {"name": "Near", "tag": "Enemy", "position": [-10, 0, -10]},
      {"name": "Also near", "tag": "Enemy", "position": [-10, 0, -10]},
      {"name": "Own soldier", "tag": "Knight", "position": [29, 0, -25]},
      {"name": "Scenery", "position": [30, 0, -24]}
    ]})"),
                                             "finder.json"));
    sf::World& w = host.world();
    auto& turret = *w.find("Turret")->getComponent<TurretRotation>();
    host.runFrames(1, kFrame);
    EXPECT_EQ(turret.target, w.find("Near")) << "nearest enemy; ties keep the earlier soldier";
    // The nearest one falls: the next nearest takes its place.
    w.destroyNow(w.find("Near"));
    host.runFrames(1, kFrame);
    EXPECT_EQ(turret.target, w.find("Also near"));
    // A soldier moves closer.
    w.find("Far")->transform().setPosition({20, 0, -20});
    host.runFrames(1, kFrame);
    EXPECT_EQ(turret.target, w.find("Far"));
    // Inactive soldiers (frozen ones stay active; these are gone from the battle) do not count.
    sf::Object* far = w.find("Far");
    sf::Object* alsoNear = w.find("Also near");
    far->setActive(false);
    alsoNear->setActive(false);
    host.runFrames(1, kFrame);
    EXPECT_FALSE(turret.target) << "no enemy left: no target, the turret stands still";
    // A range leaves out the far ones.
    alsoNear->setActive(true);
    w.find("Turret")->getComponent<TurretTargetFinder>()->range = 20;
    host.runFrames(1, kFrame);
    EXPECT_FALSE(turret.target);
    w.find("Turret")->getComponent<TurretTargetFinder>()->range = 50;
    host.runFrames(1, kFrame);
    EXPECT_EQ(turret.target, alsoNear);
}

TEST(TurretTemplate, TheCommittedTurretFollowsAnEnemySoldier) {
    sf::HeadlessHost host; // the real content folder
    ASSERT_TRUE(host.world().addSceneObjects(sf::Json::parse(R"({"objects": [
      {"template": "Turret", "position": [30, 0, -26]},
      {"name": "Soldier", "tag": "Enemy", "position": [-10, 0, 0]}
    ]})"),
                                             "template.json"));
    sf::World& w = host.world();
    sf::Object* turretObject = w.find("Turret");
    ASSERT_NE(turretObject, nullptr);
    EXPECT_NE(turretObject->getComponent<game::ChangeTurretMaterial>(), nullptr);
    auto& turret = *turretObject->getComponent<TurretRotation>();
    ASSERT_TRUE(turret.yAxisRotation.rotatedTransform);
    ASSERT_TRUE(turret.xAxisRotation.rotatedTransform);
    EXPECT_EQ(turret.yAxisRotation.rotatedTransform->path(), "Turret/Base");
    EXPECT_EQ(turret.xAxisRotation.rotatedTransform->path(), "Turret/Base/Barrel");
    host.runFor(6, kFrame);
    EXPECT_EQ(turret.target, w.find("Soldier"));
    EXPECT_LT(std::abs(turret.CalculateAngleToLookAtTarget_Y()),
              turret.yAxisRotation.minAngleToStopRotating + 1);
    EXPECT_TRUE(turret.xPointingActive);
    // The barrel points at the soldier: its forward axis is within a few degrees of the line.
    const sf::Transform& barrel = turret.xAxisRotation.rotatedTransform->transform();
    const sf::Vec3 toSoldier = glm::normalize(w.find("Soldier")->transform().position() - barrel.position());
    EXPECT_LT(sf::angleBetween(barrel.forward(), toSoldier), 4.0f);
    // The soldier walks round the tower: the turret follows.
    w.find("Soldier")->transform().setPosition({30, 0, 10});
    host.runFor(6, kFrame);
    EXPECT_LT(sf::angleBetween(barrel.forward(), glm::normalize(sf::Vec3(30, 0, 10) - barrel.position())),
              4.0f);
}

} // namespace

// The camera controls on the six real battlefields, with the camcontent step applied and the full
// game host (physics, navigation, soldiers, animation, user interface) headless: the desktop
// layout flies the rig with the keys; the phone layout puts the battle controller in phone mode,
// slides the rig with the joystick, keeps pinch and swipe off while the troop panel is up and
// lets them act once the battle has started; the turret aims at the enemy army. Plus the
// committed templates against their generator, and the step's own checks.
#include "camera_test_support.hpp"
#include "composed_content.hpp"

#include "host/GameHost.hpp"
#include "simulation/turret/TurretRotation.hpp"

namespace cameratest {
namespace {

using game::LayoutMode;
using game::PhoneLayout;

TEST(CameraContent, CommittedTemplatesAreTheGeneratorsOutput) {
    const std::filesystem::path templates = std::filesystem::path(SF_CONTENT_DIR) / "templates";
    const std::pair<const char*, sf::Json> generated[] = {
        {camcontent::kPhoneControlsTemplate, camcontent::phoneControlsTemplate()},
        {camcontent::kTurret, camcontent::turretTemplate()},
    };
    for (const auto& [name, json] : generated) {
        std::ifstream in(templates / (std::string(name) + ".json"), std::ios::binary);
        const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(committed, scenegen::format(json) + "\n")
            << name << ": run sf_make_camcontent and commit content/templates/" << name << ".json";
    }
}

TEST(CameraContent, TheStepAddsEachPartOnceWhereTheBattleLooksForIt) {
    sf::Json scene = sf::Json::parse(R"({"objects": [
        {"name": "Battle Controller"},
        {"name": "Camera Rig", "children": [{"name": "Main Camera"}]},
        {"name": "Battle UI", "children": [{"name": "Grid Panel"}, {"name": "End Panel"}, {"name": "Transition"}]}]})");
    std::string error;
    ASSERT_TRUE(camcontent::addCameraControls(scene, &error)) << error;
    const sf::Json& roots = scene["objects"];
    EXPECT_EQ(roots[0]["name"], "Layout") << "before the controller";
    EXPECT_EQ(roots[0]["components"][0]["type"], "PhoneLayout");
    EXPECT_EQ(roots[2]["components"][0]["type"], "CamController");
    const sf::Json& ui = roots[3]["children"];
    ASSERT_EQ(ui.size(), 4u);
    EXPECT_EQ(ui[1]["template"], "Phone Controls");
    EXPECT_EQ(ui[1]["active"], false);
    EXPECT_EQ(ui[2]["name"], "End Panel") << "the end panel stays over the joystick";
    EXPECT_EQ(roots.back()["template"], "Turret");

    EXPECT_FALSE(camcontent::addCameraControls(scene, &error)) << "twice";
    sf::Json noRig = sf::Json::parse(R"({"objects": [{"name": "Battle UI"}]})");
    const sf::Json before = noRig;
    EXPECT_FALSE(camcontent::addCameraControls(noRig, &error));
    EXPECT_NE(error.find("Camera Rig"), std::string::npos) << error;
    EXPECT_EQ(noRig, before) << "unchanged on failure";
    sf::Json noCanvas = sf::Json::parse(R"({"objects": [{"name": "Camera Rig"}]})");
    EXPECT_FALSE(camcontent::addCameraControls(noCanvas, &error));
    EXPECT_NE(error.find("Battle UI"), std::string::npos) << error;
}

class Battlefield : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        game::CamController::resetTuning();
        PhoneLayout::mode = LayoutMode::Auto;
    }
    void TearDown() override {
        game::CamController::resetTuning();
        PhoneLayout::mode = LayoutMode::Auto;
    }
    /// A headless game host over the composed content with the battlefield loaded.
    std::unique_ptr<game::GameHost> start(LayoutMode mode) {
        PhoneLayout::mode = mode;
        game::GameHostOptions o;
        o.contentRoot = content_.root();
        o.dataDir = content_.data();
        std::string error;
        auto host = game::GameHost::create(o, &error);
        EXPECT_NE(host, nullptr) << error;
        if (!host)
            return host;
        host->setScreenSize(kScreen);
        host->world().setInputSource(&script_);
        sf::Status s = host->loadScene(GetParam());
        EXPECT_TRUE(s) << s.message();
        return host;
    }
    static sf::Object& child(sf::World& w, const std::string& root, const std::string& path) {
        sf::Object* r = w.find(root);
        sf::Object* o = r ? r->findChild(path) : nullptr;
        if (!o)
            ADD_FAILURE() << "no " << root << "/" << path;
        return *o;
    }

    QuietLog quiet_;
    ComposedContent content_{{GetParam()}};
    sf::ScriptedInput script_;
};

TEST_P(Battlefield, TheDesktopLayoutFliesTheRigWithTheKeys) {
    auto host = start(LayoutMode::Desktop);
    ASSERT_TRUE(host);
    sf::World& w = host->world();
    auto* controller = w.findComponent<game::CharacterPlacement>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->mobile);
    EXPECT_FALSE(child(w, "Battle UI", "Phone").activeSelf());
    sf::Object& rig = *w.find("Camera Rig");
    auto* cam = rig.getComponent<game::CamController>();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->enabled());

    // Nothing stored yet: the rig's defaults seed the tuning, so the keys move it.
    const sf::Vec3 start = rig.transform().position();
    const sf::Vec3 right = rig.transform().right();
    script_.holdKey("d", 1, 16);
    host->runFrames(16, kFrame);
    EXPECT_EQ(cam->characterPlacer(), controller);
    EXPECT_GT(game::CamController::movespeed, 0);
    EXPECT_NEAR(
        glm::length(rig.transform().position() - (start + right * (game::CamController::movespeed * 0.25f))),
        0, 1e-3f);
}

TEST_P(Battlefield, ThePhoneLayoutDrivesTheViewByTouch) {
    auto host = start(LayoutMode::Phone);
    ASSERT_TRUE(host);
    sf::World& w = host->world();
    auto* controller = w.findComponent<game::CharacterPlacement>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->mobile) << "the controller found the joystick at its creation";
    EXPECT_TRUE(controller->grid->getBool("show"));
    EXPECT_FALSE(controller->eraseButton->object().activeSelf());
    EXPECT_TRUE(child(w, "Battle UI", "Phone").activeSelf());
    sf::Object& rig = *w.find("Camera Rig");
    EXPECT_FALSE(rig.getComponent<game::CamController>()->enabled());
    EXPECT_NEAR(angleDiff(rig.transform().eulerAngles().x, 0), 0, 1e-3f) << "levelled";
    const sf::render::Camera* camera = sf::render::Camera::main(w);
    ASSERT_NE(camera, nullptr);
    float authoredPitch = 0;
    const sf::Json sceneFile = readJson(content_.root() / "scenes" / (GetParam() + ".json"));
    for (const sf::Json& o : sceneFile["objects"])
        if (o.value("name", std::string()) == "Camera Rig")
            authoredPitch = o["rotation"][0].get<float>();
    EXPECT_GT(authoredPitch, 10) << "the battlefield's view looks down";
    EXPECT_NEAR(angleDiff(camera->transform().eulerAngles().x, authoredPitch), 0, 1e-3f)
        << "the tilt is the camera's";
    const float fov = camera->fieldOfView;

    // Placement: a finger on the joystick's right edge slides the rig to its right (world +z);
    // a pinch elsewhere does nothing while the troop panel is up.
    const sf::Vec3 start = rig.transform().position();
    script_.touch(0, sf::TouchPhase::Began, {1247, 300}, 1).touch(0, sf::TouchPhase::Ended, {1247, 300}, 17);
    script_.touch(1, sf::TouchPhase::Began, {500, 500}, 2).touch(1, sf::TouchPhase::Moved, {300, 500}, 3);
    script_.touch(1, sf::TouchPhase::Ended, {300, 500}, 4);
    host->runFrames(17, kFrame);
    const sf::Vec3 moved = rig.transform().position() - start;
    EXPECT_GT(moved.z, 2.5f);
    EXPECT_NEAR(moved.x, 0, 1e-3f);
    EXPECT_NEAR(moved.y, 0, 1e-3f);
    EXPECT_EQ(camera->fieldOfView, fov);

    // The battle starts (a soldier on the field first): the troop panel goes, and pinch and swipe
    // act.
    controller->placeUnit(controller->gridIndexToPosition(0), true);
    ASSERT_TRUE(controller->soldierOnField());
    controller->startBattle();
    host->runFrames(40, kFrame);
    script_.touch(2, sf::TouchPhase::Began, {400, 400}, 60).touch(3, sf::TouchPhase::Began, {600, 400}, 60);
    script_.touch(3, sf::TouchPhase::Moved, {800, 400}, 61); // apart by 200 at zoomSpeed 20: -4 degrees
    script_.touch(2, sf::TouchPhase::Ended, {400, 400}, 62).touch(3, sf::TouchPhase::Ended, {800, 400}, 62);
    script_.touch(4, sf::TouchPhase::Began, {600, 500}, 64).touch(4, sf::TouchPhase::Moved, {700, 500}, 65);
    auto runTo = [&](std::uint64_t frame) { host->runFrames(int(frame - w.time().frameCount), kFrame); };
    runTo(61);
    EXPECT_NEAR(camera->fieldOfView, fov - 4, 1e-3f);
    runTo(64);
    const float yaw = rig.transform().eulerAngles().y;
    runTo(65);
    EXPECT_NEAR(angleDiff(rig.transform().eulerAngles().y, yaw), 100 * 0.2f, 1e-2f)
        << "100 pixels at 0.2 degrees each";
}

TEST_P(Battlefield, TheTurretAimsAtTheEnemyArmy) {
    auto host = start(LayoutMode::Desktop);
    ASSERT_TRUE(host);
    sf::World& w = host->world();
    auto* turret = w.findComponent<game::TurretRotation>();
    ASSERT_NE(turret, nullptr);
    host->runFrames(3 * 64, kFrame); // the enemy army is being set up, one soldier every 0.08 s
    ASSERT_TRUE(turret->target);
    EXPECT_EQ(turret->target->tag(), "Enemy");
    EXPECT_LT(std::abs(turret->CalculateAngleToLookAtTarget_Y()), turret->yAngleToTargetToStartXRotation);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Battlefield, ::testing::ValuesIn(battlefields()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

} // namespace
} // namespace cameratest

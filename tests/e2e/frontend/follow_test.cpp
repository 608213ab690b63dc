// The follow view and the battle's speed keys on the real battlefield (Hills) and the full game
// host, driven by scripted clicks, keys and the wheel: a click ray picks a soldier (real physics),
// the camera follows it from behind and above with its lives on the screen, the wheel zooms within
// its limits, Escape leaves the view before it pauses, a click on the ground or the joystick's knob
// goes back to the rig where it was, a fallen soldier's body holds the view for a moment. Space
// pauses and resumes at the speed chosen before; 0.25x, 1x, 2x and pauses give one battle.
#include "front_end_support.hpp"

#include "battle/BattleSpeed.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/PauseMenu.hpp"
#include "camera/FollowCamera.hpp"
#include "camera/PhoneLayout.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/audio/scene/audio_source.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/scene/camera.hpp>

#include <cstring>

using namespace fetest;

namespace {

constexpr double kDt = 1.0 / 60.0;

class Follow : public ::testing::Test {
  protected:
    TempDir dir;
    std::unique_ptr<game::GameHost> host;
    sf::ScriptedInput script;

    void SetUp() override {
        freshProcess();
        game::PhoneLayout::mode = game::LayoutMode::Desktop;
        host = makeHost(dir);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        if (host)
            host->world().setInputSource(nullptr);
        host.reset();
        game::PhoneLayout::mode = game::LayoutMode::Auto;
        freshProcess();
    }
    sf::World& w() { return host->world(); }
    void frames(int n, double dt = kDt) { host->runFrames(n, dt); }
    std::uint64_t next() const { return host->world().time().frameCount + 1; }
    void key(const char* name) {
        w().setInputSource(&script);
        script.pressKey(name, next());
        frames(2);
    }
    /// A click at a screen point: the press in one frame, the release in the next, one more frame.
    void clickAt(sf::Vec2 at) {
        w().setInputSource(&script);
        const std::uint64_t f = next();
        script.moveMouse(at, f);
        script.clickMouse(0, f);
        frames(3);
    }
    void scroll(float notches) {
        w().setInputSource(&script);
        script.scroll(notches, next());
        frames(1);
    }
    game::CharacterPlacement& controller() { return *w().findComponent<game::CharacterPlacement>(); }
    game::FollowCamera& follow() { return *w().findComponent<game::FollowCamera>(); }
    sf::render::Camera& camera() { return *sf::render::Camera::main(w()); }
    sf::Object& rig() { return camera().transform().parent()->object(); }
    /// The screen point of a world point (pixels, y up).
    sf::Vec2 screenOf(sf::Vec3 p) {
        const sf::Vec3 s = camera().worldToScreenPoint(p);
        return {s.x, s.y};
    }
    /// Hills at `level`, a row of the player's swordsmen on the grid, the battle started and run
    /// for `seconds` of game time.
    void battle(int level = 0, int soldiers = 4, double seconds = 1.0) {
        host->preferences().setInt("level", level);
        ASSERT_TRUE(host->loadScene("Hills").isOk()) << w().lastLoadError();
        frames(90); // the troop buttons and the enemy formation
        game::CharacterPlacement& c = controller();
        for (int i = 0; i < soldiers; ++i)
            c.placeUnit(c.gridIndexToPosition(c.gridSize * (c.gridSize / 2) + 2 * i + 1), true);
        ASSERT_EQ(int(c.placedUnits.size()), soldiers);
        c.startBattle();
        ASSERT_TRUE(c.battleStarted);
        frames(int(seconds / kDt));
    }
    sf::Object& soldier(int i) { return *controller().placedUnits.at(std::size_t(i)).get(); }
    sf::Vec2 chestOf(const sf::Object& s) {
        return screenOf(s.transform().position() + sf::Vec3(0, 1.1f, 0));
    }
    std::string panelText(const char* part) {
        sf::Object* o = follow().panel.get();
        sf::Object* p = o ? o->findChild(part) : nullptr;
        auto* t = p ? p->getComponent<sf::ui::Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }
    bool panelShown() {
        sf::Object* p = follow().panel.get();
        return p && p->activeInHierarchy();
    }
};

TEST_F(Follow, AClickRayPicksTheSoldierNotTheGroundNorTheInterface) {
    battle();
    game::FollowCamera& f = follow();
    sf::Object& s = soldier(0);
    const sf::Vec2 chest = chestOf(s);
    // A ground point well away from every soldier (in front of the camera, off the grid's row).
    const sf::Vec3 away = s.transform().position() + sf::Vec3(-2, 0, 14);
    const sf::Vec2 top = Pointer(*host).centre("Battle UI/Top Bar/Coins");
    w().setInputSource(nullptr);
    struct Case {
        const char* what;
        sf::Vec2 at;
        bool picks;
    };
    const Case cases[] = {
        {"the chest: the capsule", chest, true},
        {"a few pixels beside the body: a near miss", chest + sf::Vec2(9, 0), true},
        {"open ground", screenOf(away), false},
        {"the interface over the field", top, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        sf::Object* picked = f.pick(k.at);
        if (k.picks) {
            EXPECT_EQ(picked, &s);
        } else if (picked) {
            EXPECT_NE(picked, &s);
        }
    }
    EXPECT_EQ(f.pick(screenOf(away)), nullptr);

    // Through the pointer: the click follows; a drag does not; a click on the interface leaves it.
    clickAt(chest);
    EXPECT_EQ(f.state(), game::FollowCamera::State::Following);
    EXPECT_EQ(f.target.get(), &s);
    clickAt(top);
    EXPECT_EQ(f.state(), game::FollowCamera::State::Following)
        << "a click on the interface is not the ground";
}

// A slow click on a running soldier: the soldier under the pointer when the button went down is
// the one followed, though it has run on by the release.
TEST_F(Follow, ASlowClickFollowsTheSoldierSeenAtThePress) {
    battle(0, 4, 0.5);
    game::FollowCamera& f = follow();
    sf::Object& s = soldier(3);
    const sf::Vec3 before = s.transform().position();
    w().setInputSource(&script);
    const std::uint64_t press = next();
    const sf::Vec2 at = chestOf(s);
    script.moveMouse(at, press);
    script.holdMouseButton(0, press, press + 90);
    frames(90);
    EXPECT_FALSE(f.following()) << "not before the release";
    EXPECT_GT(glm::length(s.transform().position() - before), 3.0f) << "it ran on meanwhile";
    EXPECT_NE(f.pick(at), &s) << "the release point alone no longer picks it";
    frames(3);
    EXPECT_EQ(f.target.get(), &s);
}

TEST_F(Follow, TheViewKeepsBehindAndAboveWithTheLivesShownAndTheGroundGoesBack) {
    battle(0, 4, 2.0);
    game::FollowCamera& f = follow();
    sf::Object& s = soldier(1);
    const sf::Vec3 rigBefore = rig().transform().position();
    const sf::Quat rigTurn = rig().transform().rotation();
    const sf::Vec3 camLocal = camera().transform().localPosition();
    EXPECT_FALSE(panelShown());

    clickAt(chestOf(s));
    ASSERT_EQ(f.target.get(), &s);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panelText("Name"), "Swordsman");
    EXPECT_EQ(panelText("Army"), "Your army");
    EXPECT_EQ(panelText("Health/Lives"), "100 / 100");
    EXPECT_EQ(panelText("Hint").rfind("Wheel: zoom", 0), 0u);

    // Keys that would slide the rig do nothing while the view follows.
    w().setInputSource(&script);
    script.holdKey("d", next(), next() + 120);
    script.holdKey("w", next(), next() + 120);
    for (int i = 0; i < 12; ++i) {
        frames(10);
        if (!f.following())
            break; // fell (a swordsman may): the last checks below are skipped
        const sf::Vec3 feet = s.transform().position();
        const sf::Vec3 eye = camera().transform().position();
        EXPECT_GT(eye.y, feet.y + 1.0f) << "above the soldier";
        auto ground = sf::physics::raycast(w(), eye + sf::Vec3(0, 50, 0), {0, -1, 0});
        ASSERT_TRUE(ground);
        EXPECT_GE(eye.y, ground->point.y + f.groundClearance - 0.01f) << "never in the ground";
        // The camera looks at the soldier.
        const sf::Vec3 toSoldier = glm::normalize(feet + sf::Vec3(0, f.lookHeight, 0) - eye);
        EXPECT_GT(glm::dot(camera().transform().forward(), toSoldier), 0.97f);
    }
    ASSERT_TRUE(f.following());
    frames(60); // the easing has settled on a soldier that is fighting or walking
    {
        const sf::Vec3 feet = s.transform().position();
        const sf::Vec3 eye = camera().transform().position();
        const float d = glm::length(eye - (feet + sf::Vec3(0, f.lookHeight, 0)));
        EXPECT_NEAR(d, f.currentDistance, 2.5f);
        // Behind its back: the camera lies on the side the soldier turns away from.
        const sf::Vec3 back = eye - feet;
        EXPECT_LT(glm::dot(glm::normalize(sf::Vec3(back.x, 0, back.z)), s.transform().forward()), -0.3f);
    }
    EXPECT_EQ(rig().transform().position(), rigBefore) << "the rig waits where it was";
    // The gold mark stands over the followed soldier's head on the screen.
    {
        sf::Object* mark = follow().marker.get();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->activeInHierarchy());
        const sf::Vec2 at = Pointer(*host).centre("Battle UI/Follow Marker");
        w().setInputSource(nullptr);
        const sf::Vec2 head = screenOf(s.transform().position() + sf::Vec3(0, 2.0f, 0));
        EXPECT_LT(std::abs(at.x - head.x), 12.0f);
        EXPECT_GT(at.y, head.y) << "above the head";
        EXPECT_LT(at.y - head.y, 80.0f);
    }

    // A click on open ground: back on the rig, the camera at its old place below it.
    const sf::Vec3 away = rigBefore + sf::Vec3(-30, 0, 0);
    clickAt(screenOf({away.x, 0, away.z + 10}));
    EXPECT_EQ(f.state(), game::FollowCamera::State::Rig);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(follow().marker.get()->activeSelf());
    EXPECT_EQ(rig().transform().position(), rigBefore);
    EXPECT_EQ(rig().transform().rotation(), rigTurn);
    EXPECT_EQ(camera().transform().localPosition(), camLocal);
}

TEST_F(Follow, TheWheelZoomsWithinItsLimits) {
    battle();
    game::FollowCamera& f = follow();
    const sf::Vec3 rigBefore = rig().transform().position();
    ASSERT_TRUE(f.follow(soldier(0)));
    const float start = f.currentDistance;
    scroll(2); // two notches forward: closer
    EXPECT_FLOAT_EQ(f.currentDistance, start - 2 * f.zoomStep);
    scroll(-1);
    EXPECT_FLOAT_EQ(f.currentDistance, start - f.zoomStep);
    for (const float notches : {40.0f, -40.0f}) {
        scroll(notches);
        const float limit = notches > 0 ? f.minDistance : f.maxDistance;
        EXPECT_FLOAT_EQ(f.currentDistance, limit);
        frames(120); // settle
        const sf::Vec3 look = f.lookPoint();
        const float d = glm::length(camera().transform().position() - look);
        EXPECT_LE(d, f.maxDistance + 0.5f);
        if (notches > 0) {
            EXPECT_NEAR(d, f.minDistance, 1.0f);
        }
    }
    EXPECT_EQ(rig().transform().position(), rigBefore) << "the wheel moved the follow view, not the rig";
}

TEST_F(Follow, EscapeLeavesTheViewFirstThenPauses) {
    battle();
    game::FollowCamera& f = follow();
    game::PauseMenu& menu = *w().findComponent<game::PauseMenu>();
    ASSERT_TRUE(f.follow(soldier(0)));
    frames(2);
    key("escape");
    EXPECT_FALSE(f.following());
    EXPECT_FALSE(menu.paused) << "the first Escape only left the follow view";
    key("escape");
    EXPECT_TRUE(menu.paused);
    EXPECT_EQ(w().time().timeScale, 0.0f);
    key("escape");
    EXPECT_FALSE(menu.paused);
    // With the panel open, Escape closes it and the follow view stays.
    ASSERT_TRUE(f.follow(soldier(0)));
    menu.pause();
    frames(1);
    key("escape");
    EXPECT_FALSE(menu.paused);
    EXPECT_TRUE(f.following());
}

TEST_F(Follow, AFallenSoldiersBodyHoldsTheViewThenTheRigComesBack) {
    battle();
    game::FollowCamera& f = follow();
    // An enemy soldier: the army's name and colour on the panel.
    sf::Object* enemy = w().findWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    clickAt(chestOf(*enemy));
    ASSERT_EQ(f.target.get(), enemy);
    EXPECT_EQ(panelText("Army"), "Enemy army");
    frames(90); // the view settles on it
    ASSERT_EQ(f.state(), game::FollowCamera::State::Following);
    const sf::Vec3 fell = enemy->transform().position();
    enemy->getComponent<game::Unit>()->lives = 0.5f; // dies in its next step
    frames(2);
    EXPECT_EQ(f.state(), game::FollowCamera::State::Body);
    EXPECT_EQ(panelText("Health/Lives"), "Fallen");
    EXPECT_LT(glm::length(sf::Vec3(f.lookPoint().x - fell.x, 0, f.lookPoint().z - fell.z)), 1.5f);
    // A pause holds the body view: its time does not run while the game stands still.
    key("space");
    ASSERT_EQ(w().time().timeScale, 0.0f);
    frames(240);
    EXPECT_EQ(f.state(), game::FollowCamera::State::Body);
    key("space");
    frames(int(1.0 / kDt)); // one second
    EXPECT_EQ(f.state(), game::FollowCamera::State::Body);
    frames(int(1.2 / kDt));
    EXPECT_EQ(f.state(), game::FollowCamera::State::Rig);
    EXPECT_FALSE(panelShown());
}

TEST_F(Follow, TheJoysticksKnobTakesTheViewBackOnAPhone) {
    game::PhoneLayout::mode = game::LayoutMode::Phone;
    battle();
    game::FollowCamera& f = follow();
    // A tap (one finger down and up in place) follows; a finger that slides (a swipe) does not.
    w().setInputSource(&script);
    const sf::Vec2 chest = chestOf(soldier(0));
    script.touch(1, sf::TouchPhase::Began, chest + sf::Vec2(0, 40), next());
    script.touch(1, sf::TouchPhase::Moved, chest + sf::Vec2(60, 40), next() + 1);
    script.touch(1, sf::TouchPhase::Ended, chest + sf::Vec2(60, 40), next() + 2);
    frames(4);
    EXPECT_FALSE(f.following()) << "a swipe is no tap";
    const sf::Vec2 again = chestOf(soldier(0));
    script.touch(2, sf::TouchPhase::Began, again, next());
    script.touch(2, sf::TouchPhase::Ended, again, next() + 1);
    frames(3);
    ASSERT_EQ(f.target.get(), &soldier(0));
    EXPECT_EQ(panelText("Hint").rfind("Pinch: zoom", 0), 0u) << "the phone's own words";
    frames(10);
    const sf::Vec3 rigBefore = rig().transform().position();
    Pointer(*host).click("Battle UI/Phone/Joystick");
    EXPECT_FALSE(f.following());
    frames(1);
    EXPECT_LT(glm::length(rig().transform().position() - rigBefore), 0.05f) << "the knob was let go at once";
}

TEST_F(Follow, TheBattlesEndGivesTheViewBackToTheRig) {
    battle();
    game::FollowCamera& f = follow();
    ASSERT_TRUE(f.follow(soldier(0)));
    frames(5);
    for (sf::Object* e : w().findAllWithTag("Enemy"))
        e->getComponent<game::Unit>()->lives = 0.5f;
    frames(10);
    ASSERT_TRUE(controller().battleOver());
    EXPECT_EQ(f.state(), game::FollowCamera::State::Rig);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(camera().transform().localPosition(), sf::Vec3(0, 0, 0));
}

TEST_F(Follow, SpacePausesAndResumesAtTheChosenSpeed) {
    battle();
    game::CharacterPlacement& c = controller();
    sf::ui::Dropdown& speed = *c.speedSetting.get();
    ASSERT_EQ(int(speed.options.size()), game::kSpeedChoiceCount);
    struct Choice {
        game::SpeedChoice value;
        float scale;
        const char* caption;
    };
    const Choice choices[] = {{game::SpeedChoice::OneAndHalf, 1.5f, "1.5x"},
                              {game::SpeedChoice::Quarter, 0.25f, "0.25x"},
                              {game::SpeedChoice::Normal, 1.0f, "1x"}};
    for (const Choice& k : choices) {
        SCOPED_TRACE(k.caption);
        speed.setValue(int(k.value));
        frames(2);
        ASSERT_EQ(w().time().timeScale, k.scale);
        EXPECT_EQ(speed.selectedText(), k.caption);
        key("space");
        EXPECT_EQ(speed.value, int(game::SpeedChoice::Pause));
        EXPECT_EQ(w().time().timeScale, 0.0f);
        EXPECT_EQ(host->world().system<sf::audio::AudioSystem>()->masterVolume(), 0.0f);
        const std::uint64_t steps = w().time().fixedStepCount;
        frames(30);
        EXPECT_EQ(w().time().fixedStepCount, steps) << "the battle stands still";
        key("space");
        EXPECT_EQ(speed.value, int(k.value));
        EXPECT_EQ(w().time().timeScale, k.scale);
        EXPECT_GT(host->world().system<sf::audio::AudioSystem>()->masterVolume(), 0.0f);
    }
    // Paused from the drop-down: Space resumes at the last running speed.
    speed.setValue(int(game::SpeedChoice::Double));
    frames(1);
    speed.setValue(int(game::SpeedChoice::Pause));
    frames(1);
    key("space");
    EXPECT_EQ(w().time().timeScale, 2.0f);
    // The pause panel owns the pause while it shows: Space does nothing then.
    game::PauseMenu& menu = *w().findComponent<game::PauseMenu>();
    menu.pause();
    frames(1);
    key("space");
    EXPECT_EQ(speed.value, int(game::SpeedChoice::Double));
    menu.resume();
    frames(1);
    EXPECT_EQ(w().time().timeScale, 2.0f);
}

// ---- One battle at 0.25x, 1x, 2x and with pauses -------------------------------------------------

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

/// Every soldier's name, position and lives, bit for bit, in the tag queries' order.
std::string soldiersDigest(sf::World& w) {
    std::string d;
    for (const char* tag : {"Knight", "Enemy"})
        for (sf::Object* s : w.findAllWithTag(tag)) {
            const sf::Vec3 p = s->transform().position();
            const game::Unit* u = s->getComponent<game::Unit>();
            d += s->name() + " " + std::to_string(bits(p.x)) + " " + std::to_string(bits(p.y)) + " " +
                 std::to_string(bits(p.z)) + " " + std::to_string(bits(u ? u->lives : -1)) + "\n";
        }
    return d;
}

/// Takes the soldiers' digest at chosen fixed steps after the battle's start (it is created after
/// every soldier, so it runs after them in each step).
class StepDigests final : public sf::Behaviour {
  public:
    std::uint64_t start = 0;
    std::vector<std::uint64_t> at;
    std::vector<std::string> digests;
    void onFixedStep() override {
        const std::uint64_t step = time().fixedStepCount - start;
        if (digests.size() < at.size() && step == at[digests.size()])
            digests.push_back(soldiersDigest(world()));
    }
};

TEST_F(Follow, QuarterNormalAndDoubleSpeedAndPausesGiveOneBattle) {
    struct Run {
        const char* what;
        game::SpeedChoice speed;
        bool pauses; // Space twice every 97 frames, and the follow view on a soldier
    };
    const Run runs[] = {{"1x", game::SpeedChoice::Normal, false},
                        {"0.25x", game::SpeedChoice::Quarter, false},
                        {"2x", game::SpeedChoice::Double, false},
                        {"1x with pauses", game::SpeedChoice::Normal, true},
                        {"0.25x with pauses", game::SpeedChoice::Quarter, true}};
    const std::vector<std::uint64_t> at = {100, 400, 900};
    std::vector<std::string> reference;
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        battle(3, 6, 0.0);
        game::CharacterPlacement& c = controller();
        sf::Object& o = w().createObject("Step Digests");
        auto& probe = o.addComponent<StepDigests>();
        probe.at = at;
        probe.start = w().time().fixedStepCount;
        c.speedSetting.get()->setValue(int(r.speed));
        // The follow view watches a soldier in the runs with pauses: it changes nothing.
        if (r.pauses) {
            ASSERT_TRUE(follow().follow(soldier(2)));
        }
        w().setInputSource(&script);
        int frame = 0;
        while (probe.digests.size() < at.size() && frame < 20000) {
            if (r.pauses && frame % 97 == 0) {
                script.pressKey("space", next());
                frames(5);
                script.pressKey("space", next());
                frame += 5;
            }
            frames(1);
            ++frame;
        }
        ASSERT_EQ(probe.digests.size(), at.size()) << "the battle ran " << frame << " frames";
        if (reference.empty()) {
            reference = probe.digests;
            EXPECT_NE(reference.front(), reference.back()) << "the soldiers moved and fought";
        } else {
            for (std::size_t i = 0; i < at.size(); ++i)
                EXPECT_EQ(probe.digests[i], reference[i]) << "at step " << at[i];
        }
    }
}

} // namespace

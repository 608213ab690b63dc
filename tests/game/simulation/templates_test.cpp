// The committed soldier, ragdoll and arrow templates: exactly what tools/soldiergen writes, and
// loadable by the real loader with the parts and values the roster and the naming contract give.
#include "battlefield.hpp"

#include "soldier_templates.hpp"

#include "campaign/TroopRoster.hpp"
#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/HealthBar.hpp"
#include "simulation/soldiers/RagdollRest.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/capsule_collider.hpp>
#include <sf/physics/scene/ragdoll.hpp>
#include <sf/physics/scene/rigid_body.hpp>
#include <sf/render/scene/particle_emitter.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace simtest {
namespace {

// Checks the soldier, ragdoll and arrow templates in three ways. The files on disk are compared
// byte for byte with the generator's output, then loaded through the battlefield's assets and
// compared with the troop roster, and finally ragdolls are cloned into a running world to see them
// fall, come to rest and leave the physics. The physics tests count bodies against a baseline
// taken after one frame, so that the ground is not mistaken for part of a ragdoll.
std::string readFile(const std::filesystem::path& p) {
    // Binary mode keeps line endings untranslated, which an exact comparison needs. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Templates, CommittedFilesAreWhatTheGeneratorWrites) {
    const std::filesystem::path dir = std::filesystem::path(SF_CONTENT_DIR) / "templates";
    // The loop follows the generator's list, so a template it writes but the content folder lacks
    // fails too.
    for (const auto& t : soldiergen::generateTemplates()) {
        EXPECT_EQ(readFile(dir / (t.name + ".json")), soldiergen::templateText(t))
            << t.name << ": run sf_make_soldiers (tools/soldiergen) and commit content/templates";
    }
}

TEST(Templates, EverySoldierLoadsWithTheRostersValuesAndParts) {
    Battlefield f;
    for (const game::TroopType& t : game::troopRoster()) {
        for (bool enemy : {false, true}) {
            const std::string name(enemy ? t.enemyTemplate : t.playerTemplate);
            SCOPED_TRACE(name);
            std::string error;
            const sf::TemplateRef ref = f.assets().loadTemplate(name, &error);
            // An assertion rather than an expectation, because the root is dereferenced next; the
            // loader's message explains the failure.
            ASSERT_TRUE(ref) << error;
            const sf::Object& root = *ref.root();
            EXPECT_EQ(root.name(), name);
            EXPECT_EQ(root.tag(), enemy ? "Enemy" : "Knight");
            const auto* unit = root.getComponent<game::Unit>();
            ASSERT_NE(unit, nullptr);
            EXPECT_FLOAT_EQ(unit->lives, t.lives);
            EXPECT_FLOAT_EQ(unit->damage, t.damage);
            // A soldier attacks the tag that the other army's roots carry: an enemy template is
            // tagged Enemy and attacks Knight.
            EXPECT_EQ(unit->attackTag, enemy ? "Knight" : "Enemy");
            EXPECT_TRUE(unit->ragdoll);
            EXPECT_EQ(unit->ragdoll.name(), soldiergen::ragdollName(name));
            EXPECT_TRUE(unit->attackAudio && unit->runAudio);
            const auto* agent = root.getComponent<sf::nav::NavAgent>();
            ASSERT_NE(agent, nullptr);
            // The roster's reach doubles as the agent's stopping distance, so a change to the
            // reach in the roster must also reach the template.
            EXPECT_FLOAT_EQ(agent->stoppingDistance, t.reach);
            EXPECT_FLOAT_EQ(agent->speed, t.speed);
            EXPECT_FLOAT_EQ(agent->radius, t.radius);
            const auto* collider = root.getComponent<sf::physics::CapsuleCollider>();
            ASSERT_NE(collider, nullptr);
            // Soldiers, ragdolls and arrows are expected on layers of their own: 8 here, 9 and 10
            // further down.
            EXPECT_EQ(collider->layer, 8);
            EXPECT_FALSE(collider->isTrigger);
            ASSERT_NE(root.getComponent<sf::physics::RigidBody>(), nullptr);
            // A kinematic body is not moved by forces or collisions.
            EXPECT_TRUE(root.getComponent<sf::physics::RigidBody>()->isKinematic);
            EXPECT_NE(root.getComponent<sf::audio::AudioSource>(), nullptr);
            const auto* animator = root.getComponent<sf::anim::Animator>();
            ASSERT_NE(animator, nullptr);
            // The troop kind decides two things that must agree: the animator's controller here
            // and the Archer component below.
            const bool archer = t.kind == game::TroopKind::Archer;
            EXPECT_EQ(animator->controller, archer ? "Archer" : "Soldier");
            // The arms hang under Body while the legs hang under the root, so the paths matter as
            // much as the names.
            for (const char* limb : {"Body", "Body/ArmL", "Body/ArmR", "LegL", "LegR"})
                EXPECT_NE(root.findChild(limb), nullptr) << limb;
            const sf::Object* health = root.findChild("Health");
            ASSERT_NE(health, nullptr);
            // Health must sit directly under the root, not merely somewhere below it.
            EXPECT_EQ(health->parent(), &root);
            const sf::Object* bar = health->findChild("Healthbar");
            ASSERT_NE(bar, nullptr);
            const auto* hb = bar->getComponent<game::HealthBar>();
            ASSERT_NE(hb, nullptr);
            EXPECT_TRUE(hb->fill);
            const sf::Object* dust = root.findChild("dust");
            ASSERT_NE(dust, nullptr);
            EXPECT_NE(dust->getComponent<sf::render::ParticleEmitter>(), nullptr);
            const auto* a = root.getComponent<game::Archer>();
            // Works both ways: an archer must have the component and any other troop must not. The
            // guard below then skips the null pointer of the others.
            EXPECT_EQ(a != nullptr, archer);
            if (a) {
                EXPECT_TRUE(a->arrow);
                EXPECT_TRUE(a->arrowSpawner);
                EXPECT_TRUE(a->animationArrow);
            }
            // The ragdoll: eleven named bones that show the body.
            const sf::Object& rag = *unit->ragdoll.root();
            // With neither army's tag, a fallen body is not found by searches for living knights
            // or enemies.
            EXPECT_EQ(rag.tag(), "Untagged");
            const auto* ragdoll = rag.getComponent<sf::physics::Ragdoll>();
            ASSERT_NE(ragdoll, nullptr);
            EXPECT_EQ(ragdoll->layer, 9);
            for (const char* bone :
                 {"pelvis", "chest", "head", "left upper arm", "left lower arm", "right upper arm",
                  "right lower arm", "left thigh", "left shin", "right thigh", "right shin"})
                EXPECT_NE(rag.findChild(bone), nullptr) << bone;
        }
    }
    const sf::TemplateRef arrow = f.assets().loadTemplate("Arrow");
    ASSERT_TRUE(arrow);
    const auto* c = arrow.root()->getComponent<sf::physics::CapsuleCollider>();
    ASSERT_NE(c, nullptr);
    // Unlike a soldier's collider, the arrow's is a trigger: it reports contacts without pushing
    // anything.
    EXPECT_TRUE(c->isTrigger);
    EXPECT_EQ(c->layer, 10);
    EXPECT_NE(arrow.root()->getComponent<sf::physics::RigidBody>(), nullptr);
    EXPECT_NE(arrow.root()->findChild("Fletching"), nullptr);
}

TEST(Templates, RagdollsFallSettleAndLeaveThePhysics) {
    Battlefield f;
    f.frames(1);
    const std::size_t bodies = f.physics().physics().bodyCount(); // the ground
    sf::Object* rider =
        f.world().clone(f.assets().loadTemplate("Rider Ragdoll"), {5, 0, 5}, sf::fromEuler({0, 30, 0}));
    sf::Object* knight =
        f.world().clone(f.assets().loadTemplate("Heavy Knight Ragdoll"), {-5, 0, 5}, sf::Quat(1, 0, 0, 0));
    ASSERT_TRUE(rider && knight);
    f.frames(1);
    // The rider's ragdoll brings twelve bodies, one more than the eleven of the heavy knight.
    EXPECT_EQ(f.physics().physics().bodyCount(), bodies + 11 + 1 + 11);
    sf::Object* head = knight->findChild("head");
    // The height before the fall proves that the head starts well above the 0.6 it must end below.
    const float standing = head->transform().position().y;
    EXPECT_GT(standing, 1.7f);
    f.frames(400); // 8 s: settled and at rest
    EXPECT_LT(head->transform().position().y, 0.6f) << "fallen";
    EXPECT_GT(head->transform().position().y, 0.0f) << "on the ground, not through it";
    // The count must return exactly to the baseline; one body left behind by either ragdoll would
    // show.
    EXPECT_EQ(f.physics().physics().bodyCount(), bodies) << "at rest the bodies leave the simulation";
    const sf::Vec3 lying = head->transform().position();
    f.frames(50);
    // Compared without tolerance: a body at rest may not drift at all.
    EXPECT_EQ(head->transform().position(), lying) << "and stay where they lie";
    EXPECT_GT(rider->findChild("Mount")->transform().position().y, 0.1f);
}

// A mass battle drops hundreds of bodies within seconds: beyond the soldier system's limit the
// oldest that have fallen for their minimum time rest where they are; younger ones keep falling.
TEST(Templates, FallingBodiesBeyondTheLimitRestOldestFirst) {
    struct Case {
        int limit;
        std::size_t fallingAfterMinimum; // of four bodies dropped one step apart
    };
    // Limit 0 leaves all four falling, so it means no limit, not that none may fall. With limit 2
    // the two oldest rest, with limit 4 nothing exceeds it, and with limit 1 only the youngest
    // still falls.
    for (const Case c : {Case{0, 4}, Case{2, 2}, Case{4, 4}, Case{1, 1}}) {
        SCOPED_TRACE(::testing::Message() << "limit " << c.limit);
        Battlefield f;
        f.soldiers().maxFallingRagdolls = c.limit;
        f.frames(1);
        const std::size_t bodies = f.physics().physics().bodyCount();
        std::vector<sf::Object*> dropped;
        // The bodies stand at x = -9, -3, 3 and 9, far enough apart to fall separately. The frame
        // after each clone makes each body one step older than the next, which gives "oldest" a
        // clear meaning.
        for (int i = 0; i < 4; ++i) {
            dropped.push_back(f.world().clone(f.assets().loadTemplate("Heavy Knight Ragdoll"),
                                              {-9.0f + 6.0f * float(i), 0, 5}, sf::Quat(1, 0, 0, 0)));
            f.frames(1);
        }
        // Within their minimum fall (0.8 s) every body falls, whatever the limit.
        EXPECT_EQ(f.physics().physics().bodyCount(), bodies + 4 * 11);
        // Resting only takes the bodies out of the physics; the objects stay in the world, so
        // their components can still be asked.
        const auto resting = [&](int i) {
            return dropped[std::size_t(i)]->getComponent<game::RagdollRest>()->resting();
        };
        // The oldest has now fallen for 46 steps (0.92 s) and the youngest for 43 (0.86 s).
        f.frames(42); // every one past its minimum (0.8 s) now, none yet past its maximum
        EXPECT_EQ(f.soldiers().fallingRagdolls(), c.fallingAfterMinimum);
        EXPECT_EQ(f.physics().physics().bodyCount(), bodies + 11 * c.fallingAfterMinimum);
        // With limit 1, one body falls and 4 - 1 = 3, so bodies 0, 1 and 2 must rest and body 3
        // must not.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(resting(i), std::size_t(i) < 4 - c.fallingAfterMinimum)
                << "body " << i << ": the oldest rest first";
        // Those put to rest stay where they are.
        const sf::Vec3 lying = dropped[0]->findChild("head")->transform().position();
        f.frames(10);
        // Only a resting body has to keep its position; with limits 0 and 4 body 0 was still
        // falling when the position was read.
        if (resting(0)) {
            EXPECT_EQ(dropped[0]->findChild("head")->transform().position(), lying);
        }
    }
}

} // namespace
} // namespace simtest

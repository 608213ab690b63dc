// Loading good content: fields of every kind, references by path (forward ones too), template
// instances with overrides, data assets, bindings, the scene list, the dump.
#include "test_types.hpp"

#include <sf/log.hpp>

#include <gtest/gtest.h>

namespace coretest {
namespace {

// Each test gets a new host, and so a world with nothing loaded. The reference w is declared after
// host because it is bound to the host's world.
struct Content : ::testing::Test {
    sf::HeadlessHost host{{.contentRoot = SF_TEST_DATA_DIR}};
    sf::World& w = host.world();
};

// Positions count from zero in the order of the list, so 1 is "Second". Loading by name must set
// the same index as loading by position, and 7 lies past the three entries and is refused.
TEST_F(Content, SceneListByNameAndPosition) {
    EXPECT_EQ(host.assets().sceneList(), (std::vector<std::string>{"Start", "Second", "Refs"}));
    ASSERT_TRUE(host.loadScene(1));
    EXPECT_EQ(w.sceneName(), "Second");
    EXPECT_EQ(w.sceneIndex(), 1);
    ASSERT_TRUE(host.loadScene("Start"));
    EXPECT_EQ(w.sceneIndex(), 0);
    EXPECT_FALSE(host.loadScene(7));
}

TEST_F(Content, ObjectsPosesTagsAndActiveFlags) {
    ASSERT_TRUE(host.loadScene("Start"));
    sf::Object* cam = w.find("Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->tag(), "MainCamera");
    EXPECT_EQ(cam->transform().position(), sf::Vec3(0, 5, -10));
    sf::Object* ground = w.findWithTag("Battle ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->transform().localScale(), sf::Vec3(20, 1, 20));
    auto* mesh = ground->getComponent<sf::MeshShape>();
    ASSERT_NE(mesh, nullptr);
    // The authored colour is in bytes and the component holds fractions: 0x66 is 102, and 102 /
    // 255 = 0.4.
    EXPECT_NEAR(mesh->color.g, 0x66 / 255.0f, 1e-6f);
    EXPECT_EQ(w.find("Hidden"), nullptr) << "authored inactive";
    // Roots keep their authored order and include inactive objects. That is how the hidden one is
    // reached here, as find passes over it.
    ASSERT_EQ(w.roots().size(), 3u);
    EXPECT_FALSE(w.roots()[2]->activeSelf());
    // The label is loaded although the object is inactive, so reading fields doesn't wait for
    // activation.
    EXPECT_EQ(w.roots()[2]->getComponent<Recorder>()->label, "Start.Hidden");
}

// Follows one scene from plain fields to references, template instances, a data asset and a
// binding. Handles are compared by address with objects looked up by path, which proves that they
// point at the instance in this scene and not at the template.
TEST_F(Content, FieldsReferencesInstancesAndBindings) {
    ASSERT_TRUE(host.loadScene("Refs"));
    Holder* ctrl = w.find("Controller")->getComponent<Holder>();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(ctrl->flag);
    EXPECT_EQ(ctrl->label, "ctrl");
    EXPECT_EQ(ctrl->mode, Mode::Run);
    EXPECT_EQ(ctrl->v2, sf::Vec2(1, 2));
    EXPECT_EQ(ctrl->v4, sf::Vec4(1, 2, 3, 4));
    EXPECT_EQ(ctrl->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_NEAR(sf::toEuler(ctrl->rotation).y, 90.0f, 1e-3f);
    EXPECT_EQ(ctrl->color, (sf::Color{0.5f, 0.5f, 0.5f, 1.0f}));

    // Forward reference into a template instance (renamed by the override).
    sf::Object* leader = w.find("Army/Leader");
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(ctrl->target.get(), leader);
    // The same authored place can serve a component reference, which resolves to the Holder on
    // that object.
    EXPECT_EQ(ctrl->peer.get(), leader->getComponent<Holder>());
    EXPECT_EQ(leader->tag(), "Enemy") << "override of the template's tag";
    EXPECT_EQ(leader->transform().localPosition(), sf::Vec3(4, 0, 0));
    EXPECT_NE(leader->getComponent<Clicker>(), nullptr) << "an added component";

    // The instance's own references point at its own parts; the override points outside.
    Holder* lh = leader->getComponent<Holder>();
    EXPECT_EQ(lh->count, 9) << "override of a field";
    EXPECT_EQ(lh->target.get(), w.find("Controller")) << "override of a reference";
    EXPECT_EQ(lh->peer.get(), lh);
    // The empty last entry counts towards the size, so a null in a list is kept and not dropped.
    ASSERT_EQ(lh->list.size(), 3u);
    EXPECT_EQ(lh->list[0].get(), leader->findChild("Health"));
    EXPECT_EQ(lh->list[1].get(), leader->findChild("Body"));
    EXPECT_FALSE(lh->list[2]);
    ASSERT_EQ(lh->rows.size(), 2u);
    EXPECT_EQ(lh->rows[0].cost, 3);
    EXPECT_EQ(lh->rows[0].button.get(), leader->findChild("Body"));
    EXPECT_EQ(lh->rows[0].unit.name(), "Arrow");
    EXPECT_EQ(lh->tpl.name(), "Arrow");
    EXPECT_EQ(leader->findChild("Health")->getComponent<Marker>()->value, 5);

    // Nested template instances: Squad holds two Units.
    sf::Object* squad = w.find("Squad");
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->childCount(), 2u);
    EXPECT_EQ(squad->child(0)->name(), "Leader");
    // Only the first Unit in Squad is renamed; the second keeps its name, so an override reaches
    // just the instance it is written for.
    EXPECT_EQ(squad->child(1)->name(), "Unit");
    Holder* sh = squad->child(1)->getComponent<Holder>();
    EXPECT_EQ(sh->target.get(), squad->child(1)->findChild("Health"));
    // The leader under Army isn't among these two, because its tag was overridden to Enemy.
    EXPECT_EQ(w.countWithTag("Knight"), 2u);

    // Data asset reference, with templates inside records.
    ASSERT_TRUE(ctrl->catalogue);
    EXPECT_EQ(ctrl->catalogue->assetName(), "Catalogue");
    ASSERT_EQ(ctrl->catalogue->levels.size(), 2u);
    EXPECT_EQ(ctrl->catalogue->levels[0].coins, 100);
    EXPECT_EQ(ctrl->catalogue->levels[0].units[0].name(), "Unit");
    EXPECT_FALSE(ctrl->catalogue->levels[0].units[1]) << "an empty cell";
    // The same address means that the scene and a direct request share one object, so a change
    // made through either shows in both.
    EXPECT_EQ(ctrl->catalogue.get(), host.assets().data<Catalogue>("Catalogue")) << "loaded once";

    // The binding invokes the operation with the authored argument, or a drop-down's value.
    Clicker* menu = w.find("Menu")->getComponent<Clicker>();
    ASSERT_TRUE(ctrl->onClick.invoke());
    EXPECT_EQ(menu->chosen, 3);
    ASSERT_TRUE(ctrl->onClick.invoke(5));
    EXPECT_EQ(menu->chosen, 5);
}

TEST_F(Content, DumpIsLoadableAndRoundTrips) {
    ASSERT_TRUE(host.loadScene("Refs"));
    sf::Json dump = w.dump();
    ASSERT_TRUE(dump.contains("objects"));
    // Rebuilding the dump in a fresh world gives the same dump.
    sf::World other(host.assets());
    // Only the object list is passed on and compared, as the new world hasn't loaded a scene of
    // its own.
    sf::Json objectsOnly = {{"objects", dump["objects"]}};
    sf::Status s = other.addSceneObjects(objectsOnly, "dump");
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(other.dump()["objects"], dump["objects"]);
    std::string text = w.dumpText();
    EXPECT_NE(text.find("\"Army\""), std::string::npos);
    // References are written as paths. Slot numbers could differ in another world, while a path
    // can be resolved again there.
    EXPECT_NE(text.find("\"target\": \"Army/Leader\""), std::string::npos) << text.substr(0, 400);
}

TEST_F(Content, OperationsAreFoundByName) {
    const sf::TypeInfo* t = sf::TypeRegistry::find("Clicker");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->op("press"), nullptr);
    // The argument kind belongs to the operation: press takes none, choose an int and pick an
    // object.
    EXPECT_EQ(t->op("press")->arg, sf::OpArg::None);
    EXPECT_EQ(t->op("choose")->arg, sf::OpArg::Int);
    EXPECT_EQ(t->op("pick")->arg, sf::OpArg::Object);
    sf::Object& o = w.createObject("Button");
    auto& c = o.addComponent<Clicker>();
    // The two last values are the int and the object argument; pick takes an object, so it
    // receives o and the 0 plays no part.
    sf::Binding b{o, "Clicker", "pick", 0, o};
    EXPECT_TRUE(b.invoke());
    EXPECT_EQ(c.picked.get(), &o);
    sf::Binding press{o, "Clicker", "press"};
    EXPECT_TRUE(press.invoke());
    EXPECT_EQ(c.presses, 1);
    w.destroyNow(o);
    // Keeps the expected failure below out of the test output. The switch isn't tied to this test,
    // so it is turned back on afterwards.
    sf::log::setStderrEnabled(false);
    // EXPECT and not ASSERT: a failed ASSERT would return at once and leave stderr logging off for
    // later tests.
    EXPECT_FALSE(press.invoke()) << "target gone";
    sf::log::setStderrEnabled(true);
}

} // namespace
} // namespace coretest

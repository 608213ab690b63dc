// Cloning: "(Clone)" names, references inside the hierarchy remapped (also in nested records and
// lists), references to outside objects kept, only declared fields copied, pose and parent.
#include "test_types.hpp"

#include <gtest/gtest.h>

namespace coretest {
namespace {

// Each test builds a small world by hand, sets up references between its objects, calls
// World::clone, and compares the copy with the source field by field. The recorder behaviours
// append to the shared events() list, which outlives a single test. SetUp therefore empties it
// first, or the exact list comparisons would also see entries left by an earlier test.
struct Cloning : ::testing::Test {
    void SetUp() override { events().clear(); }
};

TEST_F(Cloning, RemapsInsideKeepsOutside) {
    sf::World w;
    sf::Object& outside = w.createObject("Outside");
    sf::Object& root = w.createObject("Unit");
    root.setTag("Knight");
    sf::Object& health = w.createObject("Health");
    health.setParent(&root);
    sf::Object& bar = w.createObject("Bar");
    bar.setParent(&health);
    health.setActive(false);
    auto& h = root.addComponent<Holder>();
    auto& hh = health.addComponent<Holder>();
    h.count = 12;
    h.target = bar;
    h.peer = &hh;
    h.list = {root, health, outside, nullptr};
    h.rows = {Row{1, bar, {}}, Row{2, outside, {}}};
    // The binding carries two references, one inside the hierarchy (health) and one outside it, so
    // the checks on onClick below cover both outcomes within a single field.
    h.onClick = sf::Binding{health, "Holder", "", 0, outside};
    hh.target = outside;
    hh.peer = &h;
    h.label = "kept";
    root.addComponent<Marker>().setEnabled(false);

    // The rotation is 90 degrees about y. It is read back from a rotation value as a float angle,
    // so the check uses a tolerance where the position check is exact.
    sf::Object* c = w.clone(root, sf::Vec3(1, 2, 3), sf::fromEuler({0, 90, 0}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Unit(Clone)");
    EXPECT_EQ(c->tag(), "Knight");
    EXPECT_EQ(c->transform().position(), sf::Vec3(1, 2, 3));
    EXPECT_NEAR(c->transform().eulerAngles().y, 90.0f, 1e-3f);
    ASSERT_EQ(c->childCount(), 1u);
    sf::Object* ch = c->child(0);
    EXPECT_EQ(ch->name(), "Health") << "only the root gets the suffix";
    EXPECT_FALSE(ch->activeSelf()) << "active flags are copied";
    sf::Object* cbar = ch->child(0);

    Holder* ch1 = c->getComponent<Holder>();
    Holder* ch2 = ch->getComponent<Holder>();
    ASSERT_NE(ch1, nullptr);
    ASSERT_NE(ch2, nullptr);
    EXPECT_EQ(ch1->count, 12);
    EXPECT_EQ(ch1->label, "kept");
    EXPECT_EQ(ch1->target.get(), cbar);
    EXPECT_EQ(ch1->peer.get(), ch2);
    EXPECT_EQ(ch2->peer.get(), ch1);
    EXPECT_EQ(ch2->target.get(), &outside) << "outside reference kept";
    // One list holds every case: root and health become their copies, outside stays as it is, and
    // null stays null. Length and order must match too.
    EXPECT_EQ(ch1->list, (std::vector<sf::ObjectRef>{c, ch, outside, nullptr}));
    EXPECT_EQ(ch1->rows[0].button.get(), cbar) << "references inside records are remapped";
    EXPECT_EQ(ch1->rows[1].button.get(), &outside);
    EXPECT_EQ(ch1->onClick.target.get(), ch);
    EXPECT_EQ(ch1->onClick.objectArgument.get(), &outside);
    EXPECT_FALSE(c->getComponent<Marker>()->enabled()) << "enabled flags are copied";
    // The source is untouched.
    EXPECT_EQ(h.target.get(), &bar);
    // Remapping must write only to the copy. If it touched the source, h.peer would now point into
    // the clone.
    EXPECT_EQ(h.peer.get(), &hh);
    EXPECT_EQ(w.countWithTag("Knight"), 2u);
}

TEST_F(Cloning, OnlyDeclaredFieldsAreCopied) {
    // The clone still gets a WithState, not a plain Holder, but runtime is unknown to the field
    // declarations. The copy therefore holds the 0 of its initializer instead of the source's 5.
    struct WithState : Holder {
        int runtime = 0; // not declared: run-time state
    };
    sf::World w;
    auto& s = w.createObject("S").addComponent<WithState>();
    s.runtime = 5;
    sf::Object* c = w.clone(s.object());
    ASSERT_NE(c, nullptr);
    auto* cs = c->getComponent<WithState>();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->runtime, 0);
}

TEST_F(Cloning, CloneComesAliveAndStartsNextFrame) {
    sf::World w;
    sf::Object& src = w.createObject("Src");
    src.addComponent<Recorder>().label = "X";
    // This frame uses up the source's own onFirstFrame, so the single X:first expected further
    // down can only come from the clone.
    w.frame(0.001);
    events().clear();
    sf::Object* c = w.clone(src, &src);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), &src);
    // The label is X already in the create entry. Had the fields been copied after onCreate, the
    // entry would carry the recorder's default label.
    EXPECT_EQ(events(), (std::vector<std::string>{"X:create", "X:enable"}))
        << "fields are copied before onCreate";
    events().clear();
    w.frame(0.001);
    // Source and clone share the label X, so each per-frame hook appears twice, while the
    // first-frame hook appears once.
    EXPECT_EQ(events(), (std::vector<std::string>{"X:first", "X:frame", "X:frame", "X:late", "X:late"}));
}

TEST_F(Cloning, TemplatesCloneFromTheRegistry) {
    sf::HeadlessHost host({.contentRoot = SF_TEST_DATA_DIR});
    sf::World& w = host.world();
    std::string error;
    sf::TemplateRef unit = host.assets().loadTemplate("Unit", &error);
    ASSERT_TRUE(unit) << error;
    sf::Object& parent = w.createObject("Army");
    sf::Object* a = w.clone(unit, sf::Vec3(5, 0, 0), sf::Quat(1, 0, 0, 0), &parent);
    sf::Object* b = w.clone(unit, sf::Vec3(-5, 0, 0), sf::Quat(1, 0, 0, 0), &parent);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->name(), "Unit(Clone)");
    EXPECT_EQ(a->transform().position(), sf::Vec3(5, 0, 0));
    Holder* ha = a->getComponent<Holder>();
    Holder* hb = b->getComponent<Holder>();
    // Each clone's target is the Health below that same clone. Two copies of one template must not
    // point at each other's children or at the template's.
    EXPECT_EQ(ha->target.get(), a->findChild("Health"));
    EXPECT_EQ(hb->target.get(), b->findChild("Health"));
    // A component that refers to itself ends up referring to its own copy.
    EXPECT_EQ(ha->peer.get(), ha);
    EXPECT_EQ(ha->rows[0].unit.name(), "Arrow");
    EXPECT_EQ(w.countWithTag("Knight"), 2u);
    // The template itself is never part of a scene.
    EXPECT_EQ(w.find("Unit"), nullptr);
    // The two Knights counted above are a and b, which got their tag from the template. The
    // template's own world still reports none.
    EXPECT_EQ(host.assets().templateWorld().countWithTag("Knight"), 0u);
    // Cloning an empty template gives nothing.
    EXPECT_EQ(w.clone(sf::TemplateRef()), nullptr);
}

TEST_F(Cloning, CloneOfCloneAndOfDestroyed) {
    sf::World w;
    sf::Object& s = w.createObject("Knight");
    sf::Object* c1 = w.clone(s);
    sf::Object* c2 = w.clone(*c1);
    // The suffix is appended again on each clone, not replaced or merged.
    EXPECT_EQ(c2->name(), "Knight(Clone)(Clone)");
    // The handle is taken while the object is alive, because the plain reference s must not be
    // used after destroyNow. The handle then reads as empty, and cloning it returns null.
    sf::ObjectRef gone = s;
    w.destroyNow(gone);
    EXPECT_EQ(w.clone(gone), nullptr);
}

} // namespace
} // namespace coretest

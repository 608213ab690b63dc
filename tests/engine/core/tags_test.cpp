// The tag index: active objects only, creation order, correct after tag changes, destruction and
// (de)activation, including of parents.
#include "test_types.hpp"

#include <gtest/gtest.h>

namespace coretest {
namespace {

// Reduces the pointers to names in the order given, so one comparison checks both which objects a
// query returned and their order, and a failed expectation prints names instead of addresses.
std::vector<std::string> names(const std::vector<sf::Object*>& objs) {
    std::vector<std::string> out;
    for (auto* o : objs)
        out.push_back(o->name());
    return out;
}

// One world is carried through all the changes, so each expectation depends on the tags, parents
// and active flags left by the lines before it. A step cannot be moved or dropped alone.
TEST(Tags, IndexFollowsChanges) {
    sf::World w;
    sf::Object& a = w.createObject("a");
    sf::Object& b = w.createObject("b");
    sf::Object& c = w.createObject("c");
    sf::Object& d = w.createObject("d");
    EXPECT_EQ(a.tag(), "Untagged");
    EXPECT_EQ(w.countWithTag("Untagged"), 4u);
    // The tags are set in the order d, b, c, a. An index that only appended on setTag would return
    // that order.
    for (sf::Object* o : {&d, &b, &c, &a})
        o->setTag("Knight"); // set out of order
    EXPECT_EQ(names(w.findAllWithTag("Knight")), (std::vector<std::string>{"a", "b", "c", "d"}))
        << "creation order, not tagging order";
    EXPECT_EQ(w.countWithTag("Untagged"), 0u);

    b.setTag("Enemy");
    EXPECT_EQ(names(w.findAllWithTag("Knight")), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(names(w.findAllWithTag("Enemy")), (std::vector<std::string>{"b"}));

    c.setActive(false);
    EXPECT_EQ(names(w.findAllWithTag("Knight")), (std::vector<std::string>{"a", "d"}));
    c.setActive(true);
    EXPECT_EQ(names(w.findAllWithTag("Knight")), (std::vector<std::string>{"a", "c", "d"}));

    // Parent deactivation hides the child too.
    c.setParent(&b);
    // This one call empties two tags' results: b is the only Enemy, and c, its child since the
    // line above, is still a Knight.
    b.setActive(false);
    EXPECT_EQ(names(w.findAllWithTag("Knight")), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(w.countWithTag("Enemy"), 0u);
    // Tag changes of inactive objects are seen when they come back.
    c.setTag("Enemy");
    b.setActive(true);
    EXPECT_EQ(names(w.findAllWithTag("Enemy")), (std::vector<std::string>{"b", "c"}));

    // End-of-frame destruction: counted until the end of the frame.
    w.destroy(a);
    // The two are a, already marked for destruction, and d; c became an Enemy above.
    EXPECT_EQ(w.countWithTag("Knight"), 2u);
    w.frame(0.01);
    EXPECT_EQ(names(w.findAllWithTag("Knight")), (std::vector<std::string>{"d"}));
    w.destroyNow(b); // takes c with it
    EXPECT_TRUE(w.findAllWithTag("Enemy").empty());
    EXPECT_EQ(w.findWithTag("Knight"), &d);
    EXPECT_EQ(w.findWithTag("Nothing"), nullptr);
}

TEST(Tags, ManyObjectsStayInCreationOrderThroughChurn) {
    sf::World w;
    // Handles are kept instead of raw pointers because the list outlives the objects destroyed
    // below.
    std::vector<sf::ObjectRef> all;
    for (int i = 0; i < 500; ++i) {
        sf::Object& o = w.createObject(std::to_string(i));
        o.setTag(i % 3 == 0 ? "Knight" : "Enemy");
        all.push_back(o);
    }
    // Destroy every 7th, deactivate every 5th, re-tag every 11th.
    for (int i = 0; i < 500; ++i) {
        // The else-if chain gives each index at most one change, so nothing is called on an object
        // after its destruction. 35 is destroyed and not deactivated as well; 55 is deactivated
        // and keeps its tag.
        if (i % 7 == 0)
            w.destroyNow(all[std::size_t(i)]);
        else if (i % 5 == 0)
            all[std::size_t(i)]->setActive(false);
        else if (i % 11 == 0)
            all[std::size_t(i)]->setTag("Knight");
    }
    // The expected list comes from the index arithmetic alone and starts 3, 6, 9, 11, 12: 0 and 7
    // are destroyed, 5 and 10 inactive, and 11 began as an Enemy but was tagged again.
    std::vector<std::string> expect;
    for (int i = 0; i < 500; ++i) {
        if (i % 7 == 0 || i % 5 == 0)
            continue;
        if (i % 3 == 0 || i % 11 == 0)
            expect.push_back(std::to_string(i));
    }
    EXPECT_EQ(names(w.findAllWithTag("Knight")), expect);
    EXPECT_EQ(w.countWithTag("Knight"), expect.size());
}

TEST(Queries, BaseClassQueryMergesTypesInCreationOrder) {
    // Each type is indexed on its own; a base-class query across types must still come back in
    // creation order, also after destroyed slots are reused.
    sf::World w;
    auto& h1 = w.createObject("a").addComponent<Holder>();
    auto& c1 = w.createObject("b").addComponent<Clicker>();
    sf::Object& gone = w.createObject("c");
    gone.addComponent<Holder>();
    auto& h2 = w.createObject("d").addComponent<Holder>();
    w.destroyNow(gone);
    // Created after the destruction, so it can take the freed slot. Ordering by slot would then
    // put c2 ahead of h2.
    auto& c2 = w.createObject("e").addComponent<Clicker>();
    EXPECT_EQ(w.findComponents<sf::Behaviour>(), (std::vector<sf::Behaviour*>{&h1, &c1, &h2, &c2}));
    EXPECT_EQ(w.findComponents<Holder>(), (std::vector<Holder*>{&h1, &h2}));
}

TEST(Queries, ByTypeByNameAndByPath) {
    sf::World w;
    sf::Object& root = w.createObject("Canvas");
    sf::Object& panel = w.createObject("Panel");
    panel.setParent(&root);
    sf::Object& button = w.createObject("Button");
    button.setParent(&panel);
    auto& m1 = button.addComponent<Marker>();
    sf::Object& other = w.createObject("Other");
    auto& m2 = other.addComponent<Marker>();
    auto& h = other.addComponent<Holder>();

    EXPECT_EQ(w.find("Button"), &button);
    EXPECT_EQ(w.find("Canvas/Panel/Button"), &button);
    EXPECT_EQ(w.find("Panel/Button"), nullptr) << "a path starts at a root";
    EXPECT_EQ(root.findChild("Panel/Button"), &button);
    EXPECT_EQ(root.getComponentInChildren<Marker>(), &m1);

    EXPECT_EQ(w.findComponents<Marker>(), (std::vector<Marker*>{&m1, &m2}));
    EXPECT_EQ(w.findComponent<Holder>(), &h);
    // The one match is the Holder. Marker derives from sf::Component directly, so neither m1 nor
    // m2 counts as a Behaviour.
    EXPECT_EQ(w.findComponents<sf::Behaviour>().size(), 1u) << "base-class queries find derived classes";
    m1.setEnabled(false);
    EXPECT_EQ(w.findComponents<Marker>().size(), 2u) << "disabled components are found";
    panel.setActive(false);
    // m1's button was not switched off itself; its parent panel was, and that is enough to hide it
    // unless inactive objects are asked for.
    EXPECT_EQ(w.findComponents<Marker>(), (std::vector<Marker*>{&m2}));
    EXPECT_EQ(w.findComponents<Marker>(true).size(), 2u);
    EXPECT_EQ(w.find("Button"), nullptr) << "find skips inactive objects";
    EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &m1);
    EXPECT_EQ(root.findChild("Panel/Button"), &button) << "findChild includes inactive";
}

TEST(Queries, ChildrenOrderAndSiblingIndex) {
    sf::World w;
    sf::Object& p = w.createObject("P");
    std::vector<sf::Object*> kids;
    for (const char* n : {"0", "1", "2", "3"}) {
        kids.push_back(&w.createObject(n));
        kids.back()->setParent(&p);
    }
    EXPECT_EQ(p.childCount(), 4u);
    EXPECT_EQ(p.child(2)->name(), "2");
    EXPECT_EQ(p.child(9), nullptr);
    // The order becomes 3, 0, 1, 2, which moves kid 0 to index 1. setAsLastSibling then restores
    // 0, 1, 2, 3.
    kids[3]->setSiblingIndex(0);
    EXPECT_EQ(p.child(0)->name(), "3");
    EXPECT_EQ(kids[0]->siblingIndex(), 1);
    kids[3]->setAsLastSibling();
    EXPECT_EQ(p.child(3)->name(), "3");
    // Leaving the parent closes the gap, so 0, 2, 3 remain, and the detached object joins the end
    // of the roots, after P.
    kids[1]->setParent(nullptr);
    EXPECT_EQ(p.childCount(), 3u);
    EXPECT_EQ(w.roots().back(), kids[1]);
}

} // namespace
} // namespace coretest

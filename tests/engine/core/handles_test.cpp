// Generation-checked handles: destroyed objects and components read as empty, never as freed
// memory, and a reused slot never revives an old handle.
#include "test_types.hpp"

#include <gtest/gtest.h>

namespace coretest {
namespace {

TEST(Handles, DestroyAtEndOfFrameKeepsObjectReadableUntilThen) {
    sf::World w;
    sf::Object& o = w.createObject("Soldier");
    auto& m = o.addComponent<Marker>();
    sf::ObjectRef ref = o;
    sf::Ref<Marker> mref = &m;

    struct Destroyer : sf::Behaviour {
        sf::ObjectRef victim;
        std::string seenName;
        bool seenAlive = false;
        void onFrame() override {
            world().destroy(victim);
            // Still readable, still counted, until the end of the frame.
            seenAlive = bool(victim);
            seenName = victim->name();
        }
    };
    auto& d = w.createObject("D").addComponent<Destroyer>();
    d.victim = ref;
    EXPECT_TRUE(ref);
    w.frame(0.01); // first frame: onFirstFrame phase, then onFrame destroys
    EXPECT_TRUE(d.seenAlive);
    EXPECT_EQ(d.seenName, "Soldier");
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(mref);
    EXPECT_EQ(w.objectCount(), 1u);
}

TEST(Handles, DestroyNowEmptiesHandlesAtOnce) {
    sf::World w;
    sf::Object& parent = w.createObject("P");
    sf::Object& child = w.createObject("C");
    child.setParent(&parent);
    sf::ObjectRef pr = parent, cr = child;
    sf::Ref<Marker> mr = &child.addComponent<Marker>();
    w.destroyNow(pr);
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr) << "children go with their parent";
    EXPECT_FALSE(mr);
    EXPECT_EQ(w.objectCount(), 0u);
    EXPECT_TRUE(w.roots().empty());
}

TEST(Handles, DestroyAfterDelayCountsGameTime) {
    sf::World w;
    sf::ObjectRef r = w.createObject("Effect");
    w.destroy(r, 0.5);
    w.setTimeScale(0.5f);
    // 0.5 s of game time at half speed is 1 s of real time: 60 frames of 1/60 s. At scale 0.5 the
    // first frame already runs at the new scale.
    for (int i = 0; i < 59; ++i)
        w.frame(1.0 / 60);
    EXPECT_TRUE(r) << "game time " << w.time().time;
    w.frame(1.0 / 60);
    EXPECT_FALSE(r) << "game time " << w.time().time;
}

TEST(Handles, ReusedSlotDoesNotReviveOldHandle) {
    sf::World w;
    sf::Object& a = w.createObject("A");
    sf::ObjectRef old = a;
    sf::Ref<Marker> oldM = &a.addComponent<Marker>();
    std::uint32_t slot = a.slotIndex();
    std::uint32_t cslot = oldM->slotIndex();
    w.destroyNow(old);
    sf::Object& b = w.createObject("B");
    sf::Ref<Marker> newM = &b.addComponent<Marker>();
    EXPECT_EQ(b.slotIndex(), slot) << "the freed slot is reused";
    EXPECT_EQ(newM->slotIndex(), cslot);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldM);
    EXPECT_FALSE(old == sf::ObjectRef(b));
    EXPECT_EQ(sf::ObjectRef(b)->name(), "B");
    EXPECT_TRUE(newM);
}

TEST(Handles, ComponentDestroyLeavesObject) {
    sf::World w;
    sf::Object& o = w.createObject("A");
    auto& r = o.addComponent<Recorder>();
    sf::Ref<Recorder> rr = &r;
    events().clear();
    w.destroy(r);
    EXPECT_TRUE(rr);
    w.frame(0.01);
    EXPECT_FALSE(rr);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.componentCount(), 0u);
    // It keeps running through the frame of the request.
    EXPECT_EQ(events(), (std::vector<std::string>{"R:first", "R:frame", "R:late", "R:disable", "R:destroy"}));
    EXPECT_EQ(w.frameHookCount(), 0u);
}

TEST(Handles, BehaviourDestroyingItsOwnObjectNowIsSafe) {
    sf::World w;
    struct SelfDestroyer : sf::Behaviour {
        int frames = 0;
        void onFrame() override {
            ++frames;
            world().destroyNow(object());
            // Our own memory is still valid here: freed at the end of the frame.
            frames += 10;
        }
    };
    auto& s = w.createObject("S").addComponent<SelfDestroyer>();
    sf::Ref<SelfDestroyer> ref = &s;
    w.frame(0.01);
    w.frame(0.01);
    EXPECT_FALSE(ref);
    w.frame(0.01);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(Handles, RefUpcastsAndEmptyHandlesCompareEqual) {
    sf::World w;
    auto& h = w.createObject("A").addComponent<Holder>();
    sf::Ref<Holder> rh = &h;
    sf::Ref<sf::Behaviour> rb = rh;
    EXPECT_EQ(rb.get(), static_cast<sf::Behaviour*>(&h));
    sf::ObjectRef empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    sf::ObjectRef a = h.object();
    w.destroyNow(a);
    EXPECT_TRUE(a == empty) << "a stale handle equals an empty one";
}

} // namespace
} // namespace coretest

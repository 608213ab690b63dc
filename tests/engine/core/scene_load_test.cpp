// Scene loads: requested during a frame and carried out at its end; old objects destroyed except
// those kept across loads; old sequences end; a failed load keeps the current scene.
#include "test_types.hpp"

#include <sf/log.hpp>

#include <gtest/gtest.h>

namespace coretest {
namespace {

// Asks for a scene from inside a frame and notes whether the old one is still there right after
// the request. sawOwnSceneStill must be set before next is filled, since it is written without a
// null check.
struct Loader : sf::Behaviour {
    std::string next;
    bool* sawOwnSceneStill = nullptr; // outlives the behaviour (it goes with the old scene)
    void onFrame() override {
        if (next.empty())
            return;
        world().loadScene(next);
        // Cleared so that the request is made once and not again in every later frame.
        next.clear();
        *sawOwnSceneStill = world().find("Camera") != nullptr;
    }
};

// Counts frames from a sequence that never ends by itself, so the count stops only when something
// ends the sequence. The first tick comes one frame after the start: three frames give two ticks.
struct Ticker : sf::Behaviour {
    int* ticks = nullptr;
    sf::Sequence run() {
        for (;;) {
            co_await sf::nextFrame();
            ++*ticks;
        }
    }
    void onFirstFrame() override { startSequence(run()); }
};

// Starts each test in the scene "Start". The host must be declared before w, because members are
// initialised in that order and w refers to the host's world.
struct SceneLoad : ::testing::Test {
    sf::HeadlessHost host{{.contentRoot = SF_TEST_DATA_DIR}};
    sf::World& w = host.world();
    void SetUp() override {
        // The event log is shared between tests, so entries from an earlier one are dropped before
        // the load adds new ones.
        events().clear();
        ASSERT_TRUE(host.loadScene("Start"));
    }
};

TEST_F(SceneLoad, CarriedOutAtTheEndOfTheFrame) {
    w.addSystem<RecorderSystem>();
    sf::Object& driver = w.createObject("Driver");
    auto& loader = driver.addComponent<Loader>();
    bool sawOwnScene = false;
    loader.sawOwnSceneStill = &sawOwnScene;
    // Gets the first-frame callbacks out of the way, so that the list checked below holds one
    // ordinary frame and the load.
    host.runFrames(1, 0.01);
    // An ObjectRef turns false once its object is destroyed, which a plain pointer could not show.
    sf::ObjectRef camera = w.find("Camera");
    events().clear();
    loader.next = "Second";
    host.runFrames(1, 0.01);
    EXPECT_TRUE(sawOwnScene) << "the old scene runs until the end of the frame";
    EXPECT_EQ(w.sceneName(), "Second");
    EXPECT_FALSE(camera);
    EXPECT_NE(w.find("Second root"), nullptr);
    EXPECT_EQ(w.countWithTag("Enemy"), 1u);
    EXPECT_EQ(w.countWithTag("MainCamera"), 0u);
    // Order inside the frame: the frame's phases, the old objects' destruction, the unload, the
    // new objects' creation, the load; first frame of the new ones in the next frame.
    EXPECT_EQ(events(), (std::vector<std::string>{"sys:begin",
                                                  "Start.Camera:fixed",
                                                  "sys:fixed",
                                                  "sys:afterFixed",
                                                  "sys:ui",
                                                  "Start.Camera:frame",
                                                  "sys:anim",
                                                  "Start.Camera:late",
                                                  "sys:render",
                                                  "sys:destroyed Camera",
                                                  "Start.Camera:disable",
                                                  "Start.Camera:destroy",
                                                  "sys:destroyed Ground",
                                                  "sys:destroyed Hidden",
                                                  "sys:destroyed Driver",
                                                  "sys:unloaded Start",
                                                  "Second.Root:create",
                                                  "Second.Root:enable",
                                                  "sys:loaded Second",
                                                  "sys:end"}));
    events().clear();
    host.runFrames(1, 0.01);
    // Entry 0 is the system's "sys:begin", so the first callback of the new scene's object is
    // entry 1.
    EXPECT_EQ(events().at(1), "Second.Root:first");
}

TEST_F(SceneLoad, KeptObjectsSurviveAndOldSequencesEnd) {
    int keptTicks = 0, sceneTicks = 0;
    sf::Object& kept = w.createObject("Advert service");
    kept.addComponent<Ticker>().ticks = &keptTicks;
    sf::Object& child = w.createObject("Child");
    child.setParent(&kept);
    w.keepAcrossLoads(child); // applies to its root
    sf::Object& scene = w.createObject("Scene thing");
    scene.addComponent<Ticker>().ticks = &sceneTicks;
    sf::ObjectRef keptRef = kept, childRef = child, sceneRef = scene;
    // Frame 1 starts both sequences and frames 2 and 3 tick them, hence two ticks each.
    host.runFrames(3, 0.01);
    EXPECT_EQ(keptTicks, 2);
    EXPECT_EQ(sceneTicks, 2);
    w.loadScene("Second");
    host.runFrames(1, 0.01);
    EXPECT_EQ(w.sceneName(), "Second");
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(sceneRef);
    // Only the kept object's sequence is left; the other one ended with its object.
    EXPECT_EQ(w.sequenceCount(), 1u);
    host.runFrames(3, 0.01);
    // The load is carried out at the end of its frame, so both sequences still tick in it and
    // reach 3. The three frames after that bring the kept one to 6, while the other stays at 3.
    EXPECT_EQ(keptTicks, 6);
    EXPECT_EQ(sceneTicks, 3);
    EXPECT_EQ(w.roots().front(), keptRef.get()) << "kept roots stay first";
    // A second load keeps it again.
    w.loadScene(0);
    host.runFrames(1, 0.01);
    EXPECT_EQ(w.sceneName(), "Start");
    EXPECT_TRUE(keptRef);
}

// Tries two kinds of failure, a scene that does not exist and one that is found but broken.
// Neither may remove or add an object.
TEST_F(SceneLoad, FailedLoadKeepsTheCurrentScene) {
    int ticks = 0;
    w.createObject("Scene thing").addComponent<Ticker>().ticks = &ticks;
    host.runFrames(2, 0.01);
    const std::size_t before = w.objectCount();
    sf::log::setStderrEnabled(false);
    w.loadScene("NoSuchScene");
    host.runFrames(1, 0.01);
    w.loadScene("bad/dangling");
    host.runFrames(1, 0.01);
    sf::log::setStderrEnabled(true);
    EXPECT_EQ(w.sceneName(), "Start");
    EXPECT_EQ(w.objectCount(), before);
    // The error kept is that of the latest failure, the dangling reference, not the one for the
    // missing scene.
    EXPECT_NE(w.lastLoadError().find("dangling reference"), std::string::npos) << w.lastLoadError();
    // One tick from the first two frames and one from each of the two frames with a failed load.
    EXPECT_EQ(ticks, 3) << "the scene's sequences keep running";
    // Counts successful loads only: the one made in SetUp.
    EXPECT_EQ(w.sceneLoadCount(), 1u);
}

// Asking for the scene already loaded is a real load: the old camera is gone and another stands in
// its place. The tag count of 1 shows that the two do not exist side by side.
TEST_F(SceneLoad, ReloadingTheSameSceneGivesFreshObjects) {
    sf::ObjectRef cam = w.find("Camera");
    w.loadScene(w.sceneName());
    host.runFrames(1, 0.01);
    EXPECT_FALSE(cam);
    EXPECT_NE(w.find("Camera"), nullptr);
    EXPECT_EQ(w.countWithTag("MainCamera"), 1u);
}

TEST_F(SceneLoad, TimeScaleAndPendingDestroysOfKeptObjects) {
    w.setTimeScale(2);
    sf::Object& kept = w.createObject("Kept");
    w.keepAcrossLoads(kept);
    sf::ObjectRef k = kept;
    // The delay is in game time. At scale 2 the load frame uses up 0.02 s of it, so the object is
    // still there after the load.
    w.destroy(k, 1.0);
    w.loadScene("Second");
    host.runFrames(1, 0.01);
    EXPECT_FLOAT_EQ(w.time().timeScale, 2) << "a load does not reset the time scale";
    EXPECT_TRUE(k);
    host.runFrames(60, 0.01); // 1.2 s of game time
    EXPECT_FALSE(k) << "the timed destroy survived the load";
}

} // namespace
} // namespace coretest

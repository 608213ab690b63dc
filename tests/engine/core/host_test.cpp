// The headless host, systems, typed-file loaders and determinism.
#include "test_types.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace coretest {
namespace {

// These tests run worlds without a window, either through HeadlessHost or directly, and check what
// a whole run leaves behind: frame counts, system order, cached files and dumped state. The small
// systems and behaviours declared here log to events() or count calls so that the results can be
// compared exactly.
TEST(Host, RunForAndRunFrames) {
    sf::HeadlessHost host({.contentRoot = SF_TEST_DATA_DIR});
    ASSERT_TRUE(host.loadScene("Start"));
    EXPECT_EQ(host.runFor(1.0, 1.0 / 30), 30);
    // One second of game time at 0.02 s per fixed step gives 50 steps, whatever the frame length.
    EXPECT_EQ(host.world().time().fixedStepCount, 50u);
    struct Quitter : sf::Behaviour {
        void onFrame() override {
            // Thirty frames have already run, so frame 35 is the fifth of the next call. That
            // frame is completed and counted, which gives the 5 expected below.
            if (time().frameCount == 35)
                world().requestQuit();
        }
    };
    host.world().createObject("Q").addComponent<Quitter>();
    EXPECT_EQ(host.runFrames(100, 1.0 / 30), 5) << "stops after the frame that asks to quit";
}

// The count of destroyed objects lives with the caller and is reached through a pointer, which
// must stay valid for as long as the world can report a destruction.
struct Counted : sf::System {
    int* destroyed;
    int steps = 0;
    explicit Counted(sf::World&, int* d) : destroyed(d) {}
    int order() const override { return sf::SystemOrder::Navigation; }
    void onFixedStep() override {
        ++steps;
        events().push_back("nav");
    }
    void onObjectDestroyed(sf::Object&) override { ++*destroyed; }
};
// It has no constructor taking a World, so addSystem must also accept systems that do not want
// one.
struct First : sf::System {
    int order() const override { return sf::SystemOrder::Physics; }
    void onFixedStep() override { events().push_back("physics"); }
};

TEST(Host, SystemsAreFoundAndOrdered) {
    sf::World w;
    EXPECT_EQ(w.system<Counted>(), nullptr);
    int destroyed = 0;
    auto& c = w.addSystem<Counted>(&destroyed); // constructed with (World&, args...)
    w.addSystem<First>();
    EXPECT_EQ(w.system<Counted>(), &c);
    events().clear();
    w.frame(0.02);
    EXPECT_EQ(events(), (std::vector<std::string>{"physics", "nav"}))
        << "ascending order(), not registration";
    sf::ObjectRef o = w.createObject("X");
    w.destroyNow(o);
    // No frame runs after destroyNow, so the systems are told during the call itself.
    EXPECT_EQ(destroyed, 1);
}

struct TextAsset {
    std::string text;
};

TEST(Host, TypedFileLoadersAreCachedPerPath) {
    sf::AssetRegistry assets(SF_TEST_DATA_DIR);
    std::string error;
    // No loader is known for this type yet. The failure must not be cached, since the same path
    // has to load once a loader is registered.
    EXPECT_EQ(assets.load<TextAsset>("pictures/lock.txt", &error), nullptr);
    EXPECT_NE(error.find("no loader registered"), std::string::npos) << error;
    int calls = 0;
    assets.registerLoader<TextAsset>(
        [&calls](const std::filesystem::path& p, std::string& e) -> std::shared_ptr<TextAsset> {
            ++calls;
            std::ifstream in(p);
            if (!in) {
                e = "cannot read";
                return nullptr;
            }
            auto t = std::make_shared<TextAsset>();
            std::getline(in, t->text);
            return t;
        });
    auto a = assets.load<TextAsset>("pictures/lock.txt", &error);
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(a->text, "hello picture");
    // The same shared pointer comes back, not an equal copy, and the count below confirms that the
    // file was read only once.
    EXPECT_EQ(assets.load<TextAsset>("pictures/lock.txt"), a);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(assets.load<TextAsset>("pictures/none.txt", &error), nullptr);
    // The registry finds the missing file itself: the message is its own, not the loader's "cannot
    // read".
    EXPECT_NE(error.find("pictures/none.txt: file not found"), std::string::npos) << error;
}

// Plays one fixed script of frames and key presses, with the seed as the only input that varies,
// and returns the final world as text. Comparing two runs is then a plain string comparison.
std::string runScripted(std::uint64_t seed) {
    sf::HeadlessHost host({.contentRoot = SF_TEST_DATA_DIR, .seed = seed});
    EXPECT_TRUE(host.loadScene("Refs"));
    struct Wanderer : sf::Behaviour {
        void onFixedStep() override {
            // The draw for x is a statement of its own before the draw for z, so the order in
            // which the random numbers are used is fixed.
            float a = world().random().range(-1.0f, 1.0f);
            transform().translate({a, 0, world().random().value()});
            if (input().key("w"))
                transform().rotate({0, 3, 0});
        }
    };
    for (sf::Object* o : host.world().findAllWithTag("Knight"))
        o->addComponent<Wanderer>();
    sf::ScriptedInput script;
    script.holdKey("w", 10, 40);
    host.setInput(&script);
    host.runFrames(120, 1.0 / 60);
    return host.world().dumpText();
}

TEST(Host, SameInputsGiveIdenticalState) {
    std::string a = runScripted(7), b = runScripted(7), c = runScripted(8);
    EXPECT_EQ(a, b);
    // A different seed must change the text. Otherwise the equality above could hold merely
    // because the dump leaves out what the random moves changed.
    EXPECT_NE(a, c);
}

} // namespace
} // namespace coretest

namespace coretest {
namespace {

TEST(Host, PrimitiveDecoratorsEquipCubesBeforeTheyComeAlive) {
    sf::World w;
    w.addPrimitiveDecorator([](sf::Object& o, std::string_view kind) {
        EXPECT_EQ(kind, "cube");
        o.addComponent<Recorder>().label = "deco";
    });
    events().clear();
    sf::Object& cube = w.createPrimitiveCube("Post");
    EXPECT_EQ(cube.name(), "Post");
    ASSERT_NE(cube.getComponent<sf::MeshShape>(), nullptr);
    EXPECT_EQ(cube.getComponent<sf::MeshShape>()->mesh, "cube");
    ASSERT_NE(cube.getComponent<Recorder>(), nullptr);
    // addComponent on a live object calls onCreate at once, with the default label. Here both
    // entries say "deco", so the cube is switched on only after the decorators have run.
    EXPECT_EQ(events(), (std::vector<std::string>{"deco:create", "deco:enable"}))
        << "fields set before onCreate";
}

} // namespace
} // namespace coretest

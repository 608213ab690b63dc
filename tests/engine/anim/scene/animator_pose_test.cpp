// The Animator's writes, bit for bit: each rig is driven twice, once by an Animator stepped by the
// AnimationSystem and once by the plain path (a ControllerInstance, evaluate(), sf::fromEuler and
// the transform setters), through scripts that visit every state, crossfade, held pose and
// interruption (a part written by other code, destroyed or moved, the animator disabled, time
// stopped). Every written local position, rotation and scale must be identical, and the digest
// of all of them must stay the one recorded from the first, plain implementation of the Animator
// (it depends on the C library's sine and cosine: on another platform the pairwise check stands
// and the recorded digest may need recording again from a plain build).
#include "support/temp_dir.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/core/world.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sf::anim {
namespace {

namespace fs = std::filesystem;

// Parts of a rig, in the order they are compared.
constexpr std::array<const char*, 5> kParts = {"Body", "Body/ArmL", "Body/ArmR", "LegL", "LegR"};

struct Rig {
    Object* root = nullptr;
    std::array<ObjectRef, kParts.size()> parts;
};

Rig makeRig(World& w, const std::string& name) {
    Rig r;
    r.root = &w.createObject(name);
    auto child = [&](Object* parent, const char* n) {
        Object& o = w.createObject(n);
        o.setParent(parent, false);
        return &o;
    };
    Object* body = child(r.root, "Body");
    child(body, "ArmL");
    child(body, "ArmR");
    child(r.root, "LegL");
    child(r.root, "LegR");
    for (size_t i = 0; i < kParts.size(); ++i)
        r.parts[i] = r.root->findChild(kParts[i]);
    return r;
}

/// The plain path: every binding resolved once to an object, every write applied as it comes.
struct StraightPlayer {
    ControllerInstance instance;
    std::vector<ObjectRef> targets;

    StraightPlayer(AnimControllerPtr c, Object& root) : instance(std::move(c)) {
        for (const AnimBinding& b : instance.controller().bindings) {
            Object* o = b.path.empty() ? &root : root.findChild(b.path);
            targets.push_back(o ? ObjectRef(o) : ObjectRef());
        }
    }
    void step(float dt) {
        instance.update(dt);
        std::vector<PropertyWrite> out;
        instance.evaluate(out);
        for (const PropertyWrite& w : out) {
            Object* o = targets[w.binding].get();
            if (!o)
                continue;
            switch (instance.controller().bindings[w.binding].kind) {
            case AnimPropertyKind::LocalPosition:
                o->transform().setLocalPosition(w.value.vec3());
                break;
            case AnimPropertyKind::LocalRotation:
                o->transform().setLocalRotation(fromEuler(w.value.vec3()));
                break;
            case AnimPropertyKind::LocalScale:
                o->transform().setLocalScale(w.value.vec3());
                break;
            case AnimPropertyKind::Named:
                break;
            }
        }
    }
};

/// 64-bit FNV-1a over raw bytes.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    template <class T> void add(const T& v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (unsigned char c : b)
            h = (h ^ c) * 1099511628211ull;
    }
};

template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// One rig played by an Animator, its twin by the plain path.
struct Pair {
    Rig animated, reference;
    Animator* animator = nullptr;
    std::unique_ptr<StraightPlayer> straight;
};

/// What a script does before frame `f` to rig `i`; it is applied to the Animator and to the plain
/// player alike (both take the same parameter calls), and may touch the world through `both`.
using Script = std::function<void(int f, size_t i, Pair& p, World& w)>;

class AnimatorPose : public ::testing::Test {
  protected:
    const sf::test::TempDir tmp{"sf-animator-pose"};
    void SetUp() override {
        // The soldiers' real controllers and clips, and a rig controller that keys position, scale
        // and rotation with every kind of segment (held keys, steps, wrapping angles, clamped ends).
        const fs::path from = fs::path(SF_CONTENT_DIR) / "anim";
        for (const char* f : {"Soldier.controller.json", "Archer.controller.json", "SoldierIdle.clip.json",
                              "SoldierWalk.clip.json", "SoldierAttack.clip.json", "ArcherShoot.clip.json"})
            tmp.write(std::string("anim/") + f, sf::test::readFile(from / f));
        tmp.write("anim/Rig.controller.json", R"({
          "parameters": [{"name": "go", "type": "trigger"}, {"name": "pace", "type": "float", "default": 1},
                         {"name": "mode", "type": "int"}],
          "states": [
            {"name": "Rest", "clip": {"length": 1, "tracks": [
              {"path": "Body", "property": "position", "keys": [{"t": 0, "v": [0, 1, 0]}, {"t": 0.5, "v": [0, 1.2, 0.1]}]},
              {"path": "Body", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}]},
              {"path": "Body/ArmL", "property": "rotation", "keys": [{"t": 0, "v": [350, 0, -10]}, {"t": 1, "v": [370, 45, 10]}]}]}},
            {"name": "Run", "speedParameter": "pace", "clip": {"wrap": "loop", "length": 0.6, "tracks": [
              {"path": "Body", "property": "position", "interp": "step", "keys": [{"t": 0, "v": [0, 1, 0]}, {"t": 0.3, "v": [0, 1.05, 0]}]},
              {"path": "Body/ArmL", "property": "rotation", "keys": [{"t": 0, "v": [-40, 10, 5]}, {"t": 0.3, "v": [40, -10, -5]}, {"t": 0.6, "v": [-40, 10, 5]}]},
              {"path": "LegR", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.2, "v": [0, 0, 0]}, {"t": 0.4, "v": [30, 0, 0]}]},
              {"path": "LegL", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.6, "v": [1, 0.9, 1]}]}]}},
            {"name": "Spin", "speed": -1, "clip": {"wrap": "loop", "length": 0.5, "tracks": [
              {"path": "Body/ArmR", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 720, 0]}]}]}}
          ],
          "transitions": [
            {"from": "Rest", "to": "Run", "conditions": [{"param": "go"}], "duration": 0.2},
            {"from": "Run", "to": "Spin", "conditions": [{"param": "mode", "equals": 2}], "exitTime": 0.5, "duration": 0.1, "offset": 0.25},
            {"from": "*", "to": "Rest", "conditions": [{"param": "mode", "equals": 0}, {"param": "pace", "less": 0.5}], "duration": 0.3},
            {"from": "Spin", "to": "Run", "conditions": [{"param": "mode", "notEquals": 2}], "exitTime": 1.0}
          ]})");
    }

    /// Plays `controllers` (one rig each, with those animator speeds) for `frames` frames under
    /// `script`, checks every frame that both paths wrote the same bits, returns the digest.
    /// With `everyState`, each rig must also have been in every state of its controller.
    std::uint64_t play(const std::vector<std::string>& controllers, const std::vector<float>& speeds,
                       int frames, const Script& script, bool everyState = true) {
        AssetRegistry assets(tmp.path());
        World w(assets);
        w.addSystem<AnimationSystem>();
        std::vector<Pair> pairs(controllers.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair& p = pairs[i];
            p.animated = makeRig(w, "Animated" + std::to_string(i));
            p.reference = makeRig(w, "Reference" + std::to_string(i));
            p.animator = &p.animated.root->addComponent<Animator>();
            p.animator->controller = controllers[i];
            p.animator->speed = speeds[i];
            AnimControllerPtr c = loadAnimController(assets, controllers[i]);
            EXPECT_TRUE(c);
            if (!c)
                return 0;
            p.straight = std::make_unique<StraightPlayer>(c, *p.reference.root);
        }
        // Frame times that do not divide the clips evenly.
        constexpr std::array<double, 4> kFrameTimes = {1.0 / 60, 1.0 / 60, 1.0 / 30, 0.0137};
        Digest d;
        std::vector<std::set<std::string>> visited(pairs.size());
        for (int f = 0; f < frames; ++f) {
            for (size_t i = 0; i < pairs.size(); ++i)
                script(f, i, pairs[i], w);
            w.frame(kFrameTimes[size_t(f) % kFrameTimes.size()]);
            for (size_t i = 0; i < pairs.size(); ++i) {
                Pair& p = pairs[i];
                if (p.animator->live())
                    p.straight->step(w.time().deltaTime * std::max(0.0f, p.animator->speed));
                EXPECT_EQ(p.animator->currentStateName(), p.straight->instance.currentStateName())
                    << "frame " << f;
                for (size_t k = 0; k < kParts.size(); ++k) {
                    Object* a = p.animated.parts[k].get();
                    Object* b = p.reference.parts[k].get();
                    if ((a == nullptr) != (b == nullptr)) {
                        ADD_FAILURE()
                            << "rig " << i << " " << kParts[k] << " exists on one side only, frame " << f;
                        return 0;
                    }
                    if (!a)
                        continue;
                    const Transform& ta = a->transform();
                    const Transform& tb = b->transform();
                    const char* differs = !sameBits(ta.localPosition(), tb.localPosition())   ? "position"
                                          : !sameBits(ta.localRotation(), tb.localRotation()) ? "rotation"
                                          : !sameBits(ta.localScale(), tb.localScale())       ? "scale"
                                                                                              : nullptr;
                    if (differs) {
                        ADD_FAILURE()
                            << "rig " << i << " " << kParts[k] << " " << differs << " differs, frame " << f;
                        return 0;
                    }
                    d.add(ta.localPosition());
                    d.add(ta.localRotation());
                    d.add(ta.localScale());
                }
                d.add(p.animator->getCurrentStateNormalizedTime());
                visited[i].insert(p.animator->currentStateName());
            }
        }
        for (size_t i = 0; everyState && i < pairs.size(); ++i)
            EXPECT_EQ(visited[i].size(), pairs[i].straight->instance.controller().states.size())
                << "rig " << i << ": the script should visit every state";
        return d.h;
    }
};

/// Applies one parameter call to the Animator and to the plain player.
template <class F> void both(Pair& p, F&& call) {
    call(*p.animator);
    call(p.straight->instance);
}

TEST_F(AnimatorPose, SoldiersThroughEveryStateMatchThePlainPathBitForBit) {
    const Script script = [](int f, size_t i, Pair& p, World& w) {
        if (f == 5)
            both(p, [](auto& a) { a.setBool("Start", true); });
        if (f >= 20) {
            const bool attack = ((f + 13 * int(i)) / 37) % 2 == 1;
            both(p, [&](auto& a) { a.setBool("Attacking", attack); });
        }
        if (i == 0 && f == 150)
            both(p, [](auto& a) { a.setBool("Start", false); }); // back to Idle
        if (i == 0 && f == 200)
            both(p, [](auto& a) { a.setBool("Start", true); });
        if (i == 0 && f == 175) {
            // Other code turns a leg the held Idle pose keeps still: the next write must restore it.
            for (Rig* r : {&p.animated, &p.reference})
                r->parts[3]->transform().setLocalRotation(angleAxis(30, kRight));
        }
        if (i == 3 && f == 230) {
            for (Rig* r : {&p.animated, &p.reference})
                w.destroyNow(r->parts[1]);
        }
        if (i == 2 && f == 260) {
            // A part moved to another parent stays animated (bound to the object, not the path).
            for (Rig* r : {&p.animated, &p.reference})
                r->parts[2]->setParent(r->root);
        }
        if (i == 1 && f == 280)
            both(p, [](auto& a) { a.play("Attack", 0.5f); });
        if (i == 0 && f == 300)
            w.setTimeScale(0);
        if (i == 0 && f == 310)
            w.setTimeScale(1);
        if (i == 0 && f == 320)
            p.animator->setEnabled(false);
        if (i == 0 && f == 340)
            p.animator->setEnabled(true);
    };
    const std::uint64_t digest =
        play({"Soldier", "Soldier", "Archer", "Archer"}, {1.0f, 1.0f, 0.75f, 1.5f}, 360, script);
    EXPECT_EQ(digest, 0x2d29fef27078c453ull) << std::hex << digest;
}

TEST_F(AnimatorPose, RigKeysOfEveryKindMatchThePlainPathBitForBit) {
    const Script script = [](int f, size_t i, Pair& p, World&) {
        const int o = int(i) * 11;
        if (f == 30 + o)
            both(p, [](auto& a) { a.setTrigger("go"); });
        if (f == 60 + o)
            both(p, [](auto& a) { a.setInt("mode", 2); }); // Run -> Spin at half a cycle
        if (f == 100 + o)
            both(p, [](auto& a) { a.setFloat("pace", 1.7f); });
        if (f == 120 + o)
            both(p, [](auto& a) { a.setInt("mode", 1); }); // Spin -> Run at its end
        if (f == 160 + o)
            both(p, [](auto& a) { a.setFloat("pace", 0.25f); });
        if (f == 170 + o)
            both(p, [](auto& a) { a.setInt("mode", 0); }); // any state -> Rest, held after 1 s
        if (f == 260 + o) {
            // Other code moves the body in the clamped, held Rest pose: the next write restores it.
            for (Rig* r : {&p.animated, &p.reference}) {
                r->parts[0]->transform().setLocalPosition({5, 5, 5});
                r->parts[0]->transform().setLocalScale({2, 2, 2});
            }
        }
        if (f == 280 + o)
            both(p, [](auto& a) { a.play("Run", 0.9f); });
    };
    const std::uint64_t digest = play({"Rig", "Rig", "Rig"}, {1.0f, 0.5f, 2.0f}, 320, script);
    EXPECT_EQ(digest, 0x68b49d587d34e599ull) << std::hex << digest;
}

TEST_F(AnimatorPose, ManyRigsOutOfStepMatchThePlainPathBitForBit) {
    // Forty rigs at forty speeds write far more distinct angles than the system remembers, so
    // remembered rotations are replaced all the time: still the plain path's bits.
    const Script script = [](int f, size_t i, Pair& p, World&) {
        if (f == 1 + int(i % 7))
            both(p, [](auto& a) { a.setTrigger("go"); });
        if (f == 90 + int(i % 13))
            both(p, [](auto& a) { a.setInt("mode", 2); });
        if (f == 150 + int(i % 5))
            both(p, [](auto& a) { a.setInt("mode", 1); });
    };
    std::vector<std::string> controllers;
    std::vector<float> speeds;
    for (int i = 0; i < 40; ++i) {
        controllers.push_back(i % 4 == 3 ? "Soldier" : "Rig");
        speeds.push_back(0.5f + 0.05f * float(i));
    }
    play(
        controllers, speeds, 200,
        [&](int f, size_t i, Pair& p, World& w) {
            if (controllers[i] == "Soldier") {
                if (f == 1)
                    both(p, [](auto& a) { a.setBool("Start", true); });
                if (f == 60 + int(i))
                    both(p, [](auto& a) { a.setBool("Attacking", true); });
                return;
            }
            script(f, i, p, w);
        },
        /*everyState=*/false);
}

} // namespace
} // namespace sf::anim

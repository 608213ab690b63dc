/*
 * Checks sound played through scene objects, from the component's fields down to the mixer's
 * output. The first four tests build a World by hand, add an AudioSystem, then set fields on an
 * AudioSource and call play() or stop(). The world's frame() advances sound time and carries
 * object positions into the mixer, so checks that depend on those follow a frame, while the master
 * volume test runs no frames and calls mix() itself. The fixture tests load small JSON scenes from
 * a temporary content folder instead, covering a working placement and clip values that must fail
 * the load.
 */
#include "support/temp_dir.hpp"

#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/world.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sf::audio {
namespace {

namespace fs = std::filesystem;

TEST(AudioSource, PlaysContentSoundsOnTheSilentSystem) {
    World w;
    AudioSystem& sys = w.addSystem<AudioSystem>();
    EXPECT_FALSE(sys.output().hasDevice());
    Object& o = w.createObject("Soldier");
    AudioSource& src = o.addComponent<AudioSource>();
    src.clip = loadSound(w.assets(), "click"); // 0.05 s
    ASSERT_TRUE(src.clip);
    // Shared pointers compare by address, so a second copy with equal samples would fail here.
    EXPECT_EQ(src.clip, loadSound(w.assets(), "click")) << "one clip object per sound";
    EXPECT_FALSE(src.isPlaying());
    src.play();
    EXPECT_TRUE(src.isPlaying());
    // Two frames reach 2/60 = 0.033 s, short of the clip's 0.05 s; the next two reach 4/60 = 0.067
    // s, past its end.
    for (int f = 0; f < 2; ++f)
        w.frame(1.0 / 60);
    EXPECT_TRUE(src.isPlaying());
    for (int f = 0; f < 2; ++f)
        w.frame(1.0 / 60);
    EXPECT_FALSE(src.isPlaying()) << "a non-looping clip ends by itself";

    // The game's way of switching: assign the clip, then play.
    src.clip = loadSound(w.assets(), "run_loop");
    src.loop = true;
    src.play();
    for (int f = 0; f < 120; ++f)
        w.frame(1.0 / 60);
    EXPECT_TRUE(src.isPlaying());
    src.stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, MasterVolumeScalesTheMix) {
    World w;
    AudioSystem& sys = w.addSystem<AudioSystem>();
    Object& o = w.createObject("Speaker");
    AudioSource& src = o.addComponent<AudioSource>();
    src.clip = loadSound(w.assets(), "run_loop");
    src.loop = true;
    // Keeps distance and panning out of the levels, so the master volume is what differs between
    // the two mixes.
    src.spatial = false;
    src.play();
    // The mix is interleaved stereo, so 256 frames need 512 floats.
    std::vector<float> full(2 * 256), half(2 * 256);
    w.system<AudioSystem>()->mixer().mix(full.data(), 256);
    src.play(); // back to the same start
    sys.setMasterVolume(0.5f);
    EXPECT_EQ(sys.masterVolume(), 0.5f);
    sys.mixer().mix(half.data(), 256);
    float loudest = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_FLOAT_EQ(half[i], 0.5f * full[i]) << i;
        loudest = std::max(loudest, std::fabs(full[i]));
    }
    // Silence would pass the comparison above, as 0 is half of 0, so some sample must be non-zero.
    EXPECT_GT(loudest, 0.0f);
}

TEST(AudioSource, FollowsItsObjectAndTheListener) {
    World w;
    AudioSystem& sys = w.addSystem<AudioSystem>();
    Object& cam = w.createObject("Main Camera");
    cam.addComponent<AudioListener>();
    cam.transform().setLocalPosition({0, 0, -10});
    Object& o = w.createObject("Soldier");
    AudioSource& src = o.addComponent<AudioSource>();
    src.clip = loadSound(w.assets(), "run_loop");
    src.loop = true;
    src.minDistance = 2;
    src.maxDistance = 60;
    o.transform().setLocalPosition({0, 0, 21}); // 31 m from the listener
    src.play();
    w.frame(1.0 / 60);
    // Linear falloff between the two distances: (60 - 31) / (60 - 2) = 29 / 58 = 0.5.
    EXPECT_NEAR(sys.mixer().audibility(src.mixerSource()), 0.5f, 1e-5);
    // Now 110 m from the listener, beyond maxDistance, where the gain is zero.
    o.transform().setLocalPosition({0, 0, 100});
    w.frame(1.0 / 60);
    EXPECT_EQ(sys.mixer().audibility(src.mixerSource()), 0.0f);
    EXPECT_TRUE(src.isPlaying()) << "out of earshot, still playing";
}

TEST(AudioSource, HidingStopsAndDestroyingFreesTheMixerSource) {
    World w;
    AudioSystem& sys = w.addSystem<AudioSystem>();
    Object& o = w.createObject("Soldier");
    AudioSource& src = o.addComponent<AudioSource>();
    src.clip = loadSound(w.assets(), "run_loop");
    src.loop = true;
    src.play();
    EXPECT_EQ(sys.mixer().sourceCount(), 1u);
    // Hiding must stop the sound at once: no frame runs before the check.
    o.setActive(false);
    EXPECT_FALSE(src.isPlaying());
    w.destroy(o);
    // The mixer's count is read after a full frame, so the source need not be gone the moment
    // destroy() returns.
    w.frame(1.0 / 60);
    EXPECT_EQ(sys.mixer().sourceCount(), 0u);
}

class AudioContent : public ::testing::Test {
  protected:
    // Must stay declared before root, which is initialised from it.
    const sf::test::TempDir tmp{"sf-audiosrc"};
    const fs::path root = tmp.path();
    void SetUp() override {
        fs::create_directories(root / "sounds");
        fs::copy_file(fs::path(SF_CONTENT_DIR) / "sounds" / "ready_loop.wav",
                      root / "sounds" / "ready_loop.wav");
        write("scenes.json", R"({"scenes": ["Placement", "Typo", "Number"]})");
        write("scenes/Placement.json", R"({"objects": [
          {"name": "Ready", "components": [{"type": "AudioSource", "clip": "ready_loop", "loop": true,
                                            "playOnAwake": true, "spatial": false, "volume": 0.8}]},
          {"name": "Quiet", "components": [{"type": "AudioSource", "clip": null}]}
        ]})");
        write("scenes/Typo.json", R"({"objects": [
          {"name": "Ready", "components": [{"type": "AudioSource", "clip": "redy_loop"}]}
        ]})");
        write("scenes/Number.json", R"({"objects": [
          {"name": "Ready", "components": [{"type": "AudioSource", "clip": 3}]}
        ]})");
    }
    void write(const std::string& rel, const std::string& text) { tmp.write(rel, text); }
};

TEST_F(AudioContent, SceneSourcesLoadTheirClipsAndPlayOnAwake) {
    // Declared before the world built on it, so it is destroyed after the world.
    AssetRegistry assets(root);
    World w(assets);
    w.addSystem<AudioSystem>();
    Status st = w.loadSceneNow("Placement");
    ASSERT_TRUE(st) << st.message();
    AudioSource* ready = w.find("Ready")->getComponent<AudioSource>();
    ASSERT_TRUE(ready && ready->clip);
    EXPECT_EQ(ready->clip->name(), "ready_loop");
    EXPECT_FLOAT_EQ(ready->volume, 0.8f);
    // No frame has run since the load, so playOnAwake must have taken effect within
    // loadSceneNow().
    EXPECT_TRUE(ready->isPlaying());
    AudioSource* quiet = w.find("Quiet")->getComponent<AudioSource>();
    EXPECT_FALSE(quiet->clip);
    quiet->play();
    EXPECT_FALSE(quiet->isPlaying()) << "nothing to play";
}

TEST_F(AudioContent, BadClipNamesAreLoadErrors) {
    AssetRegistry assets(root);
    World w(assets);
    w.addSystem<AudioSystem>();
    Status st = w.loadSceneNow("Typo");
    ASSERT_FALSE(st);
    // The message must give the path that the clip name was turned into, so a misspelt name can be
    // traced to a file.
    EXPECT_NE(st.message().find("sounds/redy_loop.wav"), std::string::npos) << st.message();
    st = w.loadSceneNow("Number");
    ASSERT_FALSE(st);
    EXPECT_NE(st.message().find("a sound name"), std::string::npos) << st.message();
}

} // namespace
} // namespace sf::audio

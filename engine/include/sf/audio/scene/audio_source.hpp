#pragma once
// Audio in the scene: the AudioSource component (one mixer source that follows its object),
// the AudioListener component (the ears; put one on the main camera) and the AudioSystem that
// owns the mixer and the output of a world.
//
// Clip fields (type ClipPtr) are authored as the sound's name: "run_loop" is
// content/sounds/run_loop.wav, loaded once per asset registry (so two fields naming the same
// sound hold the same pointer and can be compared), or null for none.
#include <sf/audio/audio_output.hpp>
#include <sf/audio/mixer.hpp>
#include <sf/core/component.hpp>
#include <sf/core/reflect.hpp>
#include <sf/core/system.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace sf {
class AssetRegistry;
} // namespace sf

namespace sf::audio {

/// Registers the WAV loader with the registry (once).
void registerAudioLoaders(AssetRegistry& assets);
/// The clip content/sounds/<name>.wav, loaded once per registry; null with `error` set.
ClipPtr loadSound(AssetRegistry& assets, std::string_view name, std::string* error = nullptr);

} // namespace sf::audio

namespace sf {
template <> struct FieldTraits<audio::ClipPtr> {
    static std::string typeName() { return "audio clip"; }
    static bool read(const Json& j, audio::ClipPtr& v, LoadContext& ctx);
    static Json write(const audio::ClipPtr& v, WriteContext& ctx);
};
} // namespace sf

namespace sf::audio {

class AudioSource final : public Component {
  public:
    ClipPtr clip;              ///< What play() plays.
    float volume = 1.0f;       ///< 0..1.
    float pitch = 1.0f;        ///< Playback rate, 1/8..8.
    bool loop = false;         ///< Repeat until stopped.
    bool playOnAwake = false;  ///< Start playing when the component comes alive.
    bool spatial = true;       ///< Attenuated and panned by distance to the listener; else heard as is.
    float minDistance = 2.0f;  ///< Metres: full volume within.
    float maxDistance = 60.0f; ///< Metres: silent beyond (linear roll-off).

    /// Starts the clip from its beginning (again, when playing). Without a clip nothing happens.
    void play();
    void stop();
    /// Playing, including while not mixed because of the voice limit. Without an AudioSystem in
    /// the world the source keeps only this flag (a non-looping clip then never ends by itself).
    bool isPlaying() const;
    /// Changes the clip field and the mixer's clip (stops playback, like assigning the field and
    /// calling stop()).
    void setClip(ClipPtr c);
    SourceId mixerSource() const { return id_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class AudioSystem;
    void sync(Mixer& m); // pushes fields and pose into the mixer
    SourceId id_;
    ClipPtr mixerClip_;
    bool logicalPlaying_ = false;
    bool awoken_ = false;
};

/// Marks the object whose pose is the listener's (the main camera). The first live one counts.
class AudioListener final : public Component {};

struct AudioSystemConfig {
    MixerConfig mixer{};
    AudioOutputConfig output{.forceSilent = true};
    /// Initial master volume, 0..1.
    float masterVolume = 1.0f;
};

class AudioSystem final : public System {
  public:
    /// The default is silent (no device): headless runs and tests. The app passes
    /// output.forceSilent = false to open the sound card.
    explicit AudioSystem(AudioSystemConfig config = {});
    int order() const override { return SystemOrder::Audio; }
    void onAdded() override;
    /// Frame phase "rendering": follows the listener and sources, then feeds the output.
    void onRender() override;

    /// Master volume, 0..1, applied to everything (0 is silence).
    void setMasterVolume(float v) { mixer_.setMasterVolume(v); }
    float masterVolume() const { return mixer_.masterVolume(); }

    Mixer& mixer() { return mixer_; }
    AudioOutput& output() { return *output_; }

  private:
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
};

} // namespace sf::audio

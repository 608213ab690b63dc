#pragma once
// The software mixer: audio sources, a listener, a master volume and a voice limit.
//
// Backend choice: SDL2's own audio device fed by this mixer, not a 3D audio library. SDL2 is
// already the platform layer, so nothing new is installed; the mix is ours, so it is the same
// on every machine, can be called directly by tests (`mix`) without any device, and the voice
// limit is a plain, deterministic selection that we control (a big battle has thousands of
// soldiers whose run and attack sounds are logically playing; only the loudest few are heard).
//
// Everything here runs on the main thread: the output (AudioOutput) pulls blocks from `mix`
// and queues them to the device, so there is no audio-thread callback and no lock.
//
// Output format: interleaved stereo float, left then right, at `MixerConfig::sampleRate`.
#include <sf/audio/audio_clip.hpp>
#include <sf/math.hpp>

#include <cstdint>
#include <vector>

namespace sf::audio {

/// Generation-checked handle of a source in one Mixer. A destroyed source's id reads as dead.
struct SourceId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool empty() const { return index == UINT32_MAX; }
    bool operator==(const SourceId&) const = default;
};

/// How a spatial source fades with distance d from the listener (metres).
enum class Rolloff : uint8_t {
    /// 1 up to minDistance, falling in a straight line to 0 at maxDistance; silent beyond.
    Linear,
    /// minDistance / d beyond minDistance, down to its value at maxDistance, then held there
    /// (never silent: distant sources stay faintly audible but usually lose their voice).
    Inverse,
};

/// Everything a source plays with. All fields can be changed later through the Mixer's setters.
struct SourceDesc {
    ClipPtr clip;              ///< What is played; a source without a clip plays nothing.
    float volume = 1.0f;       ///< Linear gain, clamped to [0, 1].
    float pitch = 1.0f;        ///< Playback rate (1 = as authored), clamped to [1/8, 8].
    bool loop = false;         ///< Starts again at the end instead of stopping.
    bool spatial = false;      ///< Attenuated and panned by position; else heard as is, centred.
    Vec3 position{};           ///< World position, metres (spatial sources only).
    float minDistance = 1.0f;  ///< Metres; full volume within it. Clamped to >= 0.01.
    float maxDistance = 50.0f; ///< Metres; see Rolloff. Clamped to > minDistance.
    Rolloff rolloff = Rolloff::Linear;
};

/// The settings a scene source pushes every frame, applied with one look-up (see Mixer::follow).
struct SourceFollow {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    float minDistance = 1.0f;
    float maxDistance = 50.0f;
    Vec3 position{};
};

struct MixerConfig {
    int sampleRate = 48000; ///< Hz of the output.
    int voiceLimit = 32;    ///< Most sources actually mixed in one block; >= 0 (0 mixes nothing).
};

class Mixer {
  public:
    explicit Mixer(MixerConfig config = {});

    int sampleRate() const { return config_.sampleRate; }

    // ---- sources
    SourceId createSource(const SourceDesc& desc = {});
    /// Stops and frees the source; later uses of the id are ignored (alive() is false).
    void destroySource(SourceId id);
    bool alive(SourceId id) const;
    /// The source's current settings; null for a dead id.
    const SourceDesc* desc(SourceId id) const;
    std::size_t sourceCount() const { return live_; }

    /// Changing the clip stops the source (as a new clip has no meaningful position).
    void setClip(SourceId id, ClipPtr clip);
    void setVolume(SourceId id, float volume);
    void setPitch(SourceId id, float pitch);
    void setLoop(SourceId id, bool loop);
    void setSpatial(SourceId id, bool spatial);
    void setPosition(SourceId id, Vec3 position);
    void setDistances(SourceId id, float minDistance, float maxDistance);
    void setRolloff(SourceId id, Rolloff rolloff);
    /// setVolume, setPitch, setLoop, setSpatial, setDistances and setPosition at once, with the
    /// same clamping. False (nothing changed) for a dead id.
    bool follow(SourceId id, const SourceFollow& f);

    /// Starts from the beginning of the clip (again, if already playing). Without a clip nothing
    /// happens and isPlaying() stays false.
    void play(SourceId id);
    /// Stops and rewinds. Safe on a stopped or dead source.
    void stop(SourceId id);
    /// True from play() until stop(), or until a non-looping clip reaches its end. A source
    /// that is playing but not among the mixed voices still counts as playing and advances.
    bool isPlaying(SourceId id) const;
    /// Position in the clip in seconds (0 when stopped).
    double playbackTime(SourceId id) const;
    std::size_t playingCount() const;

    // ---- listener and global settings
    /// The listener (usually the main camera): position in metres, rotation giving its right axis
    /// for panning.
    void setListener(Vec3 position, Quat rotation = Quat(1, 0, 0, 0));
    Vec3 listenerPosition() const { return listenerPos_; }
    /// Applied to the whole mix, clamped to [0, 1]. 0 is exact silence.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    void setVoiceLimit(int limit);
    int voiceLimit() const { return config_.voiceLimit; }

    /// The gain a source would be mixed with before the master volume: volume × distance
    /// attenuation (volume alone for non-spatial sources). Voices are chosen by it.
    float audibility(SourceId id) const;

    // ---- output
    /// Writes `frames` stereo frames (2 × frames floats) into `out`, replacing its contents, and
    /// advances every playing source by that many frames. At most voiceLimit sources are mixed:
    /// the most audible ones, ties broken by the lower source index, so the choice is
    /// deterministic. Samples are clamped to [-1, 1]. A source that joins or leaves the mixed
    /// set mid-clip is faded in or out over the first 256 frames of the block to avoid clicks.
    void mix(float* out, int frames);
    /// Advances every playing source by `frames` without producing sound (no output device).
    void advance(int64_t frames);
    /// Sources mixed by the last mix() call, in selection order (most audible first).
    const std::vector<SourceId>& lastMixed() const { return mixedIds_; }

  private:
    struct Source {
        SourceDesc d;
        uint32_t generation = 0;
        bool used = false;
        bool playing = false;
        bool fresh = false;         // started since the last mix: take the target gain at once
        double cursor = 0;          // frames into the clip
        float gainL = 0, gainR = 0; // gains used at the end of the last mix (0 if not mixed)
    };
    Source* get(SourceId id);
    const Source* get(SourceId id) const;
    float audibilityOf(const Source& s) const;
    void targetGains(const Source& s, float& l, float& r) const;
    void advanceSource(Source& s, int64_t frames);
    void mixSource(Source& s, float* out, int frames, float l0, float r0, float l1, float r1);

    MixerConfig config_;
    std::vector<Source> sources_;
    std::vector<uint32_t> freeList_;
    std::size_t live_ = 0;
    Vec3 listenerPos_{};
    Vec3 listenerRight_{1, 0, 0};
    float master_ = 1.0f;
    // scratch, kept to avoid allocation per block
    struct Candidate {
        float loud;
        uint32_t index;
    };
    std::vector<Candidate> candidates_;
    std::vector<uint32_t> mixedIndices_, prevMixedIndices_;
    std::vector<SourceId> mixedIds_;
    std::vector<uint8_t> selectedMark_;
};

} // namespace sf::audio

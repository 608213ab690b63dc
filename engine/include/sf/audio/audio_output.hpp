#pragma once
// The sound card end of the mixer: an SDL2 audio device in queue mode, topped up from the main
// thread once a frame (no audio-thread callback, so the mixer needs no lock).
//
// When no device opens (no sound card, a driver that fails, or `forceSilent`) the output is
// silent: update() then advances every source by the elapsed time instead, so non-looping
// clips still end and isPlaying() behaves the same as with a device. Nothing fails.
// CI sets SDL_AUDIODRIVER=dummy, which opens a device that discards the sound.
#include <sf/audio/mixer.hpp>

#include <string>
#include <vector>

namespace sf::audio {

struct AudioOutputConfig {
    /// Kept queued ahead of the device, seconds. More survives frame hitches, less reacts
    /// sooner. Clamped to [0.01, 0.5].
    float latency = 0.05f;
    /// Frames per block handed to the device; 10 ms at 48 kHz.
    int blockFrames = 480;
    /// Never open a device (headless runs, tools).
    bool forceSilent = false;
};

class AudioOutput {
  public:
    /// Opens the default output at the mixer's rate, stereo float. `mixer` must outlive this.
    explicit AudioOutput(Mixer& mixer, AudioOutputConfig config = {});
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool hasDevice() const { return device_ != 0; }
    /// SDL's driver name ("pulseaudio", "alsa", "dummy") or "silent".
    const std::string& driver() const { return driver_; }
    /// Why the output is silent; empty when a device is open.
    const std::string& silentReason() const { return silentReason_; }

    /// Call once a frame with the real (unscaled) frame time in seconds.
    void update(double seconds);
    /// Frames currently queued to the device (0 when silent).
    int queuedFrames() const;

  private:
    Mixer& mixer_;
    AudioOutputConfig config_;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    std::string driver_ = "silent";
    std::string silentReason_;
    double pendingFrames_ = 0; // silent mode: fractional frames not yet advanced
    std::vector<float> block_;
};

} // namespace sf::audio

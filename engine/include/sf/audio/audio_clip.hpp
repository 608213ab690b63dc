#pragma once
// Audio clips: decoded sound kept in memory as 32-bit float samples, interleaved, one or two
// channels, at the rate the file was authored in (the mixer steps through it at clipRate/mixRate,
// so no load-time resampling is needed and a clip can be shared by mixers of any rate).
//
// WAV files are read by our own parser rather than SDL_LoadWAV so that loading needs no SDL
// initialisation (the asset loaders run in headless tools) and every failure says what was wrong.
// Accepted: RIFF/WAVE, PCM 8/16/24/32-bit integer or 32-bit float (format 1, 3, or the
// extensible header carrying either), 1 or 2 channels, 1,000 to 384,000 Hz.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf::audio {

class AudioClip {
  public:
    /// `interleaved` holds frames × channels samples in [-1, 1]. channels is 1 or 2; sampleRate
    /// in Hz, > 0. Asserts on a sample count that is not a whole number of frames.
    AudioClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Number of frames (one sample per channel).
    int64_t frames() const { return frames_; }
    /// Length in seconds.
    double length() const { return double(frames_) / sampleRate_; }
    const float* samples() const { return samples_.data(); }
    /// Largest absolute sample value (0 for a silent clip).
    float peak() const;

  private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    int64_t frames_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

enum class AudioStatus {
    Ok,
    FileNotFound, ///< No file at the path.
    ReadFailed,   ///< The file exists but could not be read.
    NotWav,       ///< Not a RIFF/WAVE file.
    Unsupported,  ///< A WAV we do not decode (compressed, > 2 channels, odd bit depth or rate).
    Truncated,    ///< A chunk runs past the end of the file, or "fmt "/"data" is missing.
};
const char* toString(AudioStatus s);

struct ClipResult {
    AudioStatus status = AudioStatus::Ok;
    /// For anything but Ok: "<file>: <what was wrong>, expected <what>".
    std::string message;
    ClipPtr clip;
    explicit operator bool() const { return status == AudioStatus::Ok; }
};

/// Reads and decodes a WAV file; the clip is named after the file's stem.
ClipResult loadWav(const std::filesystem::path& file);
/// Decodes WAV bytes held in memory; `name` names the clip and the errors.
ClipResult decodeWav(std::span<const uint8_t> bytes, std::string_view name);

/// Writes a clip as 16-bit PCM WAV (samples clamped to [-1, 1], rounded to nearest). Returns
/// false when the file cannot be written. Used by the sound generator and by tests.
bool writeWav16(const std::filesystem::path& file, const AudioClip& clip);

} // namespace sf::audio

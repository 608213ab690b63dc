// WAV decoding of arbitrary bytes: a clip or a status with a message, never a crash or a read
// past the bytes. Seeds: content/sounds/*.wav.
#include "fuzz_support.hpp"

#include <sf/audio/audio_clip.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sf::audio::ClipResult r = sf::audio::decodeWav(std::span<const std::uint8_t>(data, size), "fuzz.wav");
    if (r.clip) {
        fuzz::require(r.clip->channels() == 1 || r.clip->channels() == 2, "channels");
        const std::size_t n = std::size_t(r.clip->frames()) * std::size_t(r.clip->channels());
        for (std::size_t i = 0; i < n; ++i)
            fuzz::require(r.clip->samples()[i] >= -1.0f && r.clip->samples()[i] <= 1.0f,
                          "samples within full scale");
    } else {
        fuzz::require(!r.message.empty(), "a failure says why");
    }
    return 0;
}

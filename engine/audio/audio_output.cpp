/*
 * Plays a Mixer's output through an SDL audio queue, or keeps its sources moving in time when
 * there is no device. The constructor settles which of the two applies, and a failed start only
 * records a reason. Each update then tops the queue up to the configured latency or advances the
 * mixer by the elapsed time.
 */
#include <sf/audio/audio_output.hpp>
#include <sf/log.hpp>

#include <SDL.h>

#include <algorithm>

namespace sf::audio {

AudioOutput::AudioOutput(Mixer& mixer, AudioOutputConfig config) : mixer_(mixer), config_(config) {
    config_.latency = std::clamp(config_.latency, 0.01f, 0.5f);
    config_.blockFrames = std::clamp(config_.blockFrames, 64, 8192);
    if (config_.forceSilent) {
        silentReason_ = "silent output requested";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silentReason_ = fmt::format("no audio driver: {}", SDL_GetError());
        log::info("audio: {}; carrying on without sound", silentReason_);
        return;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = uint16_t(config_.blockFrames);
    want.callback = nullptr; // queue mode
    SDL_AudioSpec have{};
    // Passing 0 for allowed changes makes SDL convert to the hardware format itself, so the
    // mixer's stereo floats can be queued unchanged.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        silentReason_ = fmt::format("no audio device: {}", SDL_GetError());
        log::info("audio: {}; carrying on without sound", silentReason_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "unknown";
    SDL_PauseAudioDevice(device_, 0);
    log::info("audio: output on '{}' at {} Hz", driver_, mixer_.sampleRate());
}

AudioOutput::~AudioOutput() {
    if (device_)
        SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioOutput::queuedFrames() const {
    return device_ ? int(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float))) : 0;
}

void AudioOutput::update(double seconds) {
    if (!device_) {
        // Written as a negation so that NaN is rejected along with zero and negative times.
        if (!(seconds > 0))
            return;
        // The fraction is carried over: 4.8 frames advance the mixer by 4 and leave 0.8 for the
        // next call.
        pendingFrames_ += seconds * mixer_.sampleRate();
        auto whole = int64_t(pendingFrames_);
        pendingFrames_ -= double(whole);
        mixer_.advance(whole);
        return;
    }
    // At 48000 Hz and a latency of 0.05 s the target is 2400 frames, so an empty queue gets three
    // blocks of 1024.
    const int target = int(config_.latency * float(mixer_.sampleRate()));
    const int block = config_.blockFrames;
    block_.resize(2 * std::size_t(block));
    // Cap the catch-up so a long stall does not mix seconds of sound in one frame.
    for (int queued = queuedFrames(), n = 0; queued < target && n < 64; queued += block, ++n) {
        mixer_.mix(block_.data(), block);
        if (SDL_QueueAudio(device_, block_.data(), uint32_t(block_.size() * sizeof(float))) != 0) {
            log::warn("audio: queueing failed: {}", SDL_GetError());
            break;
        }
    }
}

} // namespace sf::audio

/*
 * Mixes playing sources into interleaved stereo floats. Callers hold ids made of a slot index and
 * a generation, and pass them to the setters, play and stop. Each mix call ranks the audible
 * sources by loudness, renders the loudest up to the voice limit, fades out those that just lost
 * their place and advances silent ones without rendering, so they resume in step. The gains a
 * source ends a block with are kept and start its ramp in the next. Nothing here locks, so calls
 * on one mixer must not overlap.
 */
#include <sf/audio/mixer.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sf::audio {

namespace {
// Frames over which a voice fades when it joins or leaves the mixed set mid-clip (~5 ms at 48 kHz).
constexpr int kRampFrames = 256;
constexpr float kMinPitch = 0.125f, kMaxPitch = 8.0f;

// std::clamp would let NaN through, so non-finite input is caught first; infinity therefore gives
// 0, not 1.
float clampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
float clampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, kMinPitch, kMaxPitch) : 1.0f;
}
void setDistancesOf(SourceDesc& d, float minD, float maxD) {
    // Keeps minDistance above 0 and maxDistance strictly greater, so the range audibilityOf
    // divides by is not zero. A pair of 2 and 1 becomes 2 and 2.002.
    d.minDistance = std::isfinite(minD) ? std::max(0.01f, minD) : 1.0f;
    d.maxDistance = std::isfinite(maxD) ? std::max(d.minDistance * 1.001f, maxD) : d.minDistance * 50;
}
} // namespace

Mixer::Mixer(MixerConfig config) : config_(config) {
    if (config_.sampleRate <= 0) {
        log::error("audio: mixer sample rate {} Hz: pass a rate > 0", config_.sampleRate);
        std::abort();
    }
    config_.voiceLimit = std::max(0, config_.voiceLimit);
}

// Returns null for an unknown slot, a freed one or an id from an earlier use of the slot, which is
// how the public methods come to ignore stale ids.
Mixer::Source* Mixer::get(SourceId id) {
    if (id.index >= sources_.size())
        return nullptr;
    Source& s = sources_[id.index];
    return s.used && s.generation == id.generation ? &s : nullptr;
}
const Mixer::Source* Mixer::get(SourceId id) const {
    return const_cast<Mixer*>(this)->get(id);
}

SourceId Mixer::createSource(const SourceDesc& desc) {
    uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = uint32_t(sources_.size());
        sources_.emplace_back();
    }
    Source& s = sources_[index];
    // Read before the slot is reset, because the assignment of Source{} wipes the old generation;
    // the increment is what invalidates ids from the slot's previous use.
    uint32_t gen = s.generation + 1;
    s = Source{};
    s.generation = gen;
    s.used = true;
    ++live_;
    SourceId id{index, gen};
    // Route through the setters so that the clamps apply.
    s.d.clip = desc.clip;
    setVolume(id, desc.volume);
    setPitch(id, desc.pitch);
    s.d.loop = desc.loop;
    s.d.spatial = desc.spatial;
    s.d.position = desc.position;
    s.d.rolloff = desc.rolloff;
    setDistances(id, desc.minDistance, desc.maxDistance);
    return id;
}

void Mixer::destroySource(SourceId id) {
    Source* s = get(id);
    if (!s)
        return;
    s->used = false;
    s->playing = false;
    s->d.clip.reset();
    s->gainL = s->gainR = 0;
    freeList_.push_back(id.index);
    --live_;
}

bool Mixer::alive(SourceId id) const {
    return get(id) != nullptr;
}
const SourceDesc* Mixer::desc(SourceId id) const {
    const Source* s = get(id);
    return s ? &s->d : nullptr;
}

// Stops playback because the cursor counts frames of the old clip. It also upholds a rule the
// rendering code relies on unchecked: a playing source has a clip with at least one frame.
void Mixer::setClip(SourceId id, ClipPtr clip) {
    if (Source* s = get(id)) {
        s->d.clip = std::move(clip);
        s->playing = false;
        s->cursor = 0;
    }
}
void Mixer::setVolume(SourceId id, float v) {
    if (Source* s = get(id))
        s->d.volume = clampVolume(v);
}
void Mixer::setPitch(SourceId id, float p) {
    if (Source* s = get(id))
        s->d.pitch = clampPitch(p);
}
void Mixer::setLoop(SourceId id, bool loop) {
    if (Source* s = get(id))
        s->d.loop = loop;
}
void Mixer::setSpatial(SourceId id, bool spatial) {
    if (Source* s = get(id))
        s->d.spatial = spatial;
}
void Mixer::setPosition(SourceId id, Vec3 p) {
    if (Source* s = get(id))
        s->d.position = p;
}
void Mixer::setDistances(SourceId id, float minD, float maxD) {
    if (Source* s = get(id))
        setDistancesOf(s->d, minD, maxD);
}
bool Mixer::follow(SourceId id, const SourceFollow& f) {
    Source* s = get(id);
    if (!s)
        return false;
    s->d.volume = clampVolume(f.volume);
    s->d.pitch = clampPitch(f.pitch);
    s->d.loop = f.loop;
    s->d.spatial = f.spatial;
    setDistancesOf(s->d, f.minDistance, f.maxDistance);
    s->d.position = f.position;
    return true;
}
void Mixer::setRolloff(SourceId id, Rolloff r) {
    if (Source* s = get(id))
        s->d.rolloff = r;
}

// Starts from the beginning even if already playing. The fresh flag makes the first mixed block
// open at full target gain, so the attack of the sound is not faded.
void Mixer::play(SourceId id) {
    Source* s = get(id);
    if (!s || !s->d.clip || s->d.clip->frames() == 0)
        return;
    s->playing = true;
    s->fresh = true;
    s->cursor = 0;
}
void Mixer::stop(SourceId id) {
    if (Source* s = get(id)) {
        s->playing = false;
        s->cursor = 0;
    }
}
bool Mixer::isPlaying(SourceId id) const {
    const Source* s = get(id);
    return s && s->playing;
}
double Mixer::playbackTime(SourceId id) const {
    const Source* s = get(id);
    // The cursor counts clip frames, so the clip's own rate converts it: 22050 frames at 44100 Hz
    // are 0.5 s.
    return s && s->playing ? s->cursor / s->d.clip->sampleRate() : 0.0;
}
std::size_t Mixer::playingCount() const {
    std::size_t n = 0;
    for (const Source& s : sources_)
        n += (s.used && s.playing) ? 1 : 0;
    return n;
}

void Mixer::setListener(Vec3 position, Quat rotation) {
    listenerPos_ = position;
    Vec3 r = rotation * Vec3(1, 0, 0);
    float len = glm::length(r);
    listenerRight_ = len > 1e-6f ? r / len : Vec3(1, 0, 0);
}
void Mixer::setMasterVolume(float v) {
    master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
void Mixer::setVoiceLimit(int limit) {
    config_.voiceLimit = std::max(0, limit);
}

// Volume times distance attenuation. With minDistance 1 and maxDistance 11, a source 6 away gets
// 0.5 under linear roll-off. The other branch gives 1/6 there and levels off at 1/11 beyond the
// maximum instead of reaching silence.
float Mixer::audibilityOf(const Source& s) const {
    if (!s.d.spatial)
        return s.d.volume;
    float d = glm::length(s.d.position - listenerPos_);
    float minD = s.d.minDistance, maxD = s.d.maxDistance;
    float att;
    if (s.d.rolloff == Rolloff::Linear) {
        att = d <= minD ? 1.0f : d >= maxD ? 0.0f : 1.0f - (d - minD) / (maxD - minD);
    } else {
        att = minD / std::clamp(d, minD, maxD);
    }
    return s.d.volume * att;
}

float Mixer::audibility(SourceId id) const {
    const Source* s = get(id);
    return s ? audibilityOf(*s) : 0.0f;
}

void Mixer::targetGains(const Source& s, float& l, float& r) const {
    float g = audibilityOf(s);
    l = r = g;
    if (!s.d.spatial)
        return;
    Vec3 dir = s.d.position - listenerPos_;
    float d = glm::length(dir);
    if (d < 1e-4f)
        return;
    // Balance law: centred sources play at full gain on both sides; a source hard right
    // silences the left channel.
    float pan = std::clamp(glm::dot(dir / d, listenerRight_), -1.0f, 1.0f);
    l = g * std::min(1.0f, 1.0f - pan);
    r = g * std::min(1.0f, 1.0f + pan);
}

// Moves a source on without sound. Zeroing the gains makes it fade in from silence if it wins a
// voice later, and clearing fresh stops it from starting there at full gain.
void Mixer::advanceSource(Source& s, int64_t frames) {
    s.fresh = false;
    s.gainL = s.gainR = 0;
    if (!s.playing || frames <= 0)
        return;
    const AudioClip& c = *s.d.clip;
    // Clip frames per output frame: a 44100 Hz clip at pitch 2 in a 48000 Hz mix steps by 1.8375.
    double step = double(s.d.pitch) * c.sampleRate() / config_.sampleRate;
    s.cursor += step * double(frames);
    double len = double(c.frames());
    if (s.cursor >= len) {
        if (s.d.loop) {
            s.cursor = std::fmod(s.cursor, len);
        } else {
            s.playing = false;
            s.cursor = 0;
        }
    }
}

// Adds to out, with gains running from l0 and r0 to l1 and r1 over at most kRampFrames and then
// holding. It moves the cursor along and ends a non-looping source that runs past its last frame.
void Mixer::mixSource(Source& s, float* out, int frames, float l0, float r0, float l1, float r1) {
    const AudioClip& c = *s.d.clip;
    const float* smp = c.samples();
    const int64_t len = c.frames();
    const bool stereo = c.channels() == 2;
    const double step = double(s.d.pitch) * c.sampleRate() / config_.sampleRate;
    const int ramp = std::min(frames, kRampFrames);
    double cur = s.cursor;
    for (int i = 0; i < frames; ++i) {
        float gl = l1, gr = r1;
        if (i < ramp) {
            float t = float(i + 1) / float(ramp);
            gl = l0 + (l1 - l0) * t;
            gr = r0 + (r1 - r0) * t;
        }
        int64_t i0 = int64_t(cur);
        float frac = float(cur - double(i0));
        int64_t i1 = i0 + 1;
        // The neighbour for interpolation past the last frame is the first one in a loop,
        // otherwise the last frame again.
        if (i1 >= len)
            i1 = s.d.loop ? 0 : len - 1;
        float vl, vr;
        if (stereo) {
            float a = smp[2 * i0], b = smp[2 * i1];
            vl = a + (b - a) * frac;
            a = smp[2 * i0 + 1];
            b = smp[2 * i1 + 1];
            vr = a + (b - a) * frac;
        } else {
            float a = smp[i0], b = smp[i1];
            vl = vr = a + (b - a) * frac;
        }
        out[2 * i] += vl * gl;
        out[2 * i + 1] += vr * gr;
        cur += step;
        if (cur >= double(len)) {
            if (!s.d.loop) {
                s.playing = false;
                cur = 0;
                break;
            }
            cur = std::fmod(cur, double(len));
        }
    }
    s.cursor = cur;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0)
        return;
    std::fill(out, out + 2 * std::size_t(frames), 0.0f);

    candidates_.clear();
    for (uint32_t i = 0; i < sources_.size(); ++i) {
        const Source& s = sources_[i];
        if (!s.used || !s.playing)
            continue;
        float loud = audibilityOf(s);
        if (loud > 0.0f)
            candidates_.push_back({loud, i});
    }
    // Breaking ties by index keeps the choice stable, so equally loud sources do not trade voices
    // from block to block.
    auto louder = [](const Candidate& a, const Candidate& b) {
        return a.loud != b.loud ? a.loud > b.loud : a.index < b.index;
    };
    std::size_t k = std::min(candidates_.size(), std::size_t(config_.voiceLimit));
    if (k < candidates_.size())
        std::nth_element(candidates_.begin(), candidates_.begin() + std::ptrdiff_t(k), candidates_.end(),
                         louder);
    std::sort(candidates_.begin(), candidates_.begin() + std::ptrdiff_t(k), louder);

    // Marks per slot: 1 is chosen for this block, 2 was taken up by the fade-out pass, and slots
    // left at 0 are advanced silently at the end.
    selectedMark_.assign(sources_.size(), 0);
    mixedIndices_.clear();
    mixedIds_.clear();
    for (std::size_t c = 0; c < k; ++c) {
        uint32_t i = candidates_[c].index;
        selectedMark_[i] = 1;
        mixedIndices_.push_back(i);
        mixedIds_.push_back({i, sources_[i].generation});
    }
    // Voices that were mixed last block but lost their place fade out instead of cutting off.
    for (uint32_t i : prevMixedIndices_) {
        if (i >= sources_.size() || selectedMark_[i])
            continue;
        Source& s = sources_[i];
        selectedMark_[i] = 2;
        if (!s.used || !s.playing || (s.gainL == 0 && s.gainR == 0))
            continue;
        // In a block of 1024 frames, 256 are rendered while fading and the other 768 are skipped,
        // so the cursor still covers the whole block.
        int fadeFrames = std::min(frames, kRampFrames);
        mixSource(s, out, fadeFrames, s.gainL, s.gainR, 0, 0);
        advanceSource(s, frames - fadeFrames);
    }
    for (uint32_t i : mixedIndices_) {
        Source& s = sources_[i];
        float l1, r1;
        targetGains(s, l1, r1);
        // New sources start at their target; continuing ones ramp from last block's gains, which
        // hides jumps in volume or position.
        float l0 = s.fresh ? l1 : s.gainL, r0 = s.fresh ? r1 : s.gainR;
        mixSource(s, out, frames, l0, r0, l1, r1);
        s.fresh = false;
        s.gainL = s.playing ? l1 : 0;
        s.gainR = s.playing ? r1 : 0;
    }
    for (uint32_t i = 0; i < sources_.size(); ++i) {
        Source& s = sources_[i];
        if (s.used && !selectedMark_[i])
            advanceSource(s, frames);
    }
    prevMixedIndices_.swap(mixedIndices_);

    // Master volume is applied to the sum before the hard limit, so lowering it can also remove
    // clipping.
    const float m = master_;
    for (std::size_t i = 0, n = 2 * std::size_t(frames); i < n; ++i)
        out[i] = std::clamp(out[i] * m, -1.0f, 1.0f);
}

void Mixer::advance(int64_t frames) {
    for (Source& s : sources_)
        if (s.used)
            advanceSource(s, frames);
    prevMixedIndices_.clear();
    mixedIds_.clear();
}

} // namespace sf::audio

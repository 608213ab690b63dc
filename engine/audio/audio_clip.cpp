/*
 * Turns WAV data into float clips and writes clips back as 16-bit WAV files. loadWav() reads a
 * whole file into memory and decodeWav() takes bytes already there; both end in decode(), which
 * finds the chunks, checks the format and converts the samples to interleaved floats from -1 to 1.
 * Bad input comes back as a ClipResult with a status and message, while wrong arguments to the
 * AudioClip constructor abort the process. That is why decode() checks channels and rate before it
 * builds a clip.
 */
#include <sf/audio/audio_clip.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sf::audio {

namespace {

[[noreturn]] void fail(std::string_view why) {
    log::error("audio: {}", why);
    std::abort();
}

// Assembling the value byte by byte gives little-endian order on any host and needs no alignment:
// the bytes 44 AC in hex give 0xAC44, which is 44100.
uint16_t rd16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t rd32(const uint8_t* p) {
    // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24, would
    // not fit a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

ClipResult error(AudioStatus s, std::string_view name, std::string_view what) {
    ClipResult r;
    r.status = s;
    r.message = fmt::format("{}: {}", name, what);
    return r;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

ClipResult decode(std::span<const uint8_t> b, std::string_view name, std::string clipName);

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(interleaved)), channels_(channels), sampleRate_(sampleRate) {
    // Must come before the division by channels_ below, which a count of 0 would break.
    if (channels_ != 1 && channels_ != 2)
        fail(fmt::format("clip '{}' has {} channels: pass 1 (mono) or 2 (stereo)", name_, channels_));
    if (sampleRate_ <= 0)
        fail(fmt::format("clip '{}' has sample rate {}: pass a rate in Hz > 0", name_, sampleRate_));
    if (samples_.size() % size_t(channels_) != 0)
        fail(fmt::format("clip '{}' has {} samples, not a whole number of {}-channel frames", name_,
                         samples_.size(), channels_));
    frames_ = int64_t(samples_.size() / size_t(channels_));
}

// An empty clip gives 0. The constructor does not clamp samples, so a clip built directly can peak
// above 1.
float AudioClip::peak() const {
    float p = 0;
    for (float s : samples_)
        p = std::max(p, std::fabs(s));
    return p;
}

const char* toString(AudioStatus s) {
    switch (s) {
    case AudioStatus::Ok:
        return "ok";
    case AudioStatus::FileNotFound:
        return "file not found";
    case AudioStatus::ReadFailed:
        return "read failed";
    case AudioStatus::NotWav:
        return "not a WAV file";
    case AudioStatus::Unsupported:
        return "unsupported WAV";
    case AudioStatus::Truncated:
        return "truncated WAV";
    }
    return "?";
}

ClipResult loadWav(const std::filesystem::path& file) {
    // With an error code the check does not throw; a path that cannot be examined is reported as
    // not found too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return error(AudioStatus::FileNotFound, file.string(), "no such file, expected a WAV file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return error(AudioStatus::ReadFailed, file.string(), "cannot open for reading");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return error(AudioStatus::ReadFailed, file.string(), "read error");
    // Errors name the full path; the clip is named after the file's stem.
    return decode(bytes, file.string(), file.stem().string());
}

ClipResult decodeWav(std::span<const uint8_t> bytes, std::string_view name) {
    return decode(bytes, name, std::string(name));
}

namespace {
// A chunk id for messages: its four bytes exactly (never read as a C string, which has no end
// here), anything unprintable as \xNN.
std::string chunkId(const uint8_t* h) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        // Quotes and backslashes are escaped as well, since the message puts the id in quotes and
        // marks escapes with a backslash.
        if (h[i] >= 0x20 && h[i] < 0x7f && h[i] != '\'' && h[i] != '\\')
            s += char(h[i]);
        else
            s += fmt::format("\\x{:02x}", h[i]);
    }
    return s;
}

ClipResult decode(std::span<const uint8_t> b, std::string_view name, std::string clipName) {
    // The size stored in bytes 4 to 7 is not read; the length of the buffer alone sets the limits.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return error(AudioStatus::NotWav, name, "no RIFF/WAVE header, expected a WAV file");
    const uint8_t* fmtChunk = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t pos = 12;
    // Fewer than 8 bytes at the end cannot hold a chunk header and are ignored. This also covers a
    // last odd chunk without its padding byte, where pos ends up one past the end.
    while (pos + 8 <= b.size()) {
        const uint8_t* h = b.data() + pos;
        uint32_t size = rd32(h + 4);
        size_t body = pos + 8;
        // The loop condition ensures that body is at most b.size(), so the subtraction cannot
        // wrap, whereas body + size could where size_t has 32 bits.
        if (size > b.size() - body) {
            // A data chunk cut short is an error; so is any other chunk.
            return error(AudioStatus::Truncated, name,
                         fmt::format("chunk '{}' claims {} bytes but only {} remain", chunkId(h), size,
                                     b.size() - body));
        }
        // Chunks are only located here and read after the loop, so their order does not matter. Of
        // several with the same id the last one counts, and unknown ids are skipped.
        if (std::memcmp(h, "fmt ", 4) == 0) {
            fmtChunk = b.data() + body;
            fmtSize = size;
        } else if (std::memcmp(h, "data", 4) == 0) {
            data = b.data() + body;
            dataSize = size;
        }
        // A body at 20 with 5 bytes puts the next header at 26, not 25.
        pos = body + size + (size & 1u); // chunks are padded to even length
    }
    if (!fmtChunk || fmtSize < 16)
        return error(AudioStatus::Truncated, name, "no 'fmt ' chunk of at least 16 bytes");
    if (!data)
        return error(AudioStatus::Truncated, name, "no 'data' chunk");

    // The byte rate and block size at offsets 8 to 13 are not read; the frame size is worked out
    // from bits and channels instead.
    uint16_t format = rd16(fmtChunk);
    int channels = rd16(fmtChunk + 2);
    uint32_t rate = rd32(fmtChunk + 4);
    int bits = rd16(fmtChunk + 14);
    // This tag only says that the real format stands in the sub-format field, 24 bytes in, which
    // the 16-byte minimum checked above does not cover.
    if (format == kFormatExtensible) {
        if (fmtSize < 40)
            return error(AudioStatus::Truncated, name, "extensible 'fmt ' chunk shorter than 40 bytes");
        format = rd16(fmtChunk + 24); // first two bytes of the sub-format GUID
    }
    if (format != kFormatPcm && format != kFormatFloat)
        return error(AudioStatus::Unsupported, name,
                     fmt::format("sample format {}, expected 1 (integer PCM) or 3 (float)", format));
    if (channels != 1 && channels != 2)
        return error(AudioStatus::Unsupported, name, fmt::format("{} channels, expected 1 or 2", channels));
    if (rate < 1000 || rate > 384000)
        return error(AudioStatus::Unsupported, name,
                     fmt::format("sample rate {} Hz, expected 1000 to 384000", rate));
    bool ok = format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : bits == 32;
    if (!ok)
        return error(AudioStatus::Unsupported, name,
                     fmt::format("{}-bit {} samples, expected 8/16/24/32-bit integer or 32-bit float", bits,
                                 format == kFormatPcm ? "integer" : "float"));
    const int bytesPer = bits / 8;
    const size_t frameBytes = size_t(bytesPer) * size_t(channels);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames and
    // leave 2 bytes unused. An empty data chunk gives a clip with no frames.
    const size_t frames = dataSize / frameBytes;
    std::vector<float> out(frames * size_t(channels));
    const uint8_t* p = data;
    for (size_t i = 0; i < out.size(); ++i, p += bytesPer) {
        float v = 0;
        if (format == kFormatFloat) {
            // Through an integer: GCC 12 at -O3 wrongly calls v maybe uninitialized after a
            // memcpy straight into it.
            std::uint32_t raw = 0;
            std::memcpy(&raw, p, sizeof raw);
            v = std::bit_cast<float>(raw);
            // NaN would pass through the clamp below, so it is replaced here. Infinities also
            // become silence instead of full scale.
            if (!std::isfinite(v))
                v = 0;
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            v = (float(p[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = float(int16_t(rd16(p))) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go to the top of the word so that the shift back down copies the
            // sign bit: FF FF FF becomes 0xFFFFFF00 and then -1.
            int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            v = float(s) / 8388608.0f;
        } else {
            v = float(double(int32_t(rd32(p))) / 2147483648.0);
        }
        // Only float input can exceed the range; the integer divisors already keep the other
        // formats within it.
        out[i] = std::clamp(v, -1.0f, 1.0f);
    }
    ClipResult r;
    r.clip = std::make_shared<AudioClip>(std::move(clipName), std::move(out), channels, int(rate));
    return r;
}
} // namespace

bool writeWav16(const std::filesystem::path& file, const AudioClip& clip) {
    const uint32_t n = uint32_t(clip.frames() * clip.channels());
    const uint32_t dataBytes = n * 2;
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk and 8 for the data
    // chunk's id and size.
    std::vector<uint8_t> b(44 + size_t(dataBytes));
    size_t at = 0;
    auto put = [&](const char* s) {
        std::memcpy(b.data() + at, s, 4);
        at += 4;
    };
    auto put16 = [&](uint32_t v) {
        b[at++] = uint8_t(v);
        b[at++] = uint8_t(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put("RIFF");
    // The RIFF size leaves out its own id and size field, so it is 44 - 8 = 36 plus the sample
    // bytes.
    put32(36 + dataBytes);
    put("WAVE");
    put("fmt ");
    put32(16);
    put16(kFormatPcm);
    put16(uint32_t(clip.channels()));
    put32(uint32_t(clip.sampleRate()));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(uint32_t(clip.sampleRate() * clip.channels() * 2));
    put16(uint32_t(clip.channels() * 2));
    put16(16);
    put("data");
    put32(dataBytes);
    for (uint32_t i = 0; i < n; ++i) {
        float v = std::clamp(clip.samples()[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps +1 within 16 bits. decode() divides by 32768, so a full-scale
        // sample comes back as about 0.99997.
        long q = std::lround(v * 32767.0f);
        put16(uint32_t(uint16_t(int16_t(q))));
    }
    // The error code is not examined, because a folder that could not be made shows up when the
    // file fails to open.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(out);
}

} // namespace sf::audio

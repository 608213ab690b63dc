/*
 * Checks reading and writing of WAV data, using files in a temporary folder and byte buffers built
 * in memory. The helper wav() assembles a header, an extra chunk and the sample data, and its
 * arguments let a test choose the format fields or a false data size. Those bytes go straight to
 * decodeWav() for the sample formats, or through writeBytes() and loadWav() where the error must
 * name a file. One test instead writes a clip with writeWav16() and loads it back.
 */
#include "support/temp_dir.hpp"

#include <sf/audio/audio_clip.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace sf::audio {
namespace {

namespace fs = std::filesystem;

class WavFiles : public ::testing::Test {
  protected:
    // Must stay declared before dir, which is initialised from it.
    const sf::test::TempDir tmp{"sf-wav"};
    const fs::path dir = tmp.path();
    fs::path writeBytes(const std::string& name, const std::vector<uint8_t>& b) {
        fs::path p = dir / name;
        // Binary mode keeps newline bytes unchanged. The stream is a temporary, so it is flushed
        // and closed at the end of this statement, before a caller opens the path.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p;
    }
};

// A hand-built WAV header + data, so the parser is tested against bytes we control.
std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, uint32_t claimedData = UINT32_MAX) {
    // Leaving claimedData at UINT32_MAX means the data chunk states its true size; another value
    // is written as given, while the body stays the same length.
    std::vector<uint8_t> b;
    auto put = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(s[i]));
    };
    // WAV numbers are little-endian, so the low byte goes first: 8000 (0x1F40) through put32
    // becomes 40 1F 00 00.
    auto put16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put("RIFF");
    put32(uint32_t(36 + data.size()));
    put("WAVE");
    put("fmt ");
    // Size of the fmt body that follows: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    put32(16);
    put16(format);
    put16(channels);
    put32(rate);
    // Bytes per second, then bytes per frame: mono 16-bit at 8000 Hz gives 16000 and 2.
    put32(rate * channels * bits / 8);
    put16(uint16_t(channels * bits / 8));
    put16(bits);
    // A chunk the parser has to step over to find the data. Its size says 3 but it fills 4 bytes,
    // so a reader that ignores the padding would land one byte early and miss the "data" id.
    put("LIST");
    put32(3);
    b.push_back('a');
    b.push_back('b');
    b.push_back('c');
    b.push_back(0); // odd chunk, padded
    put("data");
    put32(claimedData == UINT32_MAX ? uint32_t(data.size()) : claimedData);
    for (uint8_t v : data)
        b.push_back(v);
    return b;
}

TEST_F(WavFiles, RoundTripThroughWriterKeepsSamplesToSixteenBits) {
    // Six interleaved stereo samples, hence three frames, including both full-scale ends.
    std::vector<float> s = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    AudioClip clip("tone", s, 2, 22050);
    fs::path p = dir / "tone.wav";
    ASSERT_TRUE(writeWav16(p, clip));
    ClipResult r = loadWav(p);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(r.clip->name(), "tone");
    EXPECT_EQ(r.clip->channels(), 2);
    EXPECT_EQ(r.clip->sampleRate(), 22050);
    ASSERT_EQ(r.clip->frames(), 3);
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_NEAR(r.clip->samples()[i], s[i], 1.0 / 32767) << i;
}

TEST_F(WavFiles, DecodesEachSampleFormat) {
    struct Case {
        const char* label;
        uint16_t format, bits;
        std::vector<uint8_t> data; // two mono samples
        float a, b;
    };
    float f1 = 0.75f, f2 = -0.25f;
    // Copies the raw bits in host byte order, which matches the file's layout on a little-endian
    // machine.
    std::vector<uint8_t> floats(8);
    std::memcpy(floats.data(), &f1, 4);
    std::memcpy(floats.data() + 4, &f2, 4);
    // 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5. The wider
    // integers are signed: 0x4000 is 16384 / 32768 = 0.5. Dividing by 32767 would give 0.500015
    // and miss the 1e-6 tolerance.
    const Case cases[] = {
        {"8-bit", 1, 8, {192, 64}, 0.5f, -0.5f},
        {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
        {"24-bit", 1, 24, {0, 0, 0x40, 0, 0, 0xC0}, 0.5f, -0.5f},
        {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, 0.5f, -0.5f},
        {"float", 3, 32, floats, 0.75f, -0.25f},
    };
    for (const Case& c : cases) {
        ClipResult r = decodeWav(wav(c.format, 1, 8000, c.bits, c.data), c.label);
        ASSERT_TRUE(r) << c.label << ": " << r.message;
        ASSERT_EQ(r.clip->frames(), 2) << c.label;
        EXPECT_NEAR(r.clip->samples()[0], c.a, 1e-6) << c.label;
        EXPECT_NEAR(r.clip->samples()[1], c.b, 1e-6) << c.label;
    }
}

TEST_F(WavFiles, BadFilesGiveAClearStatus) {
    const std::vector<uint8_t> pcm = {0, 0, 0, 0};
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        AudioStatus status;
        const char* mentions;
    };
    // 20 bytes: a header and one chunk whose id runs to the end of the bytes with no NUL after
    // it, claiming more bytes than follow (the id is printed, and must be read as four bytes).
    std::vector<uint8_t> click = {'R', 'I', 'F', 'F', 12,   0,   0,    0,    'W',  'A',
                                  'V', 'E', 'x', 'y', 0x01, 'z', 0xff, 0xff, 0xff, 0x7f};
    std::vector<uint8_t> noData = wav(1, 1, 8000, 16, pcm);
    // 8 bytes of chunk header plus 4 of samples; the fmt and LIST chunks stay whole.
    noData.resize(noData.size() - 12); // cut off the data chunk header and body
    const Case cases[] = {
        {"text.wav",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
         AudioStatus::NotWav,
         "RIFF"},
        {"empty.wav", {}, AudioStatus::NotWav, "RIFF"},
        {"adpcm.wav", wav(2, 1, 8000, 4, pcm), AudioStatus::Unsupported, "sample format 2"},
        {"six.wav", wav(1, 6, 8000, 16, pcm), AudioStatus::Unsupported, "6 channels"},
        {"rate.wav", wav(1, 1, 10, 16, pcm), AudioStatus::Unsupported, "sample rate 10"},
        {"bits.wav", wav(1, 1, 8000, 12, pcm), AudioStatus::Unsupported, "12-bit"},
        {"short.wav", wav(1, 1, 8000, 16, pcm, 4000), AudioStatus::Truncated, "claims 4000 bytes"},
        {"nodata.wav", noData, AudioStatus::Truncated, "data"},
        {"click.wav", click, AudioStatus::Truncated,
         "chunk 'xy\\x01z' claims 2147483647 bytes but only 0 remain"},
    };
    // A failed load must return no clip, and its message must name both the file and the cause.
    for (const Case& c : cases) {
        ClipResult r = loadWav(writeBytes(c.label, c.bytes));
        EXPECT_EQ(r.status, c.status) << c.label << ": " << r.message;
        EXPECT_FALSE(r.clip) << c.label;
        EXPECT_NE(r.message.find(c.label), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
    }
}

TEST_F(WavFiles, MissingFileIsReportedByPath) {
    ClipResult r = loadWav(dir / "nothing_here.wav");
    // Kept apart from NotWav, which an existing but empty file gives.
    EXPECT_EQ(r.status, AudioStatus::FileNotFound);
    EXPECT_NE(r.message.find("nothing_here.wav"), std::string::npos) << r.message;
    EXPECT_STREQ(toString(r.status), "file not found");
}

} // namespace
} // namespace sf::audio

/*
 * Checks text decoding, glyph baking and layout, and the refusal of damaged font files. FontTest
 * loads the system font before each of its tests and skips them where it is not installed. The
 * damage test reads the same font as raw bytes, confirms that checkTrueType accepts it, then
 * spoils one fresh copy per case through FontFile. Each spoiled copy must be refused twice: by
 * checkTrueType in memory and by Font::load from a temporary file.
 */
#include <sf/render/font.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace sf;
using namespace sf::render;

namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* text;
        std::u32string expect;
    };
    // Two bytes C4 9F carry the bits 4 and 0x1F, giving 4 * 64 + 31 = 0x11F, which is ğ. In the
    // last case E2 announces a longer sequence but 28 cannot continue it, so one replacement
    // stands for E2, the bracket is read as itself, and the stray A1 gets its own replacement.
    const Case cases[] = {
        {"Az", U"Az"},
        {"\xC4\x9F\xC5\x9F\xC4\xB1\xC4\xB0", U"ğşıİ"}, // Turkish letters
        {"\xD0\x96", U"Ж"},
        {"\xE2\x82\xAC", U"€"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC4", U"\uFFFD"}, // cut short
        {"\xFFx", U"\uFFFDx"},
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},
    };
    for (const Case& c : cases) {
        std::string_view s(c.text);
        std::u32string got;
        // The loop has no step of its own: decodeUtf8 takes i by reference and moves it on. It
        // must advance on malformed bytes as well, or this would never end.
        for (std::size_t i = 0; i < s.size();)
            got.push_back(decodeUtf8(s, i));
        EXPECT_EQ(got, c.expect) << c.text;
    }
}

class FontTest : public ::testing::Test {
  protected:
    // A skip or a failed assertion here keeps the test body from running, so the bodies can use
    // font without checking it for null.
    void SetUp() override {
        auto path = systemFontPath();
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << path << " missing: install fonts-dejavu-core";
        auto r = Font::load(path, 24.0f);
        ASSERT_TRUE(r.ok) << r.error;
        font = r.font;
    }
    std::shared_ptr<Font> font;
};

TEST_F(FontTest, BakesLatinTurkishAndCyrillicGlyphs) {
    for (char32_t c : {U'A', U'z', U'0', U'é', U'ğ', U'ş', U'İ', U'Ж', U'€', U'…'})
        EXPECT_TRUE(font->hasGlyph(c)) << int(c);
    EXPECT_FALSE(font->hasGlyph(U'\u4E2D')); // no CJK in the atlas
    EXPECT_GT(font->ascent(), 15.0f);
    EXPECT_GT(font->lineHeight(), font->ascent());
    EXPECT_FALSE(font->atlas().empty());
}

TEST_F(FontTest, MeasureAndLayoutAgree) {
    Vec2 one = font->measure("Six Fronts");
    EXPECT_GT(one.x, 80.0f);
    EXPECT_NEAR(one.y, font->lineHeight(), 1e-4f);
    Vec2 two = font->measure("Six\nFronts");
    EXPECT_NEAR(two.y, 2 * font->lineHeight(), 1e-4f);
    // The width is that of the widest line, here "Fronts", so breaking the text makes it narrower.
    EXPECT_LT(two.x, one.x);
    EXPECT_NEAR(font->measure("Six Fronts", 2.0f).x, 2 * one.x, 1e-3f);
    EXPECT_EQ(font->measure("").x, 0.0f);

    auto quads = font->layout("Hi there", {100, 50});
    EXPECT_EQ(quads.size(), 7u); // the space has no pixels
    for (const GlyphQuad& q : quads) {
        // Outlines may reach slightly past their advance, hence the slack of two pixels at the
        // sides. The right limit uses the width of "Six Fronts", a longer text, so it is a loose
        // bound.
        EXPECT_GE(q.rect.x, 100.0f - 2.0f);
        EXPECT_LE(q.rect.x + q.rect.w, 100.0f + one.x + 2.0f);
        EXPECT_GE(q.rect.y, 50.0f - 1.0f);
        EXPECT_LE(q.rect.y + q.rect.h, 50.0f + font->lineHeight() + 1.0f);
        EXPECT_LT(q.uv0.x, q.uv1.x);
        EXPECT_LT(q.uv0.y, q.uv1.y);
    }
    // Unknown characters fall back to '?'.
    EXPECT_EQ(font->layout("\u4E2D", {0, 0}).size(), 1u);
}

// Damaged copies of the real font: each crashed or read out of bounds inside the rasteriser
// before fonts were checked; now each is refused with the file named.
std::vector<unsigned char> readBytes(const std::filesystem::path& p) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector,
    // which the damage test relies on to pass over fonts that are not installed.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Raw bytes of a font file with just enough access to damage chosen fields. Offsets count from the
// start of the file, and nothing here checks them against the size, so an edit has to find its
// offsets before it shortens the data.
struct FontFile {
    std::vector<unsigned char> b;
    // Font files store the high byte first, whatever the machine does: bytes 01 02 read as 0x0102,
    // or 258.
    std::uint32_t u16(std::size_t at) const { return std::uint32_t(b[at] << 8 | b[at + 1]); }
    std::uint32_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }
    void put16(std::size_t at, std::uint32_t v) {
        b[at] = std::uint8_t(v >> 8);
        b[at + 1] = std::uint8_t(v);
    }
    void put32(std::size_t at, std::uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xFFFF);
    }
    // The directory holds its table count at byte 4 and entries of 16 bytes from byte 12 on: tag,
    // checksum, offset, length. The offset is therefore at entry + 8 and the length at entry + 12.
    // A result of 0 means that the table is absent, as no entry can start before 12.
    std::size_t record(const char* tag) const { // table directory entry of `tag`
        for (std::size_t i = 0; i < u16(4); ++i)
            if (std::memcmp(&b[12 + i * 16], tag, 4) == 0)
                return 12 + i * 16;
        return 0;
    }
    // Valid only for a tag that exists. For an absent one record gives 0 and this would read an
    // unrelated field, so optional tables need a check of record first.
    std::size_t table(const char* tag) const { return u32(record(tag) + 8); }
};

TEST(FontCheck, DamagedFontsAreRefusedBeforeTheRasteriserSeesThem) {
    const auto path = systemFontPath();
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " missing: install fonts-dejavu-core";
    const FontFile real{readBytes(path)};
    // If the undamaged font were refused, the cases below could pass without their damage having
    // any effect.
    ASSERT_EQ(checkTrueType(real.b.data(), real.b.size()), "");
    for (const char* name : {"DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf"}) {
        const auto other = readBytes(systemFontPath(name));
        if (!other.empty()) {
            EXPECT_EQ(checkTrueType(other.data(), other.size()), "") << name;
        }
    }
    // An empty expect matches any message, because find of an empty string succeeds at 0. Cases
    // use it where the wording does not matter.
    struct Case {
        const char* what;
        std::function<void(FontFile&)> damage;
        const char* expect;
    };
    const Case cases[] = {
        {"cut to 20 bytes", [](FontFile& f) { f.b.resize(20); }, "table directory"},
        {"cut in half", [](FontFile& f) { f.b.resize(f.b.size() / 2); }, "outside the file"},
        {"glyf offset past the end", [](FontFile& f) { f.put32(f.record("glyf") + 8, 0x7FFFFFF0u); },
         "outside the file"},
        {"no cmap", [](FontFile& f) { std::memcpy(&f.b[f.record("cmap")], "xmap", 4); }, "cmap"},
        {"head too short", [](FontFile& f) { f.put32(f.record("head") + 12, 20); }, "head"},
        {"loca format 7", [](FontFile& f) { f.put16(f.table("head") + 50, 7); }, "indexToLocFormat"},
        {"more glyphs than loca", [](FontFile& f) { f.put16(f.table("maxp") + 4, 0xFFFF); }, ""},
        {"zero line height",
         [](FontFile& f) {
             // Ascent and descent are both zeroed, since the line height comes from their
             // difference and one of them alone would leave it above zero.
             f.put16(f.table("hhea") + 4, 0);
             f.put16(f.table("hhea") + 6, 0);
         },
         "ascent minus descent"},
        {"metrics count beyond glyphs", [](FontFile& f) { f.put16(f.table("hhea") + 34, 0xFFFF); },
         "horizontal metrics"},
        {"glyph past glyf",
         [](FontFile& f) {
             // Last loca entry (long or short) far beyond the glyph table.
             const std::size_t loca = f.table("loca");
             // loca has one entry more than there are glyphs, so entry n is the end of the last
             // glyph. With 100 glyphs it sits at loca + 200 in the short format, where entries
             // take 2 bytes, and at loca + 400 in the long one.
             const std::size_t n = f.u16(f.table("maxp") + 4);
             if (f.u16(f.table("head") + 50) == 0)
                 f.put16(loca + n * 2, 0xFFFF);
             else
                 f.put32(loca + n * 4, 0x7FFFFFFFu);
         },
         "outside table 'glyf'"},
        {"character map records past cmap", [](FontFile& f) { f.put16(f.table("cmap") + 2, 0xFFFF); },
         "character map"},
        {"GPOS lookup list past GPOS",
         [](FontFile& f) {
             // GPOS is optional. Without it the file is cut short instead, so that the case still
             // holds a damaged font.
             if (f.record("GPOS"))
                 f.put16(f.table("GPOS") + 8, 0xFFF0);
             else
                 f.b.resize(20);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one damage from hiding the next.
        FontFile f = real;
        c.damage(f);
        const std::string problem = checkTrueType(f.b.data(), f.b.size());
        // Needed besides the search below, which an empty expect would pass even if no problem
        // were reported.
        EXPECT_NE(problem, "");
        EXPECT_NE(problem.find(c.expect), std::string::npos) << problem;
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "sf-damaged-font.ttf";
        {
            // The inner block closes the stream before the load, so the whole file is on disk by
            // then.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.b.data()), std::streamsize(f.b.size()));
        }
        auto r = Font::load(file, 20);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("sf-damaged-font.ttf: damaged font"), std::string::npos) << r.error;
        std::filesystem::remove(file);
    }
}

TEST(Font, MissingFileIsAnError) {
    auto r = Font::load("/nonexistent/font.ttf", 20);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot be opened"), std::string::npos);
}

} // namespace

#include <sf/render/font.hpp>

#include <gtest/gtest.h>

#include <filesystem>

using namespace sf;
using namespace sf::render;

namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* text;
        std::u32string expect;
    };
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
        for (std::size_t i = 0; i < s.size();)
            got.push_back(decodeUtf8(s, i));
        EXPECT_EQ(got, c.expect) << c.text;
    }
}

class FontTest : public ::testing::Test {
  protected:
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
    EXPECT_LT(two.x, one.x);
    EXPECT_NEAR(font->measure("Six Fronts", 2.0f).x, 2 * one.x, 1e-3f);
    EXPECT_EQ(font->measure("").x, 0.0f);

    auto quads = font->layout("Hi there", {100, 50});
    EXPECT_EQ(quads.size(), 7u); // the space has no pixels
    for (const GlyphQuad& q : quads) {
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

TEST(Font, MissingFileIsAnError) {
    auto r = Font::load("/nonexistent/font.ttf", 20);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot be opened"), std::string::npos);
}

} // namespace

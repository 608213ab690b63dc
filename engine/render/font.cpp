/*
 * Loads a TrueType font into a single texture atlas and turns UTF-8 text into measured sizes or
 * textured quads. Font::load checks the file, packs the characters of kRanges and records where
 * each one landed. measure and layout then walk the text the same way, through decodeUtf8, find
 * and kerning, so their pen positions match before scaling. The font keeps the file's bytes
 * because kerning still reads them after loading.
 */
#include <sf/render/font.hpp>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sf::render {

std::filesystem::path systemFontPath(std::string_view file) {
    const char* dir = std::getenv("SF_FONT_DIR");
    // An empty variable counts as unset.
    std::filesystem::path base = dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
    return base / std::string(file);
}

std::filesystem::path bundledFontPath(bool bold) {
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") /
           (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

// Decodes the character at i and moves i past it; i must be below s.size(). It advances by at
// least one byte even on bad input, so the loops in measure and layout end. Bytes E2 82 AC start
// from 2, become 0x82 after the second byte and 0x20AC after the third, and i moves by 3.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        if (i + std::size_t(k) >= s.size() || (byte(i + std::size_t(k)) & 0xC0) != 0x80) {
            // Stops at the offending byte instead of skipping it, so a valid character right after
            // a cut-off sequence is still decoded.
            i += std::size_t(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + std::size_t(k)) & 0x3F);
    }
    i += std::size_t(extra) + 1;
    return cp;
}

namespace {
// The second number is a count, not the last character: 0x20 with 0x5F covers 0x20 to 0x7E.
struct Range {
    int first, count;
};
constexpr Range kRanges[] = {
    {0x20, 0x5F},   // ASCII
    {0xA0, 0x60},   // Latin-1 supplement
    {0x100, 0x80},  // Latin Extended-A
    {0x400, 0x60},  // Cyrillic
    {0x2010, 0x18}, // dashes, quotes, bullet, ellipsis
    {0x20AC, 0x1},  // euro
    {0xFFFD, 0x1},  // replacement character
};
} // namespace

Font::LoadResult Font::load(const std::filesystem::path& path, float pixelHeight) {
    LoadResult r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = path.string() + ": cannot be opened (is fonts-dejavu-core installed?)";
        return r;
    }
    auto font = std::make_shared<Font>();
    font->ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    pixelHeight = std::clamp(pixelHeight, 6.0f, 256.0f);
    font->pixelHeight_ = pixelHeight;
    auto info = std::make_shared<stbtt_fontinfo>();
    const unsigned char* data = font->ttf_.data();
    // This has to come before any stb_truetype call, since the library follows the file's offsets
    // without checking them.
    if (std::string problem = checkTrueType(data, font->ttf_.size()); !problem.empty()) {
        r.error = path.string() + ": damaged font (" + problem + ")";
        return r;
    }
    if (font->ttf_.empty() || !stbtt_InitFont(info.get(), data, stbtt_GetFontOffsetForIndex(data, 0))) {
        r.error = path.string() + ": not a TrueType font";
        return r;
    }
    // Pixels per font unit. With ascent 1900, descent -500 and no gap, a height of 24 gives 24 /
    // 2400 = 0.01, hence an ascent of 19, a descent of 5 and a line height of 24.
    font->scale_ = stbtt_ScaleForPixelHeight(info.get(), pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
    font->ascent_ = float(asc) * font->scale_;
    // The file stores descent as a negative number; it is kept here as a positive distance.
    font->descent_ = float(-desc) * font->scale_;
    font->lineHeight_ = float(asc - desc + gap) * font->scale_;

    constexpr std::size_t nRanges = std::size(kRanges);
    std::vector<std::vector<stbtt_packedchar>> chars(nRanges);
    // Oversampling gives smoother edges at fractional positions; small text gets more.
    unsigned int over = pixelHeight <= 40.0f ? 2u : 1u;
    for (int side = 256; side <= 4096; side *= 2) {
        std::vector<unsigned char> alpha(std::size_t(side) * std::size_t(side));
        stbtt_pack_context pc;
        // Stride 0 means tightly packed rows, and the padding of 1 keeps neighbouring glyphs from
        // bleeding into each other when filtered.
        if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr))
            break;
        stbtt_PackSetOversampling(&pc, over, over);
        std::vector<stbtt_pack_range> ranges(nRanges);
        for (std::size_t k = 0; k < nRanges; ++k) {
            // Reset on each attempt, because a smaller atlas may have left positions that no
            // longer apply.
            chars[k].assign(std::size_t(kRanges[k].count), stbtt_packedchar{});
            ranges[k] = {};
            ranges[k].font_size = pixelHeight;
            ranges[k].first_unicode_codepoint_in_range = kRanges[k].first;
            ranges[k].num_chars = kRanges[k].count;
            ranges[k].chardata_for_range = chars[k].data();
        }
        int ok = stbtt_PackFontRanges(&pc, data, 0, ranges.data(), int(nRanges));
        stbtt_PackEnd(&pc);
        if (!ok && side < 4096)
            continue; // too small: try the next size
        font->atlas_.width = side;
        font->atlas_.height = side;
        // The colour is white throughout and the coverage goes into alpha.
        font->atlas_.rgba.assign(alpha.size() * 4, 255);
        for (std::size_t i = 0; i < alpha.size(); ++i)
            font->atlas_.rgba[i * 4 + 3] = alpha[i];
        float inv = 1.0f / float(side);
        for (std::size_t k = 0; k < nRanges; ++k) {
            for (int c = 0; c < kRanges[k].count; ++c) {
                char32_t cp = char32_t(kRanges[k].first + c);
                int gi = stbtt_FindGlyphIndex(info.get(), int(cp));
                // Index 0 is the font's missing-glyph shape. Leaving such characters out lets find
                // fall back to '?'; U+FFFD is kept regardless because decodeUtf8 returns it for
                // bad bytes.
                if (gi == 0 && cp != 0xFFFD)
                    continue; // the font has no such character
                const stbtt_packedchar& p = chars[k][std::size_t(c)];
                // The offsets are in pixels from the pen and the baseline, with oversampling
                // already divided out, while the atlas coordinates are scaled to 0..1.
                font->glyphs_[cp] = Glyph{p.xoff,     p.yoff,     p.xoff2,    p.yoff2,    p.x0 * inv,
                                          p.y0 * inv, p.x1 * inv, p.y1 * inv, p.xadvance, gi};
            }
        }
        break;
    }
    if (font->atlas_.empty()) {
        r.error = path.string() + ": could not be packed into a 4096 x 4096 atlas at this size";
        return r;
    }
    // The font info points into ttf_, so those bytes must stay unchanged for as long as it is
    // used.
    font->info_ = info;
    r.ok = true;
    r.font = std::move(font);
    return r;
}

const Font::Glyph* Font::find(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end())
        return &it->second;
    it = glyphs_.find(U'?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

float Font::kerning(const Glyph* a, const Glyph* b) const {
    if (!a || !b || !info_)
        return 0.0f;
    // Takes glyph indices, not characters, and scales the result from font units to pixels.
    return float(stbtt_GetGlyphKernAdvance(static_cast<stbtt_fontinfo*>(info_.get()), a->index, b->index)) *
           scale_;
}

Vec2 Font::measure(std::string_view s, float scale) const {
    float width = 0, pen = 0;
    // "a" counts one line and "a\n" counts two; empty text has no height.
    int lines = s.empty() ? 0 : 1;
    const Glyph* prev = nullptr;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = decodeUtf8(s, i);
        if (c == U'\n') {
            width = std::max(width, pen);
            pen = 0;
            // No kerning across a line break.
            prev = nullptr;
            ++lines;
            continue;
        }
        const Glyph* g = find(c);
        if (!g)
            continue;
        pen += kerning(prev, g) + g->advance;
        prev = g;
    }
    width = std::max(width, pen);
    return {width * scale, float(lines) * lineHeight_ * scale};
}

std::vector<GlyphQuad> Font::layout(std::string_view s, Vec2 topLeft, float scale) const {
    std::vector<GlyphQuad> out;
    // Each character uses at least one byte, so the byte count is an upper limit on the quads.
    out.reserve(s.size());
    float x = std::round(topLeft.x);
    // Whole-pixel baselines keep text crisp: a top of 10.4 with an ascent of 19 gives 29.
    float baseline = std::round(topLeft.y + ascent_ * scale);
    float pen = 0;
    const Glyph* prev = nullptr;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = decodeUtf8(s, i);
        if (c == U'\n') {
            pen = 0;
            baseline += std::round(lineHeight_ * scale);
            prev = nullptr;
            continue;
        }
        const Glyph* g = find(c);
        if (!g)
            continue;
        pen += kerning(prev, g);
        prev = g;
        // A tab is not in kRanges, so find gives it the '?' glyph: that must not be drawn, but its
        // advance still moves the pen.
        bool blank = c == U' ' || c == U'\t' || c == 0xA0;
        if (!blank && g->x1 > g->x0 && g->y1 > g->y0) {
            GlyphQuad q;
            q.rect = {x + (pen + g->x0) * scale, baseline + g->y0 * scale, (g->x1 - g->x0) * scale,
                      (g->y1 - g->y0) * scale};
            q.uv0 = {g->s0, g->t0};
            q.uv1 = {g->s1, g->t1};
            out.push_back(q);
        }
        pen += g->advance;
    }
    return out;
}

} // namespace sf::render

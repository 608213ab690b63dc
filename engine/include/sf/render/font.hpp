#pragma once
// Fonts: a TrueType file rasterised once at a pixel height into an atlas picture (stb_truetype),
// with the metrics to lay out UTF-8 text. The renderer uploads the atlas; Canvas2D draws with it.
//
// Characters baked: printable ASCII, Latin-1, Latin Extended-A (Turkish and most European
// accents), Cyrillic, general punctuation (dashes, quotes, ellipsis) and the euro sign. Anything
// else draws as '?'.
#include <sf/render/image.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sf::render {

/// A path to a font of fonts-dejavu-core: "DejaVuSans.ttf" (default), "DejaVuSans-Bold.ttf",
/// "DejaVuSansMono.ttf", "DejaVuSerif.ttf". $SF_FONT_DIR overrides the folder
/// (default /usr/share/fonts/truetype/dejavu).
std::filesystem::path systemFontPath(std::string_view file = "DejaVuSans.ttf");

/// Empty when `data` is a TrueType font whose every structure the rasteriser reads lies inside the
/// file and agrees with itself; else what is wrong. Font::load refuses fonts that fail it.
std::string checkTrueType(const unsigned char* data, std::size_t size);

/// The font the game ships with (fonts-dejavu-core's DejaVuSans.ttf at its installed place, not
/// moved by $SF_FONT_DIR): the renderer falls back to it when another font does not load.
std::filesystem::path bundledFontPath(bool bold = false);

struct Rect {
    float x = 0, y = 0, w = 0, h = 0; ///< pixels; origin top-left, y down
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool operator==(const Rect&) const = default;
};

struct GlyphQuad {
    Rect rect;     ///< where the glyph's pixels go on the screen
    Vec2 uv0, uv1; ///< atlas coordinates of its top-left and bottom-right (0..1, from the top-left)
};

class Font {
  public:
    struct LoadResult;
    /// Rasterises the font at `pixelHeight` (the distance from the highest ascender to the lowest
    /// descender, in pixels; 6..256).
    static LoadResult load(const std::filesystem::path& path, float pixelHeight);

    float pixelHeight() const { return pixelHeight_; }
    float ascent() const { return ascent_; }         ///< pixels above the baseline
    float descent() const { return descent_; }       ///< pixels below the baseline (positive)
    float lineHeight() const { return lineHeight_; } ///< baseline-to-baseline distance
    const Image& atlas() const { return atlas_; }
    bool hasGlyph(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }

    /// Width of the widest line and the height of all lines ('\n' breaks lines), at `scale`.
    Vec2 measure(std::string_view utf8, float scale = 1.0f) const;
    /// Glyph quads for `utf8` with the top of its first line at `topLeft`. Spaces give no quad.
    std::vector<GlyphQuad> layout(std::string_view utf8, Vec2 topLeft, float scale = 1.0f) const;

  private:
    struct Glyph {
        float x0, y0, x1, y1; // quad relative to the pen on the baseline
        float s0, t0, s1, t1; // atlas coordinates
        float advance;
        int index; // glyph index for kerning
    };
    const Glyph* find(char32_t c) const;
    float kerning(const Glyph* a, const Glyph* b) const;

    float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineHeight_ = 0, scale_ = 0;
    Image atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<unsigned char> ttf_;
    std::shared_ptr<void> info_; // stbtt_fontinfo, kept for kerning
};

struct Font::LoadResult {
    bool ok = false;
    std::string error;
    std::shared_ptr<Font> font;
};

/// Decodes one code point from UTF-8 at `i` and advances it; malformed bytes give U+FFFD.
char32_t decodeUtf8(std::string_view s, std::size_t& i);

} // namespace sf::render

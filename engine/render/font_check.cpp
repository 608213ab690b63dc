// A damaged or hostile TrueType file must never reach the rasteriser: it trusts every offset and
// count in the file. checkTrueType walks each structure the rasteriser reads (the table
// directory, head, hhea, maxp, hmtx, loca, every glyph outline, the character maps it may pick,
// kern and the pair-adjustment lookups of GPOS) and refuses the font when any of them points
// outside its table, when counts disagree, when composite glyphs loop or nest deeper than real
// fonts do, or when the metrics would give a zero or absurd scale.
#include <sf/render/font.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace sf::render {

namespace {

constexpr int kMaxCompositeDepth = 8;

// A borrowed view of big-endian data. The readers do no bounds checking, so a matching has() must
// come first.
struct Bytes {
    const unsigned char* p;
    std::uint64_t size;
    // The order matters: size - at is computed only once at is known to fit, so the unsigned
    // subtraction cannot wrap. With size 100 and at 90, n = 10 passes and n = 11 fails.
    bool has(std::uint64_t at, std::uint64_t n) const { return at <= size && n <= size - at; }
    std::uint32_t u16(std::uint64_t at) const { return std::uint32_t(p[at] << 8 | p[at + 1]); }
    // Narrowing to 16 bits before widening restores the sign: FF FE reads as -2, not 65534.
    std::int32_t s16(std::uint64_t at) const { return std::int16_t(std::uint16_t(u16(at))); }
    std::uint32_t u32(std::uint64_t at) const {
        // Each byte is widened before the shift, so a high first byte does not shift into the sign
        // bit of an int.
        return std::uint32_t(p[at]) << 24 | std::uint32_t(p[at + 1]) << 16 | std::uint32_t(p[at + 2]) << 8 |
               p[at + 3];
    }
};

// The offset counts from the start of the file, while has() takes positions within the table.
// run() first confirms that the table lies inside the file, so a range that passes has() here is
// inside the file too.
struct Table {
    std::uint64_t offset = 0, length = 0;
    bool present = false;
    bool has(std::uint64_t at, std::uint64_t n) const { return at <= length && n <= length - at; }
};

// Runs the checks in a fixed order and stops at the first problem. Each check returns an empty
// string when it finds nothing, otherwise the message. Later checks depend on earlier ones:
// metrics sets the loca format and line size that glyphs uses, and glyphs collects the component
// lists that acyclic walks.
class Checker {
  public:
    explicit Checker(Bytes b) : b_(b) {}

    std::string run() {
        if (!b_.has(0, 12))
            return "shorter than a font header";
        const std::uint32_t version = b_.u32(0);
        if (version != 0x00010000u && version != 0x74727565u) // 1.0 or 'true': TrueType outlines
            return "not a TrueType font (only single fonts with TrueType outlines are read)";
        const std::uint32_t numTables = b_.u16(4);
        // Twelve header bytes plus 16 per table: ten tables need 172 bytes.
        if (!b_.has(12, std::uint64_t(numTables) * 16))
            return "the table directory runs past the end of the file";
        for (std::uint32_t i = 0; i < numTables; ++i) {
            const std::uint64_t rec = 12 + std::uint64_t(i) * 16;
            // A record holds the name, a checksum that is not read here, then the offset at byte 8
            // and the length at byte 12.
            Table t{b_.u32(rec + 8), b_.u32(rec + 12), true};
            // Applies to every listed table, including those that no later check looks at.
            if (!b_.has(t.offset, t.length))
                return "table " + tag(rec) + " lies outside the file";
            const std::string name(reinterpret_cast<const char*>(b_.p + rec), 4);
            // The rasteriser takes the first table of each name.
            if (name == "cmap" && !cmap_.present)
                cmap_ = t;
            else if (name == "loca" && !loca_.present)
                loca_ = t;
            else if (name == "head" && !head_.present)
                head_ = t;
            else if (name == "glyf" && !glyf_.present)
                glyf_ = t;
            else if (name == "hhea" && !hhea_.present)
                hhea_ = t;
            else if (name == "hmtx" && !hmtx_.present)
                hmtx_ = t;
            else if (name == "maxp" && !maxp_.present)
                maxp_ = t;
            else if (name == "kern" && !kern_.present)
                kern_ = t;
            else if (name == "GPOS" && !gpos_.present)
                gpos_ = t;
        }
        // The minimum covers the furthest fixed field read later, such as the two bytes at 50 in
        // head or at 34 in hhea. It is 0 where the needed size depends on the glyphs; metrics and
        // glyphs check those. kern and GPOS are optional and so not listed.
        for (auto [t, name, min] : {std::tuple{&cmap_, "cmap", 4},
                                    {&loca_, "loca", 0},
                                    {&head_, "head", 54},
                                    {&glyf_, "glyf", 0},
                                    {&hhea_, "hhea", 36},
                                    {&hmtx_, "hmtx", 0},
                                    {&maxp_, "maxp", 6}})
            if (!t->present || t->length < std::uint64_t(min))
                return std::string("table ") + name + " is missing or too short";
        numGlyphs_ = b_.u16(maxp_.offset + 4);
        if (numGlyphs_ == 0)
            return "the font has no glyphs";
        std::string e;
        // Short-circuiting leaves e holding the first message and skips the remaining checks,
        // which may rely on what the failed one was to establish.
        if (!(e = metrics()).empty() || !(e = glyphs()).empty() || !(e = characterMaps()).empty() ||
            !(e = kerning()).empty() || !(e = positioning()).empty())
            return e;
        return {};
    }

  private:
    // The name comes from the file, so bytes outside printable ASCII become '?' before they reach
    // the message.
    std::string tag(std::uint64_t rec) const {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += char(b_.p[rec + std::uint64_t(i)] >= 0x20 && b_.p[rec + std::uint64_t(i)] < 0x7f
                          ? b_.p[rec + std::uint64_t(i)]
                          : '?');
        return "'" + s + "'";
    }

    std::string metrics() {
        const std::int32_t ascent = b_.s16(hhea_.offset + 4), descent = b_.s16(hhea_.offset + 6);
        lineUnits_ = ascent - descent;
        // The scale is the pixel height divided by this difference. With Font::load limiting the
        // height to 256, a minimum of 16 keeps the scale at 16 pixels per unit or less and rules
        // out division by zero.
        if (lineUnits_ < 16)
            return "ascent minus descent is " + std::to_string(lineUnits_) +
                   " font units, expected at least 16";
        const std::uint32_t longMetrics = b_.u16(hhea_.offset + 34);
        // Glyphs beyond the long metrics share the last advance, so at least one is needed. More
        // than numGlyphs_ would make the subtraction below wrap around.
        if (longMetrics == 0 || longMetrics > numGlyphs_)
            return "hhea gives " + std::to_string(longMetrics) + " horizontal metrics for " +
                   std::to_string(numGlyphs_) + " glyphs";
        // Long metrics take 4 bytes and the rest 2: 100 glyphs with 40 long ones need 160 + 120 =
        // 280 bytes.
        if (hmtx_.length < std::uint64_t(longMetrics) * 4 + std::uint64_t(numGlyphs_ - longMetrics) * 2)
            return "table 'hmtx' is shorter than its metrics";
        locFormat_ = b_.u16(head_.offset + 50);
        if (locFormat_ > 1)
            return "head.indexToLocFormat is " + std::to_string(locFormat_) + ", expected 0 or 1";
        const std::uint64_t entry = locFormat_ == 0 ? 2 : 4;
        // The extra entry marks where the last glyph ends. For 100 glyphs the short format needs
        // 202 bytes.
        if (loca_.length < (std::uint64_t(numGlyphs_) + 1) * entry)
            return "table 'loca' is shorter than numGlyphs + 1 entries";
        return {};
    }

    // The short format stores half the offset, so an entry of 50 means byte 100. g may equal
    // numGlyphs_, because metrics has made sure of the extra entry.
    std::uint64_t glyphStart(std::uint32_t g) const {
        return locFormat_ == 0 ? std::uint64_t(b_.u16(loca_.offset + std::uint64_t(g) * 2)) * 2
                               : b_.u32(loca_.offset + std::uint64_t(g) * 4);
    }

    // Works in two passes. The first checks each outline on its own and records the components of
    // composites; loops can be looked for only once all those lists are complete.
    std::string glyphs() {
        composite_.assign(numGlyphs_, {});
        for (std::uint32_t g = 0; g < numGlyphs_; ++g) {
            const std::uint64_t start = glyphStart(g), end = glyphStart(g + 1);
            // With end inside the table and start not after it, start needs no test of its own.
            if (end < start || end > glyf_.length)
                return "glyph " + std::to_string(g) + " lies outside table 'glyf'";
            if (end == start)
                continue; // an empty glyph (a space)
            // The header is the contour count and four box values, two bytes each.
            if (end - start < 10)
                return "glyph " + std::to_string(g) + " is shorter than its header";
            // Limits the view to this glyph, so an outline that runs into its neighbour is refused
            // even though it stays inside the file.
            const Bytes glyph{b_.p + glyf_.offset + start, end - start};
            const std::int32_t x0 = glyph.s16(2), y0 = glyph.s16(4), x1 = glyph.s16(6), y1 = glyph.s16(8);
            // The rasteriser allocates the box at the font's scale: keep it within a few lines.
            if (x1 < x0 || y1 < y0 || x1 - x0 > 8 * lineUnits_ || y1 - y0 > 8 * lineUnits_)
                return "glyph " + std::to_string(g) + " has a bounding box out of proportion";
            const std::int32_t contours = glyph.s16(0);
            // A negative contour count marks a composite glyph.
            std::string e =
                contours >= 0 ? simpleGlyph(glyph, std::uint32_t(contours)) : compositeGlyph(glyph, g);
            if (!e.empty())
                return "glyph " + std::to_string(g) + ": " + e;
        }
        std::vector<int> state(numGlyphs_, 0);
        for (std::uint32_t g = 0; g < numGlyphs_; ++g)
            if (!composite_[g].empty() && !acyclic(g, 0, state))
                return "composite glyphs refer to each other in a loop or nest deeper than " +
                       std::to_string(kMaxCompositeDepth);
        return {};
    }

    std::string simpleGlyph(const Bytes& glyph, std::uint32_t contours) const {
        if (contours == 0)
            return {};
        std::uint64_t at = 10;
        // Two bytes for each contour end, plus two for the instruction length read further down.
        if (!glyph.has(at, std::uint64_t(contours) * 2 + 2))
            return "contour ends run past the glyph";
        std::int64_t previous = -1;
        for (std::uint32_t c = 0; c < contours; ++c) {
            const std::int64_t endPoint = glyph.u16(at + std::uint64_t(c) * 2);
            // Starting from -1 lets the first contour end at point 0. Strict increase makes the
            // last end the highest point number, so ends of 3 and 7 mean 8 points.
            if (endPoint <= previous)
                return "contour ends are not increasing";
            previous = endPoint;
        }
        const std::uint64_t points = std::uint64_t(previous) + 1;
        at += std::uint64_t(contours) * 2;
        // The instructions may reach past the glyph here; the flag check that follows catches it,
        // as there is at least one point.
        at += 2 + glyph.u16(at); // instructions
        std::uint64_t xBytes = 0, yBytes = 0;
        // The coordinate size is not stored in the file, so it has to be added up from the flags.
        // One flag byte can stand for several points.
        for (std::uint64_t n = 0; n < points;) {
            if (!glyph.has(at, 1))
                return "point flags run past the glyph";
            const unsigned flags = glyph.p[at++];
            std::uint64_t repeat = 1;
            if (flags & 8) {
                if (!glyph.has(at, 1))
                    return "point flags run past the glyph";
                // Bit 8 says that a count of further repeats follows: a count of 3 covers 4
                // points.
                repeat += glyph.p[at++];
            }
            // A repeat count may exceed the points that remain; the surplus must not add
            // coordinate bytes.
            if (repeat > points - n)
                repeat = points - n;
            // A short coordinate takes one byte, an unchanged one none, and any other two. Eight
            // points with all flag bits clear take 16 bytes for x and 16 for y.
            xBytes += repeat * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
            yBytes += repeat * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
            n += repeat;
        }
        if (!glyph.has(at, xBytes + yBytes))
            return "point coordinates run past the glyph";
        return {};
    }

    // Walks the component records and stores the glyphs they name in composite_[g]. Each record
    // takes at least 6 bytes, so the loop ends at the latest when the glyph's bytes run out.
    std::string compositeGlyph(const Bytes& glyph, std::uint32_t g) {
        std::uint64_t at = 10;
        for (;;) {
            if (!glyph.has(at, 4))
                return "a component runs past the glyph";
            const unsigned flags = glyph.u16(at);
            const std::uint32_t part = glyph.u16(at + 2);
            // This also lets acyclic index its arrays with part without a check.
            if (part >= numGlyphs_)
                return "a component names glyph " + std::to_string(part) + " of " +
                       std::to_string(numGlyphs_);
            composite_[g].push_back(part);
            // Flags and glyph index take 4 bytes and bit 1 widens the two arguments. The next line
            // adds the transform: one scale, two scales or a 2 x 2 matrix. Flags 1 and 8 together
            // give 4 + 4 + 2 = 10 bytes.
            at += 4 + ((flags & 1) ? 4 : 2);
            at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            // Tests the whole record, now that its length is known.
            if (!glyph.has(0, at))
                return "a component runs past the glyph";
            // Bit 32 announces another component.
            if (!(flags & 32))
                return {};
        }
    }

    // Depth-first walk over the component lists. State 0 is unvisited, 1 is on the current path
    // and 2 is finished, so meeting a 1 means that a glyph contains itself. Finished glyphs are
    // not walked again, which keeps a base letter shared by many accented ones cheap. Simple
    // glyphs have an empty list and finish at once.
    bool acyclic(std::uint32_t g, int depth, std::vector<int>& state) const {
        if (state[g] == 2)
            return true;
        if (state[g] == 1 || depth > kMaxCompositeDepth)
            return false;
        state[g] = 1;
        for (std::uint32_t part : composite_[g])
            if (!acyclic(part, depth + 1, state))
                return false;
        state[g] = 2;
        return true;
    }

    std::string characterMaps() const {
        const std::uint32_t count = b_.u16(cmap_.offset + 2);
        // A 4-byte header, then 8 bytes per record: platform, encoding and a 32-bit offset.
        if (!cmap_.has(4, std::uint64_t(count) * 8))
            return "the character map records run past table 'cmap'";
        bool any = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t rec = cmap_.offset + 4 + std::uint64_t(i) * 8;
            const std::uint32_t platform = b_.u16(rec), encoding = b_.u16(rec + 2);
            // The maps the rasteriser may pick (it takes the last of these).
            if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))))
                continue;
            any = true;
            std::string e = characterMap(b_.u32(rec + 4));
            if (!e.empty())
                return "character map " + std::to_string(i) + ": " + e;
        }
        return any ? std::string() : "no Unicode character map";
    }

    // The offset counts from the start of cmap. The sizes below are compared with room, the bytes
    // from this map to the end of the table.
    std::string characterMap(std::uint64_t offset) const {
        if (!cmap_.has(offset, 4))
            return "lies outside table 'cmap'";
        const std::uint64_t room = cmap_.length - offset;
        const std::uint64_t at = cmap_.offset + offset;
        const std::uint32_t format = b_.u16(at);
        switch (format) {
        case 0: {
            const std::uint32_t bytes = b_.u16(at + 2);
            // The stated length must cover at least the 6-byte header.
            return bytes >= 6 && bytes <= room ? std::string() : "format 0 longer than its table";
        }
        case 6: {
            if (room < 10)
                return "format 6 header runs past the table";
            const std::uint64_t n = b_.u16(at + 8);
            // A 10-byte header and two bytes per glyph id: 95 entries need 200 bytes.
            return 10 + n * 2 <= room ? std::string() : "format 6 entries run past the table";
        }
        case 4: {
            if (room < 14)
                return "format 4 header runs past the table";
            // The file stores twice the segment count, so an odd value is malformed.
            const std::uint64_t segX2 = b_.u16(at + 6);
            if (segX2 == 0 || segX2 % 2)
                return "format 4 has no segments";
            const std::uint64_t segments = segX2 / 2;
            // The lookup is a binary search driven by these three values: they must be exactly
            // what the segment count gives, or the search walks off the arrays.
            std::uint64_t search = 1, selector = 0;
            // Finds the largest power of two not above the segment count. For 39 segments that is
            // 32 with selector 5, so the file must hold 64, 5 and 78 - 64 = 14.
            while (search * 2 <= segments) {
                search *= 2;
                ++selector;
            }
            if (b_.u16(at + 8) != search * 2 || b_.u16(at + 10) != selector ||
                b_.u16(at + 12) != segX2 - search * 2)
                return "format 4 search values disagree with its segment count";
            // Four arrays of segX2 bytes, a 14-byte header and 2 bytes of padding after the first
            // array: 39 segments need 16 + 312 = 328 bytes.
            if (16 + segX2 * 4 > room)
                return "format 4 segments run past the table";
            for (std::uint64_t s = 0; s < segments; ++s) {
                const std::uint64_t end = b_.u16(at + 14 + s * 2), start = b_.u16(at + 16 + segX2 + s * 2);
                const std::uint64_t rangePos = 16 + segX2 * 3 + s * 2;
                const std::uint64_t rangeOffset = b_.u16(at + rangePos);
                // With a range offset of 0 the glyph comes from adding a delta, so no id array is
                // read.
                if (rangeOffset == 0 || end < start)
                    continue;
                // The range offset counts from its own position in the table. At position 100 with
                // offset 20 and five characters, the last id ends at 100 + 20 + 8 + 2 = 130.
                if (rangePos + rangeOffset + (end - start) * 2 + 2 > room)
                    return "format 4 glyph ids run past the table";
            }
            return {};
        }
        case 12:
        case 13: {
            if (room < 16)
                return "format 12 header runs past the table";
            // A 32-bit count times 12 fits in 64 bits, so the size below cannot overflow.
            const std::uint64_t groups = b_.u32(at + 12);
            return 16 + groups * 12 <= room ? std::string() : "format 12 groups run past the table";
        }
        default:
            return "format " + std::to_string(format) + " is not read";
        }
    }

    // Covers what Font::kerning makes the rasteriser read after loading. Just the first subtable
    // is looked at.
    std::string kerning() const {
        if (!kern_.present || gpos_.present) // the rasteriser reads kern only without GPOS
            return {};
        if (kern_.length < 4)
            return "table 'kern' is too short";
        if (b_.u16(kern_.offset + 2) < 1)
            return {};
        if (kern_.length < 18)
            return "table 'kern' is too short";
        // A subtable with other coverage flags is not used for kerning, so its size does not
        // matter.
        if (b_.u16(kern_.offset + 8) != 1)
            return {};
        const std::uint64_t pairs = b_.u16(kern_.offset + 10);
        // Each pair is two glyph ids and a value, 6 bytes in all: 100 pairs need 618 bytes.
        return 18 + pairs * 6 <= kern_.length ? std::string() : "the kerning pairs run past table 'kern'";
    }

    std::string coverage(std::uint64_t at) const { // at: offset within GPOS
        if (!gpos_.has(at, 4))
            return "a coverage table lies outside GPOS";
        const std::uint32_t format = b_.u16(gpos_.offset + at);
        const std::uint64_t n = b_.u16(gpos_.offset + at + 2);
        // Format 1 lists single glyphs in 2 bytes each; format 2 lists ranges in 6.
        if (format == 1)
            return gpos_.has(at + 4, n * 2) ? std::string() : "a coverage table runs past GPOS";
        if (format == 2)
            return gpos_.has(at + 4, n * 6) ? std::string() : "a coverage table runs past GPOS";
        return {};
    }

    // Sizes a table that maps glyphs to classes. Format 1 has its count at byte 4, after a first
    // glyph, and so needs a longer header than format 2, whose count is at byte 2.
    std::string classes(std::uint64_t at) const {
        if (!gpos_.has(at, 4))
            return "a class table lies outside GPOS";
        const std::uint32_t format = b_.u16(gpos_.offset + at);
        if (format == 1) {
            if (!gpos_.has(at, 6))
                return "a class table runs past GPOS";
            const std::uint64_t n = b_.u16(gpos_.offset + at + 4);
            return gpos_.has(at + 6, n * 2) ? std::string() : "a class table runs past GPOS";
        }
        if (format == 2) {
            const std::uint64_t n = b_.u16(gpos_.offset + at + 2);
            return gpos_.has(at + 4, n * 6) ? std::string() : "a class table runs past GPOS";
        }
        return {};
    }

    // Follows the chain from lookup list to lookup to pair table to coverage, classes and values.
    // Every offset is relative to the structure that holds it, so each level adds to the position
    // of the one above, and the sum is tested before it is read.
    std::string positioning() const {
        if (!gpos_.present)
            return {};
        if (gpos_.length < 10)
            return "table 'GPOS' is too short";
        if (b_.u16(gpos_.offset) != 1 || b_.u16(gpos_.offset + 2) != 0)
            return {}; // another version: not read
        const std::uint64_t list = b_.u16(gpos_.offset + 8);
        if (!gpos_.has(list, 2))
            return "the GPOS lookup list lies outside GPOS";
        const std::uint64_t lookups = b_.u16(gpos_.offset + list);
        if (!gpos_.has(list + 2, lookups * 2))
            return "the GPOS lookup list runs past GPOS";
        for (std::uint64_t i = 0; i < lookups; ++i) {
            const std::uint64_t lookup = list + b_.u16(gpos_.offset + list + 2 + i * 2);
            if (!gpos_.has(lookup, 6))
                return "a GPOS lookup lies outside GPOS";
            if (b_.u16(gpos_.offset + lookup) != 2)
                continue; // only pair adjustments are read
            const std::uint64_t subtables = b_.u16(gpos_.offset + lookup + 4);
            if (!gpos_.has(lookup + 6, subtables * 2))
                return "a GPOS lookup runs past GPOS";
            for (std::uint64_t s = 0; s < subtables; ++s) {
                const std::uint64_t t = lookup + b_.u16(gpos_.offset + lookup + 6 + s * 2);
                if (!gpos_.has(t, 8))
                    return "a GPOS pair table lies outside GPOS";
                const std::uint32_t format = b_.u16(gpos_.offset + t);
                // Coverage is checked before the value formats are considered, because the
                // rasteriser looks a glyph up there first.
                if (std::string e = coverage(t + b_.u16(gpos_.offset + t + 2)); !e.empty())
                    return e;
                // The one layout read is a horizontal advance for the first glyph and nothing for
                // the second, which makes each value exactly 2 bytes.
                const bool read = b_.u16(gpos_.offset + t + 4) == 4 && b_.u16(gpos_.offset + t + 6) == 0;
                if (!read || (format != 1 && format != 2))
                    continue;
                if (format == 1) {
                    if (!gpos_.has(t, 10))
                        return "a GPOS pair table runs past GPOS";
                    const std::uint64_t sets = b_.u16(gpos_.offset + t + 8);
                    if (!gpos_.has(t + 10, sets * 2))
                        return "a GPOS pair table runs past GPOS";
                    for (std::uint64_t k = 0; k < sets; ++k) {
                        const std::uint64_t set = t + b_.u16(gpos_.offset + t + 10 + k * 2);
                        // The first test makes the count readable for the second. Each pair is a
                        // glyph id and a value, so a set of 50 takes 2 + 200 bytes.
                        if (!gpos_.has(set, 2) ||
                            !gpos_.has(set + 2, std::uint64_t(b_.u16(gpos_.offset + set)) * 4))
                            return "a GPOS pair set runs past GPOS";
                    }
                } else {
                    if (!gpos_.has(t, 16))
                        return "a GPOS class pair table runs past GPOS";
                    // One class table for the first glyph of a pair and one for the second.
                    for (std::uint64_t c :
                         {t + b_.u16(gpos_.offset + t + 8), t + b_.u16(gpos_.offset + t + 10)})
                        if (std::string e = classes(c); !e.empty())
                            return e;
                    const std::uint64_t n1 = b_.u16(gpos_.offset + t + 12),
                                        n2 = b_.u16(gpos_.offset + t + 14);
                    // The values form a grid with one row per first class: 20 by 30 classes take
                    // 1200 bytes.
                    if (!gpos_.has(t + 16, n1 * n2 * 2))
                        return "GPOS class pair values run past GPOS";
                }
            }
        }
        return {};
    }

    Bytes b_;
    Table cmap_, loca_, head_, glyf_, hhea_, hmtx_, maxp_, kern_, gpos_;
    std::uint32_t numGlyphs_ = 0;
    std::uint32_t locFormat_ = 0;
    std::int32_t lineUnits_ = 0;
    // The component glyphs of each glyph, by index; the list stays empty for simple and empty
    // glyphs.
    std::vector<std::vector<std::uint32_t>> composite_;
};

} // namespace

// Returns an empty string when no problem was found, otherwise the reason for refusal. The data is
// only borrowed during the call. A size of 0 is refused before any byte is read.
std::string checkTrueType(const unsigned char* data, std::size_t size) {
    return Checker(Bytes{data, size}).run();
}

} // namespace sf::render

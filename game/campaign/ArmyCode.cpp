/*
 * Turns a list of soldiers into a short shareable text and back. Encoding builds the soldier
 * records, puts their count and byte length in front, appends a checksum and writes it all as
 * base64url after the prefix. Decoding undoes this in stages: strip white space, check prefix and
 * version, turn characters into bytes, compare lengths, verify the checksum, and only then parse
 * records. The first stage that fails returns an error result with no soldiers. Both directions
 * must start from the same default turn and use the same checksum seed.
 */
#include "campaign/ArmyCode.hpp"

#include <sf/core/assert.hpp>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace game {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kTroopBits = 0x1F;
constexpr int kTurnFollows = 0x20;
constexpr int kReservedBits = 0xC0;
/// A 32-bit value never needs more than 5 groups of 7 bits.
constexpr int kMaxVarintBytes = 5;
constexpr std::size_t kChecksumBytes = 4;

// Built once, on the first call. Entry i is the result of pushing the byte i through eight
// single-bit steps, low bit first, so crc32 can handle a whole byte with one lookup.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

int digitValue(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Three bytes become four characters; a remainder of one byte gives two characters and a remainder
// of two gives three, with no padding. The single byte 0x4D becomes "TQ": its top six bits are 19,
// and its last two bits followed by four zeros are 16.
std::string base64url(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte passes through uint8_t first, because a signed char of 0x80 or more would
        // otherwise spread its sign over the higher bits.
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        const std::uint32_t v =
            std::uint32_t(std::uint8_t(bytes[i])) << 16 | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

// Low groups go first, and the high bit of a byte says that another follows: 300 is written as
// 0xAC 0x02. Zero still takes one byte.
void putVarint(std::string& out, std::uint32_t v) {
    while (v >= 0x80) {
        out += char(std::uint8_t(v | 0x80));
        v >>= 7;
    }
    out += char(std::uint8_t(v));
}

std::uint32_t zigzag(int v) {
    // Adding 1 before negating keeps the lowest int from overflowing. For example, -3 gives 2 * 2
    // + 1 = 5, and unzigzag(5) gives -2 - 1 = -3.
    return v >= 0 ? std::uint32_t(v) * 2u : std::uint32_t(-(v + 1)) * 2u + 1u;
}

int unzigzag(std::uint32_t v) {
    return (v & 1u) ? -int(v >> 1) - 1 : int(v >> 1);
}

/// Reads bytes [pos, end) of a decoded code.
struct Reader {
    const std::string& bytes;
    std::size_t pos;
    std::size_t end;

    bool done() const { return pos >= end; }
    std::optional<std::uint8_t> byte() {
        if (pos >= end)
            return std::nullopt;
        return std::uint8_t(bytes[pos++]);
    }
    /// Nothing when the bytes end inside the number or it has more than 5 groups or exceeds 32 bits.
    std::optional<std::uint32_t> varint() {
        // Held in 64 bits because five groups carry 35 bits; a value above 32 bits is thus seen
        // and refused rather than silently truncated.
        std::uint64_t v = 0;
        for (int i = 0; i < kMaxVarintBytes; ++i) {
            if (pos >= end)
                return std::nullopt;
            const std::uint8_t b = std::uint8_t(bytes[pos++]);
            v |= std::uint64_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                return v > 0xFFFFFFFFu ? std::nullopt : std::optional<std::uint32_t>(std::uint32_t(v));
        }
        // The fifth byte still announced another group.
        return std::nullopt;
    }
};

ArmyCodeResult fail(ArmyCodeError e, std::string message) {
    ArmyCodeResult r;
    r.error = e;
    r.message = std::move(message);
    return r;
}

// Only visible ASCII is quoted as it is; control characters and bytes of multi-byte text are shown
// in hex, so they cannot garble the message.
std::string shown(char c) {
    const auto u = std::uint8_t(c);
    if (u >= 0x21 && u <= 0x7E)
        return fmt::format("'{}'", c);
    return fmt::format("byte 0x{:02X}", u);
}

constexpr const char* kDamaged =
    "The army code is damaged (its check does not match): copy it again from where it was shared.";
constexpr const char* kCutShort = "The army code is cut short: copy all of it, up to its last character.";

} // namespace

std::uint32_t ArmyCode::crc32(std::string_view bytes, std::uint32_t crc) {
    const auto& table = crcTable();
    // Inverting on entry and again on return lets calls be chained: crc32(b, crc32(a)) equals the
    // checksum of a followed by b.
    crc = ~crc;
    for (char ch : bytes)
        crc = table[(crc ^ std::uint8_t(ch)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// Infinity and NaN give 0 rather than a limit. Clamping happens while the value is still a float,
// because converting one outside int's range is undefined. An offset of 2.6 becomes 10.4 and then
// 10.
int ArmyCode::toQuarter(float worldOffset) {
    if (!std::isfinite(worldOffset))
        return 0;
    const float q = std::round(worldOffset * kUnitsPerWorld);
    if (q > float(kMaxOffset))
        return kMaxOffset;
    if (q < -float(kMaxOffset))
        return -kMaxOffset;
    return int(q);
}

int ArmyCode::normalTurn(float degrees) {
    if (!std::isfinite(degrees))
        return kDefaultTurn;
    // fmod comes first so that a huge angle fits into long. Rounding comes before the wrap because
    // it can reach the edge: 179.6 rounds to 180, which must become -180. Likewise 270 becomes
    // -90.
    long whole = std::lround(std::fmod(double(degrees), 360.0));
    whole = ((whole % 360) + 360) % 360; // 0..359
    return int(whole >= 180 ? whole - 360 : whole);
}

std::string ArmyCode::encode(const std::vector<ArmySoldier>& soldiers) {
    SF_ASSERT(soldiers.size() <= std::size_t(kMaxSoldiers), "an army code holds at most 1000 soldiers");
    std::string records;
    int turn = kDefaultTurn;
    for (const ArmySoldier& s : soldiers) {
        SF_ASSERT(s.troop >= 0 && s.troop <= kMaxTroop, "troop index beyond the army code's 5 bits");
        SF_ASSERT(std::abs(s.x) <= kMaxOffset && std::abs(s.z) <= kMaxOffset,
                  "quantise positions with ArmyCode::toQuarter");
        SF_ASSERT(s.turn >= -180 && s.turn < 180, "normalise turns with ArmyCode::normalTurn");
        // A turn is stored only when it differs from the previous soldier's, so an army left at
        // the default turn spends no bytes on turns.
        const bool newTurn = s.turn != turn;
        records += char(std::uint8_t(s.troop | (newTurn ? kTurnFollows : 0)));
        putVarint(records, zigzag(s.x));
        putVarint(records, zigzag(s.z));
        if (newTurn)
            putVarint(records, zigzag(s.turn));
        turn = s.turn;
    }
    std::string bytes;
    // The records were built separately because their byte length has to stand before them.
    putVarint(bytes, std::uint32_t(soldiers.size()));
    putVarint(bytes, std::uint32_t(records.size()));
    bytes += records;
    // Seeding with the prefix makes the checksum cover it although it is not part of the bytes.
    // The constant is used, so a code typed with a lower-case "sf" still matches when decoded.
    const std::uint32_t crc = crc32(bytes, crc32(kPrefix));
    for (int i = 0; i < 4; ++i)
        bytes += char(std::uint8_t(crc >> (8 * i)));
    return std::string(kPrefix) + base64url(bytes);
}

ArmyCodeResult ArmyCode::decode(std::string_view text) {
    // The characters that are not white space, at most one beyond the longest code.
    std::string code;
    for (char c : text) {
        if (isSpace(c))
            continue;
        // Tested before appending, so the copy never grows past the limit however long the text
        // is. White space does not count.
        if (code.size() == kMaxTextLength)
            return fail(ArmyCodeError::TooLong,
                        fmt::format("This text is too long to be an army code (a code has at most {} "
                                    "characters).",
                                    kMaxTextLength));
        code += c;
    }
    if (code.empty())
        return fail(ArmyCodeError::Empty, "There is no army code here: the text is empty.");

    // "SF<version>-", the "SF" in either case.
    const bool sf =
        code.size() >= 2 && (code[0] == 'S' || code[0] == 's') && (code[1] == 'F' || code[1] == 'f');
    // Ends as the index of the first character after the version number: 3 for "SF1-". If it stays
    // 2, there were no digits.
    std::size_t digits = 2;
    while (sf && digits < code.size() && code[digits] >= '0' && code[digits] <= '9')
        ++digits;
    if (!sf || digits == 2 || digits >= code.size() || code[digits] != '-')
        return fail(ArmyCodeError::NotACode,
                    fmt::format("This is not a Six Fronts army code: a code starts with {}.", kPrefix));
    const std::string_view number(code.data() + 2, digits - 2);
    // Numbers of more than six digits are replaced by 1000000, which keeps strtol within range and
    // still counts as newer. The copy into a string supplies the terminator strtol needs.
    const long version = number.size() > 6 ? 1000000 : std::strtol(std::string(number).c_str(), nullptr, 10);
    if (version > kVersion)
        return fail(ArmyCodeError::NewerVersion,
                    fmt::format("This army code was made by a newer version of Six Fronts (code version {}); "
                                "this game reads version {} codes.",
                                number, kVersion));
    if (version != kVersion)
        return fail(ArmyCodeError::UnknownVersion,
                    fmt::format("This army code has a version this game never wrote ({}); it reads "
                                "version {} codes.",
                                number, kVersion));

    // base64url, an optional '=' padding at the end.
    std::size_t last = code.size();
    // Stops just after the dash, so the prefix stays out of reach even when nothing but padding
    // follows.
    while (last > digits + 1 && code[last - 1] == '=')
        --last;
    std::string bytes;
    bytes.reserve((last - digits) * 3 / 4 + 1);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = digits + 1; i < last; ++i) {
        // The position reported on failure counts from 1, includes the prefix and leaves out white
        // space.
        const int v = digitValue(code[i]);
        if (v < 0)
            return fail(ArmyCodeError::BadCharacter,
                        fmt::format("The army code holds a character that does not belong in it ({} at "
                                    "position {}).",
                                    shown(code[i]), i + 1));
        // Each character adds six bits, and a byte is taken off as soon as eight are there. Over a
        // group of four characters the leftover runs 6, 4, 2, 0, so acc stays small.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char(std::uint8_t(acc >> bits));
            acc &= (1u << bits) - 1u;
        }
    }
    if (bits >= 6) // one character alone in its group: a cut in the middle of a byte
        return fail(ArmyCodeError::CutShort, kCutShort);
    // The byte 0x4D is "TQ", which leaves four zero bits; "TR" would give the same byte but leave
    // a 1, and is refused.
    if (acc != 0) // the last character's unused bits: one army has exactly one code
        return fail(ArmyCodeError::BadChecksum, kDamaged);

    Reader header{bytes, 0, bytes.size()};
    const std::optional<std::uint32_t> count = header.varint();
    const std::optional<std::uint32_t> recordBytes = header.varint();
    if (!count || !recordBytes)
        return fail(ArmyCodeError::CutShort, kCutShort);
    // Lengths are compared before the checksum, so a partly copied code or one with text stuck to
    // it gets its own message instead of the general one about damage. Passing both tests also
    // guarantees that the four checksum bytes exist.
    const std::size_t available = bytes.size() - header.pos;
    if (available < std::size_t(*recordBytes) + kChecksumBytes)
        return fail(ArmyCodeError::CutShort, kCutShort);
    if (available > std::size_t(*recordBytes) + kChecksumBytes)
        return fail(ArmyCodeError::ExtraData,
                    "The army code has extra characters at its end: copy the code alone.");
    const std::size_t body = bytes.size() - kChecksumBytes;
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < kChecksumBytes; ++i)
        stored |= std::uint32_t(std::uint8_t(bytes[body + i])) << (8 * i);
    // Covers the count and length in the header as well as the records.
    if (crc32(std::string_view(bytes).substr(0, body), crc32(kPrefix)) != stored)
        return fail(ArmyCodeError::BadChecksum, kDamaged);
    // A matching checksum says nothing about ranges, so the count is limited before it sizes the
    // reserve below.
    if (*count > std::uint32_t(kMaxSoldiers))
        return fail(
            ArmyCodeError::TooManySoldiers,
            fmt::format("The army code lists {} soldiers; a code holds at most {}.", *count, kMaxSoldiers));

    ArmyCodeResult result;
    result.soldiers.reserve(*count);
    // Ends at body, so a malformed record cannot take checksum bytes for its own data.
    Reader r{bytes, header.pos, body};
    int turn = kDefaultTurn;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto bad = [&](std::string_view what) {
            return fail(ArmyCodeError::BadValue,
                        fmt::format("The army code is damaged: soldier {} {}.", i + 1, what));
        };
        const std::optional<std::uint8_t> head = r.byte();
        if (!head)
            return bad("is missing");
        // Refused rather than ignored, since a set reserved bit could mean a layout this reader
        // would misread.
        if (*head & kReservedBits)
            return bad("has a record this version does not know");
        const std::optional<std::uint32_t> x = r.varint();
        const std::optional<std::uint32_t> z = r.varint();
        if (!x || !z)
            return bad("has a broken place");
        ArmySoldier s;
        s.troop = *head & kTroopBits;
        // Zigzag values beyond 2 x kMaxOffset lie off the limits whichever sign they stand for.
        if (*x > 2u * kMaxOffset || *z > 2u * kMaxOffset)
            return bad("stands farther from the grid than a code can say");
        s.x = unzigzag(*x);
        s.z = unzigzag(*z);
        if (std::abs(s.x) > kMaxOffset || std::abs(s.z) > kMaxOffset)
            return bad("stands farther from the grid than a code can say");
        if (*head & kTurnFollows) {
            const std::optional<std::uint32_t> t = r.varint();
            // Valid turns zigzag to at most 359, which is -180. The value 360 passes here but
            // stands for 180, so the signed test below refuses it.
            if (!t || *t > 360u)
                return bad("has a turn outside -180 to 179 degrees");
            turn = unzigzag(*t);
            if (turn < -180 || turn >= 180)
                return bad("has a turn outside -180 to 179 degrees");
        }
        s.turn = turn;
        result.soldiers.push_back(s);
    }
    // The byte length and the count are stored separately and may disagree; bytes left after the
    // last soldier mean the count is too small.
    if (!r.done())
        return fail(ArmyCodeError::BadValue,
                    "The army code is damaged: its soldiers' records are longer than its count says.");
    return result;
}

} // namespace game

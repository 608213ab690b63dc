// Army codes: what goes in comes out (every troop, the limits of places and turns, armies of every
// size), the text stays short, and every kind of bad text is refused with its own message instead
// of a crash or a made-up army.
#include "campaign/ArmyCode.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using game::ArmyCode;
using game::ArmyCodeError;
using game::ArmySoldier;

// An encoder written apart from the game's, so that crafted codes test the reader, not a copy of
// the writer: the bytes under the text, with the check the format asks for.
std::string b64url(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += a[(acc >> bits) & 63];
        }
    }
    if (bits > 0)
        out += a[(acc << (6 - bits)) & 63];
    return out;
}

std::string varint(unsigned long long v) {
    std::string s;
    do {
        unsigned char b = v & 0x7F;
        v >>= 7;
        s += char(v ? b | 0x80 : b);
    } while (v);
    return s;
}

/// A version-1 code over `body` (count, record bytes, records) with a correct check.
std::string sealed(const std::string& body, std::string_view prefix = "SF1-") {
    std::uint32_t crc = ArmyCode::crc32(body, ArmyCode::crc32("SF1-"));
    std::string bytes = body;
    for (int i = 0; i < 4; ++i)
        bytes += char((crc >> (8 * i)) & 0xFF);
    return std::string(prefix) + b64url(bytes);
}

std::string body(unsigned long long count, const std::string& records) {
    return varint(count) + varint(records.size()) + records;
}

TEST(ArmyCodeFormat, TheCheckIsTheStandardCrc32) {
    EXPECT_EQ(ArmyCode::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(ArmyCode::crc32(""), 0u);
    EXPECT_EQ(ArmyCode::crc32("6789", ArmyCode::crc32("12345")), 0xCBF43926u) << "continues a running check";
}

TEST(ArmyCodeFormat, VersionOneCodesStayReadable) {
    // Codes players have shared must keep their meaning: the bytes of version 1, pinned (the
    // fuzz seeds were written by an encoder of their own and agree).
    EXPECT_EQ(ArmyCode::encode({{0, 4, -36, -90}}), "SF1-AQMACEccwrb4");
    const game::ArmyCodeResult r = ArmyCode::decode("SF1-AQMACEccwrb4");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.soldiers, (std::vector<ArmySoldier>{{0, 4, -36, -90}}));
    // The example of docs/army-codes.md.
    const game::ArmyCodeResult doc = ArmyCode::decode("SF1-BhMDRwcDRwgBNwcBNwgCFwAgJxhZhFGtBw");
    ASSERT_TRUE(doc.ok()) << doc.message;
    EXPECT_EQ(doc.soldiers, (std::vector<ArmySoldier>{{3, -36, -4, -90},
                                                      {3, -36, 4, -90},
                                                      {1, -28, -4, -90},
                                                      {1, -28, 4, -90},
                                                      {2, -12, 0, -90},
                                                      {0, -20, 12, -45}}));
}

TEST(ArmyCodeFormat, ArmiesComeBackAsTheyWent) {
    std::vector<std::vector<ArmySoldier>> armies = {
        {},
        {{0, 4, -36, -90}},
        // Every troop the format can carry, the farthest places, every turn boundary.
        {{31, 4000, -4000, -180}, {0, -4000, 4000, 179}, {5, 0, 0, 0}, {3, 1, -1, 179}, {3, 1, -1, -90}},
        // A row that shares its turn, then a turned one, then back.
        {{3, 4, 0, -90}, {3, 4, 8, -90}, {3, 4, 16, 45}, {2, -36, 16, -90}},
    };
    std::mt19937 rng(7);
    for (int n : {1, 60, 150, ArmyCode::kMaxSoldiers}) {
        std::vector<ArmySoldier> a;
        for (int i = 0; i < n; ++i)
            a.push_back({int(rng() % 32), int(rng() % 8001) - 4000, int(rng() % 8001) - 4000,
                         int(rng() % 360) - 180});
        armies.push_back(a);
    }
    for (const auto& army : armies) {
        const std::string code = ArmyCode::encode(army);
        SCOPED_TRACE(code.substr(0, 60));
        EXPECT_EQ(code.rfind("SF1-", 0), 0u);
        EXPECT_EQ(
            code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 4),
            std::string::npos)
            << "only base64url after the prefix, no padding";
        ASSERT_LE(code.size(), ArmyCode::kMaxTextLength) << "the largest army still reads back";
        const game::ArmyCodeResult back = ArmyCode::decode(code);
        ASSERT_TRUE(back.ok()) << back.message;
        EXPECT_EQ(back.soldiers, army);
    }
}

TEST(ArmyCodeFormat, ACampaignArmyIsShortAndSurvivesBeingPastedAround) {
    // 60 soldiers on cell centres (odd world coordinates around an even centre), all facing the
    // enemy but one row: about five characters a soldier.
    std::vector<ArmySoldier> army;
    for (int i = 0; i < 60; ++i)
        army.push_back({i % 5, ArmyCode::toQuarter(float(1 - 10 + 2 * (i / 10))),
                        ArmyCode::toQuarter(float(1 - 10 + 2 * (i % 10))), i >= 50 ? 0 : -90});
    const std::string code = ArmyCode::encode(army);
    EXPECT_LT(code.size(), 60u * 5u) << code;
    // Wrapped by a chat program, pasted with spaces and a lower-case prefix.
    std::string wrapped = "  sf1-";
    for (std::size_t i = 4; i < code.size(); ++i) {
        wrapped += code[i];
        if (i % 40 == 0)
            wrapped += "\r\n";
    }
    wrapped += " \n";
    const game::ArmyCodeResult back = ArmyCode::decode(wrapped);
    ASSERT_TRUE(back.ok()) << back.message;
    EXPECT_EQ(back.soldiers, army);
}

TEST(ArmyCodeFormat, QuantisingPlacesAndTurns) {
    EXPECT_EQ(ArmyCode::toQuarter(-9.0f), -36);
    EXPECT_EQ(ArmyCode::toQuarter(1.13f), 5); // 4.52 -> 5
    EXPECT_EQ(ArmyCode::toQuarter(1.1f), 4);
    EXPECT_EQ(ArmyCode::toQuarter(1e9f), ArmyCode::kMaxOffset);
    EXPECT_EQ(ArmyCode::toQuarter(-1e9f), -ArmyCode::kMaxOffset);
    EXPECT_EQ(ArmyCode::toQuarter(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(ArmyCode::toWorld(-36), -9.0f);
    EXPECT_EQ(ArmyCode::normalTurn(270.0f), -90);
    EXPECT_EQ(ArmyCode::normalTurn(-90.0f), -90);
    EXPECT_EQ(ArmyCode::normalTurn(180.0f), -180);
    EXPECT_EQ(ArmyCode::normalTurn(179.6f), -180);
    EXPECT_EQ(ArmyCode::normalTurn(359.9999f), 0);
    EXPECT_EQ(ArmyCode::normalTurn(-585.0f), 135);
    EXPECT_EQ(ArmyCode::normalTurn(7245.0f), 45);
    EXPECT_EQ(ArmyCode::normalTurn(std::numeric_limits<float>::infinity()), -90);
}

struct BadCode {
    const char* what;
    std::string text;
    ArmyCodeError error;
    const char* says; // a part of the message
};

TEST(ArmyCodeFormat, BadCodesAreRefusedWithAMessageThatSaysWhy) {
    const std::string good = ArmyCode::encode({{0, 4, -36, -90}, {3, 12, 4, 45}, {2, -4, 4, 45}});
    const std::string record = std::string("\x00", 1) + varint(4) + varint(72);
    std::string flipped = good;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::vector<BadCode> cases = {
        {"nothing", "", ArmyCodeError::Empty, "empty"},
        {"white space only", " \n\t ", ArmyCodeError::Empty, "empty"},
        {"a sentence", "Here is my army!", ArmyCodeError::NotACode, "starts with SF1-"},
        {"prefix without a version", "SF-" + good.substr(4), ArmyCodeError::NotACode, "starts with SF1-"},
        {"prefix without a dash", "SF1" + good.substr(4), ArmyCodeError::NotACode, "starts with SF1-"},
        {"another game's code", "XY1-" + good.substr(4), ArmyCodeError::NotACode,
         "not a Six Fronts army code"},
        {"a newer version", "SF2-" + good.substr(4), ArmyCodeError::NewerVersion,
         "newer version of Six Fronts"},
        {"a far newer version", "SF123456789012-AAAA", ArmyCodeError::NewerVersion,
         "code version 123456789012"},
        {"version 0", "SF0-" + good.substr(4), ArmyCodeError::UnknownVersion, "never wrote (0)"},
        {"prefix alone", "SF1-", ArmyCodeError::CutShort, "cut short"},
        {"cut after the prefix", good.substr(0, 6), ArmyCodeError::CutShort, "cut short"},
        {"cut in the middle", good.substr(0, good.size() / 2), ArmyCodeError::CutShort, "cut short"},
        {"last character lost", good.substr(0, good.size() - 1), ArmyCodeError::CutShort, "cut short"},
        {"a sentence after it", good + "Thanks", ArmyCodeError::ExtraData, "extra characters"},
        {"one character changed", flipped, ArmyCodeError::BadChecksum, "damaged"},
        {"a quote in it", good.substr(0, 9) + "\"" + good.substr(9), ArmyCodeError::BadCharacter,
         "'\"' at position 10"},
        {"a control byte", good.substr(0, 5) + "\x01" + good.substr(5), ArmyCodeError::BadCharacter,
         "byte 0x01"},
        {"standard base64's plus", good.substr(0, 7) + "+" + good.substr(8), ArmyCodeError::BadCharacter,
         "'+'"},
        {"padding in the middle", good.substr(0, 7) + "=" + good.substr(8), ArmyCodeError::BadCharacter,
         "'='"},
        {"too long", "SF1-" + std::string(ArmyCode::kMaxTextLength, 'A'), ArmyCodeError::TooLong, "too long"},
        {"a million soldiers", sealed(body(1000000, "")), ArmyCodeError::TooManySoldiers,
         "lists 1000000 soldiers"},
        {"2^32 - 1 soldiers", sealed(body(0xFFFFFFFFull, "")), ArmyCodeError::TooManySoldiers, "4294967295"},
        {"a count beyond 32 bits", sealed(varint(1ull << 40) + varint(0)), ArmyCodeError::CutShort,
         "cut short"},
        {"a record length beyond the text", sealed(varint(1) + varint(1u << 30) + record),
         ArmyCodeError::CutShort, "cut short"},
        {"fewer records than the count", sealed(body(2, record)), ArmyCodeError::BadValue,
         "soldier 2 is missing"},
        {"more records than the count", sealed(body(1, record + record)), ArmyCodeError::BadValue,
         "longer than its count"},
        {"reserved bits", sealed(body(1, "\x40" + varint(4) + varint(4))), ArmyCodeError::BadValue,
         "soldier 1 has a record this version does not know"},
        {"a place far off the grid", sealed(body(1, std::string("\x00", 1) + varint(8002) + varint(0))),
         ArmyCodeError::BadValue, "farther from the grid"},
        {"an endless varint",
         sealed(body(1, std::string("\x00", 1) + std::string(6, '\xFF') + "\x01" + varint(0))),
         ArmyCodeError::BadValue, "broken place"},
        {"a turn of 200 degrees", sealed(body(1, "\x20" + varint(0) + varint(0) + varint(400))),
         ArmyCodeError::BadValue, "turn outside"},
        {"a turn of -181 degrees", sealed(body(1, "\x20" + varint(0) + varint(0) + varint(361))),
         ArmyCodeError::BadValue, "turn outside"},
        {"a turn cut off", sealed(body(1, "\x20" + varint(0) + varint(0))), ArmyCodeError::BadValue,
         "turn outside"},
    };
    for (const BadCode& c : cases) {
        SCOPED_TRACE(c.what);
        const game::ArmyCodeResult r = ArmyCode::decode(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(int(r.error), int(c.error)) << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_TRUE(r.soldiers.empty()) << "no half-read army";
        EXPECT_EQ(r.message.back(), '.') << "one sentence: " << r.message;
    }
    // The crafted encoder agrees with the game's on a good code, so the table tests the reader.
    EXPECT_EQ(sealed(body(1, record)), ArmyCode::encode({{0, 2, 36, -90}}));
}

TEST(ArmyCodeFormat, EveryDamagedCopyOfACodeIsRefusedOrReadInFull) {
    // Every single-character change and every cut of a real code: refused with a message, or read
    // to an army of the announced size. Never a crash, never a partial army.
    const std::string good =
        ArmyCode::encode({{0, 4, -36, -90}, {3, 12, 4, 45}, {4, -4, 4, 45}, {1, 8, 8, 0}});
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=+/ !";
    int refused = 0, read = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (char c : alphabet) {
            if (c == good[i])
                continue;
            std::string t = good;
            t[i] = c;
            const game::ArmyCodeResult r = ArmyCode::decode(t);
            if (r.ok()) {
                ++read;
                EXPECT_EQ(r.soldiers.size(), 4u) << t;
            } else {
                ++refused;
                EXPECT_FALSE(r.message.empty());
            }
        }
        const game::ArmyCodeResult cut = ArmyCode::decode(good.substr(0, i));
        EXPECT_FALSE(cut.ok()) << "cut at " << i;
    }
    // The only changes that still read: the prefix's "SF" in lower case.
    EXPECT_EQ(read, 2) << "the check and the strict last character catch the rest";
    EXPECT_GT(refused, 1000);
}

} // namespace

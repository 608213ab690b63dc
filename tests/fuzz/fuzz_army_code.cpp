// Army codes (game::ArmyCode::decode) from arbitrary bytes: an army within the format's limits or
// a refusal with a message, never a crash, a read past the text or a partial army. The first byte
// picks how the rest is read:
//   0  the rest is the text of a code, as a player pastes it;
//   1  the rest is the bytes under a version-1 code (count, record length, records): the target
//      seals them with the right check and base64url first, so the fuzzer reaches the records
//      instead of stopping at the check.
// An army that is read must come back the same through encode and decode again.
// Seeds: tests/fuzz/seeds/army_code.
#include "fuzz_support.hpp"

#include "campaign/ArmyCode.hpp"

#include <cstdlib>
#include <string>

namespace {

std::string sealed(std::string_view body) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string bytes(body);
    const std::uint32_t crc = game::ArmyCode::crc32(body, game::ArmyCode::crc32(game::ArmyCode::kPrefix));
    for (int i = 0; i < 4; ++i)
        bytes += char((crc >> (8 * i)) & 0xFF);
    std::string text(game::ArmyCode::kPrefix);
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kDigits[(acc >> bits) & 63];
        }
        acc &= (1u << bits) - 1u;
    }
    if (bits > 0)
        text += kDigits[(acc << (6 - bits)) & 63];
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    fuzz::scratch(); // quiet logging
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::string text = data[0] & 1 ? sealed(rest) : std::string(rest);
    const game::ArmyCodeResult r = game::ArmyCode::decode(text);
    if (!r.ok()) {
        fuzz::require(!r.message.empty(), "a refusal says why");
        fuzz::require(r.soldiers.empty(), "no partial army");
        return 0;
    }
    fuzz::require(r.message.empty(), "no message with an army");
    fuzz::require(r.soldiers.size() <= std::size_t(game::ArmyCode::kMaxSoldiers), "at most kMaxSoldiers");
    for (const game::ArmySoldier& s : r.soldiers) {
        fuzz::require(s.troop >= 0 && s.troop <= game::ArmyCode::kMaxTroop, "troop within the format");
        fuzz::require(std::abs(s.x) <= game::ArmyCode::kMaxOffset &&
                          std::abs(s.z) <= game::ArmyCode::kMaxOffset,
                      "place within the format");
        fuzz::require(s.turn >= -180 && s.turn < 180, "turn within -180..179");
    }
    const std::string again = game::ArmyCode::encode(r.soldiers);
    const game::ArmyCodeResult back = game::ArmyCode::decode(again);
    fuzz::require(back.ok() && back.soldiers == r.soldiers, "an army read comes back the same");
    return 0;
}

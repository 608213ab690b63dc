#pragma once
// ArmyCode: the short text a player copies to share an army ("SF1-" and base64url of a small
// binary record). It holds, for each soldier in placing order, its troop index (the roster order
// of every battle scene's troop list), its place as an offset from the centre of the player's
// grid, quantised to a quarter of a world unit, and its turn in whole degrees. Nothing in it
// names a file, a folder or a level, so a code made on one machine reads the same on another.
//
// Layout of version 1 (the bytes under the base64url text, no padding):
//   varint      soldiers N (0..kMaxSoldiers)
//   varint      B, the bytes of the soldier records that follow
//   B bytes     per soldier: one byte h (bits 0-4 troop index 0..31, bit 5 set: a turn follows,
//               bits 6-7 zero), zigzag varint x, zigzag varint z (quarter units from the grid
//               centre, each within +-kMaxOffset), then when bit 5 is set a zigzag varint turn
//               (degrees, -180..179); otherwise the previous soldier's turn (the first soldier's:
//               kDefaultTurn, facing the enemy)
//   4 bytes     CRC-32 (IEEE, little-endian) of the text "SF1-" followed by every byte before it
// Varints are little-endian groups of 7 bits, at most 5 bytes; zigzag maps 0, -1, 1, -2 ... to
// 0, 1, 2, 3 ...
//
// Decoding never trusts the text: every limit is checked before it is used, and every refusal
// carries one sentence a player can act on (docs/army-codes.md lists them). No user-interface or
// scene dependency: the battle scene, the battle runner and the fuzz target share it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One soldier of a shared army.
struct ArmySoldier {
    /// Troop index (the position in a battle scene's `troops`), 0..ArmyCode::kMaxTroop.
    int troop = 0;
    /// Offset from the player's grid centre along x and z, in quarter world units.
    int x = 0;
    int z = 0;
    /// Yaw in whole degrees, -180..179 (ArmyCode::normalTurn).
    int turn = -90;

    bool operator==(const ArmySoldier&) const = default;
};

enum class ArmyCodeError {
    None,
    Empty,           ///< nothing but white space
    TooLong,         ///< more characters than the largest code can have
    NotACode,        ///< does not start with "SF<version>-"
    NewerVersion,    ///< made by a newer game
    UnknownVersion,  ///< a version number this game never wrote (0, or not a number)
    BadCharacter,    ///< a character outside base64url
    CutShort,        ///< fewer bytes than the code announces
    ExtraData,       ///< more bytes than the code announces
    BadChecksum,     ///< the check bytes do not match
    TooManySoldiers, ///< more soldiers than a code may hold
    BadValue,        ///< a soldier's record is malformed or out of range
};

struct ArmyCodeResult {
    ArmyCodeError error = ArmyCodeError::None;
    /// Empty when the code was read; otherwise one sentence for the player.
    std::string message;
    std::vector<ArmySoldier> soldiers;

    bool ok() const { return error == ArmyCodeError::None; }
};

class ArmyCode {
  public:
    /// The version this game writes and reads.
    static constexpr int kVersion = 1;
    /// The text every version-1 code starts with.
    static constexpr std::string_view kPrefix = "SF1-";
    /// Soldiers one code may hold (far above any budget: 1,505 coins buy at most 150 soldiers).
    static constexpr int kMaxSoldiers = 1000;
    /// Highest troop index the format can carry (five are sold today).
    static constexpr int kMaxTroop = 31;
    /// Largest offset from the grid centre, quarter units (1,000 world units).
    static constexpr int kMaxOffset = 4000;
    /// Quarter units per world unit.
    static constexpr float kUnitsPerWorld = 4.0f;
    /// The turn of a soldier placed without turning: facing -x, the enemy's half.
    static constexpr int kDefaultTurn = -90;
    /// Longest text read as a code, white space removed (a code of kMaxSoldiers soldiers with
    /// the widest records fits well inside).
    static constexpr std::size_t kMaxTextLength = 16384;

    /// The code of `soldiers` (each within the limits above: asserted, callers quantise with
    /// toQuarter and normalTurn first). Decoding it gives the same soldiers back.
    static std::string encode(const std::vector<ArmySoldier>& soldiers);
    /// Reads a code. White space anywhere (line breaks of a wrapped message) is ignored, and the
    /// "SF" of the prefix may be in either case. Never throws, never reads past the text.
    static ArmyCodeResult decode(std::string_view text);

    /// A world offset (units) to quarter units, rounded to the nearest (halves away from zero)
    /// and clamped to +-kMaxOffset.
    static int toQuarter(float worldOffset);
    static float toWorld(int quarter) { return static_cast<float>(quarter) / kUnitsPerWorld; }
    /// Degrees to -180..179, rounded to whole degrees.
    static int normalTurn(float degrees);

    /// CRC-32 (IEEE 802.3, reflected, as zlib computes it) of `bytes`, continuing from `crc`.
    static std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);
};

} // namespace game

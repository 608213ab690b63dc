#pragma once
// A replay file: what one battle needs to be played again exactly, and how it ended.
//
//   {
//     "replay": 2,                       // format; 1 (no "y"/"after") is still read
//     "version": "0.9.0",                // the game that recorded it
//     "level": 5,                        // level index 0..107
//     "placement": [                     // the player's soldiers, in buying order
//       {"troop": 0, "x": 11, "y": 0.52, "z": -3, "rotation": -90, "after": 12}
//     ],
//     "seed": 1592642285,                // the world's random numbers
//     "simulation": "scene",             // "scene" (every soldier's own step) or "rows"
//     "winner": "player",                // "player", "enemy" or "none" (not finished)
//     "digest": "0a1b2c3d4e5f6071",      // the survivors at the deciding step; absent: unfinished
//     "recorded": "2027-01-02T10:20:31Z" // optional, UTC
//   }
//
// A placement entry: troop index of the scene's list, ground point x, z (world units) and its
// height y (optional: absent, the ground below x, z is used), yaw in degrees, and "after": how
// many enemy soldiers of the formation had been deployed when it was bought (optional: absent, it
// was bought after the whole formation stood). Soldiers bought and erased again are not listed.
// Keys of the top level that this version does not know are ignored (a later version may add
// some); keys of a placement entry are checked. Files are at most kMaxReplayBytes.
//
// One parser for every reader: the battle runner (--replay), the game (--replay, Watch again)
// and the tests.
#include <sf/store/atomic_file.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::replay {

/// The format this version writes, and the oldest it reads.
inline constexpr int kFormat = 2;
inline constexpr int kOldestFormat = 1;
/// Larger files are refused before parsing (a replay of 100,000 soldiers is about 8 MB).
inline constexpr std::size_t kMaxReplayBytes = 16u << 20;
/// |x|, |y|, |z| and |rotation| above this are refused.
inline constexpr double kMaxCoordinate = 1e6;

struct Placement {
    int troop = 0;
    float x = 0;
    float z = 0;
    int rotation = -90;
    /// The ground height at (x, z) where it was bought; absent: found below (x, z).
    std::optional<float> y;
    /// Enemy soldiers deployed before it was bought; absent: after the whole formation.
    std::optional<int> after;
};

struct Replay {
    /// The "replay" field read (kFormat when written).
    int format = kFormat;
    std::string version;
    int level = 0;
    std::vector<Placement> placement;
    std::uint64_t seed = 0x5EED5EEDull;
    /// The battle was played on the rows of the battle simulation ("simulation": "rows"), not
    /// with every soldier's own step ("scene", the default).
    bool rows = false;
    /// "player", "enemy" or "none".
    std::string winner = "none";
    /// 16 lower-case hexadecimal digits; empty: the battle was not finished when it was written.
    std::string digest;
    /// UTC time "YYYY-mm-ddTHH:MM:SSZ" when it was written; may be empty.
    std::string recorded;
};

/// This build's game version ("0.9.0"), the one written into new replays.
const char* gameVersion();

/// "0a1b2c3d4e5f6071": a battle digest as replay files and the runner's report spell it.
std::string digestText(std::uint64_t digest);
/// The current UTC time as "YYYY-mm-ddTHH:MM:SSZ".
std::string utcNow();

/// Reads a placement list (a JSON text holding a list of entries as above). False with `error`
/// naming the entry ("entry 3: \"troop\" 9 is no troop index (0 to 4)") on failure.
bool parsePlacementList(std::string_view jsonText, std::vector<Placement>& out, std::string& error);

/// Parses a replay file's text. False with `error` saying what is wrong (no file name).
bool parseReplay(std::string_view text, Replay& out, std::string& error);
/// The file's text (format kFormat, one entry per line, floats in their shortest exact form).
std::string formatReplay(const Replay& replay);

/// Reads and parses a replay file. False with `error` naming the file ("the replay file F: ...",
/// "cannot read the replay file F: ...").
bool readReplayFile(const std::filesystem::path& file, Replay& out, std::string& error);
/// Writes a replay file atomically (sf::store::writeFileAtomically).
sf::store::AtomicWriteResult writeReplayFile(const std::filesystem::path& file, const Replay& replay);

} // namespace game::replay

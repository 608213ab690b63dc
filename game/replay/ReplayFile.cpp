/*
 * Turns replays into JSON text and back, and moves that text to and from disk. Reading runs from
 * the size-limited file loader through the JSON parser to field-by-field checks, with placement
 * entries handled by a helper that the stand-alone placement list reader shares. Each failure
 * returns false with a message, and each outer layer adds its own context: the entry number, then
 * the field, then the file name. Writing formats the whole text in memory before handing it to the
 * atomic file writer.
 */
#include "replay/ReplayFile.hpp"

#include "campaign/Campaign.hpp"
#include "campaign/TroopRoster.hpp"

#include <sf/json_text.hpp>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game::replay {

namespace {

using Json = nlohmann::json;

/// Longest "version" and "recorded" texts accepted.
constexpr std::size_t kMaxLabel = 64;
/// Most soldiers a replay may list: more than any battle scene can hold.
constexpr std::size_t kMaxPlacements = 200000;

/// A float as the JSON number with the fewest digits that reads back as the same float.
Json shortest(float f) {
    // Going through text avoids widening the float directly: 0.52f would otherwise be dumped as
    // 0.5199999809265137, while its shortest text "0.52" becomes the double 0.52 and is dumped as
    // 0.52.
    return std::strtod(fmt::format("{}", f).c_str(), nullptr);
}

// The limit is inclusive and applies to both signs. `out` is assigned before the range test, so
// its value counts only when the result is true.
bool finiteWithin(const Json& v, double limit, double& out) {
    if (!v.is_number())
        return false;
    out = v.get<double>();
    return std::isfinite(out) && std::fabs(out) <= limit;
}

// Entries are appended as they pass, so after a false return `out` may hold those before the bad
// one.
bool placementFrom(const Json& j, std::vector<Placement>& out, std::string& error) {
    if (!j.is_array()) {
        error = "the placement must be a JSON list of {\"troop\", \"x\", \"z\", \"rotation\"}";
        return false;
    }
    // Tested before the reserve below, so the length of the list cannot ask for unbounded memory.
    if (j.size() > kMaxPlacements) {
        error = fmt::format("the placement lists {} soldiers, more than {}", j.size(), kMaxPlacements);
        return false;
    }
    const std::size_t troops = troopRoster().size();
    out.clear();
    out.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        auto bad = [&](const std::string& what) {
            error = fmt::format("entry {}: {}", i, what);
            return false;
        };
        if (!e.is_object())
            return bad("expected an object {\"troop\", \"x\", \"z\", \"rotation\"}");
        // An unknown key is an error here because a misspelt optional one, such as "rotaton",
        // would otherwise silently leave the default in place.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "troop" && it.key() != "x" && it.key() != "y" && it.key() != "z" &&
                it.key() != "rotation" && it.key() != "after")
                return bad("unknown key \"" + it.key() + "\"");
        if (!e.contains("troop") || !e["troop"].is_number_integer())
            return bad("\"troop\" must be a whole number");
        // The sign is tested first because a negative number read as unsigned would wrap. The
        // range test then runs on 64 bits, before the narrowing to int: with 5 troops, 4 passes,
        // while 5, -1 and 4294967296 are refused.
        const bool negative = !e["troop"].is_number_unsigned() && e["troop"].get<std::int64_t>() < 0;
        if (negative || e["troop"].get<std::uint64_t>() >= troops)
            return bad(
                fmt::format("\"troop\" {} is no troop index (0 to {})", e["troop"].dump(), troops - 1));
        Placement p;
        p.troop = int(e["troop"].get<std::uint64_t>());
        if (!e.contains("x") || !e["x"].is_number() || !e.contains("z") || !e["z"].is_number())
            return bad("\"x\" and \"z\" must be numbers");
        double x = 0, z = 0, v = 0;
        if (!finiteWithin(e["x"], kMaxCoordinate, x) || !finiteWithin(e["z"], kMaxCoordinate, z))
            return bad("\"x\" and \"z\" must be finite and within 1e6");
        p.x = float(x);
        p.z = float(z);
        // An absent height leaves the optional empty, which is different from a height of 0.
        if (e.contains("y")) {
            if (!finiteWithin(e["y"], kMaxCoordinate, v))
                return bad("\"y\" must be a finite number within 1e6");
            p.y = float(v);
        }
        if (e.contains("rotation")) {
            if (!e["rotation"].is_number())
                return bad("\"rotation\" must be a number of degrees");
            if (!finiteWithin(e["rotation"], kMaxCoordinate, v))
                return bad("\"rotation\" must be finite and within 1e6");
            // Rounds to the nearest degree, halves away from zero, so -90.5 becomes -91. The limit
            // checked above keeps the result within int.
            p.rotation = int(std::lround(v));
        }
        if (e.contains("after")) {
            const Json& a = e["after"];
            // The upper bound, 2,000,000, also guarantees that the conversion to int below loses
            // nothing.
            if (!a.is_number_integer() || (!a.is_number_unsigned() && a.get<std::int64_t>() < 0) ||
                a.get<std::uint64_t>() > kMaxPlacements * 10)
                return bad("\"after\" must be a whole number of enemy soldiers from 0");
            p.after = int(a.get<std::uint64_t>());
        }
        out.push_back(p);
    }
    return true;
}

// Upper-case digits fail, and an empty string passes, so the caller checks the length separately.
bool hexDigits(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

const char* gameVersion() {
    return SF_VERSION;
}

// Zero padding keeps the length at 16, which parseReplay demands: 255 becomes "00000000000000ff".
std::string digestText(std::uint64_t digest) {
    return fmt::format("{:016x}", digest);
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char s[32];
    std::strftime(s, sizeof s, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return s;
}

bool parsePlacementList(std::string_view text, std::vector<Placement>& out, std::string& error) {
    Json j;
    if (!sf::parseJsonText(text, j, error))
        return false;
    return placementFrom(j, out, error);
}

// Everything is collected in a local Replay and moved to `out` only after the last check, so a
// failed parse leaves the caller's replay as it was.
bool parseReplay(std::string_view text, Replay& out, std::string& error) {
    Json j;
    std::string why;
    if (!sf::parseJsonText(text, j, why)) {
        error = text.empty() ? "not a replay: the file is empty, not a JSON object"
                             : "not a replay: not a JSON object (" + why + ")";
        return false;
    }
    if (!j.is_object()) {
        error = "not a replay: not a JSON object";
        return false;
    }
    if (!j.contains("replay")) {
        error = "not a replay (no \"replay\" format number)";
        return false;
    }
    const Json& f = j["replay"];
    if (!f.is_number_integer()) {
        error = "not a replay (\"replay\" must be a format number)";
        return false;
    }
    const std::int64_t format = f.get<std::int64_t>();
    // Checked before any other field, since a later format may give those another shape. With
    // formats 1 to 2 readable, 3 is reported as coming from a newer game and 0 as no format at
    // all.
    if (format > kFormat) {
        error = fmt::format("replay format {} comes from a newer version of the game (this one reads "
                            "formats {} to {})",
                            format, kOldestFormat, kFormat);
        return false;
    }
    if (format < kOldestFormat) {
        error = fmt::format("\"replay\" {} is no replay format ({} to {})", format, kOldestFormat, kFormat);
        return false;
    }
    Replay r;
    r.format = int(format);
    auto bad = [&](const std::string& what) {
        error = what;
        return false;
    };
    // The same order as for troop indexes: whole number, sign, then a 64-bit range test before
    // narrowing to int.
    if (!j.contains("level") || !j["level"].is_number_integer() ||
        (!j["level"].is_number_unsigned() && j["level"].get<std::int64_t>() < 0) ||
        j["level"].get<std::uint64_t>() >= std::uint64_t(kLevelCount))
        return bad(fmt::format("\"level\" must be a level index from 0 to {}", kLevelCount - 1));
    r.level = int(j["level"].get<std::uint64_t>());
    if (!j.contains("version") || !j["version"].is_string() || j["version"].get<std::string>().empty() ||
        j["version"].get<std::string>().size() > kMaxLabel)
        return bad("\"version\" must name the game version that recorded it");
    r.version = j["version"].get<std::string>();
    if (!j.contains("placement"))
        return bad("\"placement\" is missing");
    std::string placementError;
    if (!placementFrom(j["placement"], r.placement, placementError))
        return bad("\"placement\": " + placementError);
    // Optional: when the key is absent, the default seed in Replay stands.
    if (j.contains("seed")) {
        if (!j["seed"].is_number_unsigned())
            return bad("\"seed\" must be a whole number from 0");
        r.seed = j["seed"].get<std::uint64_t>();
    }
    if (j.contains("simulation")) {
        const Json& sim = j["simulation"];
        if (!sim.is_string() || (sim != "scene" && sim != "rows"))
            return bad("\"simulation\" must be \"scene\" or \"rows\"");
        // Without the key, `rows` stays false, which means "scene".
        r.rows = sim == "rows";
    }
    if (j.contains("winner")) {
        const Json& w = j["winner"];
        if (!w.is_string() || (w != "player" && w != "enemy" && w != "none"))
            return bad("\"winner\" must be \"player\", \"enemy\" or \"none\"");
        r.winner = w.get<std::string>();
    }
    // Only format 1 requires a digest. In format 2 a missing one leaves the string empty, the mark
    // of an unfinished battle, but one that is present must still be well formed.
    if (j.contains("digest")) {
        const Json& d = j["digest"];
        if (!d.is_string() || d.get<std::string>().size() != 16 || !hexDigits(d.get<std::string>()))
            return bad("\"digest\" must be 16 hexadecimal digits (0-9, a-f)");
        r.digest = d.get<std::string>();
    } else if (format == 1) {
        return bad("\"digest\" must be 16 hexadecimal digits (0-9, a-f)");
    }
    if (j.contains("recorded")) {
        if (!j["recorded"].is_string() || j["recorded"].get<std::string>().size() > kMaxLabel)
            return bad("\"recorded\" must be a time text");
        r.recorded = j["recorded"].get<std::string>();
    }
    out = std::move(r);
    return true;
}

// The format number written is kFormat, whatever `r.format` holds, so a replay read as format 1 is
// saved as format 2. Its missing "y" and "after" values stay missing.
std::string formatReplay(const Replay& r) {
    // Written by hand so that each soldier is one line: the file stays small and readable.
    auto field = [](const char* key, const Json& value) {
        // Values go through the JSON library's dump, which quotes and escapes strings.
        return fmt::format(" \"{}\": {}", key, value.dump());
    };
    std::string s = "{\n";
    s += field("replay", kFormat) + ",\n";
    s += field("version", r.version) + ",\n";
    if (!r.recorded.empty())
        s += field("recorded", r.recorded) + ",\n";
    s += field("level", r.level) + ",\n";
    s += " \"placement\": [";
    for (std::size_t i = 0; i < r.placement.size(); ++i) {
        const Placement& p = r.placement[i];
        // The library's default object sorts its keys, so the order of these assignments does not
        // affect the text.
        Json e = Json::object();
        e["troop"] = p.troop;
        e["x"] = shortest(p.x);
        if (p.y)
            e["y"] = shortest(*p.y);
        e["z"] = shortest(p.z);
        e["rotation"] = p.rotation;
        if (p.after)
            e["after"] = *p.after;
        // The comma goes before each entry but the first, so none trails the last. An empty list
        // closes on the same line as "[],".
        s += (i ? ",\n  " : "\n  ") + e.dump();
    }
    s += r.placement.empty() ? "],\n" : "\n ],\n";
    s += field("seed", r.seed) + ",\n";
    s += field("simulation", r.rows ? "rows" : "scene") + ",\n";
    // No comma yet: the digest is optional, and when present it brings the separator with it.
    s += field("winner", r.winner);
    if (!r.digest.empty())
        s += ",\n" + field("digest", r.digest);
    s += "\n}\n";
    return s;
}

bool readReplayFile(const std::filesystem::path& file, Replay& out, std::string& error) {
    const std::string name = file.string();
    // Opened without blocking (a FIFO must not hang the game) and only when it is a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = fmt::format("cannot read the replay file {}: {}", name, std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = fmt::format("cannot read the replay file {}: not a regular file", name);
        return false;
    }
    // Refuses an oversized file, above 16,777,216 bytes, before reading any of it.
    if (std::size_t(st.st_size) > kMaxReplayBytes) {
        ::close(fd);
        error = fmt::format("the replay file {}: {} bytes, more than a replay holds ({} at most)", name,
                            st.st_size, kMaxReplayBytes);
        return false;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR)
                continue;
            // Saved first because close may overwrite errno.
            const int e = errno;
            ::close(fd);
            error = fmt::format("cannot read the replay file {}: {}", name, std::strerror(e));
            return false;
        }
        if (n == 0)
            break;
        text.append(buf, std::size_t(n));
        // Checked again while reading, since the file can grow after fstat. The text therefore
        // exceeds the limit by at most one buffer before the read is abandoned.
        if (text.size() > kMaxReplayBytes) {
            ::close(fd);
            error = fmt::format("the replay file {}: more than a replay holds ({} bytes at most)", name,
                                kMaxReplayBytes);
            return false;
        }
    }
    ::close(fd);
    std::string why;
    if (!parseReplay(text, out, why)) {
        error = fmt::format("the replay file {}: {}", name, why);
        return false;
    }
    return true;
}

// The caller gets the write result unchanged and must check it.
sf::store::AtomicWriteResult writeReplayFile(const std::filesystem::path& file, const Replay& replay) {
    return sf::store::writeFileAtomically(file, formatReplay(replay));
}

} // namespace game::replay

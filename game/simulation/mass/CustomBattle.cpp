/*
 * Converts a custom battle between JSON and its structure, and turns the structure into soldier
 * positions. Reading runs from readCustomBattle through parseCustomBattle to readBattle and, for
 * each side, readArmy; the first failed check stops it and fills `error`. Writing uses the same
 * keys, with troops named instead of numbered. setupSpots places an army's blocks first and then
 * its formation behind them. Side 0 is the player at positive x, side 1 the enemy at negative x.
 */
#include "simulation/mass/CustomBattle.hpp"

#include "campaign/TroopRoster.hpp"

#include <sf/json_text.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace game::mass {

namespace {

/// Metres between neighbours of the default formation, and from x = 0 to each army's front row.
constexpr float kPitch = 1.5f;
constexpr float kFrontGap = 4.0f;

const char* const kArmyKeys[2] = {"player", "enemy"};

/// The troops of the default formation in a repeating pattern of the army's mix, spread evenly
/// (largest remainder first, lowest troop on ties); all weights zero: 4:2:2:1:1.
std::vector<int> mixPattern(const MassArmy& army) {
    std::vector<int> mix = army.mix;
    mix.resize(game::kTroopTypeCount, 0);
    int sum = 0;
    for (int w : mix)
        sum += w;
    if (sum == 0)
        mix = {4, 2, 2, 1, 1};
    int total = 0;
    for (int w : mix)
        total += w;
    std::vector<int> pattern;
    std::vector<int> given(mix.size(), 0);
    // Each step gives the next place to the troop furthest behind its due share: weight * (k + 1)
    // / total, less the places it already has. With 4:2:2:1:1 the first needs are 0.4, 0.2, 0.2,
    // 0.1, 0.1, so troop 0 goes first; it then stands at -0.2 and troop 1 leads with 0.4. The
    // whole pattern is 0 1 2 0 3 4 0 1 2 0.
    for (int k = 0; k < total; ++k) {
        int best = -1;
        double bestNeed = -1e9;
        for (std::size_t t = 0; t < mix.size(); ++t) {
            const double need = double(mix[t]) * double(k + 1) / double(total) - double(given[t]);
            // Zero weights are skipped, so an absent troop never takes a place. With no negative
            // weights at least one is above zero here, so best is set before it serves as an
            // index.
            if (mix[t] > 0 && need > bestNeed) {
                bestNeed = need;
                best = int(t);
            }
        }
        ++given[std::size_t(best)];
        pattern.push_back(best);
    }
    return pattern;
}

/// The default formation: rows along z of `cols` soldiers, front row kFrontGap from x = 0, behind
/// `behind` metres of blocks; troops in the army's mix pattern.
void formation(const MassArmy& army, int side, float behind, std::vector<SoldierSpot>& out) {
    const std::vector<int> pattern = mixPattern(army);
    const int n = army.soldiers;
    // Doubling the count under the root makes the formation about twice as wide as deep: 50
    // soldiers give 10 columns and 5 rows.
    const int cols = std::max(1, int(std::ceil(std::sqrt(2.0 * double(n)))));
    const float dir = side == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i) {
        const int row = i / cols, col = i % cols;
        // Columns are centred on z = 0: 10 of them run from -6.75 to 6.75. An incomplete last row
        // fills from the low z end and is not centred on its own.
        out.push_back({pattern[std::size_t(i) % pattern.size()],
                       dir * (kFrontGap + behind + kPitch * float(row)),
                       (float(col) - float(cols - 1) * 0.5f) * kPitch});
    }
}

// Centres the grid on (b.x, b.z), with rows along x and columns along z: 3 rows at spacing 2
// around x = 10 stand at 8, 10 and 12.
void blockSpots(const TroopBlock& b, std::vector<SoldierSpot>& out) {
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.columns; ++c)
            out.push_back({b.troop, b.x + (float(r) - float(b.rows - 1) * 0.5f) * b.spacing,
                           b.z + (float(c) - float(b.columns - 1) * 0.5f) * b.spacing});
}

// Fills `out` while checking, so on false it may hold part of the army. `side` matters only for
// the test of which half of the field a block lies in.
bool readArmy(const sf::Json& j, const std::string& where, int side, MassArmy& out, std::string& error) {
    auto bad = [&](const std::string& what) {
        error = where + ": " + what;
        return false;
    };
    if (!j.is_object())
        return bad("expected an object {\"soldiers\", \"mix\", \"blocks\"}");
    // Unknown keys are refused, so a misspelt optional key is reported instead of silently leaving
    // the default.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "soldiers" && it.key() != "mix" && it.key() != "blocks")
            return bad("unknown key \"" + it.key() + "\" (expected soldiers, mix, blocks)");
    if (j.contains("soldiers")) {
        const sf::Json& s = j["soldiers"];
        if (!s.is_number_integer() || s.get<long long>() < 0 || s.get<long long>() > kMaxMassPerSide)
            return bad(fmt::format("\"soldiers\" must be a whole number from 0 to {}", kMaxMassPerSide));
        out.soldiers = int(s.get<long long>());
    }
    // Gives the mix its full length even when the key is absent; all zeros then select the
    // fallback in mixPattern.
    out.mix.assign(game::kTroopTypeCount, 0);
    if (j.contains("mix")) {
        const sf::Json& m = j["mix"];
        if (!m.is_object())
            return bad("\"mix\" must be an object of troop names and whole-number weights");
        for (auto it = m.begin(); it != m.end(); ++it) {
            const int t = massTroopIndex(it.key());
            if (t < 0)
                return bad("\"mix\": unknown troop \"" + it.key() +
                           "\" (expected Swordsman, Spearman, Archer, Heavy Knight or Rider)");
            if (!it.value().is_number_integer() || it.value().get<long long>() < 0 ||
                it.value().get<long long>() > 1000)
                return bad("\"mix\": the weight of \"" + it.key() +
                           "\" must be a whole number from 0 to 1000");
            out.mix[std::size_t(t)] = int(it.value().get<long long>());
        }
    }
    // Formation and blocks share one limit. The sum is kept in long long and tested after each
    // block, so columns times rows is not squeezed into an int first.
    long long total = out.soldiers;
    if (j.contains("blocks")) {
        const sf::Json& bs = j["blocks"];
        if (!bs.is_array())
            return bad(
                "\"blocks\" must be a list of {\"troop\", \"x\", \"z\", \"columns\", \"rows\", \"spacing\"}");
        for (std::size_t i = 0; i < bs.size(); ++i) {
            const sf::Json& b = bs[i];
            const std::string at = fmt::format("\"blocks\" entry {}", i);
            if (!b.is_object())
                return bad(at + ": expected an object");
            for (auto it = b.begin(); it != b.end(); ++it)
                if (it.key() != "troop" && it.key() != "x" && it.key() != "z" && it.key() != "columns" &&
                    it.key() != "rows" && it.key() != "spacing")
                    return bad(at + ": unknown key \"" + it.key() + "\"");
            TroopBlock blk;
            if (!b.contains("troop") || !b["troop"].is_string() ||
                (blk.troop = massTroopIndex(b["troop"].get<std::string>())) < 0)
                return bad(at +
                           ": \"troop\" must be one of Swordsman, Spearman, Archer, Heavy Knight, Rider");
            for (const char* k : {"x", "z"}) {
                if (!b.contains(k) || !b[k].is_number() || !std::isfinite(b[k].get<double>()) ||
                    std::fabs(b[k].get<double>()) > 5000)
                    return bad(at + ": \"" + k + "\" must be a number of metres within 5000");
            }
            blk.x = b["x"].get<float>();
            blk.z = b["z"].get<float>();
            for (const char* k : {"columns", "rows"}) {
                if (!b.contains(k) || !b[k].is_number_integer() || b[k].get<long long>() < 1 ||
                    b[k].get<long long>() > kMaxMassPerSide)
                    return bad(at + ": \"" + k + "\" must be a whole number of at least 1");
            }
            blk.columns = int(b["columns"].get<long long>());
            blk.rows = int(b["rows"].get<long long>());
            if (b.contains("spacing")) {
                // The negated comparison also refuses NaN.
                if (!b["spacing"].is_number() || !(b["spacing"].get<double>() >= 0.5) ||
                    b["spacing"].get<double>() > 20)
                    return bad(at + ": \"spacing\" must be metres from 0.5 to 20");
                blk.spacing = b["spacing"].get<float>();
            }
            // Distance from the block's centre to its outermost rows, as blockSpots places them. A
            // player block at x = 2 with 3 rows at spacing 2 has its front row at 2 - 2 = 0 and is
            // refused.
            const float halfDepth = float(blk.rows - 1) * 0.5f * blk.spacing;
            if (side == 0 ? blk.x - halfDepth <= 0 : blk.x + halfDepth >= 0)
                return bad(at + (side == 0 ? ": the player's blocks must lie wholly at x > 0"
                                           : ": the enemy's blocks must lie wholly at x < 0"));
            total += (long long)blk.columns * blk.rows;
            if (total > kMaxMassPerSide)
                return bad(fmt::format("more than {} soldiers in the army", kMaxMassPerSide));
            out.blocks.push_back(blk);
        }
    }
    return true;
}

bool readBattle(const sf::Json& j, const std::string& where, CustomBattle& out, std::string& error) {
    if (!j.is_object()) {
        error = where + ": expected an object {\"battlefield\", \"player\", \"enemy\", ...}";
        return false;
    }
    // Starts from the defaults so nothing of an earlier read survives; each optional key below
    // overrides only its own field. A later failure leaves `out` partly filled.
    out = CustomBattle{};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "battlefield" && it.key() != "seed" && it.key() != "spread" &&
            it.key() != "maxSeconds" && it.key() != "player" && it.key() != "enemy") {
            error = where + ": unknown key \"" + it.key() +
                    "\" (expected battlefield, seed, spread, maxSeconds, player, enemy)";
            return false;
        }
    if (j.contains("battlefield")) {
        const sf::Json& b = j["battlefield"];
        const bool known = b.is_string() && std::find(kCustomBattlefields.begin(), kCustomBattlefields.end(),
                                                      b.get<std::string>()) != kCustomBattlefields.end();
        if (!known) {
            error = where +
                    ": \"battlefield\" must be one of Plains, Snowfield, Hills, Desert, Hedgerows, Steppe";
            return false;
        }
        out.battlefield = b.get<std::string>();
    }
    if (j.contains("seed")) {
        if (!j["seed"].is_number_unsigned()) {
            error = where + ": \"seed\" must be a whole number from 0";
            return false;
        }
        out.seed = j["seed"].get<std::uint64_t>();
    }
    if (j.contains("spread")) {
        if (!j["spread"].is_boolean()) {
            error = where + ": \"spread\" must be true or false";
            return false;
        }
        out.spread = j["spread"].get<bool>();
    }
    if (j.contains("maxSeconds")) {
        if (!j["maxSeconds"].is_number() || !(j["maxSeconds"].get<double>() > 0) ||
            j["maxSeconds"].get<double>() > 1e6) {
            error = where + ": \"maxSeconds\" must be game seconds above 0 (at most 1e6)";
            return false;
        }
        out.maxSeconds = j["maxSeconds"].get<double>();
    }
    for (int side = 0; side < 2; ++side) {
        if (!j.contains(kArmyKeys[side])) {
            error = where + ": \"" + kArmyKeys[side] +
                    "\" is missing (an army: {\"soldiers\", \"mix\", \"blocks\"})";
            return false;
        }
        // The army's key is added to `where`, so a message tells which side it concerns.
        if (!readArmy(j[kArmyKeys[side]], where + ": \"" + kArmyKeys[side] + "\"", side, out.armies[side],
                      error))
            return false;
        // A parsed block has at least one row and one column, so a non-empty list already means a
        // soldier.
        if (out.armies[side].soldiers == 0 && out.armies[side].blocks.empty()) {
            error = where + ": \"" + kArmyKeys[side] + "\" has no soldier";
            return false;
        }
    }
    return true;
}

} // namespace

// Keeps the roster's order, so a number from massTroopIndex also indexes this list.
std::vector<TroopStats> massTroops() {
    std::vector<TroopStats> out;
    for (const game::TroopType& t : game::troopRoster()) {
        TroopStats s;
        s.name = std::string(t.playerTemplate);
        s.lives = t.lives;
        s.damage = t.damage;
        s.reach = t.reach;
        s.speed = t.speed;
        s.radius = t.radius;
        s.archer = t.kind == game::TroopKind::Archer;
        // The soldiers' attack loops (content/anim): 0.7 s, the archer's shot 1.2 s.
        s.attackCycle = s.archer ? 1.2f : 0.7f;
        out.push_back(s);
    }
    return out;
}

// Matches playerTemplate exactly, case included, and returns the roster position, or -1 when none
// matches. Mixes, blocks and spots use that position as the troop number.
int massTroopIndex(std::string_view name) {
    const auto& roster = game::troopRoster();
    for (std::size_t i = 0; i < roster.size(); ++i)
        if (roster[i].playerTemplate == name)
            return int(i);
    return -1;
}

// Gives both armies the same count and the mix that mixPattern falls back to. The limits tested on
// parsed battles are not applied to these arguments.
CustomBattle massBattle(int soldiersPerSide, const std::string& battlefield) {
    CustomBattle b;
    b.battlefield = battlefield;
    for (MassArmy& a : b.armies) {
        a.soldiers = soldiersPerSide;
        a.mix = {4, 2, 2, 1, 1};
    }
    return b;
}

bool parseCustomBattle(std::string_view text, const std::string& where, CustomBattle& out,
                       std::string& error) {
    sf::Json j;
    std::string parseError;
    if (!sf::parseJsonText(text, j, parseError)) {
        error = where + " is not JSON: " + parseError;
        return false;
    }
    return readBattle(j, where, out, error);
}

bool readCustomBattle(const std::string& file, CustomBattle& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the custom battle file " + file;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseCustomBattle(text.str(), "the custom battle file " + file, out, error);
}

// Writes the keys readBattle accepts. Each block's troop must be a valid roster position, because
// it is used as an index to find the name.
sf::Json customBattleJson(const CustomBattle& battle) {
    sf::Json j;
    j["battlefield"] = battle.battlefield;
    // Left out when unset, since the reader accepts only a number here.
    if (battle.seed)
        j["seed"] = *battle.seed;
    j["spread"] = battle.spread;
    if (battle.maxSeconds)
        j["maxSeconds"] = *battle.maxSeconds;
    const auto& roster = game::troopRoster();
    for (int side = 0; side < 2; ++side) {
        const MassArmy& a = battle.armies[side];
        sf::Json army;
        army["soldiers"] = a.soldiers;
        sf::Json mix = sf::Json::object();
        // Zero weights are omitted; readArmy restores them because it starts from zeros. Both
        // bounds are needed, as nothing here ties the mix's length to the roster's.
        for (std::size_t t = 0; t < a.mix.size() && t < roster.size(); ++t)
            if (a.mix[t] > 0)
                mix[std::string(roster[t].playerTemplate)] = a.mix[t];
        army["mix"] = mix;
        sf::Json blocks = sf::Json::array();
        for (const TroopBlock& b : a.blocks)
            blocks.push_back({{"troop", std::string(roster[std::size_t(b.troop)].playerTemplate)},
                              {"x", b.x},
                              {"z", b.z},
                              {"columns", b.columns},
                              {"rows", b.rows},
                              {"spacing", b.spacing}});
        army["blocks"] = blocks;
        j[kArmyKeys[side]] = army;
    }
    return j;
}

bool writeCustomBattle(const std::string& file, const CustomBattle& battle, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out << customBattleJson(battle).dump(2) << '\n';
    if (!out) {
        error = "cannot write the custom battle file " + file;
        return false;
    }
    return true;
}

// Counts what formation places without building the spots. Both repeat mixPattern, so each pattern
// place occurs n / len times, and the first n % len places once more. With 23 soldiers at
// 4:2:2:1:1 the ten places occur twice and the first three a third time, which gives 9, 5, 5, 2
// and 2.
std::vector<int> formationCounts(const MassArmy& army) {
    const std::vector<int> pattern = mixPattern(army);
    std::vector<int> counts(game::kTroopTypeCount, 0);
    const long long n = army.soldiers, len = (long long)pattern.size();
    for (long long k = 0; k < len; ++k)
        counts[std::size_t(pattern[std::size_t(k)])] += int(n / len + (k < n % len ? 1 : 0));
    return counts;
}

long long armySoldiers(const MassArmy& army) {
    long long n = army.soldiers;
    for (const TroopBlock& b : army.blocks)
        n += (long long)b.columns * b.rows;
    return n;
}

std::string groupedCount(long long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets them before
        // the 2 and the 5. The i > 0 test keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// Each army's list holds its block soldiers before its formation soldiers. halfX and halfZ grow to
// the largest absolute coordinates over both armies, measured at the spots with no margin added.
SetupSpots setupSpots(const CustomBattle& battle) {
    SetupSpots s;
    for (int side = 0; side < 2; ++side) {
        const MassArmy& a = battle.armies[side];
        float behind = 0;
        for (const TroopBlock& b : a.blocks) {
            blockSpots(b, s.armies[side]);
            // Moves the formation half a spacing past the last row of the deepest block. A block
            // at x = 10 with 4 rows at spacing 2 ends at 13; behind becomes 10 + 4 - 4 = 10, and
            // the formation's front row stands at 4 + 10 = 14. Starting from 0 keeps that row from
            // coming nearer than kFrontGap.
            behind = std::max(behind, std::fabs(b.x) + float(b.rows) * 0.5f * b.spacing - kFrontGap);
        }
        formation(a, side, behind, s.armies[side]);
        for (const SoldierSpot& p : s.armies[side]) {
            s.halfX = std::max(s.halfX, std::fabs(p.x));
            s.halfZ = std::max(s.halfZ, std::fabs(p.z));
        }
    }
    return s;
}

} // namespace game::mass

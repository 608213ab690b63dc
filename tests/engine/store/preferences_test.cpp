// The preference store against real files in a temporary folder: reading and writing semantics,
// the file format, float exactness, damaged files, and folders that cannot be written.
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

#include <sf/log.hpp>
#include <sf/store/preferences.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sf::store {

// Runs Preferences against real files: each test makes its own temporary folder, changes a store
// and then looks at the file, often by opening a second Preferences on the same path, so memory
// and disk are checked apart. The table tests replay Op lists through apply and compare what every
// getter returns through expectReads. Tests that need lower rights, resource limits or protection
// from a hang run their body in a forked child, where an exit code carries the verdict back.
// PrintTo makes GoogleTest show a status by its name in failure messages, and it has to stay in
// the namespace of PrefStatus to be found there.
void PrintTo(PrefStatus s, std::ostream* os) {
    *os << toString(s);
}

namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Gives the raw bit pattern so that floats can be compared exactly: with == the values -0.0 and
// 0.0 would pass as equal, and a NaN would differ from itself. The copy through memcpy avoids the
// undefined behaviour of a pointer cast.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Looks at the direct children of the folder only. rfind with start position 0 can match nowhere
// but at the front, so the comparison is a prefix test, and its bool adds 0 or 1 to the count.
int filesStartingWith(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

// ---- semantics -------------------------------------------------------------------------------

struct Op {
    // The kind decides which of the value fields below apply reads; the others keep their
    // defaults.
    enum Kind { SetInt, SetFloat, SetString, Delete, DeleteAll } kind;
    std::string key;
    int i = 0;
    float f = 0;
    std::string s;
};
Op setI(std::string k, int v) {
    return {Op::SetInt, std::move(k), v};
}
// The fields are filled by position, so the 0 stands in for the int before the float. Reordering
// the members of Op would break these helpers without touching them.
Op setF(std::string k, float v) {
    return {Op::SetFloat, std::move(k), 0, v};
}
Op setS(std::string k, std::string v) {
    return {Op::SetString, std::move(k), 0, 0, std::move(v)};
}
Op del(std::string k) {
    return {Op::Delete, std::move(k)};
}
// The empty key is only a filler here, since apply ignores it for DeleteAll. It is unrelated to
// the table row that stores a value under the empty key.
Op delAll() {
    return {Op::DeleteAll, ""};
}

// What one key must look like through every getter at once. A value of another type reads as zero
// or as empty text, so after setInt("level", 5) the row is true, 5, 0.0f, "". That is how a value
// left over from an earlier type would be noticed.
struct Read {
    std::string key;
    bool has;
    int i;
    float f;
    std::string s;
};

struct SemanticsCase {
    const char* name;
    std::vector<Op> ops;
    std::vector<Read> reads;
};

// Replays one table row as a real call and hands back its status, so the caller can demand Ok from
// each step.
PrefStatus apply(Preferences& p, const Op& op) {
    switch (op.kind) {
    case Op::SetInt:
        return p.setInt(op.key, op.i);
    case Op::SetFloat:
        return p.setFloat(op.key, op.f);
    case Op::SetString:
        return p.setString(op.key, op.s);
    case Op::Delete:
        return p.deleteKey(op.key);
    case Op::DeleteAll:
        return p.deleteAll();
    }
    // Reached only if kind holds none of the five values. Returning a failure status makes the
    // caller's check for Ok fail instead of passing quietly.
    return PrefStatus::WriteFailed;
}

// Takes the store as const, so checking cannot change it, and is called twice for each case: on
// the live store and on the reopened one. The trace adds the phase and the key to any failure
// inside the loop.
void expectReads(const Preferences& p, const std::vector<Read>& reads, const char* when) {
    for (const Read& r : reads) {
        SCOPED_TRACE(std::string(when) + ", key \"" + r.key + "\"");
        EXPECT_EQ(p.hasKey(r.key), r.has);
        EXPECT_EQ(p.getInt(r.key), r.i);
        // Compared by bits so that a lost sign on zero shows up; the streamed values are there
        // because bit patterns alone are hard to read in a failure.
        EXPECT_EQ(bits(p.getFloat(r.key)), bits(r.f)) << p.getFloat(r.key) << " vs " << r.f;
        EXPECT_EQ(p.getString(r.key), r.s);
    }
}

TEST(Preferences, SemanticsTableHoldsLiveAndAfterReopen) {
    // The explicit length 3 keeps the NUL and the b; without it the string would end after the a.
    // The table also reads the plain key "a" and expects it to be absent, which catches a key cut
    // at the NUL.
    const std::string nul("a\0b", 3);
    const SemanticsCase cases[] = {
        {"absent key reads as zero", {}, {{"level", false, 0, 0.0f, ""}}},
        {"int", {setI("level", 5)}, {{"level", true, 5, 0.0f, ""}}},
        {"negative and extreme ints",
         {setI("lo", INT32_MIN), setI("hi", INT32_MAX)},
         {{"lo", true, INT32_MIN, 0.0f, ""}, {"hi", true, INT32_MAX, 0.0f, ""}}},
        {"float", {setF("volume", 0.75f)}, {{"volume", true, 0, 0.75f, ""}}},
        {"string", {setS("name", "Ankara")}, {{"name", true, 0, 0.0f, "Ankara"}}},
        {"empty string is present", {setS("name", "")}, {{"name", true, 0, 0.0f, ""}}},
        {"int overwritten by int", {setI("level", 5), setI("level", 7)}, {{"level", true, 7, 0.0f, ""}}},
        {"int overwritten by string", {setI("k", 5), setS("k", "x")}, {{"k", true, 0, 0.0f, "x"}}},
        {"string overwritten by float", {setS("k", "x"), setF("k", 2.5f)}, {{"k", true, 0, 2.5f, ""}}},
        {"float overwritten by int", {setF("k", 2.5f), setI("k", 3)}, {{"k", true, 3, 0.0f, ""}}},
        {"zero int is present", {setI("k", 0)}, {{"k", true, 0, 0.0f, ""}}},
        {"deleteKey removes one key",
         {setI("a", 1), setI("b", 2), del("a")},
         {{"a", false, 0, 0.0f, ""}, {"b", true, 2, 0.0f, ""}}},
        {"deleteKey of an absent key",
         {setI("a", 1), del("zz")},
         {{"a", true, 1, 0.0f, ""}, {"zz", false, 0, 0.0f, ""}}},
        {"deleteAll removes everything",
         {setI("level", 3), setI("level3", 1), setF("volume", 1.0f), setS("s", "t"), delAll()},
         {{"level", false, 0, 0.0f, ""},
          {"level3", false, 0, 0.0f, ""},
          {"volume", false, 0, 0.0f, ""},
          {"s", false, 0, 0.0f, ""}}},
        {"writes after deleteAll",
         {setI("a", 1), delAll(), setF("camMoveSpeed", 12.5f)},
         {{"a", false, 0, 0.0f, ""}, {"camMoveSpeed", true, 0, 12.5f, ""}}},
        {"keys are case-sensitive",
         {setI("Vsync", 1), setI("vsync", 2)},
         {{"Vsync", true, 1, 0.0f, ""}, {"vsync", true, 2, 0.0f, ""}, {"VSYNC", false, 0, 0.0f, ""}}},
        {"UTF-8, quotes, backslashes, NUL and the empty key",
         {setI("Dünya 世界 🎖", 1), setS("q\"\\\n\t", "ş\"\\🎖"), setI(nul, 2), setI("", 3)},
         {{"Dünya 世界 🎖", true, 1, 0.0f, ""},
          {"q\"\\\n\t", true, 0, 0.0f, "ş\"\\🎖"},
          {nul, true, 2, 0.0f, ""},
          {"a", false, 0, 0.0f, ""},
          {"", true, 3, 0.0f, ""}}},
    };
    for (const SemanticsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for every case, so no case can see the file of the one before it.
        TempDir dir;
        const fs::path file = dir / "prefs.json";
        {
            // The inner scope destroys this store before the file is opened again, so the second
            // round of reads can only be answered from the file.
            Preferences p(file);
            EXPECT_EQ(p.status(), PrefStatus::Ok);
            for (const Op& op : c.ops)
                EXPECT_EQ(apply(p, op), PrefStatus::Ok) << "op on " << op.key;
            expectReads(p, c.reads, "live");
            EXPECT_EQ(p.status(), PrefStatus::Ok);
        }
        Preferences again(file);
        EXPECT_EQ(again.status(), PrefStatus::Ok);
        expectReads(again, c.reads, "after reopen");
    }
}

TEST(Preferences, FileFormatKeepsEachValueType) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    Preferences p(file);
    ASSERT_EQ(p.setInt("level", 5), PrefStatus::Ok);
    ASSERT_EQ(p.setFloat("volume", 0.5f), PrefStatus::Ok);
    // JSON has no number for infinity, so the file holds the text "inf" under the float type; the
    // check further down pins that spelling.
    ASSERT_EQ(p.setFloat("far", INFINITY), PrefStatus::Ok);
    ASSERT_EQ(p.setString("name", "x"), PrefStatus::Ok);
    // Read while the store is still open: each successful set must already have left a complete
    // document on disk, with no closing or flushing step.
    auto doc = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["entries"].size(), 4u);
    EXPECT_EQ(doc["entries"]["level"], nlohmann::json({{"int", 5}}));
    // 0.5 is exact in binary, so the float and the double in the expected JSON are equal. A value
    // such as 0.1f would not compare equal to 0.1.
    EXPECT_EQ(doc["entries"]["volume"], nlohmann::json({{"float", 0.5}}));
    EXPECT_EQ(doc["entries"]["far"], nlohmann::json({{"float", "inf"}}));
    EXPECT_EQ(doc["entries"]["name"], nlohmann::json({{"string", "x"}}));
    EXPECT_EQ(filesStartingWith(dir.path(), "prefs.json.tmp"), 0)
        << "the temporary file is renamed, not left";
}

TEST(Preferences, OpeningRemovesTemporariesOfDeadWriters) {
    TempDir dir;
    // A child that exits at once supplies a process id that was real and is now finished, which is
    // better than a made-up number that might belong to something running.
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        _exit(0);
    // The wait must come before the store is opened. Until it is reaped, a finished child stays in
    // the process table as a zombie and can still look alive to a check by id.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const fs::path stale = dir / ("prefs.json.tmp-" + std::to_string(dead));
    const fs::path staleNumbered = dir / ("prefs.json.tmp-" + std::to_string(dead) + "-12");
    // The parent of the test program is a process other than this one that is running, so its
    // temporary file stands for another writer at work.
    const fs::path alive = dir / ("prefs.json.tmp-" + std::to_string(::getppid()));
    const fs::path other = dir / "prefs.json.tmp-notes";
    for (const fs::path& p : {stale, staleNumbered, alive, other})
        writeFile(p, "{\"version\":1,");
    Preferences p(dir / "prefs.json");
    EXPECT_EQ(p.status(), PrefStatus::Ok);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleNumbered));
    EXPECT_TRUE(fs::exists(alive)) << "a running process may still be writing it";
    EXPECT_TRUE(fs::exists(other)) << "not a name the store makes";
}

TEST(Preferences, StoreCreatesItsFolder) {
    TempDir dir;
    const fs::path file = dir / "a" / "b" / "prefs.json";
    Preferences p(file);
    EXPECT_FALSE(fs::exists(file)) << "opening alone writes nothing";
    EXPECT_EQ(p.setInt("level", 1), PrefStatus::Ok);
    // The unnamed second store reads the file afresh, which proves that both missing folder levels
    // were made and the value was written there.
    EXPECT_EQ(Preferences(file).getInt("level"), 1);
}

TEST(Preferences, FloatsRoundTripBitForBit) {
    std::vector<float> values = {0.1f,        1.0f / 3.0f, 3.14159265f,
                                 -2.5f,       37.8f,       0.0f,
                                 -0.0f,       FLT_MIN,     FLT_MAX,
                                 -FLT_MAX,    FLT_EPSILON, std::numeric_limits<float>::denorm_min(),
                                 16777217.0f, 1e-38f,      123456.789f,
                                 INFINITY,    -INFINITY};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<uint32_t> any;
    while (values.size() < 3000) { // random bit patterns cover every exponent
        uint32_t u = any(rng);
        float f;
        std::memcpy(&f, &u, sizeof f);
        // NaN patterns are left out because the loop below demands equal bits; NaN gets its own
        // check at the end, which asks only that it is still NaN. Both infinities are already in
        // the list above.
        if (std::isfinite(f))
            values.push_back(f);
    }
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    {
        Preferences p(file);
        // Without the batch every one of the 3000 sets would write the file. It is declared after
        // the store, so it is destroyed first, while the store it refers to still exists.
        Preferences::Batch batch(p);
        for (size_t i = 0; i < values.size(); ++i)
            p.setFloat("f" + std::to_string(i), values[i]);
        EXPECT_EQ(batch.commit(), PrefStatus::Ok);
        EXPECT_EQ(p.setFloat("nan", NAN), PrefStatus::Ok);
    }
    Preferences again(file);
    ASSERT_EQ(again.status(), PrefStatus::Ok);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(bits(again.getFloat("f" + std::to_string(i))), bits(values[i])) << values[i];
    EXPECT_TRUE(std::isnan(again.getFloat("nan")));
}

TEST(Preferences, UnchangedValueWritesNothing) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    Preferences p(file);
    ASSERT_EQ(p.setFloat("volume", 0.5f), PrefStatus::Ok);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Same type and value: no write, so the file keeps its inode (every write renames a new one).
    EXPECT_EQ(p.setFloat("volume", 0.5f), PrefStatus::Ok);
    // Deleting a key that is not there is a success but not a change, so it must leave the inode
    // alone just as the repeated set does.
    EXPECT_EQ(p.deleteKey("absent"), PrefStatus::Ok);
    struct stat same {};
    ASSERT_EQ(::stat(file.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);
    // -0.0 differs from 0.0 and an int 0 differs from a float 0: both are real changes.
    ASSERT_EQ(p.setFloat("z", 0.0f), PrefStatus::Ok);
    // The order matters, since each change starts from the result of the one before: float 0.0
    // becomes float -0.0, which then becomes int 0.
    for (auto change : std::vector<std::function<PrefStatus()>>{[&] { return p.setFloat("z", -0.0f); },
                                                                [&] { return p.setInt("z", 0); }}) {
        struct stat a {
        }, b{};
        ASSERT_EQ(::stat(file.c_str(), &a), 0);
        EXPECT_EQ(change(), PrefStatus::Ok);
        ASSERT_EQ(::stat(file.c_str(), &b), 0);
        // The old file still exists while its replacement is being made, so the two cannot share
        // an inode number and a write is sure to show here.
        EXPECT_NE(a.st_ino, b.st_ino);
    }
    EXPECT_EQ(bits(Preferences(file).getFloat("volume")), bits(0.5f));
    // getInt gives 0 for a missing key too, so the next check would prove nothing without this
    // one.
    EXPECT_TRUE(Preferences(file).hasKey("z"));
    EXPECT_EQ(Preferences(file).getInt("z"), 0);
}

TEST(Preferences, InvalidUtf8IsRefusedAndChangesNothing) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    Preferences p(file);
    ASSERT_EQ(p.setInt("level", 1), PrefStatus::Ok);
    // One sample for each way UTF-8 can be wrong: a byte that cannot occur, a sequence cut short,
    // an overlong form, an encoded surrogate, and a code point above U+10FFFF.
    const std::string bad[] = {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const std::string& b : bad) {
        EXPECT_EQ(p.setInt(b, 1), PrefStatus::InvalidText);
        // Here the key is good and only the text is bad. The refusal has to come before the old
        // entry is touched, or level would lose its int value.
        EXPECT_EQ(p.setString("level", b), PrefStatus::InvalidText);
        EXPECT_FALSE(p.hasKey(b));
    }
    EXPECT_EQ(p.getInt("level"), 1);
    EXPECT_EQ(p.status(), PrefStatus::Ok);
    EXPECT_EQ(Preferences(file).entries().size(), 1u);
}

TEST(Preferences, BatchWritesOnceAtItsEnd) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    Preferences p(file);
    ASSERT_EQ(p.setInt("level", 4), PrefStatus::Ok);
    {
        Preferences::Batch outer(p);
        EXPECT_EQ(p.deleteAll(), PrefStatus::Ok);
        {
            // Batches nest, and the end of the inner one must not write. The store opened further
            // down still lacks QualityLevel although the inner batch has ended by then.
            Preferences::Batch inner(p);
            EXPECT_EQ(p.setInt("QualityLevel", 2), PrefStatus::Ok);
        }
        EXPECT_EQ(p.setFloat("camMoveSpeed", 10.0f), PrefStatus::Ok);
        EXPECT_EQ(p.getInt("QualityLevel"), 2);
        // Nothing reached the file yet: a crash here would keep the old store whole.
        Preferences onDisk(file);
        // Inside a batch Ok means that the change was accepted in memory. The file still has level
        // at 4 even though deleteAll has already returned Ok.
        EXPECT_EQ(onDisk.getInt("level"), 4);
        EXPECT_FALSE(onDisk.hasKey("QualityLevel"));
    }
    Preferences after(file);
    EXPECT_FALSE(after.hasKey("level"));
    EXPECT_EQ(after.getInt("QualityLevel"), 2);
    EXPECT_EQ(after.getFloat("camMoveSpeed"), 10.0f);
    EXPECT_EQ(p.setInt("level", 9), PrefStatus::Ok) << "writes go through again after the batch";
    EXPECT_EQ(Preferences(file).getInt("level"), 9);
}

// ---- damaged files ---------------------------------------------------------------------------

TEST(Preferences, DamagedFileIsKeptAsideByteForByte) {
    // Used only to make the case that is cut short: the text has 66 bytes, so the first 33 end
    // just after the opening brace of the level entry.
    const std::string valid = R"({"version":1,"entries":{"level":{"int":5},"volume":{"float":0.5}}})";
    const struct {
        const char* name;
        // A std::string with its own length, so that the binary case can begin with a NUL byte and
        // an empty file is just an empty string.
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"not JSON", "level=5\n"},
        {"cut short", valid.substr(0, valid.size() / 2)},
        {"binary junk", std::string("\x00\xff\xfe{\x01", 5)},
        {"invalid UTF-8 in a string", "{\"version\":1,\"entries\":{\"s\":{\"string\":\"\xff\"}}}"},
        {"top level an array", "[1,2,3]"},
        {"no version", R"({"entries":{}})"},
        {"a later version", R"({"version":2,"entries":{}})"},
        {"entries not an object", R"({"version":1,"entries":[]})"},
        {"entry with two types", R"({"version":1,"entries":{"k":{"int":1,"float":1.0}}})"},
        {"entry with no type", R"({"version":1,"entries":{"k":{}}})"},
        {"entry of an unknown type", R"({"version":1,"entries":{"k":{"bool":true}}})"},
        {"int beyond 32 bits", R"({"version":1,"entries":{"k":{"int":4294967296}}})"},
        {"int given as a float", R"({"version":1,"entries":{"k":{"int":1.5}}})"},
        {"float beyond the float range", R"({"version":1,"entries":{"k":{"float":1e39}}})"},
        {"float given as text", R"({"version":1,"entries":{"k":{"float":"1.5"}}})"},
        {"string given as a number", R"({"version":1,"entries":{"k":{"string":5}}})"},
    };
    // Every row must end the same way, whether the bytes fail to parse or parse into the wrong
    // shape. The int 4294967296 is 2 to the power of 32 and would become 0 if it were merely cut
    // to 32 bits, so it has to count as damage and not as a value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.json";
        writeFile(file, c.bytes);
        // Must exist before the store, because the line it counts is logged while the file is
        // being opened.
        LogCapture log;
        Preferences p(file);
        EXPECT_EQ(p.status(), PrefStatus::RecoveredFromDamage);
        EXPECT_EQ(p.openStatus(), PrefStatus::RecoveredFromDamage);
        EXPECT_TRUE(p.entries().empty());
        EXPECT_EQ(p.getInt("level"), 0);
        // The damaged file is moved and not just copied, so the path is free for the new store.
        EXPECT_FALSE(fs::exists(file));
        ASSERT_FALSE(p.damagedCopy().empty());
        EXPECT_EQ(p.damagedCopy().parent_path(), dir.path());
        EXPECT_EQ(p.damagedCopy().filename().string().rfind("prefs.json.damaged-", 0), 0u) << p.damagedCopy();
        EXPECT_EQ(readFile(p.damagedCopy()), c.bytes);
        EXPECT_EQ(log.count(log::Level::Error, p.damagedCopy().string()), 1);
        // The new store works.
        EXPECT_EQ(p.setInt("level", 2), PrefStatus::Ok);
        Preferences again(file);
        EXPECT_EQ(again.status(), PrefStatus::Ok);
        EXPECT_EQ(again.getInt("level"), 2);
        EXPECT_EQ(readFile(p.damagedCopy()), c.bytes) << "writing the new store leaves the copy alone";
    }
}

TEST(Preferences, DamagedCopiesNeverOverwriteEarlierOnes) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    // Occupy the names of the next few seconds so the copy has to take a numbered name.
    std::vector<std::pair<fs::path, std::string>> placeholders;
    // Placeholders cover the current second and the three after it, one name for each. They
    // collide with the store's own choice only while the stamp format here matches the one it
    // uses.
    for (int s = 0; s < 4; ++s) {
        std::time_t t = std::time(nullptr) + s;
        std::tm tm{};
        localtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        fs::path name = dir / ("prefs.json.damaged-" + std::string(stamp));
        placeholders.emplace_back(name, "placeholder " + std::to_string(s));
        writeFile(name, placeholders.back().second);
    }
    LogCapture log;
    std::vector<fs::path> copies;
    for (int round = 0; round < 3; ++round) {
        const std::string bytes = "damage " + std::to_string(round);
        // Each open moves the file away, so every round has to plant new damage. The rounds
        // normally fall within one second, which makes the copies compete with each other as well
        // as with the placeholders.
        writeFile(file, bytes);
        Preferences p(file);
        ASSERT_EQ(p.status(), PrefStatus::RecoveredFromDamage);
        EXPECT_EQ(readFile(p.damagedCopy()), bytes);
        copies.push_back(p.damagedCopy());
    }
    for (auto& [name, content] : placeholders)
        EXPECT_EQ(readFile(name), content) << name;
    // Read only after all rounds are over: had round 2 reused the name from round 0, the first
    // copy would now say "damage 2". Contents are compared, not names, so a slow run past the four
    // seconds still passes.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(readFile(copies[size_t(round)]), "damage " + std::to_string(round));
}

// ---- write failures --------------------------------------------------------------------------

TEST(Preferences, FolderThatIsAFileGivesWriteFailedAndLogsOncePerCause) {
    TempDir dir;
    writeFile(dir / "notafolder", "x");
    const fs::path file = dir / "notafolder" / "prefs.json";
    LogCapture log;
    Preferences p(file);
    // A path below a regular file counts as a store that does not exist yet, so opening succeeds
    // and the trouble appears at the first write.
    EXPECT_EQ(p.status(), PrefStatus::Ok);
    EXPECT_EQ(p.setInt("level", 3), PrefStatus::WriteFailed);
    EXPECT_EQ(p.setInt("level", 4), PrefStatus::WriteFailed);
    EXPECT_EQ(p.setString("name", "n"), PrefStatus::WriteFailed);
    EXPECT_EQ(p.status(), PrefStatus::WriteFailed);
    EXPECT_EQ(p.getInt("level"), 4) << "the value is kept in memory";
    EXPECT_EQ(p.getString("name"), "n");
    EXPECT_EQ(log.count(log::Level::Error, "cannot"), 1) << "one line for one cause";
    EXPECT_EQ(readFile(dir / "notafolder"), "x");
}

// Runs `body` as an ordinary user: root ignores folder permissions, so under root a child process
// drops to "nobody" first. Failures inside the child are printed there and fail the test here.
void runUnprivileged(const fs::path& dir, const std::function<void()>& body) {
    // An ordinary user is already bound by permissions, so the body runs in this process and its
    // assertions report directly.
    if (::geteuid() != 0) {
        body();
        return;
    }
    // The folder tree must be reachable by the unprivileged user.
    for (fs::path p = dir; p != p.parent_path() && !p.empty(); p = p.parent_path()) {
        // Stops at the shared temporary folder, so only folders of the test's own tree have their
        // mode changed.
        if (p == fs::temp_directory_path())
            break;
        ::chmod(p.c_str(), 0755);
    }
    ::chown(dir.c_str(), 65534, 65534);
    // The new user must own the entries because the bodies call chmod on them, which only an owner
    // or root may do. lchown changes a symbolic link itself and not its target.
    for (auto& e : fs::recursive_directory_iterator(dir))
        ::lchown(e.path().c_str(), 65534, 65534);
    // Text still waiting in the buffer would be copied by the fork and printed twice, once by each
    // process.
    fflush(stdout);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to go first: once setuid has given up root, setgid would no longer be
        // allowed. Code 2 keeps this apart from a failed check, which gives 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(2);
        body();
        fflush(stdout);
        // _exit ends the child here, so it neither returns into the rest of the test program nor
        // runs exit handlers and the destructors of objects the parent still uses.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus)) << "the unprivileged part crashed";
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "the unprivileged part failed (see its output above)";
}

TEST(Preferences, ReadOnlyFolderGivesWriteFailedThenRecovers) {
    TempDir dir;
    const fs::path folder = dir / "ro";
    fs::create_directory(folder);
    const fs::path file = folder / "prefs.json";
    Preferences(file).setInt("level", 7);
    const std::string before = readFile(file);
    runUnprivileged(dir.path(), [&] {
        // Mode 0555 forbids creating and renaming entries in the folder but leaves the file
        // readable, so opening gives 7 and only the writes fail.
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        LogCapture log;
        Preferences p(file);
        EXPECT_EQ(p.status(), PrefStatus::Ok);
        EXPECT_EQ(p.getInt("level"), 7);
        EXPECT_EQ(p.setInt("level", 8), PrefStatus::WriteFailed);
        EXPECT_EQ(p.setFloat("volume", 0.25f), PrefStatus::WriteFailed);
        EXPECT_EQ(p.getInt("level"), 8);
        EXPECT_EQ(p.status(), PrefStatus::WriteFailed);
        EXPECT_EQ(log.count(log::Level::Error, "cannot"), 1);
        EXPECT_EQ(readFile(file), before) << "the old store is untouched";
        EXPECT_EQ(filesStartingWith(folder, "prefs.json.tmp"), 0);
        // Once the folder is writable again the next change writes everything kept in memory.
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        // A single successful write saves the whole store. This call sets only name, yet level 8
        // and volume 0.25, whose own calls had failed, must be in the file as well.
        EXPECT_EQ(p.setString("name", "n"), PrefStatus::Ok);
        EXPECT_EQ(p.status(), PrefStatus::Ok);
        Preferences again(file);
        EXPECT_EQ(again.getInt("level"), 8);
        EXPECT_EQ(again.getFloat("volume"), 0.25f);
        EXPECT_EQ(again.getString("name"), "n");
    });
}

TEST(Preferences, UnreadableFileIsLeftUntouched) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    Preferences(file).setInt("level", 40);
    const std::string before = readFile(file);
    runUnprivileged(dir.path(), [&] {
        // Only the file is closed off; its folder stays writable, so renaming a new file over it
        // would succeed. The refusal to write therefore has to come from the store itself.
        ASSERT_EQ(::chmod(file.c_str(), 0), 0);
        LogCapture log;
        Preferences p(file);
        EXPECT_EQ(p.status(), PrefStatus::Unreadable);
        EXPECT_EQ(p.getInt("level"), 0);
        EXPECT_EQ(p.setInt("level", 1), PrefStatus::WriteFailed) << "must not replace a store it cannot see";
        EXPECT_EQ(p.getInt("level"), 1);
        EXPECT_EQ(p.openStatus(), PrefStatus::Unreadable);
        EXPECT_EQ(log.count(log::Level::Error, "cannot read"), 1);
        // The mode is restored because the comparison after this block reads the file again,
        // possibly as the same ordinary user.
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    });
    EXPECT_EQ(readFile(file), before);
}

TEST(Preferences, FolderInPlaceOfTheFileIsUnreadable) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    // Unlike a FIFO or a socket, a folder at this path is not moved aside: it is reported as
    // unreadable, writes are refused and its contents stay.
    fs::create_directory(file);
    writeFile(file / "inside", "keep");
    LogCapture log;
    Preferences p(file);
    EXPECT_EQ(p.status(), PrefStatus::Unreadable);
    EXPECT_EQ(p.setInt("level", 1), PrefStatus::WriteFailed);
    EXPECT_EQ(readFile(file / "inside"), "keep");
}

// Runs `body` in a child process (so signals, limits and hangs stay there) and returns its exit
// code; -1 when it was killed, by a signal or by the 20 s alarm that stands for a hang.
int inChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        _exit(body());
    }
    int status = 0;
    // A fork or wait that fails gives -2, so trouble with the harness is not mistaken for a killed
    // child.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Preferences, WhatIsNotARegularFileIsSetAsideLikeADamagedFile) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;
    };
    const Case cases[] = {
        // A FIFO with no writer: a blocking open would wait for ever.
        {"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"socket",
         [](const fs::path& p) {
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             // The structure is zeroed and the last byte is left alone, so the path stays
             // terminated whatever its length.
             std::strncpy(a.sun_path, p.c_str(), sizeof a.sun_path - 1);
             bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
             // Closing the descriptor does not remove the name that bind made, so the socket file
             // is still there for the store to find.
             if (fd >= 0)
                 ::close(fd);
             return ok;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "prefs.json";
        ASSERT_TRUE(c.make(file));
        // Asks for the type without opening the file, since opening the FIFO here could block the
        // test itself. The same type is expected of the set-aside entry later, which shows that it
        // was renamed and not read into a copy.
        const fs::file_type type = fs::symlink_status(file).type();
        int code = inChild([&] {
            LogCapture log;
            Preferences p(file);
            if (p.status() != PrefStatus::RecoveredFromDamage || p.damagedCopy().empty())
                return 1;
            if (fs::symlink_status(p.damagedCopy()).type() != type)
                return 2;
            if (log.count("not a regular file") != 1)
                return 3;
            if (p.setInt("level", 4) != PrefStatus::Ok)
                return 4;
            return 0;
        });
        EXPECT_EQ(code, 0) << "-1: killed or hung";
        EXPECT_TRUE(fs::is_regular_file(file));
        Preferences again(file);
        EXPECT_EQ(again.getInt("level"), 4);
    }
}

TEST(Preferences, PlantedLinksAndFilesAtTemporaryNamesAreNeverWrittenThrough) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    const fs::path victim = dir / "victim.txt";
    writeFile(victim, "precious");
    const std::string pid = std::to_string(::getpid());
    // Every name this process could pick first: the old fixed name and the first numbered ones.
    fs::create_symlink(victim, dir / ("prefs.json.tmp-" + pid));
    for (int n = 0; n < 4; ++n)
        fs::create_symlink(victim, dir / ("prefs.json.tmp-" + pid + "-" + std::to_string(n)));
    writeFile(dir / ("prefs.json.tmp-" + pid + "-4"), "planted");
    // A link to a target that does not exist: opening it for creation while following links would
    // make that target, which is why "nowhere" is checked at the end.
    fs::create_symlink(dir / "nowhere", dir / ("prefs.json.tmp-" + pid + "-5"));
    {
        Preferences p(file);
        // Two changes mean two writes, so the search for a free temporary name has to get past the
        // planted ones more than once.
        EXPECT_EQ(p.setInt("level", 9), PrefStatus::Ok);
        EXPECT_EQ(p.setString("name", "Ankara"), PrefStatus::Ok);
    }
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(readFile(dir / ("prefs.json.tmp-" + pid + "-4")), "planted");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // Had a planted link been renamed into place, the store path would now be a link to the
    // victim, and later reads would go there.
    EXPECT_FALSE(fs::is_symlink(file));
    Preferences again(file);
    EXPECT_EQ(again.getInt("level"), 9);
    EXPECT_EQ(again.getString("name"), "Ankara");
}

TEST(Preferences, FileSizeLimitFailsTheWriteWithAMessageAndKeepsTheStoreWhole) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    {
        Preferences p(file);
        ASSERT_EQ(p.setInt("level", 3), PrefStatus::Ok);
    }
    const std::string before = readFile(file);
    int code = inChild([&] {
        // The limit covers every file the process writes and an ordinary user cannot raise a hard
        // limit again, so it is set in a child that is thrown away.
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 200; // bytes: the first entry fits, a long text does not
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        LogCapture log;
        Preferences p(file);
        if (p.getInt("level") != 3)
            return 1;
        // Writing past the limit raises SIGXFSZ, which kills a process by default. Getting
        // WriteFailed back shows that the store turned this into an ordinary error, whose system
        // text is looked for next.
        if (p.setString("name", std::string(1000, 'x')) != PrefStatus::WriteFailed)
            return 2;
        if (log.count("File too large") != 1)
            return 3;
        if (p.getString("name").size() != 1000) // kept in memory
            return 4;
        return 0;
    });
    EXPECT_EQ(code, 0) << "-1: killed by the file-size signal";
    EXPECT_EQ(readFile(file), before);
    // A write that fails halfway must also remove its unfinished temporary file.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

} // namespace
} // namespace sf::store

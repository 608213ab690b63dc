// The replay file format through its one parser and writer, and the data folder's replays/ folder
// that keeps the last 20: round trips bit for bit, the runner's older format, foreign and damaged
// files with their messages, and the folder's pruning.
#include "replay/ReplayFile.hpp"
#include "replay/ReplayFolder.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace game::replay {
namespace {

namespace fs = std::filesystem;
using sf::test::readFile;
using sf::test::TempDir;
using sf::test::writeFile;

// The float's raw bits, so that a comparison tells -0.0 from 0.0, which == calls equal. The copy
// through memcpy reads them without breaking the aliasing rules.
std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A finished replay with awkward values in its fields. The two placements differ in their optional
// parts: the first has a height and an enemy count, the second has neither, so a round trip must
// keep both the present and the absent case.
Replay sample() {
    Replay r;
    r.version = "0.9.0";
    r.level = 41;
    // The largest 64-bit seed, 18446744073709551615, has no exact double. A reader that passed
    // numbers through double would round it to 2^64 and lose it.
    r.seed = std::numeric_limits<std::uint64_t>::max();
    r.winner = "enemy";
    r.rows = true;
    r.digest = "0a1b2c3d4e5f6071";
    r.recorded = "2027-01-02T10:20:31Z";
    // Floats with no short decimal form, a negative zero, the largest values allowed.
    Placement a;
    a.troop = 4;
    a.x = 0.1f + 0.2f;
    a.y = -0.0f;
    a.z = 1.0f / 3.0f;
    // More than a full turn, and it must come back as 630, not wrapped to 270.
    a.rotation = 630;
    // Zero here is a value, not "unset": writing it as absent would make the comparison of the
    // optionals fail.
    a.after = 0;
    Placement b;
    b.troop = 0;
    // As a float this is 999999.875, just inside the bound of 1e6 that the refusal cases below
    // check with 1e7.
    b.x = 999999.9f;
    b.z = -7.000001f;
    b.rotation = -90;
    r.placement = {a, b};
    return r;
}

// Writes the sample, parses the text and compares field by field. The coordinates are compared by
// their bits, since a writer that printed too few digits could still give back a value that looks
// right.
TEST(ReplayFile, RoundTripsEveryFieldBitForBit) {
    const Replay r = sample();
    const std::string text = formatReplay(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(parseReplay(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back.format, kFormat);
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.winner, r.winner);
    EXPECT_EQ(back.rows, r.rows);
    EXPECT_EQ(back.digest, r.digest);
    EXPECT_EQ(back.recorded, r.recorded);
    // The loop below indexes both lists with the same i, so a difference in length has to end the
    // test here.
    ASSERT_EQ(back.placement.size(), r.placement.size());
    for (std::size_t i = 0; i < r.placement.size(); ++i) {
        SCOPED_TRACE(i);
        const Placement &p = r.placement[i], &q = back.placement[i];
        EXPECT_EQ(q.troop, p.troop);
        EXPECT_EQ(bits(q.x), bits(p.x));
        EXPECT_EQ(bits(q.z), bits(p.z));
        EXPECT_EQ(q.y.has_value(), p.y.has_value());
        // A height on one side only has already been reported by the line above, but EXPECT does
        // not stop the test, so neither optional may be dereferenced before this check.
        if (p.y && q.y) {
            EXPECT_EQ(bits(*q.y), bits(*p.y));
        }
        EXPECT_EQ(q.rotation, p.rotation);
        EXPECT_EQ(q.after, p.after);
    }
    // One soldier a line: the file stays readable and small.
    EXPECT_EQ(formatReplay(back), text);
    // Unfinished: no digest written, and it reads back as unfinished.
    Replay open = r;
    open.digest.clear();
    open.winner = "none";
    ASSERT_TRUE(parseReplay(formatReplay(open), back, error)) << error;
    // The same object held the sample's digest from the first parse, so an empty one here also
    // shows that parsing clears what the text leaves out.
    EXPECT_TRUE(back.digest.empty());
    EXPECT_EQ(back.winner, "none");
}

// Format 1 stays readable: the fields it lacks come back as empty optionals rather than as zeros,
// which would be real heights and counts.
TEST(ReplayFile, ReadsTheRunnersFirstFormat) {
    // What sixfronts-battle --record wrote before the format had heights and enemy counts.
    const std::string v1 = R"({"digest": "eb455ea64de3e6b8", "level": 0, "placement": [
        {"rotation": -90, "troop": 3, "x": 13.0, "z": -1.0}], "replay": 1, "seed": 1592614637,
        "version": "0.9.0", "winner": "player"})";
    Replay r;
    std::string error;
    ASSERT_TRUE(parseReplay(v1, r, error)) << error;
    EXPECT_EQ(r.format, 1);
    EXPECT_EQ(r.level, 0);
    ASSERT_EQ(r.placement.size(), 1u);
    EXPECT_FALSE(r.placement[0].y.has_value());
    EXPECT_FALSE(r.placement[0].after.has_value());
    EXPECT_EQ(r.seed, 1592614637u);
    EXPECT_EQ(r.digest, "eb455ea64de3e6b8");
    EXPECT_FALSE(r.rows);
    // Keys a later version may add at the top level are passed over.
    ASSERT_TRUE(parseReplay(R"({"replay": 2, "version": "1.0", "level": 3, "placement": [], "camera": {}})",
                            r, error))
        << error;
}

// Most rows are a readable replay with one thing wrong, so the message must name that fault.
// Format 2 may lack a digest, as an unfinished battle does, but format 1 may not. Unknown keys are
// refused inside a placement entry though they are passed over at the top level.
TEST(ReplayFile, ForeignAndDamagedTextIsRefusedWithAMessage) {
    const struct {
        const char* text;
        // A fragment the error must contain, which leaves the rest of the wording free to change.
        const char* says;
    } cases[] = {
        {"", "empty"},
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"entries": {}, "version": 1})", "no \"replay\""},
        {R"({"replay": "yes"})", "format number"},
        {R"({"replay": 3, "version": "2.0", "level": 1, "placement": []})", "newer version"},
        {R"({"replay": 0})", "no replay format"},
        {R"({"replay": 1})", "\"level\""},
        {R"({"replay": 2, "level": 108, "version": "1", "placement": []})", "\"level\""},
        {R"({"replay": 2, "level": -1, "version": "1", "placement": []})", "\"level\""},
        {R"({"replay": 2, "level": 2.5, "version": "1", "placement": []})", "\"level\""},
        {R"({"replay": 2, "level": 3, "placement": []})", "\"version\""},
        {R"({"replay": 2, "level": 3, "version": "", "placement": []})", "\"version\""},
        {R"({"replay": 2, "level": 3, "version": "1"})", "\"placement\" is missing"},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": {}})", "JSON list"},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": 9, "x": 1, "z": 1}]})",
         "entry 0: \"troop\" 9"},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": -1, "x": 1, "z": 1}]})",
         "troop"},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": 0, "x": 1}]})", "\"z\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": 0, "x": 1, "z": 1e7}]})",
         "within 1e6"},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": 0, "x": 1, "z": 1, "y": "up"}]})",
         "\"y\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": 0, "x": 1, "z": 1, "after": -2}]})",
         "\"after\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": 0, "x": 1, "z": 1, "hp": 1}]})",
         "unknown key \"hp\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [], "digest": "XYZ"})", "16 hexadecimal"},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [], "digest": "0123456789ABCDEF"})",
         "16 hexadecimal"},
        {R"({"replay": 1, "level": 3, "version": "1", "placement": []})", "\"digest\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [], "winner": "draw"})", "\"winner\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [], "seed": -4})", "\"seed\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [], "simulation": "fast"})",
         "\"simulation\""},
        {R"({"replay": 2, "level": 3, "version": "1", "placement": [{"troop": 0, "x": 1e400, "z": 1}]})",
         "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh objects for each row, so a message left from the row before cannot satisfy the
        // search.
        Replay r;
        std::string error;
        EXPECT_FALSE(parseReplay(c.text, r, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Nesting deep enough to overflow a recursive reader is an error, not a crash.
    Replay r;
    std::string error;
    // Only a non-empty message is asked for, as the wording for such nesting is not fixed here.
    EXPECT_FALSE(parseReplay(std::string(200000, '['), r, error));
    EXPECT_FALSE(error.empty());
}

TEST(ReplayFile, FilesThatAreNoRegularReplayAreRefusedNamingTheFile) {
    TempDir dir;
    writeFile(dir / "a.json", formatReplay(sample()));
    Replay r;
    std::string error;
    // The good file is read first, which shows that the refusals below come from the files and not
    // from the reader or the folder.
    ASSERT_TRUE(readReplayFile(dir / "a.json", r, error)) << error;
    EXPECT_EQ(r.level, 41);

    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A reader that did not notice the file type would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // One byte over the limit. The blanks are no replay either, but the message expected is the
    // one about size.
    writeFile(dir / "huge.json", std::string(kMaxReplayBytes + 1, ' '));
    // Valid JSON without a "replay" key, as a settings file might be.
    writeFile(dir / "prefs.json", R"({"version": 1, "entries": {}})");
    const struct {
        fs::path file;
        const char* says;
    } cases[] = {
        {dir / "missing.json", "cannot read the replay file"},
        {dir.path(), "not a regular file"},
        {dir / "fifo", "not a regular file"},
        {dir / "huge.json", "more than a replay holds"},
        {dir / "prefs.json", "not a replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_FALSE(readReplayFile(c.file, r, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The message has to carry the full path besides the reason, so the user can tell which
        // file was refused.
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
    }
}

// Adds five replays more than the folder keeps, with two foreign files beside them, then checks
// what was pruned, what survived, and that an update replaces a file without adding one.
TEST(ReplayFolder, KeepsTheLastTwentyAndLeavesOtherFilesAlone) {
    TempDir dir;
    ReplayFolder folder(dir.path());
    writeFile(folder.path() / "notes.txt", "mine");
    // It shares the prefix and the extension of a replay but has no date, time and number, so
    // pruning must neither count nor delete it.
    writeFile(folder.path() / "replay-old.json", "a name not ours");
    std::vector<fs::path> written;
    for (int i = 0; i < 25; ++i) {
        Replay r = sample();
        // The level marks the order of adding, so a file's content later tells which one it is.
        r.level = i;
        std::string error;
        const auto file = folder.add(r, error);
        ASSERT_TRUE(file) << error;
        written.push_back(*file);
    }
    const std::vector<fs::path> kept = folder.list();
    // The comparison below reads written[i + 5]; with 20 kept its last index is 24, the last of
    // the 25 written.
    ASSERT_EQ(kept.size(), ReplayFolder::kKept) << ::testing::PrintToString(kept);
    // The newest twenty, oldest first; the first five are gone.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], written[i + 5]);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(fs::exists(written[std::size_t(i)]));
    Replay r;
    std::string error;
    ASSERT_TRUE(readReplayFile(kept.front(), r, error)) << error;
    // The oldest one kept is the sixth added, i = 5, so its content matches its place in the list.
    EXPECT_EQ(r.level, 5);
    EXPECT_EQ(readFile(folder.path() / "notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(folder.path() / "replay-old.json"));

    // The battle's end rewrites its own file.
    r.digest = "ffffffffffffffff";
    // The path of the newest file is passed in, so the new content lands there although r was read
    // from the oldest.
    ASSERT_TRUE(folder.update(kept.back(), r, error)) << error;
    ASSERT_TRUE(readReplayFile(kept.back(), r, error));
    EXPECT_EQ(r.digest, "ffffffffffffffff");
    EXPECT_EQ(folder.list().size(), ReplayFolder::kKept);

    // Date, time and a three-digit number, joined by dashes. Each name refused below breaks one
    // part: a short number, a letter in the date, an underscore for a dash, a cut extension.
    EXPECT_TRUE(ReplayFolder::isReplayName("replay-20270102-102031-000.json"));
    for (const char* name : {"replay-20270102-102031-00.json", "replay-2027010a-102031-000.json",
                             "replay-20270102_102031-000.json", "replay-20270102-102031-000.jso"})
        EXPECT_FALSE(ReplayFolder::isReplayName(name)) << name;
}

TEST(ReplayFolder, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
    TempDir dir;
    // A regular file stands where the folder's parent should be, so creating the folder fails
    // whatever rights the test runs with.
    writeFile(dir / "data", "a file where the data folder should be");
    ReplayFolder folder(dir / "data");
    std::string error;
    EXPECT_FALSE(folder.add(sample(), error));
    EXPECT_NE(error.find("cannot create the folder"), std::string::npos) << error;
    // Listing a folder that does not exist gives an empty list.
    EXPECT_TRUE(folder.list().empty());
}

} // namespace
} // namespace game::replay

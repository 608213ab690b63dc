/*
 * Checks that controllers and clips either load into complete objects or fail with a message that
 * leads to the mistake. One test passes bad texts straight to parseController(); the fixture tests
 * write JSON files into a temporary folder and read them with loadControllerFile(), which gets its
 * clips by name through clipFolder(). Both give an AnimLoad, which tests true when loaded and
 * otherwise carries the error text. The messages are compared as text, so a change of wording in
 * the loader has to be made here too.
 */
#include "anim_test_util.hpp"

#include "support/temp_dir.hpp"

#include <filesystem>
#include <fstream>

namespace sf::anim {
namespace {

namespace fs = std::filesystem;

TEST(AnimLoader, BadControllersNameFileFieldAndExpectation) {
    struct Case {
        const char* label;
        const char* text;
        // May be only a part of the message: some cases leave out the leading field path.
        const char* expected; // must appear in the error, after "test.controller.json: "
    };
    // Kept in a named string because the table stores only the pointer from c_str(); a temporary
    // would be gone before the loop reads it. The 5000 levels must end in an error message, not in
    // exhausted stack space.
    const std::string deepStates = "{\"states\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    // Each text is meant to break one rule only, so that no other error is reported first. That is
    // why the transitions with an unknown target, a negative duration or a bad offset carry an
    // exitTime: without it or a condition they would also break the rule of the "always firing"
    // case. The two large numbers fail at different stages: 1e400 does not fit a double and is
    // refused while reading the JSON, with line and column, while -1e300 does fit and is refused
    // at the float field, with its path. Indexes in paths count from 0.
    const Case cases[] = {
        {"not json", "{\"states\": [", "invalid JSON: "},
        {"number beyond a double", R"({"states": [{"name": "A", "speed": 1e400}]})",
         "invalid JSON: number out of range at line 1, column"},
        {"number beyond a float", R"({"states": [{"name": "A", "speed": -1e300}]})",
         "states[0].speed: expected a finite number"},
        {"nested too deep", deepStates.c_str(), "invalid JSON: arrays and objects nested deeper than"},
        {"top level", "[1, 2]", "expected an object, got an array"},
        {"no states", "{}", "missing field 'states'"},
        {"empty states", R"({"states": []})", "states: no states, expected at least one"},
        {"misspelt field", R"({"states": [{"name": "A", "sped": 2}]})",
         "states[0]: unknown field 'sped', expected one of: name, clip, speed, speedParameter"},
        {"speed type", R"({"states": [{"name": "A", "speed": "fast"}]})",
         "states[0].speed: expected a number, got string \"fast\""},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "states[1].name: state 'A' is declared twice"},
        {"bad default state", R"({"defaultState": "B", "states": [{"name": "A"}]})",
         "defaultState: unknown state 'B', expected one of: A"},
        {"param type", R"({"parameters": [{"name": "x", "type": "double"}], "states": [{"name": "A"}]})",
         "parameters[0].type: expected \"bool\", \"trigger\", \"float\" or \"int\", got string \"double\""},
        {"trigger default",
         R"({"parameters": [{"name": "x", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
         "parameters[0].default: a trigger has no default"},
        {"unknown target",
         R"({"states": [{"name": "Idle"}, {"name": "Walk"}], "transitions": [{"from": "Idle", "to": "Wlak", "exitTime": 1}]})",
         "transitions[0].to: unknown state 'Wlak', expected one of: Idle, Walk"},
        {"unknown param", R"({"parameters": [{"name": "Start", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"param": "start", "is": true}]}]})",
         "transitions[0].conditions[0].param: unknown parameter 'start', expected one of: Start"},
        {"bool without is", R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"param": "b"}]}]})",
         "transitions[0].conditions[0]: bool 'b' expected exactly \"is\": true or false"},
        {"trigger with test", R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"param": "t", "is": true}]}]})",
         "trigger 't' takes no test"},
        {"float equals", R"({"parameters": [{"name": "f", "type": "float"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"param": "f", "equals": 1}]}]})",
         "float 'f' expected exactly one of \"greater\", \"less\""},
        {"always firing",
         R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "transitions[0]: no conditions and no exit time"},
        {"negative duration",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 1, "duration": -1}]})",
         "transitions[0].duration: duration -1, expected seconds >= 0"},
        {"offset",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 1, "offset": 1}]})",
         "transitions[0].offset: offset 1, expected 0 <= offset < 1"},
        {"named clip without folder", R"({"states": [{"name": "A", "clip": "Walk"}]})",
         "states[0].clip: clip 'Walk' named but no clip folder given"},
        {"speed parameter",
         R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A", "speedParameter": "b"}]})",
         "states[0].speedParameter: 'b' is not a float parameter"},
        {"clip wrap", R"({"states": [{"name": "A", "clip": {"wrap": "pingpong", "tracks": []}}]})",
         "states[0].clip.wrap: expected \"loop\" or \"clamp\", got string \"pingpong\""},
        {"clip no keys",
         R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "alpha", "keys": []}]}}]})",
         "states[0].clip.tracks[0].keys: no keys, expected at least one"},
        {"clip key order", R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "alpha",
           "keys": [{"t": 1, "v": 0}, {"t": 0.5, "v": 1}]}]}}]})",
         "states[0].clip.tracks[0].keys[1].t: time 0.5 is before the previous key's 1"},
        {"clip rotation size",
         R"({"states": [{"name": "A", "clip": {"tracks": [{"path": "Arm", "property": "rotation",
           "keys": [{"t": 0, "v": [1, 2]}]}]}}]})",
         "states[0].clip.tracks[0].keys[0].v: 2 values, expected 3 (x, y, z) for 'rotation'"},
        {"clip value size change", R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "color",
           "keys": [{"t": 0, "v": [1, 1, 1, 1]}, {"t": 1, "v": [1, 1, 1]}]}]}}]})",
         "keys[1].v: 3 values, expected 4 like the track's first key"},
        {"clip bad path",
         R"({"states": [{"name": "A", "clip": {"tracks": [{"path": "Body//Arm", "property": "scale",
           "keys": [{"t": 0, "v": [1, 1, 1]}]}]}}]})",
         "tracks[0].path: bad path 'Body//Arm'"},
        {"clip length", R"({"states": [{"name": "A", "clip": {"length": 0, "tracks": []}}]})",
         "states[0].clip.length: length 0, expected seconds > 0"},
        {"mixed sizes across clips", R"({"states": [
           {"name": "A", "clip": {"tracks": [{"property": "tint", "keys": [{"t": 0, "v": 1}]}]}},
           {"name": "B", "clip": {"tracks": [{"property": "tint", "keys": [{"t": 0, "v": [1, 1]}]}]}}]})",
         "keys 'tint' of '' with 2 values, another clip with 1"},
    };
    for (const Case& c : cases) {
        // The null argument means there is no clip folder, so clips must be inline; naming one is
        // itself an error, which one of the cases relies on.
        AnimLoad<AnimController> r = parseController(c.text, "test.controller.json", "T", nullptr);
        // EXPECT lets the loop go on after a failure, and the label tells which case it was.
        EXPECT_FALSE(r) << c.label;
        // rfind() with position 0 can match only at the very start, so this checks that the
        // message opens with the file name given above.
        EXPECT_EQ(r.error.rfind("test.controller.json: ", 0), 0u) << c.label << ": " << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << c.label << ":\n  got      " << r.error << "\n  expected " << c.expected;
    }
}

// Gives each test a folder of its own, as gtest builds a new fixture object for every test.
class AnimFiles : public ::testing::Test {
  protected:
    // Must stay above dir: members are initialised in the order they are declared, and dir is read
    // from this one.
    const sf::test::TempDir tmp{"sf-anim"};
    const fs::path dir = tmp.path();
    void write(const std::string& name, const std::string& text) { tmp.write(name, text); }
};

TEST_F(AnimFiles, ControllerLoadsItsClipsFromAFolderOnce) {
    // Gives no length, so that the loader has to derive it from the keys.
    write("Swing.clip.json", R"({"wrap": "loop", "tracks": [{"path": "Arm", "property": "rotation",
                                 "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.8, "v": [90, 0, 0]}]}]})");
    // Both states name the same clip, by its file name without ".clip.json".
    write("Arm.controller.json",
          R"({"states": [{"name": "A", "clip": "Swing"}, {"name": "B", "clip": "Swing"}]})");
    AnimLoad<AnimController> r = loadControllerFile(dir / "Arm.controller.json", clipFolder(dir));
    ASSERT_TRUE(r) << r.error;
    // The JSON holds no name; it comes from the file name with ".controller.json" removed, and the
    // clip's name is made the same way.
    EXPECT_EQ(r.value->name, "Arm");
    ASSERT_TRUE(r.value->states[0].clip);
    EXPECT_EQ(r.value->states[0].clip->name, "Swing");
    EXPECT_FLOAT_EQ(r.value->states[0].clip->length, 0.8f); // from the last key
    // Compares the pointers, not the contents: two equal copies would fail.
    EXPECT_EQ(r.value->states[0].clip, r.value->states[1].clip) << "one clip object for both states";
    // Both states key the same path and property, so they share one binding.
    EXPECT_EQ(r.value->bindings.size(), 1u);
}

TEST_F(AnimFiles, ErrorsNameTheFileThatFailed) {
    write("Bad.clip.json", R"({"tracks": [{"property": "alpha", "keys": [{"t": "zero", "v": 1}]}]})");
    // Neither clip can be loaded, but the checks below look only for the first state's error.
    write("Uses.controller.json",
          R"({"states": [{"name": "A", "clip": "Bad"}, {"name": "B", "clip": "Missing"}]})");
    AnimLoad<AnimController> r = loadControllerFile(dir / "Uses.controller.json", clipFolder(dir));
    ASSERT_FALSE(r);
    // The message is a chain: the controller file and the field that names the clip, then the clip
    // file and the field that is wrong in it. The two halves are searched for separately, so the
    // folder path that may stand between them does not matter.
    EXPECT_NE(r.error.find("Uses.controller.json: states[0].clip: clip 'Bad' did not load: "),
              std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find("Bad.clip.json: tracks[0].keys[0].t: expected a number, got string \"zero\""),
              std::string::npos)
        << r.error;

    // Missing is the only clip here, so its error cannot be hidden behind that of Bad.
    write("Uses2.controller.json", R"({"states": [{"name": "B", "clip": "Missing"}]})");
    r = loadControllerFile(dir / "Uses2.controller.json", clipFolder(dir));
    EXPECT_NE(r.error.find("Missing.clip.json: cannot read the file"), std::string::npos) << r.error;

    // No such controller was written. A file that cannot be read is reported through the same
    // error text as bad content, so callers need only one check.
    r = loadControllerFile(dir / "Nothing.controller.json", clipFolder(dir));
    EXPECT_NE(r.error.find("Nothing.controller.json: cannot read the file"), std::string::npos) << r.error;
}

} // namespace
} // namespace sf::anim

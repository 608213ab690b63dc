// Content that is damaged or made to hurt: numbers out of every range, nesting deep enough to
// overflow the stack, names that climb out of the content folder. Each is refused at load with one
// message naming the file, where in it, and what was expected; nothing is left in the world and
// the game keeps running.
#include "test_types.hpp"

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

#include <sf/core/headless.hpp>
#include <sf/log.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coretest {
namespace {

using sf::test::LogCapture;
using sf::test::TempDir;

// `depth` objects, each the only child of the one before: {"name":"N","children":[{...}]}.
std::string nestedChildren(int depth, const std::string& leaf = R"({"name": "Leaf"})") {
    // The text is built with loops, since depths of 100000 would overflow the stack of a recursive
    // builder too. The result has depth + 1 objects, because the leaf sits below the wrappers: 255
    // gives 256.
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "N", "children": [)";
    s += leaf;
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return s;
}

std::string nestedArrays(int depth) {
    // For example, a depth of 3 gives [[[]]].
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

std::string sceneWith(const std::string& objectEntry) {
    return R"({"objects": [)" + objectEntry + "]}";
}

std::string holder(const std::string& fields) {
    // The fields are spliced in as raw JSON text after the type, without a trailing comma. Raw
    // text is needed because a number such as 1e400 cannot be held in a parsed value and has to
    // reach the reader as written.
    return sceneWith(R"({"name": "A", "components": [{"type": "Holder", )" + fields + "}]}");
}

// The name serves as file name, scene name and test name at once, so it must be unique and use
// only letters, digits and underscores.
struct HostileCase {
    const char* name;
    std::string scene;                    // scenes/<name>.json
    std::vector<std::string> mustContain; // parts of the one error message
};

// GoogleTest finds this overload by argument type and prints the short name for a case, not the
// scene text, which can be hundreds of kilobytes long.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// Numbers fail at two stages. 1e400 is too large for a double and stops the parser, which reports
// line and column; 1e300 or 2147483648.0 parse, but do not fit the float or 32-bit int field, so
// the message names the field. Depth works alike: 990 arrays plus the 5 levels around them make
// 995, below the parser's 1000, so the field check gets to report the wrong type. The template
// case puts a 250-level template under 100 objects, which is past 256 only in total.
std::vector<HostileCase> hostileScenes() {
    return {
        {"float_overflow_in_vector",
         sceneWith(R"({"name": "A", "position": [0, 1e400, 0]})"),
         {"scenes/float_overflow_in_vector.json", "number out of range", "line 1, column", "1e400"}},
        {"negative_overflow", holder(R"("speed": -1e999)"), {"number out of range", "-1e999"}},
        {"huge_float_into_int",
         holder(R"("count": 1e30)"),
         {"object 'A'", "Holder.count", "an integer in the 32-bit range", "1e+30"}},
        {"huge_negative_float_into_int", holder(R"("count": -3e9)"), {"Holder.count", "32-bit range"}},
        {"float_just_past_int", holder(R"("count": 2147483648.0)"), {"Holder.count", "32-bit range"}},
        {"huge_unsigned_into_int",
         holder(R"("count": 18446744073709551615)"),
         {"Holder.count", "32-bit range", "18446744073709551615"}},
        {"huge_int_list", holder(R"("numbers": [1, 99999999999])"), {"Holder.numbers[1]", "32-bit range"}},
        {"beyond_float", holder(R"("speed": 1e300)"), {"Holder.speed", "32-bit float range"}},
        {"beyond_float_in_vector", holder(R"("v3": [0, 0, 4e38])"), {"Holder.v3", "[x, y, z]"}},
        {"beyond_float_in_colour", holder(R"("color": [0, 1e300, 0])"), {"Holder.color", "colour"}},
        {"beyond_float_in_rotation",
         sceneWith(R"({"name": "A", "rotation": [1e39, 0, 0]})"),
         {"object 'A'", "field 'rotation'", "Euler angles"}},
        {"beyond_float_in_record", holder(R"("rows": [{"cost": 1e20}])"), {"Holder.rows[0].cost", "32-bit"}},
        {"children_past_the_limit",
         sceneWith(nestedChildren(300)),
         {"scenes/children_past_the_limit.json", "nested deeper than 256 levels", "field 'children'"}},
        // Deep enough to overflow the stack of any recursive reader: refused while parsing.
        {"children_very_deep",
         sceneWith(nestedChildren(100000)),
         {"scenes/children_very_deep.json", "nested deeper than 1000 levels"}},
        {"wrong_typed_deep_value",
         holder(R"("label": )" + nestedArrays(990)),
         {"Holder.label", "expected a string", "[[[["}},
        {"wrong_typed_very_deep_value",
         holder(R"("label": )" + nestedArrays(200000)),
         {"nested deeper than 1000 levels"}},
        {"template_past_the_limit",
         sceneWith(nestedChildren(100, R"({"template": "Deep"})")),
         {"template 'Deep'", "deeper than 256 levels"}},
        {"template_with_overflow",
         sceneWith(R"({"template": "Overflowing"})"),
         {"templates/Overflowing.json", "number out of range", "scenes/template_with_overflow.json"}},
        {"data_with_overflow",
         holder(R"("catalogue": "Overflowing")"),
         {"data/Overflowing.json", "number out of range", "Holder.catalogue"}},
        {"template_climbing_out",
         sceneWith(R"({"template": "../../outside"})"),
         {"templates/../../outside.json", "refused", "field 'template'"}},
        {"template_field_climbing_out",
         holder(R"("tpl": "../scenes/Start")"),
         {"templates/../scenes/Start.json", "refused", "Holder.tpl"}},
        {"data_climbing_out", holder(R"("catalogue": "../../outside")"), {"refused", "Holder.catalogue"}},
        // A leading slash stays under templates/: no file there.
        {"absolute_template",
         sceneWith(R"({"template": "/etc/passwd"})"),
         {"templates//etc/passwd.json", "no template"}},
    };
}

class HostileContent : public ::testing::TestWithParam<HostileCase> {
  protected:
    // Runs anew for every case: a valid start scene, the templates and data that the cases refer
    // to, and a file outside the content folder.
    void SetUp() override {
        dir_.write("scenes.json", R"({"scenes": ["Start"]})");
        dir_.write("scenes/Start.json", sceneWith(R"({"name": "Camera"})"));
        // 250 levels deep: fine alone, too deep under 200 more.
        dir_.write("templates/Deep.json", nestedChildren(249));
        dir_.write("templates/Overflowing.json", R"({"position": [1e400, 0, 0]})");
        dir_.write("data/Overflowing.json", R"({"type": "Catalogue", "spawnDelay": 1e400})");
        // This is where "../../outside" leads from templates/ and from data/. The file really
        // exists, so a refusal cannot be mistaken for a missing file.
        sf::test::writeFile(dir_.path().parent_path() / "outside.json", "{}");
    }
    TempDir dir_{"sf-hostile"};
};

TEST_P(HostileContent, IsRefusedWithOneMessageAndTheSceneKeepsRunning) {
    const HostileCase& c = GetParam();
    // The case's scene becomes a file of the same name before the host is created, so it is loaded
    // by name like any other scene.
    dir_.write(std::string("scenes/") + c.name + ".json", c.scene);
    sf::HeadlessHost host({.contentRoot = dir_.path()});
    sf::World& w = host.world();
    // A good scene must be running first, otherwise there would be nothing to show that a refused
    // load leaves the old one in place.
    ASSERT_TRUE(host.loadScene("Start"));
    w.frame(0.01);
    const std::size_t before = w.objectCount();
    // Templates are built in a world of their own. A load that fails halfway through a template
    // could leave objects there without changing the scene's count, so both worlds are counted.
    const std::size_t templateObjectsBefore = host.assets().templateWorld().objectCount();

    sf::Status s = w.loadSceneNow(c.name);
    ASSERT_FALSE(s) << "the hostile file loaded";
    for (const std::string& part : c.mustContain)
        EXPECT_NE(s.message().find(part), std::string::npos)
            << "message: " << s.message() << "\nmissing: " << part;
    EXPECT_EQ(s.message().find('\n'), std::string::npos) << s.message();
    // Some refused values are hundreds of brackets long, so the message has to shorten what it
    // quotes.
    EXPECT_LT(s.message().size(), 1000u) << "a short message, not the file";
    EXPECT_EQ(w.sceneName(), "Start");
    EXPECT_EQ(w.objectCount(), before);
    EXPECT_EQ(host.assets().templateWorld().objectCount(), templateObjectsBefore);
    // One more frame after the refusal shows that the old scene can still be stepped.
    w.frame(0.01);
}

INSTANTIATE_TEST_SUITE_P(Core, HostileContent, ::testing::ValuesIn(hostileScenes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileContentLimits, NestingUpToTheLimitLoadsAndDumps) {
    TempDir dir("sf-hostile");
    dir.write("scenes.json", R"({"scenes": ["Deep"]})");
    dir.write("scenes/Deep.json", sceneWith(nestedChildren(255))); // 256 objects from root to leaf
    sf::HeadlessHost host({.contentRoot = dir.path()});
    ASSERT_TRUE(host.loadScene("Deep")) << host.world().lastLoadError();
    // 256 levels is the last depth allowed; the table above has the refusal at 301. The dump and
    // the frames then have to cope with a hierarchy that deep as well.
    EXPECT_EQ(host.world().objectCount(), 256u);
    EXPECT_NE(host.world().dumpText().find("Leaf"), std::string::npos);
    host.runFrames(2, 0.02);
}

TEST(HostileContentLimits, DeepValuesBuiltInCodeAreRefusedWithoutRecursingThroughThem) {
    // addSceneObjects takes a value that never went through the file reader's nesting limit.
    sf::HeadlessHost host(sf::HostOptions{});
    sf::Json deep = sf::Json::array();
    // Each round wraps the previous value from the outside. It is moved, because a copy would walk
    // through all the levels built so far.
    for (int i = 0; i < 200000; ++i)
        deep = sf::Json::array({std::move(deep)});
    sf::Json scene = {
        {"objects",
         sf::Json::array(
             {{{"name", "A"},
               {"components", sf::Json::array({{{"type", "Holder"}, {"label", std::move(deep)}}})}}})}};
    // The second argument takes the place of the file name, as no file is involved.
    sf::Status s = host.world().addSceneObjects(scene, "built.json");
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("Holder.label"), std::string::npos) << s.message();
    // The message normally quotes the wrong value. Writing this one out would recurse 200000
    // levels, so a fixed phrase replaces it.
    EXPECT_NE(s.message().find("nested too deep to show"), std::string::npos) << s.message();

    sf::Json chain = {{"name", "Leaf"}};
    for (int i = 0; i < 100000; ++i)
        chain = {{"name", "N"}, {"children", sf::Json::array({std::move(chain)})}};
    // Here the depth lies in the objects themselves, so the hierarchy limit of 256 applies and not
    // the check of a single field.
    s = host.world().addSceneObjects({{"objects", sf::Json::array({std::move(chain)})}}, "chain.json");
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("deeper than 256 levels"), std::string::npos) << s.message();
    // Neither refused call may have left a single object behind, not even the outer ones that were
    // within the limit.
    EXPECT_EQ(host.world().objectCount(), 0u);
}

TEST(HostileContentLists, OutOfRangeNumbersInTheSceneListAreOneErrorNotAnAbort) {
    TempDir dir("sf-hostile");
    // Only the second entry is bad, but the parser rejects the file as a whole, so the valid
    // "Start" is not listed either.
    dir.write("scenes.json", R"({"scenes": ["Start", 1e400]})");
    dir.write("scenes/Start.json", sceneWith(R"({"name": "Camera"})"));
    // Capturing starts before the registry exists, so the error is caught whether the list is read
    // on construction or on first use.
    LogCapture log(sf::log::Level::Error);
    sf::AssetRegistry assets(dir.path());
    EXPECT_TRUE(assets.sceneList().empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines[0].find("scenes.json: number out of range at line 1"), std::string::npos)
        << log.lines[0];
}

TEST(HostileContentNames, EveryKindOfContentNameStaysInsideTheContentFolder) {
    TempDir outer("sf-hostile");
    // The content folder lies one level below the temporary folder, which leaves room for real
    // files just outside it.
    const std::filesystem::path root = outer.path() / "content";
    sf::test::writeFile(root / "scenes.json", R"({"scenes": ["Start"]})");
    sf::test::writeFile(root / "scenes/Start.json", sceneWith(R"({"name": "Camera"})"));
    sf::test::writeFile(root / "notes/inside.txt", "inside");
    // This is a valid scene file at the place "../../secret" leads to from scenes/ and data/. Only
    // the check of the name can stop it from loading.
    sf::test::writeFile(outer.path() / "secret.json", R"({"objects": []})");
    sf::test::writeFile(outer.path() / "secret.txt", "secret");
    sf::AssetRegistry assets(root);
    // The loader reads whatever path it is given, so a null result for an existing file outside
    // the root comes from the registry and not from here.
    assets.registerLoader<std::string>([](const std::filesystem::path& file, std::string&) {
        return std::make_shared<std::string>(sf::test::readFile(file));
    });
    std::string error;
    // A plain name has to work first, otherwise the refusals below would prove nothing.
    ASSERT_NE(assets.load<std::string>("notes/inside.txt", &error), nullptr) << error;

    struct Case {
        const char* name;
        const char* why;
    };
    // "notes/../inside.txt" would stay inside the root and is still refused: a '..' part is
    // enough, wherever the path ends up.
    for (const Case& c :
         {Case{"../secret.txt", "'..'"}, Case{"notes/../../secret.txt", "'..'"},
          Case{"notes/../inside.txt", "'..'"}, Case{"/etc/hostname", "absolute"}, Case{"", "empty"}}) {
        SCOPED_TRACE(c.name);
        // load writes into a shared string, so a message from the previous name must not satisfy
        // the checks for this one.
        error.clear();
        EXPECT_EQ(assets.load<std::string>(c.name, &error), nullptr);
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        sf::Json j;
        // readJson takes the same kind of name and has to refuse it as well, without going through
        // a typed loader.
        EXPECT_FALSE(assets.readJson(c.name, j));
    }
    // The explicit length of 21 counts 16 characters of the name, the NUL and the 4 after it.
    // Without it the string would end at the NUL and become the valid name loaded above.
    std::string nul("notes/inside.txt\0../x", 21);
    EXPECT_EQ(assets.load<std::string>(nul, &error), nullptr);
    EXPECT_NE(error.find("NUL"), std::string::npos) << error;

    // Scenes (the --scene option's path) and data assets by name.
    LogCapture log;
    sf::World w(assets);
    sf::Status s = w.loadSceneNow("../../secret");
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("refused"), std::string::npos) << s.message();
    // The file is there, but hasScene must answer no, in agreement with the refused load.
    EXPECT_FALSE(assets.hasScene("../../secret"));
    EXPECT_EQ(assets.loadData("../../secret", &error), nullptr);
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

} // namespace
} // namespace coretest

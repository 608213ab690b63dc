// Bad content is rejected at load with one message naming the file, the object, the field and
// what was expected; nothing of the failed file stays in the world.
#include "test_types.hpp"

#include "support/log_capture.hpp"

#include <sf/log.hpp>

#include <gtest/gtest.h>

namespace coretest {
namespace {

// One broken scene and the fragments its message must contain. All of them are looked for in the
// same message, in no particular order.
struct BadCase {
    const char* scene; // under scenes/bad/
    std::vector<const char*> mustContain;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BadCase. Failures then show the scene name.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.scene;
}

class LoaderErrors : public ::testing::TestWithParam<BadCase> {};

// Loads a good scene, notes the object counts, tries the broken one and then compares. A failed
// load must leave no trace, either in the running world or in the world that holds the templates.
TEST_P(LoaderErrors, RejectsWithOnePreciseMessage) {
    const BadCase& c = GetParam();
    sf::HeadlessHost host({.contentRoot = SF_TEST_DATA_DIR});
    sf::World& w = host.world();
    ASSERT_TRUE(host.loadScene("Start"));
    w.frame(0.01);
    const std::size_t before = w.objectCount();
    // Templates live in a world of their own, so objects left there by a half-loaded template
    // would not show up in the count of the running world.
    const std::size_t templateObjectsBefore = host.assets().templateWorld().objectCount();

    // loadSceneNow returns the status directly, where loadScene only files a request that is
    // carried out at the end of a frame.
    sf::Status s = w.loadSceneNow(std::string("bad/") + c.scene);
    ASSERT_FALSE(s) << "the broken file loaded";
    for (const char* part : c.mustContain)
        EXPECT_NE(s.message().find(part), std::string::npos)
            << "message: " << s.message() << "\nmissing: " << part;
    EXPECT_EQ(s.message().find('\n'), std::string::npos) << "one line: " << s.message();
    EXPECT_EQ(w.lastLoadError(), s.message());
    // The running scene is untouched.
    EXPECT_EQ(w.sceneName(), "Start");
    EXPECT_EQ(w.objectCount(), before);
    EXPECT_NE(w.find("Camera"), nullptr);
    // Many of the broken scenes name their object 'A', so finding one would mean that part of the
    // rejected file had been kept.
    EXPECT_EQ(w.find("A"), nullptr);
    EXPECT_EQ(host.assets().templateWorld().objectCount(), templateObjectsBefore);
    // The world must still be able to run a frame after the failure.
    w.frame(0.01);
}

// A message leads from the file down to the value: "wrong_type" names the scene, the nested object
// as the path 'A/B', the field, the expected type and the value found. When the fault lies deeper,
// the files on the way are named too: "broken_template" lists Broken.json, UsesBroken.json, which
// includes it, and the scene. The last row becomes "bad/../NoSuchScene" and is refused because of
// the '..' in it.
INSTANTIATE_TEST_SUITE_P(
    Core, LoaderErrors,
    ::testing::Values(
        BadCase{"syntax", {"scenes/bad/syntax.json", "JSON syntax error", "line 1, column"}},
        BadCase{"unknown_field",
                {"scenes/bad/unknown_field.json", "object 'A'", "field 'Holder.cont'",
                 "unknown field of Holder", "count"}},
        BadCase{"wrong_type",
                {"scenes/bad/wrong_type.json", "object 'A/B'", "Holder.count'", "expected an integer",
                 "got \"many\""}},
        BadCase{"missing_template",
                {"templates/Nope.json", "no template named 'Nope'", "scenes/bad/missing_template.json",
                 "object 'Spawned'", "field 'template'"}},
        BadCase{"missing_template_field",
                {"no template named 'Nope'", "scenes/bad/missing_template_field.json", "object 'A'",
                 "Holder.tpl"}},
        BadCase{
            "dangling",
            {"scenes/bad/dangling.json", "object 'A'", "Holder.target", "dangling reference", "'A/Missing'"}},
        BadCase{"unknown_component",
                {"scenes/bad/unknown_component.json", "object 'A'", "components[0]",
                 "unknown component type 'Flying'"}},
        BadCase{"unknown_key",
                {"scenes/bad/unknown_key.json", "object 'A'", "field 'colour'", "unknown key"}},
        BadCase{"record_wrong_type",
                {"object 'A'", "Holder.rows[1].cost", "expected an integer", "got true"}},
        BadCase{"enum_name", {"Holder.mode", "one of Idle, Walk, Run", "\"Sprint\""}},
        BadCase{"binding_unknown_op",
                {"Holder.onClick.operation", "unknown operation 'fly' of Clicker", "press"}},
        BadCase{"binding_wrong_arg", {"Holder.onClick.argument", "expected an integer", "\"x\""}},
        BadCase{"binding_no_component", {"Holder.onClick.target", "object 'A' has no component Clicker"}},
        BadCase{"colour_range", {"Holder.color", "expected a colour", "[2,0,0]"}},
        BadCase{"ref_no_component", {"Holder.peer", "object 'B' has no component Holder"}},
        BadCase{"broken_template",
                {"templates/Broken.json", "Holder.speed", "expected a number", "\"fast\"",
                 "templates/UsesBroken.json", "scenes/bad/broken_template.json"}},
        BadCase{"missing_data", {"data/Nope.json", "no data asset named 'Nope'", "Holder.catalogue"}},
        BadCase{"bad_data",
                {"data/BadCatalogue.json", "levels[0].units[1]", "no template named 'Ghost'",
                 "Holder.catalogue"}},
        BadCase{"scene_key", {"scenes/bad/scene_key.json", "field 'lights'", "unknown key of a scene"}},
        BadCase{"vector_size", {"object 'A'", "field 'position'", "[x, y, z]", "[1,2]"}},
        BadCase{"self_loop", {"templates/SelfLoop.json", "includes an instance of itself"}},
        BadCase{"component_not_object", {"components[0]", "expected a component entry", "\"Holder\""}},
        BadCase{"../NoSuchScene", {"scenes/bad/../NoSuchScene.json", "refused", "'..'"}}));

// A requested load has no caller left to return a status to, so its failure is checked through the
// log.
TEST(LoaderErrorsLog, RequestedLoadFailureLogsOneErrorAndKeepsTheScene) {
    sf::HeadlessHost host({.contentRoot = SF_TEST_DATA_DIR});
    ASSERT_TRUE(host.loadScene("Start"));
    const sf::test::LogCapture errors(sf::log::Level::Error);
    host.world().loadScene("bad/wrong_type");
    // Three frames but one error line: a failed request is dropped, not tried again in the next
    // frame.
    host.runFrames(3, 0.01);
    // A scene can also be requested by its position in the list, and a position with no scene
    // fails in the same way as a broken file.
    host.world().loadScene(42);
    host.runFrames(1, 0.01);
    // This has to be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_NE(errors.lines[0].find("Holder.count"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[1].find("no scene at position 42"), std::string::npos) << errors.lines[1];
    EXPECT_EQ(host.world().sceneName(), "Start");
    EXPECT_NE(host.world().find("Camera"), nullptr);
}

// Both ways of asking for a broken asset give null. loadData also fills in the error, whose path
// 'levels[0].units[1]' points to the second unit of the first level; data has no such parameter
// here.
TEST(LoaderErrorsData, BrokenDataAssetIsNullWithTheError) {
    sf::AssetRegistry assets(SF_TEST_DATA_DIR);
    sf::log::setStderrEnabled(false);
    std::string error;
    EXPECT_EQ(assets.loadData("BadCatalogue", &error), nullptr);
    EXPECT_NE(error.find("data/BadCatalogue.json: field 'levels[0].units[1]'"), std::string::npos) << error;
    EXPECT_EQ(assets.data<Catalogue>("BadCatalogue"), nullptr);
    sf::log::setStderrEnabled(true);
}

} // namespace
} // namespace coretest

/*
 * Declares small behaviours, a system, records and a data asset for the core tests to build worlds
 * from. The recorders override engine hooks and turn each call into a line in the shared events()
 * log, so a test can compare the order of hooks across objects and systems. Holder and Clicker
 * complement each other: one carries a binding and many kinds of field, the other has operations
 * that leave visible traces when called.
 */
#pragma once
// Classes the core tests declare, as game code would.
#include <sf/core/core.hpp>

#include <string>
#include <vector>

namespace coretest {

/// Every hook call of every Recorder and RecorderSystem, as "name:hook".
std::vector<std::string>& events();

class Recorder : public sf::Behaviour {
  public:
    // Prefixes the log lines in place of the object's name. Recorders that share a label cannot be
    // told apart in the log, so a test with several needs to give each its own.
    std::string label = "R";
    void onCreate() override { log("create"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
    void onFirstFrame() override { log("first"); }
    void onFrame() override { log("frame"); }
    void onFixedStep() override { log("fixed"); }
    void onLateFrame() override { log("late"); }
    void onTriggerContact(sf::Object& other) override { log("trigger " + other.name()); }
    // With the default label, touching an object named Ball logs "R:trigger Ball".
    void log(const std::string& what) { events().push_back(label + ":" + what); }
};

class RecorderSystem : public sf::System {
  public:
    void onBeginFrame() override { log("begin"); }
    void onFixedStep() override { log("fixed"); }
    void onAfterFixedStep() override { log("afterFixed"); }
    void onUiEvents() override { log("ui"); }
    void onAnimation() override { log("anim"); }
    void onRender() override { log("render"); }
    void onEndFrame() override { log("end"); }
    void onObjectDestroyed(sf::Object& o) override { log("destroyed " + o.name()); }
    void onSceneUnloaded(const std::string& n) override { log("unloaded " + n); }
    void onSceneLoaded(const std::string& n) override { log("loaded " + n); }
    // The prefix is fixed, so a Recorder labelled "sys" would write lines that look like the
    // system's, for example "sys:fixed".
    void log(const std::string& what) { events().push_back("sys:" + what); }
};

enum class Mode { Idle, Walk, Run };
SF_ENUM(Mode, Idle, Walk, Run)

/// A row with a reference inside, as in a list of troops.
struct Row {
    int cost = 0;
    sf::ObjectRef button;
    sf::TemplateRef unit;
};
SF_RECORD(Row, "A row of a list field", SF_FIELD(cost, "coins"), SF_FIELD(button, "an object"),
          SF_FIELD(unit, "a template"))

class Level {
  public:
    int coins = 0;
    std::string scene;
    std::vector<sf::TemplateRef> units;
};
SF_RECORD(Level, "One level", SF_FIELD(coins, "coin budget"), SF_FIELD(scene, "scene name"),
          SF_FIELD(units, "formation, empty entries allowed"))

class Catalogue : public sf::DataAsset {
  public:
    std::vector<Level> levels;
    float spawnDelay = 0;
    bool grid = false;
};

class Clicker;

/// A behaviour with one field of each kind.
class Holder : public sf::Behaviour {
  public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    sf::Vec2 v2{0, 0};
    sf::Vec3 v3{0, 0, 0};
    sf::Vec4 v4{0, 0, 0, 0};
    sf::Color color{1, 1, 1, 1};
    sf::Quat rotation{1, 0, 0, 0};
    Mode mode = Mode::Idle;
    sf::ObjectRef target;
    sf::Ref<Holder> peer;
    std::vector<sf::ObjectRef> list;
    std::vector<Row> rows;
    std::vector<int> numbers;
    sf::TemplateRef tpl;
    sf::DataRef<Catalogue> catalogue;
    sf::Binding onClick;
};

class Clicker : public sf::Behaviour {
  public:
    int presses = 0;
    // Starts at -1 so that a call with index 0, the first entry of a drop-down, differs from no
    // call.
    int chosen = -1;
    sf::ObjectRef picked;
    void press() { ++presses; }
    void choose(int i) { chosen = i; }
    void pick(sf::ObjectRef o) { picked = o; }
};

/// A plain component (no behaviour hooks).
class Marker : public sf::Component {
  public:
    int value = 0;
};

} // namespace coretest

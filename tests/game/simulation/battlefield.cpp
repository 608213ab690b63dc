/*
 * Builds a small battle scene in a temporary content folder and runs it headless, so tests fight
 * with the real templates, animations and sounds on generated ground. The constructor writes the
 * scene and level files first, then creates the world, adds its systems and loads the scene.
 * Soldiers are cloned in a disabled state and woken together by start(), after which frames()
 * advances the world.
 */
#include "battlefield.hpp"

#include "simulation/soldiers/SoldierSwitch.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/audio/scene/audio_source.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace simtest {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // The process id keeps parallel test processes apart, the counter keeps fixtures within one
    // process apart. A folder left by an earlier process with the same id is cleared first.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("sf-soldiers-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    // Symlinks inside are removed as links, so the real content they point to stays.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string num(float v) {
    return std::to_string(v);
}

std::string sceneText(const FieldOptions& o) {
    // The ground is 1 high and centred at y = -0.5, so its top lies at y = 0, where soldiers are
    // placed.
    std::string s = R"({"objects": [
  {"name": "Navigation", "components": [{"type": "NavMeshSettings", "maxAgents": 600, "maxAgentRadius": 0.8,
    "agentRadius": 0.4, "cellSize": 0.3}]},
  {"name": "Battle ground", "tag": "Battle ground", "position": [0, -0.5, 0], "scale": [)" +
                    num(o.groundX) + ", 1, " + num(o.groundZ) + R"(],
   "components": [{"type": "BoxCollider"}, {"type": "NavSurface"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 30, -30], "rotation": [45, 0, 0],
   "components": [{"type": "Camera"}]})";
    // The area is 4 smaller than the ground on x and z: 80 by 50 gives 76 by 46, a margin of 2 at
    // each edge.
    if (o.walkArea)
        s += R"(,
  {"name": "Walk area", "components": [{"type": "WalkArea", "center": [0, 0, 0], "area": [)" +
             num(o.groundX - 4) + ", 20, " + num(o.groundZ - 4) + "]}]}";
    if (o.enemyArmy)
        s += R"(,
  {"name": "Enemy army", "position": [)" +
             num(o.anchor.x) + ", " + num(o.anchor.y) + ", " + num(o.anchor.z) +
             R"(], "components": [{"type": "EnemyArmy"}]})";
    // The separating comma is added here, so the extra text must be bare objects with no comma at
    // either end.
    if (!o.extraObjects.empty())
        s += ",\n" + o.extraObjects;
    s += "\n]}\n";
    return s;
}

} // namespace

Battlefield::Battlefield(FieldOptions o) {
    const fs::path root = folder_.path() / "content";
    fs::create_directories(root);
    const fs::path real = SF_CONTENT_DIR;
    for (const char* sub : {"templates", "anim", "sounds"})
        fs::create_directory_symlink(real / sub, root / sub);
    writeFile(root / "scenes.json", R"({"scenes": ["Field"]})");
    writeFile(root / "scenes" / "Field.json", sceneText(o));
    if (!o.levelData.empty())
        writeFile(root / "data" / "Level data.json", o.levelData);

    prefs_ = std::make_unique<sf::store::Preferences>(folder_.path() / "prefs.json");
    if (o.storedLevel)
        (void)prefs_->setInt("level", *o.storedLevel);

    host_ = std::make_unique<sf::HeadlessHost>(sf::HostOptions{.contentRoot = root, .seed = o.seed});
    sf::World& w = host_->world();
    physics_ = &w.addSystem<sf::physics::PhysicsSystem>();
    nav_ = &w.addSystem<sf::nav::NavSystem>();
    w.addSystem<sf::anim::AnimationSystem>();
    w.addSystem<sf::audio::AudioSystem>();
    soldiers_ = &w.addSystem<game::SoldierSystem>();
    w.addSystem<game::StoreAccess>(*prefs_);
    // Fatal gtest assertions return from the function and cannot be used in a constructor, so a
    // failed load or bake is recorded and construction goes on.
    const sf::Status s = host_->loadScene("Field");
    EXPECT_TRUE(s) << s.message();
    EXPECT_TRUE(nav_->lastBake()) << nav_->lastBake().reason;
}

Battlefield::~Battlefield() {
    // Ends the world while the preferences and the content folder still exist, whatever order the
    // members are declared in.
    host_.reset();
}

sf::Object& Battlefield::place(const std::string& templateName, sf::Vec3 position, float yaw,
                               bool spreadUnits) {
    const sf::TemplateRef t = assets().loadTemplate(templateName);
    EXPECT_TRUE(t) << templateName;
    sf::Object* o = world().clone(t, position, sf::fromEuler(sf::Vec3(0, yaw, 0)));
    EXPECT_NE(o, nullptr) << templateName;
    game::disableUnit(*o, spreadUnits);
    placed_.push_back(o);
    return *o;
}

void Battlefield::start() {
    for (const sf::ObjectRef& r : placed_)
        if (sf::Object* o = r.get())
            game::enableUnit(*o);
}

void Battlefield::frames(int n, double dt) {
    host_->runFrames(n, dt);
}

std::vector<sf::Object*> Battlefield::named(const std::string& name) {
    std::vector<sf::Object*> out;
    // Searches roots only: an arrow that has become a soldier's child is not found.
    for (sf::Object* r : world().roots())
        if (r->name() == name && r->activeInHierarchy() && !r->destroyed())
            out.push_back(r);
    return out;
}

std::string levelCatalogue(const std::vector<std::string>& levels, float spawnDelay, bool spreadUnits) {
    std::string s =
        R"({"type": "LevelData", "spawnDelay": )" + num(spawnDelay) +
        R"(, "grid": true, "gridSize": 5, "checkRange": 1.4, "placeRange": 120, "spreadUnits": )" +
        (spreadUnits ? "true" : "false") + R"(, "levels": [)";
    for (std::size_t i = 0; i < levels.size(); ++i)
        s += (i ? ",\n" : "\n") + levels[i];
    s += "]}\n";
    return s;
}

} // namespace simtest

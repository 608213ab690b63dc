// The generated battle content through the real loader: the six battlefields and the battle's
// templates load with no error, carry the parts the battle needs where the battle looks for them,
// and are exactly what the generators write; the scene list names every battlefield.
#include "e2e_support.hpp"

#include "battle/BattleSpeed.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle_ui.hpp"
#include "campaign/Campaign.hpp"
#include "campaign/TroopRoster.hpp"
#include "composed_battlefield.hpp"
#include "pictures.hpp"
#include "scenes.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"
#include "simulation/soldiers/WalkArea.hpp"

#include <sf/audio/scene/audio_source.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_mesh_settings.hpp>
#include <sf/nav/scene/nav_surface.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/box_collider.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/ui/ui.hpp>

#include <algorithm>
#include <set>

namespace {

/// Collects log lines of warning level and above while alive.
class LogCapture {
  public:
    LogCapture() {
        sf::log::setSink(&LogCapture::sink, this);
        sf::log::setStderrEnabled(false);
    }
    ~LogCapture() {
        sf::log::setSink(nullptr, nullptr);
        sf::log::setStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;

  private:
    static void sink(sf::log::Level level, std::string_view message, void* user) {
        if (level >= sf::log::Level::Warning)
            static_cast<LogCapture*>(user)->lines.emplace_back(message);
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

/// An object by its path from a root, hidden ones included.
sf::Object& found(sf::World& w, const std::string& path) {
    const auto slash = path.find('/');
    sf::Object* o = w.find(path.substr(0, slash));
    if (o && slash != std::string::npos)
        o = o->findChild(path.substr(slash + 1));
    if (!o)
        throw std::runtime_error("no object " + path);
    return *o;
}

/// The ray straight down from (x, 100, z): the first object it meets, and where.
std::pair<sf::Object*, float> probe(sf::World& w, float x, float z) {
    auto hit = w.system<sf::physics::PhysicsSystem>()->raycast(sf::Vec3{x, 100, z}, sf::Vec3{0, -1, 0});
    return hit ? std::pair{hit->object, hit->point.y} : std::pair<sf::Object*, float>{nullptr, 0.0f};
}

class Battlefield : public testing::TestWithParam<std::string> {};

TEST_P(Battlefield, LoadsWithEveryPartTheBattleNeeds) {
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir);
    ASSERT_NE(host, nullptr);
    LogCapture log;
    sf::Status s = host->loadScene(GetParam());
    ASSERT_TRUE(s.isOk()) << s.message();
    sf::World& w = host->world();

    // One of each of the battle's scene behaviours.
    ASSERT_EQ(w.findComponents<game::CharacterPlacement>().size(), 1u);
    ASSERT_EQ(w.findComponents<game::EnemyArmy>().size(), 1u);
    ASSERT_EQ(w.findComponents<game::WalkArea>().size(), 1u);
    auto* cp = w.findComponent<game::CharacterPlacement>();
    EXPECT_EQ(w.findComponent<game::EnemyArmy>()->transform().position(), (sf::Vec3{-20, 0, 0}));
    EXPECT_EQ(cp->gridCenter, (sf::Vec3{20, 0, 0}));

    // The grid border: the controller comes before the ground in the file, so its downward rays
    // run before the ground's own hooks; the host's ray casts see the ground all the same, and
    // every post of the frame stands on it.
    std::vector<std::string> rootNames;
    for (const sf::Object* r : w.roots())
        rootNames.push_back(r->name());
    const auto at = [&](const std::string& n) { return std::find(rootNames.begin(), rootNames.end(), n); };
    ASSERT_LT(at(scenegen::paths::kController), at("Ground")) << "the case this checks";
    ASSERT_NE(cp->border.get(), nullptr);
    EXPECT_EQ(cp->border->childCount(), std::size_t(4 * cp->gridSize));
    for (const sf::Object* post : cp->border->children())
        EXPECT_NEAR(post->transform().position().y, 0.0f, 1e-3f) << "on the ground's top";

    // Every authored field of the controller is bound to a part of the scene (the dump writes a
    // reference that resolves as a path, a template as its name, null when empty), and the scene
    // authors every field the controller declares before its run-time state.
    const sf::Json authored = scenegen::battleControllerFields();
    sf::Json dumped;
    const sf::Json scene = w.dump();
    for (const sf::Json& o : scene["objects"])
        if (o["name"] == scenegen::paths::kController)
            for (const sf::Json& c : o["components"])
                if (c["type"] == "CharacterPlacement")
                    dumped = c;
    ASSERT_TRUE(dumped.is_object());
    for (auto it = authored.begin(); it != authored.end(); ++it) {
        SCOPED_TRACE(it.key());
        ASSERT_TRUE(dumped.contains(it.key()));
        EXPECT_FALSE(dumped[it.key()].is_null());
    }
    const sf::TypeInfo* type = sf::TypeRegistry::find("CharacterPlacement");
    ASSERT_NE(type, nullptr);
    for (const sf::FieldInfo& f : type->fields) {
        EXPECT_TRUE(authored.contains(f.name)) << "the scene does not author CharacterPlacement." << f.name;
        if (f.name == "troops")
            break;
    }

    // The troop list in roster order.
    ASSERT_EQ(cp->troops.size(), game::troopRoster().size());
    for (std::size_t i = 0; i < cp->troops.size(); ++i) {
        EXPECT_EQ(cp->troops[i].deployableTroops.name(), game::troopRoster()[i].playerTemplate);
        EXPECT_EQ(cp->troops[i].troopCosts, game::troopRoster()[i].cost);
        EXPECT_EQ(cp->troops[i].buttonImage, "troops/" + std::string(game::troopRoster()[i].playerTemplate));
        EXPECT_TRUE(std::filesystem::exists(e2e::contentRoot() /
                                            sf::ui::Picture{cp->troops[i].buttonImage}.relativePath()))
            << cp->troops[i].buttonImage;
    }
    for (int r = 1; r <= 9; ++r) {
        const sf::ui::Picture* pics[] = {&cp->rank1, &cp->rank2, &cp->rank3, &cp->rank4, &cp->rank5,
                                         &cp->rank6, &cp->rank7, &cp->rank8, &cp->rank9};
        EXPECT_TRUE(std::filesystem::exists(e2e::contentRoot() / pics[r - 1]->relativePath()))
            << pics[r - 1]->name;
    }

    // The ground: tagged, solid, walkable; the navigation mesh baked.
    sf::Object& ground = found(w, scenegen::paths::kGround);
    EXPECT_EQ(ground.tag(), "Battle ground");
    EXPECT_NE(ground.getComponent<sf::physics::BoxCollider>(), nullptr);
    EXPECT_NE(ground.getComponent<sf::nav::NavSurface>(), nullptr);
    EXPECT_NE(w.system<sf::nav::NavSystem>()->mesh(), nullptr) << "the navigation mesh did not bake";
    EXPECT_GE(w.findComponent<sf::nav::NavMeshSettings>()->maxAgentRadius, 0.8f)
        << "the rider is the widest agent";

    // Every downward probe of the enemy's largest grid (side 10), of the player's cells and of the
    // grid border's posts lands on the ground at y = 0.
    auto expectGround = [&](float x, float z) {
        auto [o, y] = probe(w, x, z);
        ASSERT_NE(o, nullptr) << "nothing under (" << x << ", " << z << ")";
        EXPECT_EQ(o->tag(), "Battle ground") << "under (" << x << ", " << z << ") stands " << o->path();
        EXPECT_NEAR(y, 0.0f, 0.05f);
    };
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            expectGround(-20.0f + 10 - 2.0f * float(x), 10 - 2.0f * float(z));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            expectGround(20.0f + 1 - 10 + 2.0f * float(r), 1 - 10 + 2.0f * float(c));
    for (int i = 0; i <= 10; ++i) {
        expectGround(10.0f + 2.0f * float(i), -10);
        expectGround(10.0f + 2.0f * float(i), 10);
        expectGround(10, -10.0f + 2.0f * float(i));
        expectGround(30, -10.0f + 2.0f * float(i));
    }

    // The walk area covers both halves and the gap between them.
    const game::WalkArea* area = w.findComponent<game::WalkArea>();
    EXPECT_LE(area->center.x - area->area.x / 2, -30.0f);
    EXPECT_GE(area->center.x + area->area.x / 2, 32.0f);
    EXPECT_GE(area->area.z / 2 - std::abs(area->center.z), 12.0f);

    // The main camera: tagged, with the listener and the shake animator, and the field in view.
    sf::render::Camera* cam = sf::render::Camera::main(w);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->object().tag(), "MainCamera");
    EXPECT_NE(cam->object().getComponent<sf::audio::AudioListener>(), nullptr);
    EXPECT_EQ(cam->object().path(), scenegen::paths::kMainCamera);
    for (sf::Vec3 p : {sf::Vec3{20, 0, 0}, sf::Vec3{-20, 0, 0}, sf::Vec3{-28, 0, 9}, sf::Vec3{30, 0, -10}}) {
        const sf::Vec3 sp = cam->worldToScreenPoint(p);
        const sf::Vec2 screen = cam->screenSize();
        EXPECT_GT(sp.z, 0) << p.x;
        EXPECT_TRUE(sp.x > 0 && sp.x < screen.x && sp.y > 0 && sp.y < screen.y)
            << "(" << p.x << ", " << p.z << ") is off screen";
    }

    // The speed drop-down: Pause and five speeds, 1x chosen, bound to setSpeed; each caption
    // names the time scale its value gives (0.25x came last, so 0..4 keep their meaning).
    const sf::ui::Dropdown* speed = cp->speedSetting.get();
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->options, (std::vector<std::string>{"Pause", "0.5x", "1x", "1.5x", "2x", "0.25x"}));
    for (int v = 1; v < int(speed->options.size()); ++v)
        EXPECT_EQ(std::stof(speed->options[std::size_t(v)]), game::speedScale(v).value_or(-1)) << v;
    EXPECT_EQ(game::speedScale(0), 0.0f);
    const auto* keys = cp->object().getComponent<game::BattleSpeed>();
    ASSERT_NE(keys, nullptr) << "Space pauses";
    EXPECT_EQ(keys->controller.get(), cp);
    EXPECT_EQ(speed->value, 2);
    ASSERT_EQ(speed->onValueChanged.size(), 1u);
    EXPECT_EQ(speed->onValueChanged[0].operation, "setSpeed");

    // The end panel's ways out.
    auto onClick = [&](const std::string& path) {
        const auto* b = found(w, path).getComponent<sf::ui::Button>();
        return b && b->onClick.size() == 1 ? b->onClick[0].operation : std::string("-");
    };
    EXPECT_EQ(onClick("Battle UI/End Panel/Victory/Retry"), "reloadScene");
    EXPECT_EQ(onClick("Battle UI/End Panel/Victory/Next"), "nextLevel");
    EXPECT_EQ(onClick("Battle UI/End Panel/Victory/Menu"), "menu");
    EXPECT_EQ(onClick("Battle UI/End Panel/Defeat/Retry"), "reloadScene");
    EXPECT_EQ(onClick("Battle UI/End Panel/Defeat/Menu"), "menu");
    EXPECT_EQ(onClick("Battle UI/Buttons/Start"), "startBattle");

    // A second of play builds the troop buttons and the grid cells without a warning.
    host->runFrames(90);
    EXPECT_EQ(cp->characterPanel->childCount(), game::troopRoster().size());
    EXPECT_EQ(cp->gridPanel->childCount(), 101u);
    EXPECT_EQ(cp->gridArrow->siblingIndex(), 100);
    EXPECT_TRUE(cp->currentDemoCharacter) << "the desktop preview";
    EXPECT_GT(w.countWithTag("Enemy"), 0u) << "the enemy formation deploys";
    EXPECT_TRUE(log.lines.empty()) << joined(log.lines);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Battlefield,
                         testing::Values("Plains", "Snowfield", "Hills", "Desert", "Hedgerows", "Steppe"),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(BattlefieldScenery, NoColliderInTheBattleArea) {
    // Every scenery collider keeps out of the armies' areas and the gap between them.
    for (const scenegen::Theme& t : scenegen::themes()) {
        SCOPED_TRACE(t.scene);
        e2e::TempDir dir;
        auto host = e2e::headlessHost(dir);
        ASSERT_TRUE(host->loadScene(t.scene).isOk());
        sf::Object* scenery = host->world().find("Scenery");
        ASSERT_NE(scenery, nullptr);
        for (sf::physics::Collider* c : scenery->getComponentsInChildren<sf::physics::Collider>()) {
            const sf::Vec3 p = c->transform().position();
            const bool inside = p.x > scenegen::kClearArea.minX && p.x < scenegen::kClearArea.maxX &&
                                p.z > scenegen::kClearArea.minZ && p.z < scenegen::kClearArea.maxZ;
            EXPECT_FALSE(inside) << c->object().path() << " at (" << p.x << ", " << p.z << ")";
        }
    }
}

TEST(OtherScenes, SceneListKeepsItsEntriesAndNamesEveryBattlefield) {
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir);
    const auto& list = host->assets().sceneList();
    ASSERT_FALSE(list.empty());
    std::set<std::string> names(list.begin(), list.end());
    EXPECT_EQ(names.size(), list.size()) << "a scene is listed twice";
    for (std::string_view b : game::battlefieldScenes())
        EXPECT_TRUE(names.count(std::string(b))) << b;
    EXPECT_TRUE(names.count("End screen"));
    EXPECT_EQ(list.front(), "Startup") << "position 0 is the start-up scene";
    for (const auto& n : list)
        EXPECT_TRUE(host->assets().hasScene(n)) << n << " is listed but has no file";
    // Generating again changes nothing.
    sf::Json current;
    ASSERT_TRUE(host->assets().readJson("scenes.json", current).isOk());
    EXPECT_EQ(scenegen::sceneList(current), current);
}

TEST(GeneratedContent, CommittedFilesAreTheGeneratorsOutput) {
    const auto root = e2e::contentRoot();
    auto same = [&](const std::filesystem::path& file, const sf::Json& j) {
        EXPECT_EQ(e2e::readFile(root / file), scenegen::format(j) + "\n")
            << file << " differs from the generator's output: run sf_make_scenes and commit the result";
    };
    for (const scenegen::Theme& t : scenegen::themes()) {
        sf::Json scene;
        std::string error;
        ASSERT_TRUE(scenegen::composedBattlefield(t, scene, &error)) << error;
        same("scenes/" + t.scene + ".json", scene);
    }
    for (const auto& t : scenegen::battleTemplates())
        same("templates/" + t.name + ".json", t.entry);
}

TEST(GeneratedContent, CommittedPicturesAreTheGeneratorsOutput) {
    std::vector<pictures::NamedPicture> drawn = pictures::rankInsignia();
    for (auto& p : pictures::battleIcons())
        drawn.push_back(std::move(p));
    for (const auto& p : drawn) {
        SCOPED_TRACE(p.name);
        auto file = sf::render::loadImage(e2e::contentRoot() / "pictures" / (p.name + ".png"));
        ASSERT_TRUE(file.ok) << file.error << ": run sf_make_pictures and commit the result";
        ASSERT_EQ(file.image.width, p.image.width);
        ASSERT_EQ(file.image.height, p.image.height);
        EXPECT_TRUE(file.image.rgba == p.image.rgba)
            << "pixels differ: run sf_make_pictures and commit the result";
    }
    // Troop portraits are rendered from the soldier templates where a renderer exists, else drawn:
    // either way one picture per troop, of the portrait size.
    for (const game::TroopType& t : game::troopRoster()) {
        auto file = sf::render::loadImage(e2e::contentRoot() / "pictures" /
                                          ("troops/" + std::string(t.playerTemplate) + ".png"));
        ASSERT_TRUE(file.ok) << t.playerTemplate << ": " << file.error;
        EXPECT_EQ(file.image.width, 256);
        EXPECT_EQ(file.image.height, 256);
    }
}

} // namespace

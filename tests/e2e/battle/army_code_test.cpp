// Shared armies on the real battlefields: an army exported on one machine (its own data folder,
// its own preference store) and imported on another is the same army and fights the same battle;
// a level refuses what its budget and area do not allow and says so; bad codes, bad files and a
// started battle change nothing. The clipboard is SDL's, under its offscreen driver (the test's
// environment), as the game's window runs it.
#include "e2e_support.hpp"
#include "runner_support.hpp"

#include "app/WindowRun.hpp"
#include "battle/ArmyCodePanel.hpp"
#include "battle/ArmyPlacement.hpp"
#include "battle/CharacterPlacement.hpp"

#include <sf/physics/scene/box_collider.hpp>
#include <sf/platform/clipboard.hpp>

#include <SDL.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using game::ArmyCode;
using game::ArmyCodePanel;
using game::ArmyPlacement;
using game::ArmyRefusal;
using game::ArmySoldier;
using game::CharacterPlacement;

/// A battle scene of `level` in placement, on a machine whose data folder is `dir`.
struct Machine {
    std::unique_ptr<game::GameHost> host;
    CharacterPlacement* c = nullptr;
    ArmyCodePanel* panel = nullptr;

    Machine(const e2e::TempDir& dir, int level, const char* scene) {
        host = e2e::headlessHost(dir, level);
        if (!host)
            return;
        EXPECT_TRUE(host->loadScene(scene).isOk()) << host->world().lastLoadError();
        host->runFrames(70); // the troop buttons and the enemy formation
        c = host->world().findComponent<CharacterPlacement>();
        panel = host->world().findComponent<ArmyCodePanel>();
    }
    bool ready() const { return c && panel; }
    /// Buys troop `troop` turned `turn` on grid cell `cell`, as a tap on the grid panel does.
    void tap(int troop, int turn, int cell) {
        c->selected = troop;
        c->rotation = turn;
        c->placeUnit(c->gridIndexToPosition(cell), true);
    }
    /// The placed soldiers as they stand: name, position, yaw.
    std::vector<std::string> soldiers() const {
        std::vector<std::string> out;
        for (const sf::ObjectRef& r : c->placedUnits)
            if (const sf::Object* o = r.get(); o && !o->destroyRequested()) {
                const sf::Vec3 p = o->transform().position();
                out.push_back(fmt::format("{} ({:.3f}, {:.3f}, {:.3f}) {:.1f}", o->name(), p.x, p.y, p.z,
                                          o->transform().localEulerAngles().y));
            }
        return out;
    }
    /// Starts the battle and runs it to its end; the standing soldiers of both armies after it.
    std::vector<std::string> fight() {
        c->startBattle();
        for (int i = 0; i < 60 * 240 && !c->battleOver(); ++i)
            host->runFrames(1);
        EXPECT_TRUE(c->battleOver());
        std::vector<std::string> out;
        for (const char* tag : {"Knight", "Enemy"})
            for (sf::Object* o : host->world().findAllWithTag(tag)) {
                const sf::Vec3 p = o->transform().position();
                out.push_back(fmt::format("{} {} ({:.4f}, {:.4f})", tag, o->name(), p.x, p.z));
            }
        return out;
    }
};

class SharedArmies : public testing::Test {
  protected:
    void SetUp() override {
        // The offscreen driver (set for this test) gives SDL's clipboard without a display.
        clipboard = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    void TearDown() override {
        if (clipboard)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool clipboard = false;
};

TEST_F(SharedArmies, AnArmyExportedOnOneMachineIsTheSameArmyOnAnother) {
    if (!clipboard)
        GTEST_SKIP() << "no SDL video for the clipboard: " << SDL_GetError();
    e2e::TempDir homeA, homeB;
    std::string code;
    std::vector<std::string> placedA, resultA;
    int coinsA = 0;
    {
        Machine a(homeA, 40, "Hills");
        ASSERT_TRUE(a.ready());
        // Every troop, several turns, cells spread over the square (345 coins).
        const int plan[][3] = {{3, -90, 1},  {3, -90, 8},  {0, -90, 2},  {0, -45, 3},  {1, 0, 11},
                               {1, -90, 14}, {2, 90, 71},  {2, -90, 78}, {4, 135, 45}, {4, -90, 54},
                               {2, 180, 99}, {0, -90, 95}, {1, -135, 33}};
        for (const auto& p : plan)
            a.tap(p[0], p[1], p[2]);
        ASSERT_EQ(a.c->placedUnits.size(), std::size(plan));
        placedA = a.soldiers();
        coinsA = a.c->coins;
        a.panel->exportArmy();
        code = a.panel->lastCode();
        EXPECT_NE(a.panel->lastNotice().find("on the clipboard"), std::string::npos) << a.panel->lastNotice();
        resultA = a.fight();
        EXPECT_FALSE(resultA.empty()) << "someone stands at the end";
    }
    ASSERT_EQ(code.rfind("SF1-", 0), 0u);
    EXPECT_LT(code.size(), 100u) << code;
    const sf::platform::ClipboardText onClipboard = sf::platform::clipboardText();
    EXPECT_EQ(onClipboard.text, code);

    // The second machine: its own data folder and store, the same level chosen there.
    Machine b(homeB, 40, "Hills");
    ASSERT_TRUE(b.ready());
    EXPECT_NE(homeA.path(), homeB.path());
    b.panel->importArmy(); // from the clipboard
    EXPECT_EQ(b.panel->lastNotice(), "Army imported: All 13 soldiers of the army were placed.");
    EXPECT_EQ(b.soldiers(), placedA);
    EXPECT_EQ(b.c->coins, coinsA);
    EXPECT_EQ(ArmyCode::encode(ArmyPlacement::armyOf(*b.c)), code);
    EXPECT_EQ(b.fight(), resultA) << "the same army fights the same battle";
}

TEST_F(SharedArmies, TheLevelRefusesWhatItsBudgetAndAreaDoNotAllow) {
    e2e::TempDir home;
    Machine m(home, 0, "Plains"); // 70 coins; the player's square: x 10..30, z -10..10
    ASSERT_TRUE(m.ready());
    ASSERT_EQ(m.c->coins, 70);
    // A crate standing on one cell (centre x 21, z 1: offsets 1, 1).
    sf::Object& crate = m.host->world().createObject("Crate");
    crate.transform().setPosition({21, 1, 1});
    crate.addComponent<sf::physics::BoxCollider>().size = {1.5f, 2, 1.5f};
    m.host->runFrames(1);
    // Something placed before is replaced (and refunded).
    m.tap(1, -90, 50);
    m.tap(1, -90, 51);
    ASSERT_EQ(m.c->coins, 70 - 28);

    auto q = [](float world) { return ArmyCode::toQuarter(world); };
    const std::vector<ArmySoldier> army = {
        {3, q(-9), q(-9), -90}, // heavy knight: 40 of 70
        {3, q(-7), q(-9), -90}, // a second one: over the budget
        {0, q(12), q(1), -90},  // behind the square (x 32)
        {0, q(-25), q(1), -90}, // on the enemy's half (x -5)
        {9, q(-5), q(1), -90},  // a troop this scene does not sell
        {0, q(-9), q(-9), 0},   // on the heavy knight's cell
        {0, q(1), q(1), -90},   // on the crate
        {0, q(9), q(9), 45},    // a swordsman still fits: 10 of the 30 left
        {4, q(7), q(9), -90},   // a rider (22) does not
    };
    const std::string code = ArmyCode::encode(army);
    ASSERT_TRUE(m.panel->importText(code, "the test"));
    const game::ArmyPlacementReport& r = m.panel->lastReport();
    EXPECT_EQ(r.soldiers, 9);
    EXPECT_EQ(r.placed, 2);
    EXPECT_EQ(r.refused[std::size_t(ArmyRefusal::OverBudget)], 2);
    EXPECT_EQ(r.refused[std::size_t(ArmyRefusal::OutsideArea)], 2);
    EXPECT_EQ(r.refused[std::size_t(ArmyRefusal::OnObstacle)], 1);
    EXPECT_EQ(r.refused[std::size_t(ArmyRefusal::Crowded)], 1);
    EXPECT_EQ(r.refused[std::size_t(ArmyRefusal::UnknownTroop)], 1);
    EXPECT_EQ(
        m.panel->lastNotice(),
        "Army imported: 2 of 9 soldiers placed; 7 refused: 2 over this level's budget, 2 outside the "
        "placement area, 1 on an obstacle, 1 too close to another soldier, 1 of a troop not sold here.");
    EXPECT_TRUE(m.panel->noticeShown());
    EXPECT_EQ(m.c->coins, 20);
    const std::vector<ArmySoldier> placed = ArmyPlacement::armyOf(*m.c);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], army[0]);
    EXPECT_EQ(placed[1], army[7]);
    // The selected troop and the turn of the next soldier are the player's again.
    EXPECT_EQ(m.c->selected, 1);
    EXPECT_EQ(m.c->rotation, -90);
    // The grid panel shows the two soldiers' cells (0 and 99) and not the erased ones' (50, 51).
    sf::Object* cells = m.c->gridPanel.get();
    ASSERT_NE(cells, nullptr);
    for (int i : {0, 99, 50, 51})
        EXPECT_EQ(cells->child(std::size_t(i))->child(0)->activeSelf(), i == 0 || i == 99) << "cell " << i;
    // The notice goes after its seconds of real time, even with the game stopped.
    m.host->world().setTimeScale(0);
    m.host->runFrames(int(m.panel->noticeSeconds * 60) + 2);
    EXPECT_FALSE(m.panel->noticeShown());
}

TEST_F(SharedArmies, BadCodesAndFilesLeaveTheArmyAsItIs) {
    e2e::TempDir home;
    Machine m(home, 1, "Plains");
    ASSERT_TRUE(m.ready());
    m.tap(0, -90, 5);
    m.tap(2, 45, 6);
    const std::vector<std::string> before = m.soldiers();
    const int coins = m.c->coins;
    const std::string good = ArmyCode::encode({{0, 4, 4, -90}});
    struct Case {
        std::string text, says;
    };
    const std::vector<Case> cases = {
        {"", "Nothing imported from the test. There is no army code here"},
        {"hello", "not a Six Fronts army code"},
        {"SF7-" + good.substr(4), "newer version of Six Fronts"},
        {good.substr(0, good.size() - 3), "cut short"},
        {good.substr(0, 8) + (good[8] == 'A' ? "B" : "A") + good.substr(9), "damaged"},
        {std::string(100000, 'S'), "too long"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.says);
        EXPECT_FALSE(m.panel->importText(k.text, "the test"));
        EXPECT_NE(m.panel->lastNotice().find(k.says), std::string::npos) << m.panel->lastNotice();
        EXPECT_EQ(m.soldiers(), before);
        EXPECT_EQ(m.c->coins, coins);
    }

    // Files dropped on the window: a code file imports; a missing file, a folder, a huge file
    // and a file of garbage say why and change nothing.
    const std::filesystem::path missing = home / "missing.txt";
    const std::filesystem::path folder = home / "folder";
    std::filesystem::create_directory(folder);
    const std::filesystem::path huge = home / "huge.txt";
    std::ofstream(huge) << std::string(ArmyCodePanel::kMaxFileBytes + 10, ' ') << good;
    const std::filesystem::path garbage = home / "garbage.bin";
    std::ofstream(garbage, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0", 11);
    for (const auto& [file, says] : std::vector<std::pair<std::filesystem::path, std::string>>{
             {missing, "Cannot read 'missing.txt': No such file or directory."},
             {folder, "'folder' is a folder"},
             {huge, "'huge.txt' is too large"},
             {garbage, "Nothing imported from 'garbage.bin'. This is not a Six Fronts army code"}}) {
        EXPECT_FALSE(ArmyCodePanel::importDroppedFile(m.host->world(), file));
        EXPECT_NE(m.panel->lastNotice().find(says), std::string::npos) << m.panel->lastNotice();
        EXPECT_EQ(m.soldiers(), before);
    }
    const std::filesystem::path file = home / "army.txt";
    std::ofstream(file) << "\n  " << good.substr(0, 6) << "\n" << good.substr(6) << "\r\n";
    EXPECT_TRUE(ArmyCodePanel::importDroppedFile(m.host->world(), file));
    EXPECT_EQ(m.panel->lastNotice(), "Army imported: The army's one soldier was placed.");
    EXPECT_EQ(ArmyPlacement::armyOf(*m.c), (std::vector<ArmySoldier>{{0, 4, 4, -90}}));

    // Once the battle runs nothing is read or written, and the buttons are gone.
    m.c->startBattle();
    m.host->runFrames(2);
    EXPECT_FALSE(m.panel->importText(good, "the test"));
    EXPECT_NE(m.panel->lastNotice().find("during placement"), std::string::npos);
    EXPECT_EQ(ArmyPlacement::armyOf(*m.c).size(), 1u);
    EXPECT_FALSE(m.panel->exportButton->activeSelf());
    EXPECT_FALSE(m.panel->importButton->activeSelf());
}

TEST_F(SharedArmies, TheButtonsAndTheKeysCopyAndPaste) {
    if (!clipboard)
        GTEST_SKIP() << "no SDL video for the clipboard: " << SDL_GetError();
    e2e::TempDir home;
    Machine m(home, 5, "Plains");
    ASSERT_TRUE(m.ready());
    ASSERT_NE(m.panel->exportButton.get(), nullptr);
    EXPECT_EQ(m.panel->exportButton->parent(), &m.c->leftPanelAnimator->object()) << "in the troop panel";

    // Export with nobody placed says so and leaves the clipboard alone.
    ASSERT_EQ(sf::platform::setClipboardText("keep"), sf::platform::ClipboardStatus::Ok);
    m.panel->exportButton->getComponent<sf::ui::Button>()->click();
    EXPECT_NE(m.panel->lastNotice().find("Place some soldiers first"), std::string::npos);
    EXPECT_EQ(sf::platform::clipboardText().text, "keep");

    m.tap(3, -90, 12);
    m.tap(4, 90, 13);
    sf::Input& in = m.host->world().input();
    in.setKey("left ctrl", true);
    in.setKey("c", true);
    m.host->runFrames(1);
    in.setKey("c", false);
    in.setKey("left ctrl", false);
    m.host->runFrames(1);
    const std::string code = sf::platform::clipboardText().text;
    EXPECT_EQ(code, m.panel->lastCode());
    EXPECT_EQ(ArmyCode::decode(code).soldiers, ArmyPlacement::armyOf(*m.c));

    m.c->clear();
    m.host->runFrames(1);
    ASSERT_TRUE(ArmyPlacement::armyOf(*m.c).empty());
    in.setKey("right ctrl", true);
    in.setKey("v", true);
    m.host->runFrames(1);
    in.setKey("v", false);
    in.setKey("right ctrl", false);
    m.host->runFrames(1);
    EXPECT_EQ(ArmyCode::encode(ArmyPlacement::armyOf(*m.c)), code);

    // The Import button with a sentence on the clipboard.
    ASSERT_EQ(sf::platform::setClipboardText("my army is the best"), sf::platform::ClipboardStatus::Ok);
    m.panel->importButton->getComponent<sf::ui::Button>()->click();
    EXPECT_NE(m.panel->lastNotice().find("Nothing imported from the clipboard"), std::string::npos);
    EXPECT_EQ(ArmyPlacement::armyOf(*m.c).size(), 2u);
}

TEST_F(SharedArmies, FilesAndTextDroppedOnTheWindowAreImported) {
    e2e::TempDir home;
    const std::string one = ArmyCode::encode({{0, 4, 4, -90}});
    const std::string two = ArmyCode::encode({{3, -4, 4, 45}, {2, 4, 12, -90}});
    const std::filesystem::path file = home / "my army.txt";
    std::ofstream(file) << one << "\n";
    using sf::platform::EventType;
    std::vector<sf::platform::WindowEvent> events(3);
    events[0].type = EventType::MouseMove; // not a drop
    events[1].type = EventType::FileDropped;
    events[1].text = file.string();
    events[2].type = EventType::TextDropped;
    events[2].text = two;
    {
        // No battle scene: nothing takes them.
        auto idle = e2e::headlessHost(home);
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(game::app::takeDroppedArmies(events, idle->world()), 0);
    }
    Machine m(home, 5, "Plains");
    ASSERT_TRUE(m.ready());
    EXPECT_EQ(game::app::takeDroppedArmies({events[0], events[1]}, m.host->world()), 1);
    EXPECT_EQ(ArmyPlacement::armyOf(*m.c), ArmyCode::decode(one).soldiers);
    EXPECT_EQ(game::app::takeDroppedArmies({events[2]}, m.host->world()), 1);
    EXPECT_EQ(ArmyPlacement::armyOf(*m.c), ArmyCode::decode(two).soldiers) << "the dropped text replaced it";
    EXPECT_EQ(m.panel->lastNotice(), "Army imported: All 2 soldiers of the army were placed.");
}

TEST(SharedArmiesRunner, TheRunnerPlacesACodeAsTheGameDoes) {
    // The built-in army of level 40, as a code, fights the same battle when it comes back; on the
    // first level the budget and the refusals are the game's; a bad code is a bad argument.
    const e2e::RunOutput automatic = e2e::runBattle({"--level", "40", "--auto"});
    ASSERT_EQ(automatic.status, 0) << automatic.err;
    const sf::Json a = automatic.json();
    ASSERT_TRUE(a.contains("army")) << automatic.out;
    const std::string code = a["army"];
    const game::ArmyCodeResult read = ArmyCode::decode(code);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(int(read.soldiers.size()), a["playerPlaced"].get<int>());

    e2e::TempDir dir;
    std::ofstream(dir / "army.txt") << code.substr(0, 10) << "\n" << code.substr(10) << "\n";
    for (const std::string& arg : {code, "@" + (dir / "army.txt").string()}) {
        const e2e::RunOutput again = e2e::runBattle({"--level", "40", "--army", arg});
        ASSERT_EQ(again.status, 0) << again.err;
        const sf::Json b = again.json();
        EXPECT_EQ(b["army"], code);
        EXPECT_EQ(b["refused"], 0);
        EXPECT_EQ(b["digest"], a["digest"]) << "the same army, the same battle";
        EXPECT_EQ(b["winner"], a["winner"]);
    }

    const e2e::RunOutput small = e2e::runBattle({"--level", "0", "--army", code});
    ASSERT_EQ(small.status, 0) << small.err;
    const sf::Json c = small.json();
    EXPECT_GT(c["refused"].get<int>(), 0);
    EXPECT_EQ(c["refused"].get<int>() + c["playerPlaced"].get<int>(), int(read.soldiers.size()));

    for (const auto& [arg, says] : std::vector<std::pair<std::string, std::string>>{
             {"SF1-garbage", "--army: The army code is damaged"},
             {"SF9-AAAA", "newer version"},
             {"@" + (dir / "none.txt").string(), "--army: cannot read"},
             {"@" + dir.path().string(), "not a regular file"}}) {
        const e2e::RunOutput bad = e2e::runBattle({"--level", "0", "--army", arg});
        EXPECT_EQ(bad.status, 2) << arg;
        EXPECT_NE(bad.err.find(says), std::string::npos) << bad.err;
    }
    const e2e::RunOutput both = e2e::runBattle({"--level", "0", "--army", code, "--auto"});
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("choose one of"), std::string::npos) << both.err;
}

} // namespace

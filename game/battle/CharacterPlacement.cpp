// The battle-scene controller: creation, first frame, per-frame monitoring of the battle (defeat,
// victory, ranks, the battle indicator), battle start and end, the speed control and the ways out
// of the scene. The declaration of the whole class is at the end of this file.
#include "battle/CharacterPlacement.hpp"

#include "battle/ArmyCodePanel.hpp"
#include "battle/BattleRecorder.hpp"
#include "battle/BattleSpeed.hpp"
#include "battle/BattleStatsPage.hpp"
#include "battle/ReplayDirector.hpp"
#include "battle/ReplaySession.hpp"
#include "battle/WatchAgainButton.hpp"

#include "battle/BattleServices.hpp"
#include "battle/CharacterPlacementDetail.hpp"
#include "battle/MassBattleController.hpp"
#include "campaign/Campaign.hpp"
#include "campaign/CampaignProgress.hpp"
#include "campaign/RankTable.hpp"
#include "simulation/rows/RowBattle.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/audio/scene/audio_source.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr std::string_view kPlayerArmyTag = "Knight";
constexpr std::string_view kEnemyArmyTag = "Enemy";
/// The scene every finished campaign (and every level past the catalogue) ends in.
constexpr std::string_view kEndScene = "End screen";
/// Fill change of the battle indicator per game second: following the armies during the battle,
/// running to the winner's end outside it.
constexpr float kIndicatorFollowRate = 0.1f;
constexpr float kIndicatorRunRate = 0.5f;
/// Game seconds of the switch to the battle interface and of the fade before a level loads.
constexpr double kPanelSwitchSeconds = 0.5;
/// The buttons' fade and the battle panel's slide after the switch (the PanelHide and PanelShow
/// controllers' transitions).
constexpr double kPanelFadeSeconds = 0.3;
constexpr double kFadeSeconds = 0.5;

/// Whether the scene has a live touch camera joystick. The camera module builds on this one, so
/// the class is looked up by its declared name.
bool sceneHasTouchJoystick(sf::World& world) {
    const sf::TypeInfo* type = sf::TypeRegistry::find("CamJoystick");
    if (!type)
        return false;
    for (sf::Component* c : world.findComponents(*type))
        if (c->enabled() && c->object().activeInHierarchy())
            return true;
    return false;
}

} // namespace

int CharacterPlacement::storedLevel() const {
    // A world without a store reads every entry as absent, as a fresh store would.
    const sf::store::Preferences* store = StoreAccess::of(world());
    return store ? store->getInt(kCurrentLevelKey) : 0;
}

const EnemyArmyLevel* CharacterPlacement::currentLevel() const {
    return levelData ? levelData->level(storedLevel()) : nullptr;
}

void CharacterPlacement::showCoins() {
    detail::setText(coinsText, sf::ui::formatNumber(coins));
}

bool CharacterPlacement::soldierOnField() const {
    for (const sf::ObjectRef& unit : placedUnits)
        if (unit)
            return true;
    return false;
}

void CharacterPlacement::updateStartButton() {
    if (battleBegun_)
        return;
    const bool ready = soldierOnField();
    if (sf::Object* start = startbutton.get())
        if (auto* b = start->getComponent<sf::ui::Button>())
            b->interactable = ready;
    detail::setActive(startHint, !ready);
}

// ---- Creation ---------------------------------------------------------------------------------

void CharacterPlacement::onCreate() {
    // A custom battle (the menu's Custom battle screen) plays on this battlefield instead of a
    // level: its controller takes the scene over and this one stays idle.
    if (MassBattleController::takeOver(*this))
        return;
    levelData = sf::DataRef<LevelData>(loadLevelData(world().assets()));
    if (!levelData) {
        sf::log::error("CharacterPlacement on '{}': no level catalogue \"{}\": the battle scene stays idle",
                       object().path(), kLevelDataAsset);
        return;
    }
    running_ = true;

    mobile = sceneHasTouchJoystick(world());
    if (mobile) {
        // Phones place troops on the grid panel only.
        levelData->grid = true;
        detail::setText(gridButtonText, "Battle Area");
        detail::setBool(grid, "show", true);
        detail::setActive(eraseButton, false);
    }
    gridSize = 2 * levelData->gridSize;

    // The player's grid is the enemy army's anchor mirrored across x = 0.
    if (EnemyArmy* army = world().findComponent<EnemyArmy>()) {
        const sf::Vec3 anchor = army->transform().position();
        gridCenter = {-anchor.x, anchor.y, anchor.z};
    } else {
        sf::log::warn("CharacterPlacement on '{}': the scene has no EnemyArmy; the player's grid is centred "
                      "on the origin",
                      object().path());
    }

    if (levelData->grid) {
        createBorder();
        initializeGrid();
    } else {
        detail::setActive(gridButton, false);
    }

    // A stored level that names no record of the catalogue (negative, past the last campaign's
    // last level, or beyond a short catalogue) ends at the end scene: there is nothing to play
    // here. Every campaign's last level, Turkey's 107 included, is a level like the others.
    const int level = storedLevel();
    const EnemyArmyLevel* record = levelData->level(level);
    if (!record) {
        leaving_ = true;
        world().loadScene(kEndScene);
        return;
    }
    detail::setText(levelInfo, levelCaption(level, *record));
    // A battle watched again is played by its director; every other battle keeps a replay file.
    if (ReplaySession::watching(world()))
        object().addComponent<ReplayDirector>();
    else
        object().addComponent<BattleRecorder>();
}

// ---- First frame ------------------------------------------------------------------------------

void CharacterPlacement::onFirstFrame() {
    if (!running_ || leaving_)
        return;
    if (const sf::ui::Image* e = eraseButton.get())
        eraseStartColor = e->color;

    startSequence(addCharacterButtons());

    const EnemyArmyLevel* level = currentLevel();
    coins = level ? level->playerCoins : 0;
    showCoins();

    updateStartButton();
    characterStats = true;
    detail::setActive(characterStatsPanel, true);
    detail::setActive(topDownMapPanel, false);
    setStats(0);

    // Export and Import of army codes, built in code like the statistics page.
    if (!object().getComponent<ArmyCodePanel>())
        object().addComponent<ArmyCodePanel>();

    if (!startHandlerAdded_) {
        if (sf::Object* start = startbutton.get()) {
            if (auto* b = start->getComponent<sf::ui::Button>()) {
                startHandlerAdded_ = true;
                sf::Ref<CharacterPlacement> self(this);
                b->addClickListener([self] {
                    CharacterPlacement* c = self.get();
                    if (!c)
                        return;
                    detail::setActive(c->panel3d, false);
                    detail::stop(c->ready);
                });
            }
        }
    }
}

// ---- Every frame ------------------------------------------------------------------------------

float CharacterPlacement::BattleStatus() {
    const float k = static_cast<float>(world().countWithTag(kPlayerArmyTag));
    const float e = static_cast<float>(world().countWithTag(kEnemyArmyTag));
    return k / (e + k); // 0 / 0: not a number, and the indicator stays
}

void CharacterPlacement::onFrame() {
    if (!running_ || leaving_)
        return;
    const int knights = static_cast<int>(world().countWithTag(kPlayerArmyTag));
    if (battleStarted) {
        // Defeat first: both armies gone in one frame is a defeat.
        if (knights == 0) {
            detail::trigger(endPanel, "defeat");
            detail::play(lost);
            endGame();
        } else if (world().countWithTag(kEnemyArmyTag) == 0) {
            victory();
        }
    }
    updateIndicator(knights);
    if (!mobile)
        pointerInput();
    updateStartButton();
}

void CharacterPlacement::updateIndicator(int knights) {
    sf::ui::Image* indicatorImage = battleIndicator.get();
    if (!indicatorImage)
        return;
    float f = indicatorImage->fillAmount;
    const float dt = time().deltaTime;
    if (battleStarted) {
        // Follow the player's share without overshooting it.
        const float a = BattleStatus();
        if (a > f) {
            f += kIndicatorFollowRate * dt;
            if (f >= a)
                f = a;
        } else if (a < f) {
            f -= kIndicatorFollowRate * dt;
            if (f <= a)
                f = a;
        }
    } else if (knights == 0) {
        f -= kIndicatorRunRate * dt;
    } else if (world().countWithTag(kEnemyArmyTag) == 0) {
        f += kIndicatorRunRate * dt;
    }
    indicatorImage->fillAmount = std::clamp(f, 0.0f, 1.0f);
}

void CharacterPlacement::victory() {
    const int level = storedLevel();
    VictoryAward award = victoryAward(level);
    // A promotion only when the rank rises: replaying a won level, or a rank level below the best
    // rank already held in its campaign, is a plain victory.
    if (award.kind == VictoryKind::Rank) {
        if (sf::store::Preferences* store = StoreAccess::of(world());
            store && CampaignProgress(*store).insigniaHeld(campaignOfLevel(level)) >= award.insignia)
            award = {VictoryKind::Plain, 0, {}};
    }
    switch (award.kind) {
    case VictoryKind::Rank: {
        const sf::ui::Picture* insignia[] = {&rank1, &rank2, &rank3, &rank4, &rank5,
                                             &rank6, &rank7, &rank8, &rank9};
        detail::play(rankaudio);
        detail::trigger(rankpanel, "victory");
        if (sf::ui::Image* r = rank.get(); r && award.insignia >= 1 && award.insignia <= 9)
            r->picture = *insignia[award.insignia - 1];
        detail::setText(ranktext, std::string(award.title));
        break;
    }
    case VictoryKind::Plain:
        detail::play(won);
        detail::trigger(endPanel, "victory");
        break;
    case VictoryKind::OutOfRange:
        sf::log::info("switch log");
        break;
    }

    // The rank panel gives way to the victory panel on its button.
    if (!rankHandlerAdded_) {
        if (sf::Object* o = rankButton.get()) {
            if (auto* b = o->getComponent<sf::ui::Button>()) {
                rankHandlerAdded_ = true;
                sf::Ref<CharacterPlacement> self(this);
                b->addClickListener([self] {
                    CharacterPlacement* c = self.get();
                    if (!c)
                        return;
                    detail::trigger(c->rankpanel, "next");
                    detail::play(c->won);
                    detail::trigger(c->endPanel, "victory");
                });
            }
        }
    }

    endGame();

    sf::store::Preferences* store = StoreAccess::of(world());
    if (!store) {
        sf::log::warn(
            "CharacterPlacement: the world has no preference store: the victory of level {} is not kept",
            level);
        return;
    }
    const sf::store::PrefStatus written = CampaignProgress(*store).recordVictory();
    if (written != sf::store::PrefStatus::Ok)
        sf::log::error("CharacterPlacement: the victory of level {} was not stored: {}", level,
                       sf::store::toString(written));
}

// ---- Battle start and end -----------------------------------------------------------------------

void CharacterPlacement::startBattle() {
    if (!running_ || leaving_ || battleBegun_)
        return;
    if (!soldierOnField()) {
        sf::log::info("CharacterPlacement: no soldier on the field: the battle does not start");
        return;
    }
    battleBegun_ = true;
    destroyPreview();
    for (const sf::ObjectRef& unit : placedUnits)
        enableUnit(unit);
    // Wakes every enemy spawned so far; the army wakes the ones it spawns after this itself.
    if (EnemyArmy* army = world().findComponent<EnemyArmy>())
        army->startEnemies();
    // On rows unless the world's SoldierSystem asks for the per-soldier step.
    rows::RowBattle::startIfChosen(world());
    if (BattleRecorder* recorder = getComponent<BattleRecorder>())
        recorder->battleStarted();
    startSequence(battleUI());
    battleStarted = true;
    // The indicator shows the true share from the battle's first frame; it eases from there.
    if (sf::ui::Image* indicatorImage = battleIndicator.get())
        if (const float share = BattleStatus(); std::isfinite(share))
            indicatorImage->fillAmount = std::clamp(share, 0.0f, 1.0f);
}

sf::Sequence CharacterPlacement::battleUI() {
    if (!detail::getBool(leftPanelAnimator, "hide panel"))
        detail::setBool(leftPanelAnimator, "hide panel", true);
    detail::setBool(grid, "show", false);
    co_await panelSwitch(kPanelSwitchSeconds);
    detail::setActive(leftPanelAnimator, false);
    detail::setBool(buttonsAnimator, "hide", true);
    detail::setBool(gamePanel, "show", true);
    co_await panelSwitch(kPanelFadeSeconds);
}

sf::Sequence CharacterPlacement::panelSwitch(double seconds) {
    // The panels' slides and fades are presentation: a player who pauses the moment the battle
    // starts (Space, the speed control, the pause menu: time scale 0) sees them finish on real
    // time rather than a half-faded Start Battle left on the field. The animators run on game
    // time, so a frame at scale 0 steps them by its real time here; a running frame leaves them
    // to the animation system. Counted as the front end's pausable waits count.
    const sf::Time& clock = world().time();
    double elapsed = 0;
    double last = clock.time;
    do {
        co_await sf::nextFrame();
        if (clock.timeScale > 0) {
            elapsed += clock.time - last;
        } else {
            const float dt = clock.unscaledDeltaTime;
            elapsed += double(dt);
            for (sf::anim::Animator* a :
                 {leftPanelAnimator.get(), grid.get(), buttonsAnimator.get(), gamePanel.get()})
                if (a && a->object().activeInHierarchy())
                    a->step(dt);
        }
        last = clock.time;
    } while (elapsed + sf::kTimeEpsilon < seconds);
}

void CharacterPlacement::endGame() {
    battleStarted = false;
    detail::setBool(gamePanel, "show", false);
    if (BattleRecorder* recorder = getComponent<BattleRecorder>())
        recorder->battleEnded();
    // The end panels' statistics page (built once, filled when opened) and Watch again.
    if (sf::anim::Animator* panel = endPanel.get()) {
        if (!panel->getComponent<BattleStatsPage>())
            panel->object().addComponent<BattleStatsPage>();
        if (ReplaySession::lastBattle() && !panel->getComponent<WatchAgainButton>())
            panel->object().addComponent<WatchAgainButton>();
    }
}

// ---- Speed ------------------------------------------------------------------------------------

void CharacterPlacement::setSpeed() {
    const sf::ui::Dropdown* d = speedSetting.get();
    if (!d)
        return;
    float scale = time().timeScale;
    if (const std::optional<float> chosen = speedScale(d->value)) {
        scale = *chosen;
        world().setTimeScale(scale);
    }
    // Silence while the game stands still; otherwise the player's own stored volume.
    float volume = 0.0f;
    if (scale > 0.0f) {
        const sf::store::Preferences* store = StoreAccess::of(world());
        volume = store && store->hasKey("volume") ? store->getFloat("volume") : 1.0f;
        volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    }
    if (sf::audio::AudioSystem* audio = world().system<sf::audio::AudioSystem>())
        audio->setMasterVolume(volume);
}

// ---- Ways out -----------------------------------------------------------------------------------

void CharacterPlacement::reloadScene() {
    showAdvert();
    world().loadScene(world().sceneName());
}

void CharacterPlacement::menu() {
    showAdvert();
    world().loadScene(0);
}

void CharacterPlacement::nextLevel() {
    showAdvert();
    startSequence(openLevel());
}

sf::Sequence CharacterPlacement::openLevel() {
    detail::trigger(transition, "fade");
    co_await sf::wait(kFadeSeconds);

    const int level = storedLevel();
    const EnemyArmyLevel* record = levelData ? levelData->level(level) : nullptr;
    // The chosen campaign's levels are played in turn; before any choice (a battle scene started
    // directly) the stored level's own campaign counts as chosen.
    int campaign = chosenCampaign();
    if (campaign < 0 || campaign >= kCampaignCount)
        campaign = campaignOfLevel(level);

    // "level" is the level after the one just won: it is played while it lies in the campaign, so
    // every campaign's eighteenth level is reached by Next too.
    if (record && campaign >= 0 && level <= lastLevelOf(campaign)) {
        world().loadScene(record->scene);
        co_return;
    }
    // Past the chosen campaign (its last level was won) or past the catalogue: the campaign is
    // over.
    showAdvert();
    world().loadScene(kEndScene);
}

} // namespace game

using game::CharacterPlacement;
SF_BEHAVIOUR(
    CharacterPlacement,
    "The battle-scene controller: placement, battle monitoring, ranks and level navigation",
    SF_FIELD(rank, "image showing the awarded rank's insignia"),
    SF_FIELD(rank1, "insignia of rank 1, Lieutenant (won levels with L mod 18 = 0)"),
    SF_FIELD(rank2, "insignia of rank 2, Squadron Leader (L mod 18 = 2)"),
    SF_FIELD(rank3, "insignia of rank 3, Squadron Leader (L mod 18 = 4)"),
    SF_FIELD(rank4, "insignia of rank 4, Colonel (L mod 18 = 6)"),
    SF_FIELD(rank5, "insignia of rank 5, Brigadier General (L mod 18 = 8)"),
    SF_FIELD(rank6, "insignia of rank 6, Major General (L mod 18 = 10)"),
    SF_FIELD(rank7, "insignia of rank 7, Lieutenant General (L mod 18 = 12)"),
    SF_FIELD(rank8, "insignia of rank 8, General (L mod 18 = 14)"),
    SF_FIELD(rank9, "insignia of rank 9, Chief of Staff (L mod 18 = 17)"),
    SF_FIELD(ready, "audio source stopped when the start button is clicked"),
    SF_FIELD(click, "audio source played after a click on a grid cell"), SF_FIELD(won, "victory sound"),
    SF_FIELD(lost, "defeat sound"), SF_FIELD(rankaudio, "sound of a rank award"),
    SF_FIELD(leftPanelAnimator, "animator of the left panel; bool \"hide panel\""),
    SF_FIELD(endPanel, "animator of the end panel; triggers \"victory\", \"defeat\""),
    SF_FIELD(rankpanel, "animator of the rank panel; triggers \"victory\", \"next\""),
    SF_FIELD(buttonsAnimator, "animator of the placement-phase buttons; bool \"hide\""),
    SF_FIELD(gamePanel, "animator of the battle-phase panel; bool \"show\""),
    SF_FIELD(grid, "animator of the grid panel; bool \"show\""),
    SF_FIELD(transition, "animator of the full-screen transition; trigger \"fade\""),
    SF_FIELD(cameraAnimator, "animator of the camera effects; trigger \"shake\""),
    SF_FIELD(characterPanel, "parent object of the troop buttons"),
    SF_FIELD(button, "template of one troop button (Image, Outline, a Text, CharacterSelector)"),
    SF_FIELD(indicator, "template of the placement and erase tile, named \"Indicator\""),
    SF_FIELD(characterStatsPanel, "statistics panel of the selected troop"),
    SF_FIELD(topDownMapPanel, "map panel"),
    SF_FIELD(gridCell, "template of one grid-panel cell: a Button whose first child is the icon Image"),
    SF_FIELD(gridButton, "the grid toggle button object; hidden outside grid mode"),
    SF_FIELD(rankButton, "the rank panel's button object (carries a Button)"),
    SF_FIELD(startbutton, "the start button object (carries a Button); clickable once a soldier stands"),
    SF_FIELD(startHint, "object shown while the start button waits for the first soldier (optional)"),
    SF_FIELD(eraseButton, "image of the erase toggle button"),
    SF_FIELD(statsButton, "image of the statistics tab button (a Text inside)"),
    SF_FIELD(topDownButton, "image of the map tab button (a Text inside)"),
    SF_FIELD(battleIndicator, "filled image: the player's share of all soldiers, 0..1"),
    SF_FIELD(statsName, "text: name of the selected troop's template"),
    SF_FIELD(statsDamage, "text: damage per second of the selected troop"),
    SF_FIELD(statsHealth, "text: lives of the selected troop"),
    SF_FIELD(statsRange, "text: reach (agent stopping distance) of the selected troop, world units"),
    SF_FIELD(statsSpeed, "text: speed of the selected troop, world units per second"),
    SF_FIELD(coinsText, "text: coins left"),
    SF_FIELD(levelInfo, "text: level caption \"Level <L + 1> - <scene>\""),
    SF_FIELD(gridButtonText, "text: label of the grid toggle button"),
    SF_FIELD(ranktext, "text: title of the awarded rank"),
    SF_FIELD(speedSetting, "drop-down of the game speed, values 0..5 (BattleSpeed.hpp)"),
    SF_FIELD(gridPanel, "parent object of the grid cells (carries a GridLayout)"),
    SF_FIELD(panel3d, "placement-phase panel object, hidden by the start button"),
    SF_FIELD(gridArrow, "arrow object among the grid panel's children, moved behind the cells"),
    SF_FIELD(troops, "the troops on sale, in button order"),
    SF_FIELD(selected, "run-time: troop index of the selected troop"),
    SF_FIELD(currentDemoCharacter, "run-time: the placement preview or erase tile"),
    SF_FIELD(rotation, "run-time: yaw in degrees of the preview and placed soldiers, -90 at start"),
    SF_FIELD(placedUnits, "run-time: the player's placed soldiers in placing order"),
    SF_FIELD(erasing, "run-time: erase mode is on"),
    SF_FIELD(eraseStartColor, "run-time: the erase button's colour on the first frame"),
    SF_FIELD(coins, "run-time: coins left"), SF_FIELD(battleStarted, "run-time: the battle phase is running"),
    SF_FIELD(erasingUsingKey, "run-time: erase mode is held by the key \"x\""),
    SF_FIELD(levelData, "run-time: the level catalogue, loaded at creation"),
    SF_FIELD(characterStats, "run-time: the statistics tab is current"),
    SF_FIELD(gridCenter, "run-time: centre of the player's grid, world units"),
    SF_FIELD(border, "run-time: root object of the grid border"),
    SF_FIELD(mobile, "run-time: phone mode (the scene has a touch camera joystick)"),
    SF_FIELD(gridSize, "run-time: cells per side of the player's grid"),
    SF_OP(startBattle, "ends the placement phase and starts the battle"),
    SF_OP(endGame, "leaves the battle phase"), SF_OP(setSpeed, "applies the speed drop-down's value"),
    SF_OP(reloadScene, "retry: advert, then the current scene again"),
    SF_OP(nextLevel, "advert, then fade and the next level's scene (or the end scene)"),
    SF_OP(menu, "advert, then the scene at position 0 of the scene list"), SF_OP(showGrid, "the grid toggle"),
    SF_OP(erasingMode, "toggles erase mode"),
    SF_OP(clear, "erases every placed soldier with a refund and shakes the camera"),
    SF_OP(changeDemo, "rebuilds the preview of the selected troop"),
    SF_OP(updateRotation, "sets the object's yaw to the placement rotation"),
    SF_OP(disableUnit, "freezes a soldier for the placement phase"),
    SF_OP(enableUnit, "wakes a frozen soldier"), SF_OP(selectTroop, "selects the troop with this index"),
    SF_OP(setStats, "shows the statistics of the troop with this index"),
    SF_OP(switchPanelContent, "tab buttons: 1 the statistics tab, 0 the map tab"),
    SF_OP(switchToStats, "the statistics tab button"), SF_OP(switchToMap, "the map tab button"),
    SF_OP(showHideLeftPanel, "shows or hides the left panel"));

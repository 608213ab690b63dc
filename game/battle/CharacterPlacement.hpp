#pragma once
// CharacterPlacement: the battle-scene controller. One per battle scene. It owns the state of one
// battle (coins left, soldiers placed, the selected troop, the placement preview and its yaw,
// erase mode, whether the battle runs), holds the scene's user-interface parts, and every control
// of the battle scene acts through its public operations.
//
// Phases: placement (from the scene's load until startBattle: the player buys and places troops
// while the enemy army is spawned, frozen), battle (every soldier acts; each frame the controller
// checks whether one army is gone), end (the end or rank panel; the player leaves by retry, next
// level or menu).
//
// The member functions live in several files, by concern:
//   CharacterPlacement.cpp              creation, first frame, per-frame monitoring, victory and
//                                       defeat, ranks, battle start and end, speed, ways out;
//   CharacterPlacementGrid.cpp          the player's placement grid, its border and cell panel;
//   CharacterPlacementPlacement.cpp     buying, placing, erasing, the preview, freezing soldiers;
//   CharacterPlacementTroopPanel.cpp    the troop buttons, statistics and the two tabs;
//   CharacterPlacementPointerInput.cpp  keyboard-and-mouse placement (desktop only).
//
// Grid geometry (world units): gs = gridSize cells per side, each 2 x 2, around gridCenter
// (cx, cy, cz); the square runs from cx - gs to cx + gs along x and cz - gs to cz + gs along z.
// Cell (r, c) has its centre at (cx + 1 - gs + 2r, cz + 1 - gs + 2c) and index r * gs + c (r along
// x, c along z); the index is the name of the cell's button in the grid panel and its position
// among the panel's children. The scene puts gridCenter on even coordinates, so cell centres lie
// on odd ones.
#include "campaign/LevelData.hpp"
#include "campaign/Troop.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

#include <vector>

namespace game {

class CharacterPlacement final : public sf::Behaviour {
  public:
    // ---- Authored in the scene --------------------------------------------------------------
    /// Shows the insignia of the awarded rank.
    sf::Ref<sf::ui::Image> rank;
    /// Insignia of the nine ranks of the rank table (rank1 for k = 0 ... rank9 for k = 17).
    sf::ui::Picture rank1, rank2, rank3, rank4, rank5, rank6, rank7, rank8, rank9;
    /// Stopped when the start button is clicked.
    sf::Ref<sf::audio::AudioSource> ready;
    /// Played after a click on a grid cell.
    sf::Ref<sf::audio::AudioSource> click;
    /// Victory sound.
    sf::Ref<sf::audio::AudioSource> won;
    /// Defeat sound.
    sf::Ref<sf::audio::AudioSource> lost;
    /// Sound of a rank award.
    sf::Ref<sf::audio::AudioSource> rankaudio;
    /// The left panel; bool "hide panel" hides it.
    sf::Ref<sf::anim::Animator> leftPanelAnimator;
    /// End panel; triggers "victory" and "defeat".
    sf::Ref<sf::anim::Animator> endPanel;
    /// Rank award panel; triggers "victory" and "next".
    sf::Ref<sf::anim::Animator> rankpanel;
    /// The placement-phase buttons; bool "hide".
    sf::Ref<sf::anim::Animator> buttonsAnimator;
    /// The battle-phase panel; bool "show".
    sf::Ref<sf::anim::Animator> gamePanel;
    /// The grid panel of cells; bool "show". The camera rig stands still while it is true.
    sf::Ref<sf::anim::Animator> grid;
    /// Full-screen transition; trigger "fade".
    sf::Ref<sf::anim::Animator> transition;
    /// Camera effects; trigger "shake".
    sf::Ref<sf::anim::Animator> cameraAnimator;
    /// Parent of the troop buttons.
    sf::ObjectRef characterPanel;
    /// Template of one troop button: an Image (the picture), an Outline (the selection
    /// highlight), a Text among its parts (the price) and a CharacterSelector whose Select is
    /// bound to the button's click.
    sf::TemplateRef button;
    /// Template of the placement tile and the erase tile, named "Indicator" (clones
    /// "Indicator(Clone)"); its first child is removed on the erase tile.
    sf::TemplateRef indicator;
    /// Statistics panel of the selected troop.
    sf::ObjectRef characterStatsPanel;
    /// Map panel.
    sf::ObjectRef topDownMapPanel;
    /// Template of one grid-panel cell: a Button whose first child is the cell icon (an Image).
    sf::TemplateRef gridCell;
    /// The grid toggle button; hidden when the catalogue is not in grid mode.
    sf::ObjectRef gridButton;
    /// Button on the rank panel (carries a Button).
    sf::ObjectRef rankButton;
    /// The start button (carries a Button). It takes clicks only while a soldier of the player's
    /// stands on the field.
    sf::ObjectRef startbutton;
    /// Shown while the start button waits for the first soldier (it says why); may be empty.
    sf::ObjectRef startHint;
    /// Image of the erase toggle button.
    sf::Ref<sf::ui::Image> eraseButton;
    /// Image of the statistics tab button (a Text inside it).
    sf::Ref<sf::ui::Image> statsButton;
    /// Image of the map tab button (a Text inside it).
    sf::Ref<sf::ui::Image> topDownButton;
    /// The battle indicator: fill 0..1, the player's share of all soldiers.
    sf::Ref<sf::ui::Image> battleIndicator;
    /// Statistics of the selected troop.
    sf::Ref<sf::ui::Text> statsName, statsDamage, statsHealth, statsRange, statsSpeed;
    /// Coins left.
    sf::Ref<sf::ui::Text> coinsText;
    /// Level caption "Level <L + 1> - <scene>".
    sf::Ref<sf::ui::Text> levelInfo;
    /// Label of the grid toggle button.
    sf::Ref<sf::ui::Text> gridButtonText;
    /// Title of the awarded rank.
    sf::Ref<sf::ui::Text> ranktext;
    /// Game speed choice: values 0..4 are time scale 0, 0.5, 1, 1.5, 2, value 5 is 0.25
    /// (battle/BattleSpeed.hpp).
    sf::Ref<sf::ui::Dropdown> speedSetting;
    /// Parent of the grid cells; carries a GridLayout.
    sf::ObjectRef gridPanel;
    /// A panel of the placement phase, hidden when the start button is clicked.
    sf::ObjectRef panel3d;
    /// An arrow among the grid panel's children, moved behind the cells.
    sf::ObjectRef gridArrow;
    /// The troops that can be bought here, in button order (troop index = position).
    std::vector<Troop> troops;

    // ---- Run-time state (declared for the debug dump; not authored) -------------------------
    /// Troop index of the selected troop.
    int selected = 0;
    /// The preview: the translucent soldier of the selected troop, or the erase tile in erase
    /// mode; empty when there is none.
    sf::ObjectRef currentDemoCharacter;
    /// Degrees of yaw given to the preview and to each placed soldier; -90 faces -x (the enemy).
    int rotation = -90;
    /// The player's placed soldiers, in placing order (entries read empty once a soldier died).
    std::vector<sf::ObjectRef> placedUnits;
    /// Erase mode is on.
    bool erasing = false;
    /// The erase button image's colour on the first frame.
    sf::Color eraseStartColor;
    /// Coins left to spend (never below 0).
    int coins = 0;
    /// True in the battle phase only.
    bool battleStarted = false;
    /// Erase mode is held by the erase key "x".
    bool erasingUsingKey = false;
    /// The level catalogue (shared with every user of the asset registry).
    sf::DataRef<LevelData> levelData;
    /// The statistics tab (not the map tab) is the current one.
    bool characterStats = false;
    /// Centre of the player's grid: the enemy army's anchor mirrored across x = 0.
    sf::Vec3 gridCenter{0, 0, 0};
    /// Root of the grid border ("3D grid Border").
    sf::ObjectRef border;
    /// Phone mode: the scene has a live touch camera joystick.
    bool mobile = false;
    /// Cells per side of the player's grid: 2 x the catalogue's gridSize.
    int gridSize = 0;

    // ---- Host hooks --------------------------------------------------------------------------
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    // ---- Controller (CharacterPlacement.cpp) -------------------------------------------------
    /// Ends the placement phase (nothing happens while no soldier of the player's stands on the
    /// field: such a battle would be lost at once): wakes every placed soldier, then every enemy spawned so
    /// far (the enemy army also wakes the ones it spawns later), switches the user interface to the battle
    /// and starts the battle phase.
    void startBattle();
    /// Leaves the battle phase (battleStarted false, the battle panel's "show" false).
    void endGame();
    /// The player's share of all soldiers, K / (E + K) over the active objects tagged "Knight"
    /// and "Enemy"; not a number when both are 0.
    float BattleStatus();
    /// Applies the speed drop-down's value: time scale 0, 0.5, 1, 1.5, 2 for 0..4, 0.25 for 5
    /// (others leave it), master volume 0 while stopped, else the stored "volume" preference (1 when absent).
    void setSpeed();
    /// Retry: an advert request, then the current scene again.
    void reloadScene();
    /// An advert request, then the level-advance sequence (fade, 0.5 s, the next scene).
    void nextLevel();
    /// An advert request, then the scene at position 0 of the scene list.
    void menu();

    // ---- Grid (CharacterPlacementGrid.cpp) ---------------------------------------------------
    /// The grid toggle: on a phone shows or hides the left panel; on a desktop swaps the label
    /// between "Grid Layout" and "Default 3D Layout" and inverts the grid panel's "show".
    void showGrid();
    /// A tap on grid cell `clickedIndex` (its button `cell`): erases the soldier there when the
    /// cell's icon is shown, else buys one of the selected troop there.
    void gridClick(int clickedIndex, sf::ObjectRef cell);
    /// The ground point under the centre of cell `index`, found by a ray straight down from 100
    /// units above the grid centre; (0, 0, 0) when the ray hits nothing.
    sf::Vec3 gridIndexToPosition(int index);
    /// The cell index of a cell centre (meaningful only on the square; see withinGrid).
    int positionToGridIndex(sf::Vec3 position) const;
    /// Whether a position lies on the grid square (edges included; height not tested). Always
    /// true outside grid mode.
    bool withinGrid(sf::Vec3 position) const;
    /// The battleground point under the pointer, snapped to cell centres in grid mode or while
    /// the snapping key is held; (0, 0, 0), with the preview hidden, when the pointer is over the
    /// user interface or not over the ground tagged "Battle ground".
    sf::Vec3 getPosition();
    /// A battleground point snapped to the cell centres' lines: x and z to the nearest odd
    /// number (2 n + 1 with n = (v - 1) / 2 rounded half to even), the height kept.
    static sf::Vec3 snapToCells(sf::Vec3 point);
    /// Builds the border posts (grid mode only, at creation).
    void createBorder();
    /// Builds the grid panel's cells (grid mode only, at creation).
    void initializeGrid();

    // ---- Placement (CharacterPlacementPlacement.cpp) -----------------------------------------
    /// The first soldier (any object with a Unit, frozen or not, in host order) closer than the
    /// catalogue's checkRange to `position`, other than the preview and soldiers already being
    /// erased; null when none.
    sf::Object* unitsInRange(sf::Vec3 position);
    /// Whether a soldier of the selected troop may be bought at `position`: nobody in range,
    /// enough coins, on the grid, and (pointer placement only) the pointer not over the user
    /// interface and the position within placeRange of the main camera.
    bool canPlace(sf::Vec3 position, bool placingGridCell);
    /// Buys one soldier of the selected troop at `position` when canPlace allows it.
    void placeUnit(sf::Vec3 position, bool placingGridCell);
    /// Erases the player's soldier found at `position` and refunds its troop's cost. Enemies are
    /// never erased. Pointer erasures (neither clearing nor erasingGridCell) do nothing while the
    /// pointer is over the user interface.
    void eraseUnit(sf::Vec3 position, bool clearing, bool erasingGridCell);
    /// The troop index whose template is named like `unit` without its "(Clone)" ending; 0 when
    /// none matches.
    int unitIndex(const sf::Object& unit) const;
    /// Erases every placed soldier with a refund, then shakes the camera.
    void clear();
    /// Toggles erase mode (the erase button, and the erase key).
    void erasingMode();
    /// Rebuilds the preview of the selected troop.
    void changeDemo();
    /// A tile clone of `indicator` of one cell's size in `color` (without its first child in
    /// erase mode); null without an indicator template.
    sf::Object* newTile(sf::Color color);
    /// Sets the unit's yaw to `rotation`, keeping its pitch and roll.
    void updateRotation(sf::ObjectRef unit);
    /// Freezes a soldier for the placement phase (agent, Unit, collider, archer off; health bar
    /// and effects hidden; animators' "Start" false).
    void disableUnit(sf::ObjectRef unit);
    /// Wakes a frozen soldier for the battle.
    void enableUnit(sf::ObjectRef unit);

    // ---- Troop panel (CharacterPlacementTroopPanel.cpp) --------------------------------------
    /// Selects troop `index` (a troop button's click through CharacterSelector).
    void selectTroop(int index);
    /// Shows the statistics of troop `index`'s template.
    void setStats(int index);
    /// A tab button: non-zero (true) from the statistics tab, 0 (false) from the map tab.
    void switchPanelContent(int statsButtonActive);
    /// The statistics tab's button (switchPanelContent(1) for controls without an argument).
    void switchToStats();
    /// The map tab's button (switchPanelContent(0)).
    void switchToMap();
    /// Shows or hides the left panel (and on a phone the grid panel with it).
    void showHideLeftPanel();

    /// Whether a soldier of the player's stands on the field (placed and not erased).
    bool soldierOnField() const;
    /// Makes the start button clickable exactly while soldierOnField() (and its hint shown
    /// otherwise). Placing, erasing and every frame call it; code that fills placedUnits itself
    /// (the battle runner) calls it before it clicks.
    void updateStartButton();

    // ---- Seen by tests ------------------------------------------------------------------------
    /// Whether the battle has ended (victory or defeat): the end or rank panel is the way on.
    bool battleOver() const { return battleBegun_ && !battleStarted; }
    /// Whether creation sent the player to "End screen" (no record for the stored level).
    bool leavingScene() const { return leaving_; }
    /// The gamepad's field cursor, screen pixels (y up); where placement aims while the gamepad
    /// has the pointer (padActive()).
    sf::Vec2 padCursor() const { return padCursor_; }
    bool padActive() const { return padActive_; }

  private:
    // Controller.
    sf::Sequence battleUI();
    /// Waits `seconds` of game time, or of real time in frames at time scale 0, stepping the
    /// placement screen's animators by the real time of those frames.
    sf::Sequence panelSwitch(double seconds);
    sf::Sequence openLevel();
    void victory();
    void updateIndicator(int knights);
    // Troop panel.
    sf::Sequence addCharacterButtons();
    // Pointer input.
    void pointerInput();
    /// Gamepad placement (CharacterPlacementPadInput.cpp): cursor, troop switch, battle start.
    void padInput();
    /// Where placement aims: the gamepad cursor while the gamepad has the pointer, else the mouse.
    sf::Vec2 pointerScreen() const;
    // Shared helpers.
    int storedLevel() const;
    const EnemyArmyLevel* currentLevel() const;
    void showCoins();
    const Troop* selectedTroop() const;
    void eraseSoldier(sf::Object& soldier, bool clearing);
    void setCellIcon(sf::Vec3 cellPosition, bool shown, const Troop* troop);
    void destroyPreview();

    bool running_ = false;         // the catalogue loaded: the controller works
    bool leaving_ = false;         // "End screen" requested at creation: nothing else runs
    bool battleBegun_ = false;     // startBattle was called: no more buying, erasing or previews
    sf::Vec2 padCursor_{0, 0};     // the gamepad's field cursor, screen pixels, y up
    bool padActive_ = false;       // the gamepad has the pointer (until the mouse moves)
    bool padCursorPlaced_ = false; // the cursor was put in the middle of the screen once
    bool startHandlerAdded_ = false;
    bool rankHandlerAdded_ = false;
};

} // namespace game

#pragma once
// CustomBattleMenu: the main menu's Custom battle screen. The player picks a battlefield, each
// army's size and troop mix (a share per troop type, 0..10, on its slider's handle, with the
// soldiers it makes shown beside it) and how the player's melee soldiers choose targets (spread out, the
// campaign's rule, or the nearest enemy), and starts the battle: the setup (game::mass::CustomBattle, the
// same structure `sixfronts-battle --custom FILE` reads) is requested from MassBattleController and the
// battlefield's scene loaded. Save writes the setup to custom-battle.json in the player's data
// folder, in the custom battle file format; Load reads it back (a hand-written file's seed, time
// limit and troop blocks are kept, the blocks shown as "+ N in blocks"; a size not among the
// screen's choices is added to them).
//
// Sizes above kSmoothPerSide a side are marked as slow in the screen's note: the battle may then
// run slower than real time.
#include "simulation/mass/CustomBattle.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/core/world.hpp>
#include <sf/ui/dropdown.hpp>
#include <sf/ui/slider.hpp>
#include <sf/ui/text.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace game {

class CustomBattleMenu final : public sf::Behaviour {
  public:
    /// Soldiers a side up to which a battle plays smoothly on a desktop computer of today.
    static constexpr int kSmoothPerSide = 10000;
    /// The sizes the screen offers, soldiers a side.
    static const std::vector<int>& sizeChoices();
    /// File name of the saved setup inside the player's data folder.
    static constexpr const char* kSetupFile = "custom-battle.json";

    // ---- Authored in the scene --------------------------------------------------------------
    /// The screen (hidden at set-up, shown by openCustomBattle).
    sf::ObjectRef screen;
    /// The start panel's animator (bool "enabled"), hidden while the screen shows.
    sf::Ref<sf::anim::Animator> startPanel;
    /// Battlefield choice: its options are the battlefield names in campaign order.
    sf::Ref<sf::ui::Dropdown> battlefield;
    /// How the player's melee soldiers choose targets: option 0 the spread rule, 1 the nearest
    /// enemy (the setup's `spread`; archers and the enemy always take the nearest).
    sf::Ref<sf::ui::Dropdown> targets;
    /// Soldiers a side: options are numbers ("10,000").
    sf::Ref<sf::ui::Dropdown> playerSize;
    sf::Ref<sf::ui::Dropdown> enemySize;
    /// Troop shares, one slider per troop type in roster order (whole numbers 0..10).
    std::vector<sf::Ref<sf::ui::Slider>> playerMix;
    std::vector<sf::Ref<sf::ui::Slider>> enemyMix;
    /// Beside each slider: the soldiers its share makes ("4,000 soldiers").
    std::vector<sf::Ref<sf::ui::Text>> playerMixText;
    std::vector<sf::Ref<sf::ui::Text>> enemyMixText;
    /// The line under the armies: the battle's size, slow sizes, what Save and Load did.
    sf::Ref<sf::ui::Text> note;

    void onCreate() override;

    // ---- Operations for controls ------------------------------------------------------------
    void openCustomBattle();
    void closeCustomBattle();
    /// Every control's onValueChanged: refreshes the shares' counts and the note.
    void refresh();
    void startCustomBattle();
    void saveCustomBattle();
    void loadCustomBattle();

    // ---- Reads --------------------------------------------------------------------------------
    /// The setup the controls show (with what a loaded file added: seed, limit, blocks).
    mass::CustomBattle setup() const;
    /// Sets the controls to a setup.
    void show(const mass::CustomBattle& setup);
    bool shown() const;
    /// Where Save writes and Load reads: beside the world's preference store (the player's data
    /// folder), else in platform::userDataDir().
    std::filesystem::path setupPath() const;

  private:
    void setNote(const std::string& text);
    std::string sizeNote() const;
    /// What a loaded file holds beyond the controls; its armies' soldiers and mix are unused.
    mass::CustomBattle base_;
};

} // namespace game

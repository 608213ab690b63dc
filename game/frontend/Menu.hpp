#pragma once
// Menu: the main menu's behaviour. It builds the level pages of the six country campaigns from
// the level catalogue and the progress entries, shows the country selection and the campaign
// screen of the chosen country, opens a level (advert first), and drives the start panel's other
// buttons: the settings menu, how to play, credits, the three outside links and quit.
//
// The member functions live in three files, by concern:
//   Menu.cpp           first-frame set-up, level pages and buttons, page turns, opening a level;
//   MenuCountries.cpp  the country selection and the campaign screen;
//   MenuPanels.cpp     the information panels, the outside links and quit.
//
// Scene layout the code expects (tools/menugen writes it):
//   - the campaign screen is the parent of levelPanelParent, and levelPanelParent is its first
//     child; levelPanelParent has four fixed children ahead of the pages, the campaign title (a
//     Text on or below child 2) among them; set-up adds one page per campaign (maxLevelsPerPage of
//     at least 18), so the pages of campaigns 0..5 are its children 4..9;
//   - the country-selection screen is the parent of SelectCountryPanel;
//   - levelPanel is an object without children (a page: its children are its buttons);
//     levelButton carries a Button, an Image, a Shadow, a Text on it or below it (the number), a
//     direct child "Lock" (the padlock) and optionally a direct child "Won" (a check mark shown on
//     won levels). Both are hidden prototypes in the scene: they are cloned, never shown themselves;
//   - each child c of SelectCountryPanel (the country tiles, in campaign order) may hold a child
//     "Progress" with a Text: set-up writes the campaign's levels won there ("7 / 18");
//   - the Settings behaviour sits on the same object.
//
// Waits (the options and how-to-play delays) count game time, and real time while the time scale
// is 0 (PausableWait.hpp), so a panel always opens.
#include "campaign/LevelData.hpp"
#include "frontend/FrontEndConfig.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/core/world.hpp>
#include <sf/platform/system.hpp>
#include <sf/ui/ui.hpp>

#include <string>
#include <vector>

namespace game {

class Menu final : public sf::Behaviour {
  public:
    // ---- Authored in the scene --------------------------------------------------------------
    /// Tint of an unlocked level button.
    sf::Color activeButtonColor{1, 1, 1, 1};
    /// Tint of a locked level button.
    sf::Color disabledButtonColor{1, 1, 1, 1};
    /// Container of the level pages (every page is created as its child); its parent is the
    /// campaign screen.
    sf::ObjectRef levelPanelParent;
    /// An element of the country-selection screen; its parent is that screen.
    sf::ObjectRef SelectCountryPanel;
    /// The prototype of one level page (cloned; the clone is named after its campaign).
    sf::ObjectRef levelPanel;
    /// The prototype of one level button.
    sf::ObjectRef levelButton;
    /// The page title.
    sf::Ref<sf::ui::Text> title;
    /// Child count at which a level page counts as full (>= 18: one page per campaign).
    int maxLevelsPerPage = 18;
    /// Page-turn arrows.
    sf::ObjectRef leftButton, rightButton;
    /// Information panels; hidden at set-up.
    sf::ObjectRef howToPlay, credits;
    /// The screen-fade overlay; trigger "fade".
    sf::Ref<sf::anim::Animator> transition;
    /// The start panel; bool "enabled" shows (true) or hides (false) it.
    sf::Ref<sf::anim::Animator> startPanel;
    /// A short message on screen (a plate with a Text on or below it), hidden at set-up; shown
    /// for noticeSeconds when a link cannot be opened.
    sf::ObjectRef notice;
    /// Real seconds a notice stays on screen, > 0.
    float noticeSeconds = 4;
    /// The question asked before quitting from the start panel (Escape there); hidden at set-up.
    sf::ObjectRef quitConfirm;

    /// The chosen campaign: 0..5 after a country pick, -1 before the first pick of the process.
    /// Never stored.
    static int a;
    /// Label of the campaign whose buttons are being built ("TURKEY" after a full build).
    static std::string sceneName;
    /// A campaign (0..5) whose level page the next set-up opens (a battle's pause menu asks for
    /// it); -1: the start panel as usual. Cleared by the set-up that uses it.
    static int openAtCampaign;

    // ---- Operations bound to the scene's controls ---------------------------------------------
    /// Selects the neighbouring page (+1 or -1); a step outside the pages does nothing.
    void changePage(int direction);
    /// A level button: advert, fade, "level" <- index, load the level's scene.
    void openLevel(int index);

    void OpenSelectCountry();
    void OnClickedUSA(sf::ObjectRef button);
    void OnClickedRussia(sf::ObjectRef button);
    void OnClickedChina(sf::ObjectRef button);
    void OnClickedIndia(sf::ObjectRef button);
    void OnClickedEngland(sf::ObjectRef button);
    void OnClickedTurkey(sf::ObjectRef button);
    void openCampaign();
    /// The BACK buttons: backOnePage().
    void back();
    /// Goes back one page from what is shown on top: how to play, credits or the settings menu
    /// close to the start panel; the level page goes back to the country selection; the country
    /// selection to the start panel. False (nothing done) on the start panel itself. The one way
    /// back of the menu: the BACK buttons, Escape and a gamepad's back button all come here.
    bool backOnePage();
    /// Escape on the menu: backOnePage(), and on the start panel (nothing to go back to) the
    /// question before quitting; with the question shown, Escape answers it no.
    void goBack();
    /// Shows the quit question.
    void askQuit();
    /// Hides the quit question (its STAY button).
    void cancelQuit();

    void options();
    void closeOptions();
    void howToPlayOpen();
    void closeHowToPlay();
    /// The store button: opens the game's store page (the start panel stays).
    void creditsOpen();
    /// The credits button: hides the start panel and shows the credits panel.
    void creditsPanelOpen();
    void closeCredits();
    void MoreGamesOpen();
    void PolicyOpen();
    void quit();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    // ---- Read-only views (tests, tools) --------------------------------------------------------
    const LevelData* catalogue() const { return levelData_; }
    /// Every level page, in creation order (stale handles after their objects are gone).
    const std::vector<sf::ObjectRef>& levelPanels() const { return levelPanels_; }
    /// Levels of campaign c (0..5) won so far, as the country page shows them; 0 outside 0..5.
    int levelsWon(int campaign);
    /// Position of the selected page in levelPanels().
    int page() const { return page_; }
    /// The address the last link operation handed to the browser, and what the launch returned.
    const std::string& lastOpenedAddress() const { return lastAddress_; }
    sf::platform::OpenUrlStatus lastOpenStatus() const { return lastOpenStatus_; }
    /// Shows `message` in the notice for noticeSeconds of real time (replacing one shown).
    void showNotice(const std::string& message);

    /// The title of the six campaigns ("THE  USA AGAINST TO WORLD" ...); c in 0..5.
    static const char* campaignTitle(int campaign);
    /// Trigger positions of the six campaigns in the catalogue walk: 0, 17, 35, 53, 72, 90.
    static int campaignTrigger(int campaign);

  private:
    void addLevelsAbd();
    void addLevelPanel();
    std::string getSceneName(const sf::Object& levelPage) const;
    void checkLeftRightButtons();
    void showCampaignProgress();
    void selectPage(int position);
    void levelLoad(int index);
    void pickCountry(int campaign);
    void setStartPanel(bool enabled);
    void openLink(const std::string& address, const char* what);
    /// Hides every button bound to a link operation whose address is empty.
    void hideUnsetLinks();
    sf::Object* campaignScreen() const;
    sf::Object* countryScreen() const;

    sf::Sequence ReklamGoster();
    sf::Sequence openOptions();
    sf::Sequence openHowToPlay();

    LevelData* levelData_ = nullptr;
    sf::ObjectRef currentLevelPanel_;
    std::string lastScene_;
    std::vector<sf::ObjectRef> levelPanels_;
    int page_ = 0;
    FrontEndLinks links_;
    std::string lastAddress_;
    sf::platform::OpenUrlStatus lastOpenStatus_ = sf::platform::OpenUrlStatus::Ok;
    double noticeLeft_ = 0; // real seconds the notice stays
};

} // namespace game

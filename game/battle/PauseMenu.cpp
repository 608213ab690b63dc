/*
 * Freezes the world by setting its time scale to 0 while the panel shows, and puts the earlier
 * scale back on closing. Escape and the buttons all end in pause() or resume(), and each of these
 * returns at once when the panel is already in the wanted state. The ways out of the battle call
 * resume() before anything else, so no scene is left with the clock stopped.
 */
#include "battle/PauseMenu.hpp"

#include "battle/BattleServices.hpp"
#include "battle/CharacterPlacementDetail.hpp"
#include "campaign/Campaign.hpp"
#include "campaign/CampaignProgress.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

namespace game {

namespace {
constexpr std::string_view kPauseKey = "escape";
} // namespace

void PauseMenu::onCreate() {
    detail::setActive(panel, false);
}

void PauseMenu::onFrame() {
    if (!input().keyDown(kPauseKey))
        return;
    // Views are asked in the order they were added, and the loop ends at the first one that
    // returns true. The ones after it do not hear of this press.
    if (!paused)
        for (const auto& take : escapeTakers_)
            if (take && take())
                return; // used by a view of the battle: no panel for this press
    toggle();
}

void PauseMenu::addEscapeTaker(std::function<bool()> taker) {
    escapeTakers_.push_back(std::move(taker));
}

void PauseMenu::toggle() {
    if (paused)
        resume();
    else
        pause();
}

void PauseMenu::pause() {
    // A second call must not get past here: it would save the frozen 0 as resumeScale, and
    // resume() would then leave the battle standing still.
    if (paused)
        return;
    // The end of the battle has its own panel and buttons.
    if (const CharacterPlacement* c = controller.get(); c && c->battleOver())
        return;
    paused = true;
    // Read before the scale goes to 0. At double speed resumeScale becomes 2, and resume() puts 2
    // back.
    resumeScale = time().timeScale;
    world().setTimeScale(0);
    detail::setActive(panel, true);
    detail::setActive(pauseButton, false);
}

void PauseMenu::resume() {
    if (!paused)
        return;
    paused = false;
    world().setTimeScale(resumeScale);
    detail::setActive(panel, false);
    detail::setActive(pauseButton, true);
}

void PauseMenu::retry() {
    // Does nothing when the panel is closed, so this operation also works without a pause before
    // it.
    resume();
    if (CharacterPlacement* c = controller.get())
        c->reloadScene();
}

void PauseMenu::levels() {
    resume();
    showAdvert();
    // The chosen campaign's page, or, before any choice, the page of the level being played.
    int campaign = chosenCampaign();
    // A number outside 0 to kCampaignCount - 1 counts as no choice. Without a preference store,
    // level 0 decides the page.
    if (campaign < 0 || campaign >= kCampaignCount) {
        const sf::store::Preferences* store = StoreAccess::of(world());
        campaign = campaignOfLevel(store ? store->getInt(kCurrentLevelKey) : 0);
    }
    openLevelPage(world(), campaign);
}

void PauseMenu::mainMenu() {
    resume();
    if (CharacterPlacement* c = controller.get())
        c->menu();
}

} // namespace game

using game::PauseMenu;
SF_BEHAVIOUR(PauseMenu,
             "The battle's pause panel: Escape or the pause button; resume, retry, levels, main menu",
             SF_FIELD(panel, "the pause panel object, hidden at the start"),
             SF_FIELD(pauseButton, "the small on-screen pause button object"),
             SF_FIELD(controller, "the scene's battle controller"),
             SF_FIELD(paused, "run-time: the panel shows"),
             SF_FIELD(resumeScale, "run-time: the time scale to restore when the panel closes"),
             SF_OP(pause, "opens the pause panel"), SF_OP(resume, "closes the pause panel"),
             SF_OP(toggle, "opens or closes the pause panel"), SF_OP(retry, "the same battle again"),
             SF_OP(levels, "the menu's level page of this campaign"), SF_OP(mainMenu, "the main menu"));

// Menu: the information panels (settings, how to play, credits), the outside links and quit.
#include "frontend/Menu.hpp"

#include "frontend/PausableWait.hpp"
#include "settings/Settings.hpp"

#include <sf/log.hpp>
#include <sf/ui/ui_system.hpp>

#include <fmt/format.h>

namespace game {

namespace {
/// Seconds between a click on options / how to play and the panel appearing (the start panel's
/// hiding animation plays meanwhile).
constexpr double kPanelDelay = 0.7;
} // namespace

// Hides the start panel at once and leaves the settings menu to the sequence, which opens it
// kPanelDelay later, even at time scale 0.
void Menu::options() {
    setStartPanel(false);
    startSequence(openOptions());
}

sf::Sequence Menu::openOptions() {
    co_await pausableWait(world().time(), kPanelDelay);
    if (Settings* s = getComponent<Settings>())
        s->openSettingsMenu();
}

void Menu::closeOptions() {
    setStartPanel(true);
}

void Menu::howToPlayOpen() {
    setStartPanel(false);
    startSequence(openHowToPlay());
}

sf::Sequence Menu::openHowToPlay() {
    co_await pausableWait(world().time(), kPanelDelay);
    if (sf::Object* o = howToPlay.get())
        o->setActive(true);
}

void Menu::closeHowToPlay() {
    setStartPanel(true);
    if (sf::Object* o = howToPlay.get())
        o->setActive(false);
}

void Menu::creditsOpen() {
    setStartPanel(true);
    openLink(links_.storePage, "store page");
}

void Menu::creditsPanelOpen() {
    setStartPanel(false);
    if (sf::Object* o = credits.get())
        o->setActive(true);
}

void Menu::closeCredits() {
    setStartPanel(true);
    if (sf::Object* o = credits.get())
        o->setActive(false);
}

void Menu::MoreGamesOpen() {
    openLink(links_.makerPage, "maker's page");
}

void Menu::PolicyOpen() {
    openLink(privacyPolicyAddress(world().assets(), links_), "privacy policy");
}

void Menu::quit() {
    world().requestQuit();
}

void Menu::askQuit() {
    sf::Object* o = quitConfirm.get();
    if (!o)
        return;
    // The focus sits on STAY, so a Return or A pressed out of habit keeps the game open. It is
    // drawn only when the player was already moving a focus (keys or gamepad), not for the mouse.
    sf::ui::UiSystem* ui = world().system<sf::ui::UiSystem>();
    const bool show = ui && ui->focusVisible();
    o->setActive(true);
    if (ui)
        if (sf::Object* stay = o->findChild("Stay"))
            ui->setFocus(stay, show);
}

void Menu::cancelQuit() {
    if (sf::Object* o = quitConfirm.get())
        o->setActive(false);
}

void Menu::goBack() {
    if (quitConfirm && quitConfirm->activeInHierarchy()) {
        cancelQuit();
        return;
    }
    if (!backOnePage())
        askQuit();
}

void Menu::openLink(const std::string& address, const char* what) {
    lastAddress_ = address;
    if (address.empty()) {
        // Its button is hidden at set-up; a binding authored elsewhere still lands here.
        lastOpenStatus_ = sf::platform::OpenUrlStatus::Rejected;
        sf::log::warn("Menu: no address configured for the {} ({})", what, kFrontEndConfigFile);
        return;
    }
    lastOpenStatus_ = sf::platform::openUrl(address);
    if (lastOpenStatus_ == sf::platform::OpenUrlStatus::Ok)
        return;
    sf::log::warn("Menu: could not open the {} at {}: {}", what, address,
                  sf::platform::toString(lastOpenStatus_));
    // The player clicked and deserves to know why nothing opens.
    if (lastOpenStatus_ == sf::platform::OpenUrlStatus::Failed)
        showNotice(fmt::format("No web browser was found to open the {}.", what));
    else
        showNotice(fmt::format("The {} cannot be opened here.", what));
}

void Menu::hideUnsetLinks() {
    const std::pair<const char*, bool> ops[] = {
        {"creditsOpen", links_.storePage.empty()},
        {"MoreGamesOpen", links_.makerPage.empty()},
        {"PolicyOpen", privacyPolicyAddress(world().assets(), links_).empty()},
    };
    for (sf::ui::Button* b : world().findComponents<sf::ui::Button>(true))
        for (const sf::Binding& binding : b->onClick)
            for (const auto& [op, unset] : ops)
                if (unset && binding.component == "Menu" && binding.operation == op)
                    b->object().setActive(false);
}

} // namespace game

// Menu: the information panels (settings, how to play, credits), the outside links and quit.
#include "frontend/Menu.hpp"

#include "frontend/PausableWait.hpp"
#include "settings/Settings.hpp"

#include <sf/log.hpp>

namespace game {

namespace {
/// Seconds between a click on options / how to play and the panel appearing (the start panel's
/// hiding animation plays meanwhile).
constexpr double kPanelDelay = 0.7;
} // namespace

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

void Menu::openLink(const std::string& address, const char* what) {
    lastAddress_ = address;
    if (address.empty()) {
        lastOpenStatus_ = sf::platform::OpenUrlStatus::Rejected;
        sf::log::warn("Menu: no address configured for the {} ({})", what, kFrontEndConfigFile);
        return;
    }
    lastOpenStatus_ = sf::platform::openUrl(address);
    if (lastOpenStatus_ != sf::platform::OpenUrlStatus::Ok)
        sf::log::warn("Menu: could not open the {} at {}: {}", what, address,
                      sf::platform::toString(lastOpenStatus_));
}

} // namespace game

// Menu: the country selection and the campaign screen.
#include "frontend/Menu.hpp"

#include "frontend/CustomBattleMenu.hpp"

#include "campaign/Campaign.hpp"
#include "settings/Settings.hpp"

namespace game {

namespace {
constexpr const char* kTitles[kCampaignCount] = {
    "THE  USA AGAINST TO WORLD",   "THE  RUSSIA AGAINST TO WORLD",  "THE  CHINA AGAINST TO WORLD",
    "THE  INDIA AGAINST TO WORLD", "THE  ENGLAND AGAINST TO WORLD", "THE  TURKEY AGAINST TO WORLD",
};
/// Position of campaign 0's page among the children of the campaign screen's first child.
constexpr int kFirstPagePosition = 4;
} // namespace

const char* Menu::campaignTitle(int campaign) {
    return kTitles[campaign];
}

void Menu::setStartPanel(bool enabled) {
    if (sf::anim::Animator* s = startPanel.get())
        s->setBool("enabled", enabled);
}

void Menu::OpenSelectCountry() {
    setStartPanel(false);
    if (sf::Object* screen = countryScreen())
        screen->setActive(true);
}

void Menu::openCampaign() {
    setStartPanel(false);
    if (sf::Object* screen = campaignScreen()) {
        screen->setActive(true);
        // The screen slides in as it does on a page turn.
        if (auto* anim = screen->getComponent<sf::anim::Animator>())
            anim->setTrigger("effect");
    }
}

void Menu::back() {
    backOnePage();
}

bool Menu::backOnePage() {
    // The page on top first: the information panels and the settings menu cover the start panel,
    // the level page was reached through the country selection.
    auto shown = [](const sf::ObjectRef& o) { return o && o->activeSelf(); };
    if (shown(howToPlay)) {
        closeHowToPlay();
        return true;
    }
    if (shown(credits)) {
        closeCredits();
        return true;
    }
    if (CustomBattleMenu* custom = getComponent<CustomBattleMenu>(); custom && custom->shown()) {
        custom->closeCustomBattle();
        return true;
    }
    if (shown(Settings::settingsMenu)) {
        if (Settings* s = getComponent<Settings>())
            s->closeSettingsMenu();
        closeOptions();
        return true;
    }
    sf::Object* campaign = campaignScreen();
    if (campaign && campaign->activeSelf()) {
        campaign->setActive(false);
        OpenSelectCountry();
        return true;
    }
    sf::Object* countries = countryScreen();
    if (countries && countries->activeSelf()) {
        countries->setActive(false);
        setStartPanel(true);
        return true;
    }
    return false;
}

void Menu::pickCountry(int campaign) {
    a = campaign;
    if (sf::Object* parent = levelPanelParent.get())
        if (sf::Object* holder = parent->child(2))
            if (auto* text = holder->getComponentInChildren<sf::ui::Text>(true))
                text->text = kTitles[campaign];
    if (sf::Object* screen = countryScreen())
        screen->setActive(false);
    openCampaign();
    sf::Object* screen = campaignScreen();
    sf::Object* pages = screen ? screen->child(0) : nullptr;
    if (!pages)
        return;
    sf::Object* shown = nullptr;
    for (int p = kFirstPagePosition; p < kFirstPagePosition + kCampaignCount; ++p) {
        sf::Object* page = pages->child(std::size_t(p));
        if (!page)
            continue;
        const bool show = p == kFirstPagePosition + campaign;
        page->setActive(show);
        if (show)
            shown = page;
    }
    // The page title and the page position follow the page now shown.
    for (std::size_t i = 0; shown && i < levelPanels().size(); ++i)
        if (levelPanels()[i].get() == shown)
            selectPage(int(i));
}

void Menu::OnClickedUSA(sf::ObjectRef) {
    pickCountry(0);
}
void Menu::OnClickedRussia(sf::ObjectRef) {
    pickCountry(1);
}
void Menu::OnClickedChina(sf::ObjectRef) {
    pickCountry(2);
}
void Menu::OnClickedIndia(sf::ObjectRef) {
    pickCountry(3);
}
void Menu::OnClickedEngland(sf::ObjectRef) {
    pickCountry(4);
}
void Menu::OnClickedTurkey(sf::ObjectRef) {
    pickCountry(5);
}

} // namespace game

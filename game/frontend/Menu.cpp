// Menu: first-frame set-up, the level pages and their buttons, page turns and opening a level.
#include "frontend/Menu.hpp"

#include "battle/MassBattleController.hpp"
#include "campaign/Campaign.hpp"
#include "campaign/CampaignProgress.hpp"
#include "frontend/FrontEndHooks.hpp"
#include "frontend/ReklamScript.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/log.hpp>

#include <charconv>

namespace game {

// Statics outlive the Menu object, so the chosen campaign can be read during a battle, and a page
// request made there reaches the Menu created afterwards.
int Menu::a = -1;
int Menu::openAtCampaign = -1;
std::string Menu::sceneName;

namespace {

// Catalogue indices at which addLevelsAbd builds the next campaign. They decide only whether a
// campaign is built, not which levels it holds: a catalogue of 60 levels reaches 0, 17, 35 and 53,
// so four campaigns get pages. The values must ascend, because the walk never goes back.
constexpr int kTriggers[kCampaignCount] = {0, 17, 35, 53, 72, 90};

/// A decimal integer filling the whole text; `fallback` when it is not one.
int parseInt(const std::string& s, int fallback) {
    // from_chars stops at the first character that is no digit, so the end pointer is compared
    // too: "12a" yields 12 but leaves text over and gives the fallback. Empty text and numbers too
    // large for an int give it as well.
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

sf::ui::Text* firstText(const sf::Object& o) {
    return o.getComponentInChildren<sf::ui::Text>(true);
}

// Looks one level down only and returns the first match. Null means the part is absent, which the
// callers accept by skipping it.
sf::Object* directChild(const sf::Object& o, std::string_view name) {
    for (sf::Object* c : o.children())
        if (c->name() == name)
            return c;
    return nullptr;
}

} // namespace

// The index is not checked, so the caller must pass 0..5.
int Menu::campaignTrigger(int campaign) {
    return kTriggers[campaign];
}

void Menu::onCreate() {
    installFrontEndHooks();
    // Back in the menu, a custom battle is over: the battlefields are campaign levels again (its
    // Retry replays it until then).
    MassBattleController::clearRequest();
}

// The order matters: links_ is filled before hideUnsetLinks looks for empty addresses, and the
// level pages are built before a campaign can be picked from them.
void Menu::onFirstFrame() {
    levelData_ = loadLevelData(world().assets());
    if (sf::Object* o = credits.get())
        o->setActive(false);
    if (sf::Object* o = howToPlay.get())
        o->setActive(false);
    links_ = loadFrontEndConfig(world().assets()).links;
    if (sf::Object* o = notice.get())
        o->setActive(false);
    hideUnsetLinks();
    if (sf::Object* o = quitConfirm.get())
        o->setActive(false);
    addLevelsAbd();
    // Back from a battle's Levels button: that campaign's level page at once.
    const int campaign = openAtCampaign;
    // Cleared before it is tested, so a request is used up even when it is out of range or the
    // catalogue is missing, and a later visit to the menu starts on the start panel.
    openAtCampaign = -1;
    if (campaign >= 0 && campaign < kCampaignCount && levelData_)
        pickCountry(campaign);
}

void Menu::onFrame() {
    if (input().keyDown("escape"))
        goBack();
    // noticeLeft_ is both timer and flag: at zero or below no notice is running. Escape is handled
    // above this return so that it works in every frame.
    if (noticeLeft_ <= 0)
        return;
    // Real time: the notice also goes while the game is paused.
    noticeLeft_ -= time().unscaledDeltaTime;
    if (noticeLeft_ <= 0)
        if (sf::Object* o = notice.get())
            o->setActive(false);
}

// Shows or replaces the notice. A second call while one is visible changes the text and restarts
// the full time; without a notice object the message is dropped.
void Menu::showNotice(const std::string& message) {
    sf::Object* o = notice.get();
    if (!o)
        return;
    if (auto* t = o->getComponentInChildren<sf::ui::Text>(true))
        t->text = message;
    o->setActive(true);
    // A zero or negative setting falls back to 4 seconds. Storing it as it is would leave the
    // notice up for good, since onFrame returns before hiding anything when no time is left.
    noticeLeft_ = noticeSeconds > 0 ? noticeSeconds : 4;
}

// Walks the catalogue's indices and, at each trigger, clones one button per level of that campaign
// onto its page, then sets the button's look, name and click listener. It also picks the page
// holding the player's current level. The walk index i serves only to find triggers; the level
// index is n.
void Menu::addLevelsAbd() {
    if (!levelData_)
        return;
    if (!levelPanel || !levelButton || !levelPanelParent) {
        sf::log::error("Menu: levelPanel, levelButton and levelPanelParent must be set in the scene; no "
                       "level pages built");
        return;
    }
    const int count = levelData_->levelCount();
    sf::store::Preferences* store = StoreAccess::of(world());
    // Without a store the current level counts as 0, and further down only the first level of each
    // campaign is open and none is marked as won.
    const int current = store ? store->getInt(kCurrentLevelKey) : 0;
    int next = 0; // the next campaign to build
    for (int i = 0; i < count && next < kCampaignCount; ++i) {
        if (i != kTriggers[next])
            continue;
        const int c = next++;
        for (int k = 0; k < kLevelsPerCampaign; ++k) {
            const int n = firstLevelOf(c) + k;
            // Set before addLevelPanel runs, because that method names the new page after it.
            sceneName = std::string(campaignName(c));
            sf::Object* page = currentLevelPanel_.get();
            // A new page starts when there is none yet, when the current one is full, or when the
            // campaign's label has changed. The count of children equals the count of buttons only
            // because the page prototype has no children of its own.
            if (!page || int(page->childCount()) == maxLevelsPerPage || lastScene_ != sceneName)
                addLevelPanel();
            lastScene_ = sceneName;
            // Fetched again because addLevelPanel may have put a new page in currentLevelPanel_.
            page = currentLevelPanel_.get();

            sf::Object* button = world().clone(levelButton, page);
            if (!button)
                continue;
            button->setActive(true);
            // The label counts from 1 within the campaign, while the object's name, set below, is
            // the index in the whole catalogue. The two must not be mixed up when a button is read
            // back.
            if (sf::ui::Text* label = firstText(*button))
                label->text = std::to_string(k + 1);

            // The first level of each campaign is open without any entry; the others need a stored
            // unlock value of exactly 1.
            const bool unlocked = k == 0 || (store && store->getInt(unlockKey(n)) == 1);
            auto* shadow = button->getComponent<sf::ui::Shadow>();
            auto* image = button->getComponent<sf::ui::Image>();
            auto* clickable = button->getComponent<sf::ui::Button>();
            if (unlocked) {
                if (shadow)
                    shadow->effectDistance = {3, -3};
                if (image)
                    image->color = activeButtonColor;
                // The padlock is only ever switched off here. A locked button keeps it as the
                // prototype has it, so the prototype's "Lock" child must be active.
                if (sf::Object* lock = directChild(*button, "Lock"))
                    lock->setActive(false);
                if (clickable)
                    clickable->setEnabled(true);
            } else {
                if (shadow)
                    shadow->effectDistance = {1, -1};
                if (image)
                    image->color = disabledButtonColor;
                if (clickable)
                    clickable->setEnabled(false);
            }
            // A won level (the next one's unlock entry is set) carries a check mark, so it reads apart
            // from an open level not played yet.
            if (sf::Object* won = directChild(*button, "Won"))
                won->setActive(store && CampaignProgress(*store).hasWon(n));
            // The name is where the level index is kept: the click listener and getSceneName both
            // parse it. It has to be set before the title is read below, as the page's first
            // button supplies that title.
            button->setName(std::to_string(n));
            if (clickable) {
                // The listener holds handles instead of raw pointers, so a click arriving after
                // the menu or the button is gone does nothing.
                sf::Ref<Menu> self(this);
                sf::ObjectRef ref(button);
                clickable->addClickListener([self, ref] {
                    Menu* m = self.get();
                    sf::Object* b = ref.get();
                    if (m && b)
                        m->openLevel(parseInt(b->name(), -1));
                });
            }
            // Normally one button matches the stored level and its page is selected. When the
            // stored level lies past the end, the first button of every campaign matches, so page_
            // ends on the last campaign built: with 108 levels and one page each, that is 5.
            if ((current >= count && k == 0) || current == n) {
                page->setActive(true);
                // page_ is a position in levelPanels_, while only the object is known here, so the
                // list is searched for it.
                for (std::size_t p = 0; p < levelPanels_.size(); ++p)
                    if (levelPanels_[p].get() == page)
                        page_ = int(p);
                if (sf::ui::Text* t = title.get())
                    t->text = getSceneName(*page);
            }
        }
        if (sf::Object* screen = campaignScreen())
            screen->setActive(false);
        if (sf::Object* screen = countryScreen())
            screen->setActive(false);
        checkLeftRightButtons();
    }
    // Not reached after the early returns above, so without a catalogue or prototypes the tiles
    // keep their authored labels.
    showCampaignProgress();
}

// Adds up hasWon over the campaign's inclusive level range, each won level counting 1. A missing
// store or a campaign outside the range gives 0, the same as no wins.
int Menu::levelsWon(int campaign) {
    sf::store::Preferences* store = StoreAccess::of(world());
    if (!store || campaign < 0 || campaign >= kCampaignCount)
        return 0;
    int won = 0;
    for (int n = firstLevelOf(campaign); n <= lastLevelOf(campaign); ++n)
        won += CampaignProgress(*store).hasWon(n);
    return won;
}

void Menu::showCampaignProgress() {
    // Each country tile carries a "Progress" label: levels won out of the campaign's 18.
    sf::Object* tiles = SelectCountryPanel.get();
    if (!tiles)
        return;
    // Tiles are matched to campaigns by position alone, so reordering them in the scene would show
    // the wrong counts. The loop stops at the shorter of the two, and a tile without the label is
    // passed over.
    for (int c = 0; c < kCampaignCount && std::size_t(c) < tiles->childCount(); ++c)
        if (sf::Object* progress = directChild(*tiles->child(std::size_t(c)), "Progress"))
            if (auto* t = progress->getComponent<sf::ui::Text>())
                t->text = std::to_string(levelsWon(c)) + " / " + std::to_string(kLevelsPerCampaign);
}

// Creates a page and makes it the target for the following buttons. If cloning fails, both the
// list and currentLevelPanel_ stay as they were.
void Menu::addLevelPanel() {
    // The clone carries its campaign's label in its name ("USA(Clone)"); the prototype itself is
    // left as authored.
    sf::Object* page = world().clone(levelPanel, levelPanelParent.get());
    if (!page)
        return;
    page->setName(sceneName + "(Clone)");
    levelPanels_.push_back(page->ref());
    // Pages start hidden; addLevelsAbd and changePage activate the one to be seen.
    page->setActive(false);
    currentLevelPanel_ = page->ref();
}

std::string Menu::getSceneName(const sf::Object& levelPage) const {
    // The battlefield of the page's first level: the first button's object name is its level
    // index. (Reading the button's number instead, 1..18 in every campaign, would title every
    // campaign's first page with the first campaign's battlefield.)
    if (!levelData_ || levelPage.childCount() == 0)
        return {};
    const sf::Object& first = *levelPage.child(0);
    int index = parseInt(first.name(), -1);
    // Fallback for a first child whose name is not an index: its label counts from 1, so "5" gives
    // 4. A label that is not a number parses as 0 and gives -1.
    if (index < 0) {
        const sf::ui::Text* label = firstText(first);
        index = label ? parseInt(label->text, 0) - 1 : -1;
    }
    const EnemyArmyLevel* level = levelData_->level(index);
    return level ? level->scene : std::string();
}

void Menu::checkLeftRightButtons() {
    // One page per campaign: there is never a neighbouring page of the same campaign to turn to.
    if (sf::Object* o = leftButton.get())
        o->setActive(false);
    if (sf::Object* o = rightButton.get())
        o->setActive(false);
}

// Moves page_ and the title only; unlike changePage it neither shows nor hides a page. A position
// outside the list or a page that is gone leaves both unchanged.
void Menu::selectPage(int position) {
    if (position < 0 || position >= int(levelPanels_.size()))
        return;
    sf::Object* page = levelPanels_[std::size_t(position)].get();
    if (!page)
        return;
    page_ = position;
    if (sf::ui::Text* t = title.get())
        t->text = getSceneName(*page);
}

void Menu::changePage(int direction) {
    const int target = page_ + direction;
    // Besides the range, this rejects a target whose object is gone, which is why page is used
    // below without a null check. From page 5 of six, +1 gives 6 and nothing changes.
    if (target < 0 || target >= int(levelPanels_.size()) || !levelPanels_[std::size_t(target)])
        return;
    // The old page may already be gone, in which case there is nothing to hide and the turn goes
    // on.
    if (sf::Object* old = levelPanels_[std::size_t(page_)].get())
        old->setActive(false);
    page_ = target;
    sf::Object* page = levelPanels_[std::size_t(page_)].get();
    page->setActive(true);
    if (sf::Object* screen = campaignScreen())
        if (auto* anim = screen->getComponent<sf::anim::Animator>())
            anim->setTrigger("effect");
    checkLeftRightButtons();
    if (sf::ui::Text* t = title.get())
        t->text = getSceneName(*page);
}

// The advert sequence is started but not waited for: the fade and the scene load are requested in
// this same call, whether or not an advert appears.
void Menu::openLevel(int index) {
    startSequence(ReklamGoster());
    levelLoad(index);
}

sf::Sequence Menu::ReklamGoster() {
    ReklamScript::ShowAd();
    // The wait also makes this function a coroutine; without a co_await it could not return a
    // Sequence this way.
    co_await sf::nextFrame();
}

void Menu::levelLoad(int index) {
    if (sf::anim::Animator* t = transition.get())
        t->setTrigger("fade");
    // The choice is stored before the scene is requested, so that it is in place when the battle
    // starts. Without a store the level still loads.
    if (sf::store::Preferences* store = StoreAccess::of(world()))
        CampaignProgress(*store).chooseLevel(index);
    const EnemyArmyLevel* level = levelData_ ? levelData_->level(index) : nullptr;
    if (!level) {
        sf::log::warn("Menu: level {} is not in the catalogue; no scene to load", index);
        return;
    }
    world().loadScene(level->scene);
}

// The screen is found through its child and not authored separately, so moving levelPanelParent
// under another object changes what is hidden and animated. Null when the container is unset or
// has no parent.
sf::Object* Menu::campaignScreen() const {
    sf::Object* p = levelPanelParent.get();
    return p ? p->parent() : nullptr;
}

sf::Object* Menu::countryScreen() const {
    sf::Object* p = SelectCountryPanel.get();
    return p ? p->parent() : nullptr;
}

// The limits in these descriptions are plain text. showNotice copes with a noticeSeconds of 0 by
// itself, but addLevelsAbd uses maxLevelsPerPage as it stands: 10 would split a campaign's 18
// levels into pages of 10 and 8, and page positions would no longer equal campaign numbers.
SF_BEHAVIOUR(
    Menu, "The main menu: level pages of the six campaigns, country selection, panels and links",
    SF_FIELD(activeButtonColor, "tint of an unlocked level button"),
    SF_FIELD(disabledButtonColor, "tint of a locked level button"),
    SF_FIELD(levelPanelParent, "container of the level pages; first child of the campaign screen"),
    SF_FIELD(SelectCountryPanel, "an element of the country-selection screen (its parent is the screen)"),
    SF_FIELD(levelPanel, "hidden prototype of one level page (no children of its own)"),
    SF_FIELD(levelButton,
             "hidden prototype of one level button (Button, Image, Shadow, a Text, child \"Lock\")"),
    SF_FIELD(title, "the page title"),
    SF_FIELD(maxLevelsPerPage, "buttons per page, >= 18 for one page per campaign"),
    SF_FIELD(leftButton, "page-turn arrow"), SF_FIELD(rightButton, "page-turn arrow"),
    SF_FIELD(howToPlay, "the how-to-play panel"), SF_FIELD(credits, "the credits panel"),
    SF_FIELD(transition, "screen fade; trigger \"fade\""),
    SF_FIELD(startPanel, "the start panel's animation controller; bool \"enabled\""),
    SF_FIELD(notice, "a short message on screen (a plate with a Text), shown when a link cannot open"),
    SF_FIELD(noticeSeconds, "real seconds a notice stays on screen, > 0"),
    SF_FIELD(quitConfirm, "the question asked before quitting (Escape on the start panel)"),
    SF_OP(changePage, "selects the page +1 / -1 away"),
    SF_OP(openLevel, "advert, then opens the level with this index"),
    SF_OP(OpenSelectCountry, "shows the country selection"), SF_OP(OnClickedUSA, "picks the USA campaign"),
    SF_OP(OnClickedRussia, "picks the Russia campaign"), SF_OP(OnClickedChina, "picks the China campaign"),
    SF_OP(OnClickedIndia, "picks the India campaign"), SF_OP(OnClickedEngland, "picks the England campaign"),
    SF_OP(OnClickedTurkey, "picks the Turkey campaign"), SF_OP(openCampaign, "shows the campaign screen"),
    SF_OP(back, "back from the campaign screens to the start panel"),
    SF_OP(goBack, "Escape: one page back, and on the start panel the quit question"),
    SF_OP(askQuit, "asks before quitting"), SF_OP(cancelQuit, "hides the quit question"),
    SF_OP(options, "opens the settings menu after 0.7 s"), SF_OP(closeOptions, "brings the start panel back"),
    SF_OP(howToPlayOpen, "opens the how-to-play panel after 0.7 s"),
    SF_OP(closeHowToPlay, "closes the how-to-play panel"), SF_OP(creditsOpen, "opens the game's store page"),
    SF_OP(creditsPanelOpen, "shows the credits panel"), SF_OP(closeCredits, "closes the credits panel"),
    SF_OP(MoreGamesOpen, "opens the maker's page on the store"),
    SF_OP(PolicyOpen, "opens the privacy policy"), SF_OP(quit, "ends the application"));

} // namespace game

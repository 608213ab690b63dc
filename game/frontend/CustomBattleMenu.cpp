/*
 * Turns the Custom battle screen's controls into a mass::CustomBattle and back. setup() reads the
 * controls on demand, and the note, the counts, Start and Save all go through it, so they agree
 * with what is on screen. show() goes the other way after a load, keeping the loaded battle in
 * base_ for the parts that have no control. References to controls are tested before use, so a
 * screen may leave some out.
 */
#include "frontend/CustomBattleMenu.hpp"

#include "battle/MassBattleController.hpp"
#include "campaign/TroopRoster.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/log.hpp>
#include <sf/platform/system.hpp>
#include <sf/store/preferences.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace game {

namespace {

/// The number of a size option ("10,000" -> 10000); 0 when it is none.
int sizeOf(const std::string& option) {
    // Commas are dropped and any other non-digit makes the result 0. Empty text and numbers too
    // large for int also end as 0, because from_chars reports an error for them.
    std::string digits;
    for (char c : option)
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ',')
            return 0;
    int n = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return ec == std::errc() && p == digits.data() + digits.size() ? n : 0;
}

int chosenSize(const sf::Ref<sf::ui::Dropdown>& d) {
    const sf::ui::Dropdown* dd = d.get();
    // A screen without this drop-down yields an army size of 0.
    return dd ? sizeOf(dd->selectedText()) : 0;
}

/// Selects the option of `soldiers` a side, adding it (in order) when the screen does not offer it.
void chooseSize(const sf::Ref<sf::ui::Dropdown>& d, int soldiers) {
    sf::ui::Dropdown* dd = d.get();
    if (!dd)
        return;
    // Options are matched by number, not by text, so "10,000" and "10000" are the same choice.
    for (std::size_t i = 0; i < dd->options.size(); ++i)
        if (sizeOf(dd->options[i]) == soldiers) {
            dd->setValueWithoutNotify(int(i));
            return;
        }
    // Relies on the options being in ascending order: 3000 lands between "2,000" and "5,000". The
    // added option stays in the drop-down afterwards.
    std::size_t at = 0;
    while (at < dd->options.size() && sizeOf(dd->options[at]) < soldiers)
        ++at;
    dd->options.insert(dd->options.begin() + std::ptrdiff_t(at), mass::groupedCount(soldiers));
    dd->setValueWithoutNotify(int(at));
}

std::vector<int> sharesOf(const std::vector<sf::Ref<sf::ui::Slider>>& sliders) {
    // The result has one entry per troop type whatever the screen offers: a missing slider leaves
    // 0, surplus sliders are ignored and negative values become 0.
    std::vector<int> out(kTroopTypeCount, 0);
    for (std::size_t t = 0; t < sliders.size() && t < out.size(); ++t)
        if (const sf::ui::Slider* s = sliders[t].get())
            out[t] = std::max(0, int(std::lround(s->value)));
    return out;
}

} // namespace

const std::vector<int>& CustomBattleMenu::sizeChoices() {
    // Kept ascending, the order chooseSize() needs when it inserts another size.
    static const std::vector<int> sizes = {100, 500, 1000, 2000, 5000, 10000, 20000, 50000};
    return sizes;
}

std::filesystem::path CustomBattleMenu::setupPath() const {
    // The setup file sits beside the preferences file when the world has a store, so moving the
    // store moves both.
    if (const sf::store::Preferences* store = StoreAccess::of(world()))
        return store->path().parent_path() / kSetupFile;
    return sf::platform::userDataDir() / kSetupFile;
}

void CustomBattleMenu::onCreate() {
    if (sf::Object* s = screen.get())
        s->setActive(false);
    refresh();
}

bool CustomBattleMenu::shown() const {
    const sf::Object* s = screen.get();
    return s && s->activeSelf();
}

void CustomBattleMenu::openCustomBattle() {
    // The start panel steps aside through its animator, while the screen object is switched
    // directly. closeCustomBattle() reverses both, and neither resets the controls, so reopening
    // shows the last choices.
    if (sf::anim::Animator* a = startPanel.get())
        a->setBool("enabled", false);
    if (sf::Object* s = screen.get())
        s->setActive(true);
    refresh();
}

void CustomBattleMenu::closeCustomBattle() {
    if (sf::Object* s = screen.get())
        s->setActive(false);
    if (sf::anim::Animator* a = startPanel.get())
        a->setBool("enabled", true);
}

mass::CustomBattle CustomBattleMenu::setup() const {
    // Starting from base_ carries along what the screen cannot edit, such as each army's blocks,
    // so a loaded setup keeps them when it is started or saved again.
    mass::CustomBattle b = base_;
    // A selection outside the list leaves the battlefield of base_ in place.
    if (const sf::ui::Dropdown* d = battlefield.get();
        d && d->value >= 0 && std::size_t(d->value) < mass::kCustomBattlefields.size())
        b.battlefield = std::string(mass::kCustomBattlefields[std::size_t(d->value)]);
    if (const sf::ui::Dropdown* d = targets.get(); d && (d->value == 0 || d->value == 1))
        b.spread = d->value == 0;
    // Unlike the battlefield, sizes and mixes have no fallback to base_: a missing control gives 0
    // here.
    b.armies[0].soldiers = chosenSize(playerSize);
    b.armies[1].soldiers = chosenSize(enemySize);
    b.armies[0].mix = sharesOf(playerMix);
    b.armies[1].mix = sharesOf(enemyMix);
    return b;
}

void CustomBattleMenu::show(const mass::CustomBattle& b) {
    // Set before the controls, because refresh() at the end calls setup(), which builds on it.
    base_ = b;
    if (sf::ui::Dropdown* d = battlefield.get()) {
        const auto it =
            std::find(mass::kCustomBattlefields.begin(), mass::kCustomBattlefields.end(), b.battlefield);
        // A battlefield that is not in the list selects the first one, and setup() then returns
        // that one instead of the loaded name.
        d->setValueWithoutNotify(
            int(it == mass::kCustomBattlefields.end() ? 0 : it - mass::kCustomBattlefields.begin()));
    }
    if (sf::ui::Dropdown* d = targets.get())
        d->setValueWithoutNotify(b.spread ? 0 : 1);
    chooseSize(playerSize, b.armies[0].soldiers);
    chooseSize(enemySize, b.armies[1].soldiers);
    for (int side = 0; side < 2; ++side) {
        const std::vector<sf::Ref<sf::ui::Slider>>& sliders = side == 0 ? playerMix : enemyMix;
        std::vector<int> mix = b.armies[side].mix;
        // A loaded mix may have fewer or more entries than there are troop types; missing ones
        // count as 0.
        mix.resize(kTroopTypeCount, 0);
        bool any = false;
        for (int w : mix)
            any = any || w > 0;
        // The sliders show the default weights in place of all zeros, so a later setup() returns
        // 4, 2, 2, 1, 1 explicitly.
        if (!any)
            mix = {4, 2, 2, 1, 1}; // what an empty mix means
        for (std::size_t t = 0; t < sliders.size() && t < mix.size(); ++t)
            if (sf::ui::Slider* s = sliders[t].get())
                s->setValueWithoutNotify(float(mix[t]));
    }
    // The setters above are the non-notifying ones, so counts and note are brought up to date
    // here, once for all controls.
    refresh();
}

std::string CustomBattleMenu::sizeNote() const {
    const mass::CustomBattle b = setup();
    const long long p = mass::armySoldiers(b.armies[0]), e = mass::armySoldiers(b.armies[1]);
    std::string s =
        fmt::format("{} against {} on the {}.", mass::groupedCount(p), mass::groupedCount(e), b.battlefield);
    // Each side is compared on its own, and an army of exactly kSmoothPerSide adds no warning.
    if (p > kSmoothPerSide || e > kSmoothPerSide)
        s += fmt::format(" Slow: above {} a side the battle may run slower than real time.",
                         mass::groupedCount(kSmoothPerSide));
    return s;
}

void CustomBattleMenu::setNote(const std::string& text) {
    if (sf::ui::Text* t = note.get())
        t->text = text;
}

void CustomBattleMenu::refresh() {
    const mass::CustomBattle b = setup();
    for (int side = 0; side < 2; ++side) {
        const std::vector<int> counts = mass::formationCounts(b.armies[side]);
        std::vector<int> blocks(kTroopTypeCount, 0);
        // Several blocks of one troop type add up: 10 columns by 5 rows and 4 by 5 make 50 + 20 =
        // 70. They are shown apart from the soldiers that the mix distributes.
        for (const mass::TroopBlock& k : b.armies[side].blocks)
            blocks[std::size_t(k.troop)] += k.columns * k.rows;
        const std::vector<sf::Ref<sf::ui::Text>>& texts = side == 0 ? playerMixText : enemyMixText;
        for (std::size_t t = 0; t < texts.size() && t < counts.size(); ++t)
            if (sf::ui::Text* x = texts[t].get())
                x->text = blocks[t] > 0 ? fmt::format("{} + {} in blocks", mass::groupedCount(counts[t]),
                                                      mass::groupedCount(blocks[t]))
                                        : fmt::format("{} soldiers", mass::groupedCount(counts[t]));
    }
    // Replaces whatever the note said, including a Save or Load message, so such a message lasts
    // until the next control change.
    setNote(sizeNote());
    sf::log::debug("Custom battle screen: {}", sizeNote());
}

void CustomBattleMenu::startCustomBattle() {
    const mass::CustomBattle b = setup();
    // Handed over before the scene load, so the request is already in place when the battlefield
    // starts.
    MassBattleController::request(b);
    sf::log::info("Custom battle: {} against {} on {}", mass::armySoldiers(b.armies[0]),
                  mass::armySoldiers(b.armies[1]), b.battlefield);
    world().loadScene(b.battlefield);
}

void CustomBattleMenu::saveCustomBattle() {
    std::string error;
    const std::filesystem::path file = setupPath();
    // On failure the reason goes to both the log and the note, and the controls keep their values
    // for another try.
    if (!mass::writeCustomBattle(file.string(), setup(), error)) {
        sf::log::warn("Custom battle: {}", error);
        setNote("The setup could not be saved: " + error);
        return;
    }
    setNote("Saved to " + file.string() + " (sixfronts --custom plays it).");
}

void CustomBattleMenu::loadCustomBattle() {
    mass::CustomBattle b;
    std::string error;
    // Reads into a local battle, so a failed load returns with base_ and the controls untouched.
    if (!mass::readCustomBattle(setupPath().string(), b, error)) {
        sf::log::warn("Custom battle: {}", error);
        setNote("No setup loaded: " + error);
        return;
    }
    show(b);
    // Has to follow show(), whose refresh() would overwrite this message.
    setNote("Loaded " + setupPath().string() + ". " + sizeNote());
}

} // namespace game

using game::CustomBattleMenu;
// Option order matters to setup() and show(): battlefield values index mass::kCustomBattlefields,
// and slider positions are troop indices.
SF_BEHAVIOUR(CustomBattleMenu,
             "The main menu's Custom battle screen: battlefield, army sizes and troop mixes, Start",
             SF_FIELD(screen, "the screen object, hidden at set-up"),
             SF_FIELD(startPanel, "the start panel's animator (bool \"enabled\")"),
             SF_FIELD(battlefield, "drop-down of the battlefields, in campaign order"),
             SF_FIELD(targets, "drop-down of the player's target rule: spread out (0) or nearest enemy (1)"),
             SF_FIELD(playerSize, "drop-down of the player's soldiers (options are numbers)"),
             SF_FIELD(enemySize, "drop-down of the enemy's soldiers (options are numbers)"),
             SF_FIELD(playerMix, "the player's troop shares, one whole-number slider per troop type"),
             SF_FIELD(enemyMix, "the enemy's troop shares, one whole-number slider per troop type"),
             SF_FIELD(playerMixText, "beside each of the player's sliders: its soldiers"),
             SF_FIELD(enemyMixText, "beside each of the enemy's sliders: its soldiers"),
             SF_FIELD(note, "the line under the armies: size, slow sizes, Save and Load"),
             SF_OP(openCustomBattle, "shows the screen"), SF_OP(closeCustomBattle, "back to the start panel"),
             SF_OP(refresh, "every control's change: counts and note"),
             SF_OP(startCustomBattle, "starts the battle on its battlefield"),
             SF_OP(saveCustomBattle, "writes the setup to custom-battle.json in the data folder"),
             SF_OP(loadCustomBattle, "reads the setup back from custom-battle.json"));

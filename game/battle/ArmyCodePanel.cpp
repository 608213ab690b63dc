#include "battle/ArmyCodePanel.hpp"

#include "battle/CharacterPlacement.hpp"
#include "battle/UiElement.hpp"

#include <sf/log.hpp>
#include <sf/platform/clipboard.hpp>
#include <sf/ui/ui.hpp>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace game {

namespace {

// The battle interface's colours (tools/scenegen's theme): buttons, the solid panel, text.
constexpr sf::Color kButtonColour{0.16f, 0.19f, 0.25f, 0.92f};
constexpr sf::Color kPanelColour{0.07f, 0.09f, 0.13f, 0.94f};
constexpr sf::Color kTextColour{0.93f, 0.95f, 0.97f, 1};
constexpr sf::Color kGoldColour{0.95f, 0.78f, 0.3f, 1};
/// Canvas units (reference 1920 x 1080). The buttons share the troop panel's header row with its
/// "Troops" title.
constexpr sf::Vec2 kButtonSize{118, 44};
constexpr float kButtonGap = 8;
constexpr sf::Vec2 kButtonsFromCorner{-14, -12};
constexpr const char* kNoticeName = "Army Code Notice";
/// The column between the troop panel (416 wide from the left) and the grid panel (584 from the
/// right), 20 units clear of each: the placement hint's column.
constexpr float kNoticeColumnX = -82;
constexpr float kNoticeColumnWidth = -1036;
constexpr float kNoticeHeight = 150;
constexpr float kNoticeFromTop = -116;
constexpr sf::Vec2 kPhoneNoticeSize{-48, 170};
/// A phone's buttons: a row of their own along the foot of the troop panel, which grows by the
/// row. 120 units are about 52 pixels on a 480 x 800 portrait screen, the height of the phone's
/// Clear and Battle Area buttons; the header row's 44 units would be a 19 pixel strip.
constexpr float kPhoneButtonHeight = 120;
constexpr float kPhoneButtonInset = 16; // the troop panel's own margin
constexpr float kPhoneButtonGap = 12;
constexpr float kPhoneLabelSize = 34;
/// Characters beyond which the notice's text is set smaller.
constexpr std::size_t kLongNotice = 100;

sf::ui::Text& label(sf::World& w, sf::Object& parent, std::string s, float size, sf::Color c, bool wrap) {
    sf::Object& o = w.createObject("Label");
    o.setParent(&parent, false);
    auto& r = o.addComponent<sf::ui::UiRect>();
    r.setAnchors({0, 0}, {1, 1});
    r.sizeDelta = {-16, -8};
    auto& t = o.addComponent<sf::ui::Text>();
    t.text = std::move(s);
    t.fontSize = size;
    t.color = c;
    t.alignment = sf::ui::Alignment::Center;
    t.font = sf::ui::FontStyle::Bold;
    t.wrap = wrap;
    return t;
}

sf::Object& dressButton(sf::World& w, sf::Object& b, float labelSize) {
    auto& image = b.addComponent<sf::ui::Image>();
    image.color = kButtonColour;
    b.addComponent<sf::ui::Button>();
    label(w, b, b.name(), labelSize, kTextColour, false);
    return b;
}

/// A desktop's button, in the troop panel's header row, `position` from its top right corner.
sf::Object& button(sf::World& w, sf::Object& parent, std::string name, sf::Vec2 position) {
    return dressButton(
        w, uiElement(w, parent, std::move(name), {1, 1}, {1, 1}, {1, 1}, position, kButtonSize), 23);
}

/// A phone's button: one half (`side` 0 left, 1 right) of the row at the troop panel's foot.
sf::Object& phoneButton(sf::World& w, sf::Object& parent, std::string name, int side) {
    const float from = 0.5f * float(side);
    const float left = side == 0 ? kPhoneButtonInset : kPhoneButtonGap / 2;
    sf::Object& b =
        uiElement(w, parent, std::move(name), {from, 0}, {from + 0.5f, 0}, {0, 0}, {left, kPhoneButtonInset},
                  {-(kPhoneButtonInset + kPhoneButtonGap / 2), kPhoneButtonHeight});
    return dressButton(w, b, kPhoneLabelSize);
}

std::string fileName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.empty() ? file.string() : name;
}

} // namespace

CharacterPlacement* ArmyCodePanel::controller() const {
    return object().getComponent<CharacterPlacement>();
}

bool ArmyCodePanel::placing() const {
    const CharacterPlacement* c = controller();
    return c && c->levelData && !c->battleStarted && !c->battleOver() && !c->leavingScene();
}

void ArmyCodePanel::onCreate() {
    build();
}

void ArmyCodePanel::build() {
    CharacterPlacement* c = controller();
    sf::anim::Animator* leftAnimator = c ? c->leftPanelAnimator.get() : nullptr;
    sf::Object* left = leftAnimator ? &leftAnimator->object() : nullptr;
    if (!left)
        return; // a scene without a troop panel: the keys and dropped files still work
    sf::World& w = world();
    const sf::Ref<ArmyCodePanel> self(this);
    sf::Object* impObject = nullptr;
    sf::Object* expObject = nullptr;
    if (c->mobile) {
        // Touch-sized: the troop panel grows downwards (it hangs from its top edge) by a row.
        if (auto* r = left->getComponent<sf::ui::UiRect>())
            r->sizeDelta.y += kPhoneButtonHeight + kPhoneButtonInset;
        expObject = &phoneButton(w, *left, "Export", 0);
        impObject = &phoneButton(w, *left, "Import", 1);
    } else {
        impObject = &button(w, *left, "Import", kButtonsFromCorner);
        expObject = &button(w, *left, "Export", kButtonsFromCorner - sf::Vec2{kButtonSize.x + kButtonGap, 0});
    }
    sf::Object& imp = *impObject;
    sf::Object& exp = *expObject;
    exportButton = exp.ref();
    importButton = imp.ref();
    exp.getComponent<sf::ui::Button>()->addClickListener([self] {
        if (ArmyCodePanel* p = self.get())
            p->exportArmy();
    });
    imp.getComponent<sf::ui::Button>()->addClickListener([self] {
        if (ArmyCodePanel* p = self.get())
            p->importArmy();
    });
    // The notice goes on the canvas, last among its children so that it is drawn above the
    // panels (the full-screen fade, when it runs, is drawn above it again on the next scene).
    sf::Object* canvas = left->parent();
    if (!canvas)
        return;
    // A desktop's notice: under the top bar, in the column of the placement hint (between the
    // troop panel and the grid panel). A phone's: across the middle of the field, between the
    // troop and grid panels above and the buttons below.
    sf::Object& n =
        c->mobile
            ? uiElement(w, *canvas, kNoticeName, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, kPhoneNoticeSize)
            : uiElement(w, *canvas, kNoticeName, {0, 1}, {1, 1}, {0.5f, 1}, {kNoticeColumnX, kNoticeFromTop},
                        {kNoticeColumnWidth, kNoticeHeight});
    auto& image = n.addComponent<sf::ui::Image>();
    image.color = kPanelColour;
    n.addComponent<sf::ui::Button>().addClickListener([self] {
        if (ArmyCodePanel* p = self.get())
            if (sf::Object* o = p->notice.get())
                o->setActive(false);
    });
    label(w, n, "", 27, kGoldColour, true);
    notice = n.ref();
    n.setActive(false);
}

bool ArmyCodePanel::noticeShown() const {
    const sf::Object* n = notice.get();
    return n && n->activeSelf();
}

void ArmyCodePanel::say(std::string message) {
    sf::log::info("army code: {}", message);
    lastNotice_ = std::move(message);
    noticeLeft_ = noticeSeconds > 0 ? noticeSeconds : 8;
    if (sf::Object* n = notice.get()) {
        if (auto* t = n->getComponentInChildren<sf::ui::Text>(true)) {
            t->text = lastNotice_;
            // A long refusal list wraps into four lines in the narrow column of an 800 x 600 window.
            t->fontSize = lastNotice_.size() > kLongNotice ? 23.0f : 27.0f;
        }
        n->setActive(true);
    }
}

void ArmyCodePanel::onFrame() {
    if (noticeLeft_ > 0) {
        noticeLeft_ -= time().unscaledDeltaTime;
        if (noticeLeft_ <= 0)
            if (sf::Object* n = notice.get())
                n->setActive(false);
    }
    // The buttons belong to the placement phase (the troop panel goes with the battle's start).
    const bool open = placing();
    for (sf::ObjectRef* b : {&exportButton, &importButton})
        if (sf::Object* o = b->get(); o && o->activeSelf() != open)
            o->setActive(open);
    if (!open)
        return;
    const sf::Input& in = world().input();
    if (!in.key("left ctrl") && !in.key("right ctrl"))
        return;
    if (in.keyDown("c"))
        exportArmy();
    else if (in.keyDown("v"))
        importArmy();
}

void ArmyCodePanel::exportArmy() {
    CharacterPlacement* c = controller();
    if (!c || !placing()) {
        say("Army codes are made during placement, before the battle starts.");
        return;
    }
    const std::vector<ArmySoldier> army = ArmyPlacement::armyOf(*c);
    if (army.empty()) {
        say("Place some soldiers first: there is no army to export yet.");
        return;
    }
    lastCode_ = ArmyCode::encode(army);
    sf::log::info("army code ({} soldier{}): {}", army.size(), army.size() == 1 ? "" : "s", lastCode_);
    std::string error;
    const sf::platform::ClipboardStatus s = sf::platform::setClipboardText(lastCode_, &error);
    const std::string who = army.size() == 1 ? "your soldier" : fmt::format("your {} soldiers", army.size());
    switch (s) {
    case sf::platform::ClipboardStatus::Ok:
        say(fmt::format("The army code of {} is on the clipboard (and in the log). Paste it to a friend.",
                        who));
        break;
    case sf::platform::ClipboardStatus::Unavailable:
        say(fmt::format("The army code of {} is in the log (there is no clipboard in this run).", who));
        break;
    default:
        say(fmt::format("The clipboard refused the army code ({}); the code of {} is in the log.",
                        error.empty() ? "no reason given" : error, who));
        break;
    }
}

void ArmyCodePanel::importArmy() {
    const sf::platform::ClipboardText t = sf::platform::clipboardText(ArmyCode::kMaxTextLength * 4);
    switch (t.status) {
    case sf::platform::ClipboardStatus::Ok:
        if (t.truncated) {
            say("The clipboard holds far more text than an army code: copy the code alone.");
            return;
        }
        importText(t.text, "the clipboard");
        return;
    case sf::platform::ClipboardStatus::Empty:
        say("The clipboard holds no army code: copy one first, or drop a file holding one on the window.");
        return;
    case sf::platform::ClipboardStatus::Unavailable:
        say("There is no clipboard in this run: drop a file holding the army code on the window.");
        return;
    case sf::platform::ClipboardStatus::Failed:
        say(fmt::format("The clipboard could not be read ({}).",
                        t.error.empty() ? "no reason given" : t.error));
        return;
    }
}

bool ArmyCodePanel::importText(std::string_view text, const std::string& source) {
    CharacterPlacement* c = controller();
    if (!c || !placing()) {
        say("Army codes are read during placement, before the battle starts.");
        return false;
    }
    const ArmyCodeResult code = ArmyCode::decode(text);
    if (!code.ok()) {
        say(fmt::format("Nothing imported from {}. {}", source, code.message));
        return false;
    }
    lastReport_ = ArmyPlacement::place(*c, code.soldiers);
    say("Army imported: " + lastReport_.message());
    return true;
}

bool ArmyCodePanel::importFile(const std::filesystem::path& file) {
    const std::string name = fileName(file);
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        say(fmt::format("'{}' is a folder: drop the file that holds the army code.", name));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        say(fmt::format("Cannot read '{}': {}.", name, std::strerror(errno)));
        return false;
    }
    // At most one byte beyond the limit, so a huge (or endless) file is never read whole.
    std::string text(std::size_t(kMaxFileBytes) + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    if (in.bad()) {
        say(fmt::format("Cannot read '{}': the read failed.", name));
        return false;
    }
    if (text.size() > kMaxFileBytes) {
        say(fmt::format("'{}' is too large to be an army code: a code file holds the code alone.", name));
        return false;
    }
    return importText(text, "'" + name + "'");
}

bool ArmyCodePanel::importDroppedFile(sf::World& world, const std::filesystem::path& file) {
    ArmyCodePanel* panel = world.findComponent<ArmyCodePanel>();
    if (!panel) {
        sf::log::info("army code: '{}' was dropped outside a battle's placement; it is ignored",
                      file.string());
        return false;
    }
    return panel->importFile(file);
}

bool ArmyCodePanel::importDroppedText(sf::World& world, std::string_view text) {
    ArmyCodePanel* panel = world.findComponent<ArmyCodePanel>();
    if (!panel) {
        sf::log::info("army code: text was dropped outside a battle's placement; it is ignored");
        return false;
    }
    return panel->importText(text, "the dropped text");
}

SF_BEHAVIOUR(ArmyCodePanel, "Export and Import of army codes in the placement phase, and their notice",
             SF_FIELD(noticeSeconds, "real seconds a notice stays, > 0"),
             SF_FIELD(exportButton, "run time: the troop panel's Export button"),
             SF_FIELD(importButton, "run time: the troop panel's Import button"),
             SF_FIELD(notice, "run time: the notice under the top bar"));

} // namespace game

/*
 * Feeds a recorded battle to the scene's controller and compares its end with the recording.
 * onCreate() copies the watched replay, hides some end panel buttons and builds the banner. The
 * first onFrame() places the soldiers and starts the battle, and later frames wait for
 * battleOver() before finish() sets the outcome and rewrites the banner. watch_ stays 0 when this
 * world has no watch running, and begin() and onDestroy() then leave everything alone.
 */
#include "battle/ReplayDirector.hpp"

#include "battle/BattleDigest.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/CharacterPlacementDetail.hpp"
#include "battle/ReplaySession.hpp"
#include "campaign/Campaign.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"

#include <sf/log.hpp>
#include <sf/physics/scene/physics_system.hpp>

#include <fmt/format.h>

namespace game {

namespace {

constexpr sf::Color kBannerColour{0.05f, 0.07f, 0.10f, 0.78f};
constexpr sf::Color kBannerText{0.95f, 0.96f, 0.98f, 1};
/// Start of the rays that find the ground below a recorded point, world units.
constexpr float kProbeHeight = 100.0f;

} // namespace

// A placement counts as refused in two cases: no ground is found for an entry without a height, or
// placeUnit() leaves the number of placed units unchanged. A refused entry is skipped and the rest
// still follow, so the order of the others holds.
int ReplayDirector::placeRecorded(CharacterPlacement& cp, EnemyArmy* army,
                                  const std::vector<replay::Placement>& placement) {
    sf::World& w = cp.world();
    int refused = 0;
    for (const replay::Placement& p : placement) {
        if (army) {
            // The "after" value is a total to reach, not a number to add: with 3 enemies made and
            // a value of 5, spawnNext() runs twice. A false from spawnNext() ends the loop even
            // below the total.
            if (p.after) {
                while (army->spawnedEnemies.size() < std::size_t(*p.after) && army->spawnNext()) {
                }
            } else {
                while (army->spawnNext()) {
                }
            }
        }
        sf::Vec3 point{p.x, 0, p.z};
        if (p.y) {
            point.y = *p.y;
        } else {
            const auto hit =
                sf::physics::raycast(w, sf::Vec3{p.x, kProbeHeight, p.z}, sf::Vec3{0, -1, 0},
                                     sf::physics::kUnlimitedDistance, sf::physics::kAllLayers, false);
            if (!hit) {
                ++refused;
                continue;
            }
            point = hit->point;
        }
        // placeUnit() is given only the point and a flag, so the troop and rotation must be set on
        // the controller before the call.
        cp.selected = p.troop;
        cp.rotation = p.rotation;
        const std::size_t before = cp.placedUnits.size();
        cp.placeUnit(point, true);
        if (cp.placedUnits.size() == before)
            ++refused;
    }
    return refused;
}

std::string ReplayDirector::outcomeText(const replay::Replay& r, const std::string& digest,
                                        const std::string& winner) {
    // The order of the tests matters. A matching end counts as recorded even between different
    // versions, and the version is blamed only after a mismatch. Both values must match: an equal
    // digest with another winner is still a difference.
    if (r.digest.empty())
        return "The recording has no result to compare with (its battle was not finished).";
    if (digest == r.digest && winner == r.winner)
        return "Ended as recorded.";
    if (r.version != replay::gameVersion())
        return fmt::format("This replay no longer matches: it was recorded by version {}, and this "
                           "version {} plays the battle differently.",
                           r.version, replay::gameVersion());
    return "This battle did not end as recorded.";
}

std::string ReplayDirector::bannerText() const {
    const sf::ui::Text* t = banner_.get();
    return t ? t->text : std::string();
}

void ReplayDirector::onCreate() {
    const replay::Replay* r = ReplaySession::watching(world());
    if (!r)
        return;
    // Copied because the session's replay goes away with stop() and changes with the next watch(),
    // while begin() and finish() need this one throughout.
    replay_ = *r;
    watch_ = ReplaySession::watchNumber();
    CharacterPlacement* cp = object().getComponent<CharacterPlacement>();
    // The watched battle is not the player's campaign: no retry or next level from its end.
    if (sf::anim::Animator* panel = cp ? cp->endPanel.get() : nullptr)
        for (const char* path : {"Victory/Retry", "Victory/Next", "Defeat/Retry"})
            if (sf::Object* b = panel->object().findChild(path))
                b->setActive(false);
    // Menu, left alone in its row, moves to the row's middle (not beside two empty places).
    if (sf::anim::Animator* panel = cp ? cp->endPanel.get() : nullptr)
        for (const char* path : {"Victory/Menu", "Defeat/Menu"})
            if (sf::Object* b = panel->object().findChild(path))
                if (auto* r = b->getComponent<sf::ui::UiRect>())
                    r->anchoredPosition.x = 0;
    // The banner: across the top of the battle's canvas.
    sf::Object* canvas = cp && cp->endPanel.get() ? cp->endPanel.get()->object().parent() : nullptr;
    // Without a canvas the battle is still watched. banner_ stays null, bannerText() gives an
    // empty string, and the result goes to the log and outcome() only.
    if (!canvas)
        return;
    sf::Object& bar = world().createObject("Replay Banner");
    bar.setParent(canvas, false);
    auto& rect = bar.addComponent<sf::ui::UiRect>();
    // Anchors and pivot both sit at the top middle, so y counts from the canvas's top edge. The
    // bar runs from 112 to 164 units below it.
    rect.setAnchors({0.5f, 1}, {0.5f, 1});
    rect.pivot = {0.5f, 1};
    rect.anchoredPosition = {0, -112}; // below the top bar (caption, pause, speed)
    rect.sizeDelta = {1100, 52};
    bar.addComponent<sf::ui::Image>().color = kBannerColour;
    sf::Object& label = world().createObject("Text");
    label.setParent(&bar, false);
    auto& lr = label.addComponent<sf::ui::UiRect>();
    lr.setAnchors({0, 0}, {1, 1});
    // The anchors stretch the label over the bar, and this takes 24 units off its width: 1076 of
    // the bar's 1100.
    lr.sizeDelta = {-24, 0};
    auto& text = label.addComponent<sf::ui::Text>();
    text.fontSize = 26;
    text.color = kBannerText;
    text.alignment = sf::ui::Alignment::Center;
    text.font = sf::ui::FontStyle::Bold;
    text.wrap = false;
    // Levels count from 0 in the recording and from 1 on screen, so level 0 reads as "level 1".
    std::string caption = fmt::format("Watching again: level {}", replay_.level + 1);
    if (replay_.version != replay::gameVersion())
        caption += fmt::format(" (recorded by version {}; this is {}: it may end otherwise)", replay_.version,
                               replay::gameVersion());
    text.text = caption;
    banner_ = sf::Ref<sf::ui::Text>(&text);
}

void ReplayDirector::begin() {
    // Set before any early return, so a start that fails is not tried again on the next frame.
    begun_ = true;
    CharacterPlacement* cp = object().getComponent<CharacterPlacement>();
    if (!cp || watch_ == 0 || cp->leavingScene())
        return;
    EnemyArmy* army = world().findComponent<EnemyArmy>();
    // All soldiers must be placed before startBattle() below. Refused ones do not stop the watch:
    // the battle goes on with the rest, and its end is compared all the same.
    refused_ = placeRecorded(*cp, army, replay_.placement);
    if (refused_ > 0)
        sf::log::warn("replay: {} of {} soldiers could not be placed as recorded", refused_,
                      replay_.placement.size());
    // What the start button's own handler does, then the battle.
    detail::setActive(cp->panel3d, false);
    detail::stop(cp->ready);
    cp->updateStartButton();
    cp->startBattle();
    // Whether the start worked is read back from the controller. On this return started_ stays
    // false, so onFrame() never calls finish() and the outcome remains Running.
    if (!cp->battleStarted) {
        sf::log::warn("replay: no soldier of the recording could be placed: nothing to watch");
        return;
    }
    started_ = true;
    observer_ = sf::Ref<BattleObserver>(&BattleObserver::create(world()));
}

void ReplayDirector::onFrame() {
    // In the first frame's per-frame phase: every first-frame hook has run (the controller has its
    // budget, the enemy army has begun its formation).
    if (!begun_)
        begin();
    const CharacterPlacement* cp = object().getComponent<CharacterPlacement>();
    // finish() always moves outcome_ away from Running, so this condition holds for one frame at
    // most.
    if (started_ && outcome_ == ReplayOutcome::Running && cp && cp->battleOver())
        finish();
}

void ReplayDirector::finish() {
    BattleObserver* o = observer_.get();
    // The observer's digest is preferred. If the observer is gone, a digest of the survivors in
    // the world takes its place.
    digest_ = replay::digestText(o ? o->digestNow() : survivorsDigest(world()));
    // Only the knights are counted, so a battle that leaves nobody alive on either side goes to
    // "enemy".
    winner_ = world().countWithTag("Knight") == 0 ? "enemy" : "player";
    const std::string message = outcomeText(replay_, digest_, winner_);
    // Follows the same tests as outcomeText(), so that the outcome and the message agree. Differs
    // covers both of its mismatch messages.
    if (replay_.digest.empty())
        outcome_ = ReplayOutcome::Unchecked;
    else
        outcome_ = digest_ == replay_.digest && winner_ == replay_.winner ? ReplayOutcome::AsRecorded
                                                                          : ReplayOutcome::Differs;
    if (outcome_ == ReplayOutcome::Differs)
        sf::log::warn("replay: {} (digest {}, recorded {}; winner {}, recorded {})", message, digest_,
                      replay_.digest, winner_, replay_.winner);
    else
        sf::log::info("replay: {} (digest {}, winner {})", message, digest_, winner_);
    if (sf::ui::Text* t = banner_.get())
        t->text = fmt::format("Watched again: level {}. {}", replay_.level + 1, message);
    // The longer message: a wider bar, a smaller type.
    if (sf::ui::Text* t = banner_.get(); t && outcome_ == ReplayOutcome::Differs) {
        t->fontSize = 22;
        // The text's parent is the bar that onCreate() made, and its width is what has to grow.
        if (sf::ui::UiRect* r = t->object().parent()->getComponent<sf::ui::UiRect>())
            r->sizeDelta.x = 1500;
    }
}

// Passes the number of the watch this behaviour began with. If another watch has started since,
// stop() sees a newer number and leaves that one running.
void ReplayDirector::onDestroy() {
    if (watch_ != 0)
        ReplaySession::stop(world(), watch_);
}

SF_BEHAVIOUR(ReplayDirector, "Plays a battle watched again: the recorded soldiers, the start, the check");

} // namespace game

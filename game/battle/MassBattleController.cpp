/*
 * Runs a custom battle on a battlefield scene in place of the placement phase. A setup waits in a
 * static slot until takeOver copies it into a new component on the placement controller's object
 * and switches the level's own parts off. The first frame builds the battle, fixed steps advance
 * it until it is decided or reaches its step limit, and frames move the indicator and show the end
 * panel once. The flag ended_ links the two sides: stepping stops on it and the next frame shows
 * the end, also when the build failed.
 */
#include "battle/MassBattleController.hpp"

#include "battle/CharacterPlacement.hpp"
#include "battle/CharacterPlacementDetail.hpp"
#include "battle/PlacementArea.hpp"
#include "simulation/mass/MassBattleSetup.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"

#include <sf/log.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/render_settings.hpp>
#include <sf/ui/ui_rect.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace game {

namespace {

/// Game seconds a custom battle lasts at most when its setup names no limit (the runner's
/// --max-seconds default).
constexpr double kDefaultMaxSeconds = 600;
/// Fill change of the battle indicator per game second (as the campaign's).
constexpr float kIndicatorFollowRate = 0.1f;

// The slot outlives the scene's objects. takeOver copies from it without emptying it, so another
// scene that takes over gets the same battle until clearRequest is called.
std::optional<mass::CustomBattle>& requestSlot() {
    static std::optional<mass::CustomBattle> slot;
    return slot;
}

// Rounds to whole seconds before splitting, so 59.6 gives "1:00" and not "0:60". Negative times
// read "0:00", and hours stay in the minutes: 3600 gives "60:00".
std::string clock(double seconds) {
    const long long s = std::llround(std::max(0.0, seconds));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

// A null root, an unknown path and an object without a text all give null, so callers test just
// the result.
sf::ui::Text* textAt(sf::Object* root, std::string_view path) {
    sf::Object* o = root ? root->findChild(path) : nullptr;
    return o ? o->getComponent<sf::ui::Text>() : nullptr;
}

} // namespace

MassBattleController::MassBattleController() = default;
MassBattleController::~MassBattleController() = default;

void MassBattleController::request(const mass::CustomBattle& setup) {
    requestSlot() = setup;
}

// The pointer leads into the slot itself: clearRequest makes it dangle, and a later request
// overwrites what it points to.
const mass::CustomBattle* MassBattleController::requested() {
    return requestSlot() ? &*requestSlot() : nullptr;
}

void MassBattleController::clearRequest() {
    requestSlot().reset();
}

// Returns false and changes nothing when no setup waits. Otherwise the half extents must be stored
// before placeCamera runs, because the view is derived from them.
bool MassBattleController::takeOver(CharacterPlacement& c) {
    if (!requestSlot())
        return false;
    sf::World& w = c.world();
    MassBattleController& me = c.object().addComponent<MassBattleController>();
    me.setup_ = *requestSlot();
    me.controller_ = sf::Ref<CharacterPlacement>(&c);
    const mass::SetupSpots spots = mass::setupSpots(me.setup_);
    me.halfX_ = spots.halfX;
    me.halfZ_ = spots.halfZ;

    // The level's parts stay off: no enemy formation, no placement square, no placement phase.
    if (EnemyArmy* army = w.findComponent<EnemyArmy>())
        army->setEnabled(false);
    if (PlacementArea* area = c.getComponent<PlacementArea>())
        area->setEnabled(false);
    detail::stop(c.ready);
    detail::setActive(c.leftPanelAnimator, false);
    detail::setActive(c.buttonsAnimator, false);
    detail::setActive(c.panel3d, false);
    detail::setBool(c.grid, "show", false);
    detail::setActive(c.grid, false);
    // The text's parent is switched off, so whatever surrounds the number disappears with it.
    if (sf::ui::Text* coins = c.coinsText.get())
        if (sf::Object* box = coins->object().parent())
            box->setActive(false);
    detail::setBool(c.gamePanel, "show", true);
    const long long player = mass::armySoldiers(me.setup_.armies[0]),
                    enemy = mass::armySoldiers(me.setup_.armies[1]);
    detail::setText(c.levelInfo, fmt::format("Custom battle - {}: {} against {}", me.setup_.battlefield,
                                             mass::groupedCount(player), mass::groupedCount(enemy)));
    me.placeCamera();
    return true;
}

void MassBattleController::placeCamera() {
    // Behind the player's army and high enough to see both: the runner's wide view.
    const float extent = std::max(halfX_, halfZ_);
    // Without a rig of this name cameraRig_ stays empty, and onLateFrame then leaves the camera
    // alone.
    if (sf::Object* rig = world().find("Camera Rig")) {
        cameraRig_ = rig;
        // The player's half is x > 0, so the eye sits on that side and looks at the origin. With
        // halfX_ 100 and halfZ_ 50 the extent is 100 and the eye is at (110, 95, -70).
        const sf::Vec3 eye{halfX_ * 0.9f + 20, extent * 0.7f + 25, -extent * 0.5f - 20};
        rig->transform().setPosition(eye);
        rig->transform().setRotation(sf::lookRotation(sf::Vec3(0, 0, 0) - eye));
    }
}

void MassBattleController::fitView() {
    const float extent = std::max(halfX_, halfZ_);
    // The scene's render settings and camera are live from the first frame on (not yet when the
    // scene hands over). The campaign's fog is for a field of some tens of metres: push it out
    // past the armies.
    if (sf::render::RenderSettings* settings = sf::render::RenderSettings::find(world())) {
        sf::render::Environment& env = settings->environment();
        // Taking the maximum means the scene's own distances are widened but not shortened. An
        // extent of 500 asks for a fog start of at least 1500 and an end of at least 2100.
        env.fogStart = std::max(env.fogStart, extent * 3.0f);
        env.fogEnd = std::max(env.fogEnd, extent * 4.0f + 100.0f);
        // The far plane lies past the fog's end, so the ground fades out rather than ending in an
        // edge; the scene's 700 m would cut a 50,000 a side battle's far rows from the rig's reach.
        if (sf::render::Camera* camera = sf::render::Camera::main(world()))
            camera->farClip = std::max(camera->farClip, env.fogEnd + kFarPastFog);
    }
}

void MassBattleController::onFirstFrame() {
    fitView();
    build();
}

void MassBattleController::build() {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    mass::MassConfig config;
    // One battle step is made per fixed step of the world, so both must use the same step length
    // for battle time to match game time.
    config.fixedStep = float(time().fixedDeltaTime);
    mass::MassBattleBuild built = mass::buildMassBattle(world(), setup_, config, error_);
    // A failed build leaves battle_ empty and its reason in error_. Setting ended_ still matters
    // then: it makes onFrame call showEnd, which puts the reason on the panel.
    if (!built.battle) {
        sf::log::error("Custom battle on {}: {}", setup_.battlefield, error_);
        ended_ = true;
        return;
    }
    battle_ = std::move(built.battle);
    refused_ = built.refused;
    // The limit uses the step length held by the built battle, and a setup without maxSeconds gets
    // 600 seconds.
    stepLimit_ = mass::stepLimit(setup_.maxSeconds.value_or(kDefaultMaxSeconds), battle_->config().fixedStep);
    sf::log::info("Custom battle on {}: {} against {} soldiers ({} refused), built in {:.2f} s",
                  setup_.battlefield, battle_->alive(mass::Army::Player), battle_->alive(mass::Army::Enemy),
                  refused_, std::chrono::duration<double>(Clock::now() - t0).count());
    if (CharacterPlacement* c = controller_.get())
        if (sf::ui::Image* fill = c->battleIndicator.get()) {
            // The indicator starts at the player's true share, 3000 against 1000 giving 0.75,
            // since updateIndicator would need seconds to creep there. Two empty armies leave it
            // untouched, which avoids dividing by zero.
            const double p = double(battle_->alive(mass::Army::Player)),
                         e = double(battle_->alive(mass::Army::Enemy));
            if (p + e > 0)
                fill->fillAmount = float(p / (p + e));
        }
    // If the battle counts as decided straight after the build, no step runs and onFrame goes
    // directly to the end panel.
    ended_ = battle_->decided();
}

void MassBattleController::onFixedStep() {
    if (!battle_ || ended_)
        return;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    battle_->step();
    // Just the step call lies between the two clock readings, so these figures leave out rendering
    // and the rest of the frame.
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    ++steps_;
    stepSeconds_ += s;
    stepWorst_ = std::max(stepWorst_, s);
    // Reaching the limit ends the battle undecided; winner() then gives "none" and showEnd reports
    // that time is up.
    if (battle_->decided() || battle_->stepCount() >= stepLimit_)
        ended_ = true;
}

void MassBattleController::onFrame() {
    if (battle_ && !endShown_) {
        // Wall-clock time between frames (the world's own frame time is capped); the frame that
        // built the battle (the bake) is not a frame of the battle.
        const auto now = std::chrono::steady_clock::now();
        // A default time point means that no earlier frame was recorded; without this check the
        // first sample could span the time since the clock's epoch.
        if (battle_->stepCount() > 0 && lastFrame_ != std::chrono::steady_clock::time_point{})
            frameMs_.push_back(float(std::chrono::duration<double, std::milli>(now - lastFrame_).count()));
        lastFrame_ = now;
        // Must come before showEnd: once endShown_ is set the indicator is no longer updated, so
        // this is its last chance to reach the final share.
        updateIndicator();
    }
    if (ended_ && !endShown_)
        showEnd();
}

void MassBattleController::onLateFrame() {
    sf::Object* rig = cameraRig_.get();
    // The test is on battle_, not ended_, so the camera stays bounded after the battle is over
    // too.
    if (!rig || !battle_)
        return;
    const sf::Vec3 p = rig->transform().position(), kept = keptOnField(p);
    if (kept != p)
        rig->transform().setPosition(kept);
}

// Pulls the point towards the origin first and lifts it afterwards, because scaling lowers the
// height as well and the ground must be sampled where the camera will end up. With a reach of 250,
// (300, 0, 400) has length 500 and is halved to (150, 0, 200), then raised. The floor is applied
// last and so wins over the reach.
sf::Vec3 MassBattleController::keptOnField(sf::Vec3 p) const {
    const float reach = std::max(halfX_, halfZ_) * kCameraReach + kCameraReachMargin;
    if (const float d = glm::length(p); d > reach)
        p *= reach / d;
    // Starting from 0 makes ground below zero count as 0, so the camera is held at kCameraFloor or
    // higher.
    float ground = 0;
    if (battle_) {
        // The highest cell around: a cell off the walkable surface (a tree, a wall) reads 0.
        const mass::MassField& field = battle_->field();
        const float cs = field.cellSize();
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                ground = std::max(ground, field.height(p.x + float(dx) * cs, p.z + float(dz) * cs));
    }
    p.y = std::max(p.y, ground + kCameraFloor);
    return p;
}

void MassBattleController::updateIndicator() {
    CharacterPlacement* c = controller_.get();
    sf::ui::Image* fill = c ? c->battleIndicator.get() : nullptr;
    if (!fill)
        return;
    const float p = float(battle_->alive(mass::Army::Player)), e = float(battle_->alive(mass::Army::Enemy));
    if (p + e <= 0)
        return;
    // The target is the player's share of the living. The fill approaches it by at most 0.1 per
    // game second, and min and max stop it from overshooting: from 0.5 towards 0.6 with a frame of
    // 0.02 s it moves to 0.502.
    const float a = p / (p + e), dt = time().deltaTime;
    float f = fill->fillAmount;
    if (a > f)
        f = std::min(a, f + kIndicatorFollowRate * dt);
    else if (a < f)
        f = std::max(a, f - kIndicatorFollowRate * dt);
    // No more updates follow the end, so the fill jumps to the final share instead of stopping on
    // its way.
    if (ended_)
        f = a;
    fill->fillAmount = std::clamp(f, 0.0f, 1.0f);
}

double MassBattleController::frameMeanMs() const {
    double sum = 0;
    for (float f : frameMs_)
        sum += f;
    return frameMs_.empty() ? 0 : sum / double(frameMs_.size());
}

double MassBattleController::frameQuantileMs(double q) const {
    if (frameMs_.empty())
        return 0;
    // A copy is sorted, so frameMs_ keeps the order in which the frames came.
    std::vector<float> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    // With 200 samples, q = 0.5 picks index 100; q = 1 would give 200, one past the end, and is
    // capped to 199, the slowest frame.
    const std::size_t i =
        std::min(sorted.size() - 1, std::size_t(std::clamp(q, 0.0, 1.0) * double(sorted.size())));
    return sorted[i];
}

// "none" stands for three cases: no battle, a battle stopped undecided, and both armies fallen.
// showEnd tells them apart by battle_ and decided().
std::string MassBattleController::winner() const {
    if (!battle_ || !battle_->decided())
        return "none";
    if (battle_->alive(mass::Army::Player) > 0)
        return "player";
    return battle_->alive(mass::Army::Enemy) > 0 ? "enemy" : "none";
}

void MassBattleController::showEnd() {
    // Set before the early return, so a missing controller does not make onFrame try again on
    // every frame.
    endShown_ = true;
    CharacterPlacement* c = controller_.get();
    if (!c)
        return;
    detail::setBool(c->gamePanel, "show", false);
    sf::anim::Animator* panel = c->endPanel.get();
    sf::Object* root = panel ? &panel->object() : nullptr;
    const std::string who = winner();
    if (battle_)
        sf::log::info(
            "Custom battle on {}: winner {} after {:.2f} s ({} steps), {} and {} left, digest {:016x}; "
            "step {:.2f} ms mean, {:.2f} ms worst; frame {:.2f} ms mean, {:.2f} ms worst",
            setup_.battlefield, who, battle_->seconds(), battle_->stepCount(),
            battle_->alive(mass::Army::Player), battle_->alive(mass::Army::Enemy), battle_->digest(),
            stepMeanMs(), stepWorstMs(), frameMeanMs(), frameWorstMs());
    // No next level after a custom battle: Retry plays it again, Menu goes back to set up another.
    if (sf::Object* next = root ? root->findChild("Victory/Next") : nullptr)
        next->setActive(false);
    // The two buttons left take the defeat panel's places, side by side, not a gap between them.
    for (const char* button : {"Retry", "Menu"}) {
        sf::Object* won = root ? root->findChild(std::string("Victory/") + button) : nullptr;
        sf::Object* lost = root ? root->findChild(std::string("Defeat/") + button) : nullptr;
        sf::ui::UiRect* to = won ? won->getComponent<sf::ui::UiRect>() : nullptr;
        const sf::ui::UiRect* from = lost ? lost->getComponent<sf::ui::UiRect>() : nullptr;
        if (to && from) {
            to->anchoredPosition = from->anchoredPosition;
            to->sizeDelta = from->sizeDelta;
        }
    }
    // A failed build borrows the defeat panel for its message. It has to return here, as
    // everything below reads battle_.
    if (!battle_) {
        if (sf::ui::Text* t = textAt(root, "Defeat/Title"))
            t->text = "No battle";
        if (sf::ui::Text* t = textAt(root, "Defeat/Message"))
            t->text = "This battle could not be set up: " + error_;
        detail::play(c->lost);
        detail::trigger(c->endPanel, "defeat");
        return;
    }
    // These totals come from the setup, while the numbers of soldiers left come from the battle
    // itself.
    const long long player = mass::armySoldiers(setup_.armies[0]),
                    enemy = mass::armySoldiers(setup_.armies[1]);
    const std::string length = clock(battle_->seconds());
    const std::string playerLeft = mass::groupedCount((long long)battle_->alive(mass::Army::Player)),
                      enemyLeft = mass::groupedCount((long long)battle_->alive(mass::Army::Enemy));
    if (who == "player") {
        if (sf::ui::Text* t = textAt(root, "Victory/Message"))
            t->text =
                fmt::format("Won in {}: {} of your {} soldiers stand, all {} of the enemy's have fallen.",
                            length, playerLeft, mass::groupedCount(player), mass::groupedCount(enemy));
        detail::play(c->won);
        detail::trigger(c->endPanel, "victory");
        return;
    }
    // The title "Defeat" serves both an enemy win and the fall of both armies; just the time limit
    // replaces it.
    std::string title = "Defeat", message;
    if (who == "enemy") {
        message = fmt::format("Your army has fallen after {}. The enemy has {} of its {} soldiers left.",
                              length, enemyLeft, mass::groupedCount(enemy));
    } else if (battle_->decided()) {
        message = fmt::format("Both armies have fallen after {}.", length);
    } else {
        title = "Time's up";
        message =
            fmt::format("No army won in {}: you have {} of {} soldiers left, the enemy {} of {}.", length,
                        playerLeft, mass::groupedCount(player), enemyLeft, mass::groupedCount(enemy));
    }
    // Title and message are written before the trigger, and every outcome but a player's win ends
    // on this panel.
    if (sf::ui::Text* t = textAt(root, "Defeat/Title"))
        t->text = title;
    if (sf::ui::Text* t = textAt(root, "Defeat/Message"))
        t->text = message;
    detail::play(c->lost);
    detail::trigger(c->endPanel, "defeat");
}

} // namespace game

using game::MassBattleController;
SF_BEHAVIOUR(MassBattleController,
             "A custom battle on the row simulation: builds, steps and ends it on a battlefield scene");

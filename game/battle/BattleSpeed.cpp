/*
 * Turns a key press into a change of the speed drop-down and converts between drop-down values and
 * time scales. Each frame it first notes the current running speed and then looks at the key, so a
 * pause always has a fresh value to return to.
 */
#include "battle/BattleSpeed.hpp"

#include "battle/PauseMenu.hpp"

namespace game {

namespace {
/// Time scale per drop-down value (see SpeedChoice).
constexpr float kScales[kSpeedChoiceCount] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 0.25f};
} // namespace

std::optional<float> speedScale(int value) {
    if (value < 0 || value >= kSpeedChoiceCount)
        return std::nullopt;
    return kScales[value];
}

// Compares floats exactly: 1.5 gives 3, while 0.75 gives nothing.
std::optional<int> speedValue(float scale) {
    for (int v = 0; v < kSpeedChoiceCount; ++v)
        if (kScales[v] == scale)
            return v;
    return std::nullopt;
}

void BattleSpeed::onFirstFrame() {
    // A controller set in the scene is kept; the search only fills an empty reference.
    if (!controller)
        controller = world().findComponent<CharacterPlacement>();
    pauseMenu_ = world().findComponent<PauseMenu>();
}

sf::ui::Dropdown* BattleSpeed::dropdown() const {
    const CharacterPlacement* c = controller.get();
    return c ? c->speedSetting.get() : nullptr;
}

bool BattleSpeed::paused() const {
    const sf::ui::Dropdown* d = dropdown();
    return d && d->value == int(SpeedChoice::Pause);
}

// Pause and values without a speed are not remembered, so resumeValue stays at the last running
// choice.
void BattleSpeed::onFrame() {
    // Remember the player's last running speed, whichever way it was chosen.
    if (const sf::ui::Dropdown* d = dropdown())
        if (d->value != int(SpeedChoice::Pause) && speedScale(d->value))
            resumeValue = d->value;
    if (!pauseKey.empty() && input().keyDown(pauseKey))
        togglePause();
}

void BattleSpeed::togglePause() {
    sf::ui::Dropdown* d = dropdown();
    if (!d)
        return;
    // The pause panel and the end of the battle both block the toggle, whoever calls it.
    if (const PauseMenu* menu = pauseMenu_.get(); menu && menu->paused)
        return;
    if (const CharacterPlacement* c = controller.get(); c && c->battleOver())
        return;
    // The drop-down's binding applies the choice (time scale, volume, caption).
    d->setValue(paused() ? resumeValue : int(SpeedChoice::Pause));
}

} // namespace game

using game::BattleSpeed;
SF_BEHAVIOUR(BattleSpeed, "Space pauses the battle and resumes it at the speed chosen before",
             SF_FIELD(controller, "the scene's battle controller; empty: the first one in the scene"),
             SF_FIELD(pauseKey, "the key that pauses and resumes (input key name)"),
             SF_FIELD(resumeValue, "run-time: the speed drop-down value Space resumes at"));

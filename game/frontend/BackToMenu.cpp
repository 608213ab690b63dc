/*
 * Runs the return to the start-up scene as a sequence, so back() does not block during the fade.
 */
#include "frontend/BackToMenu.hpp"

#include "frontend/PausableWait.hpp"

namespace game {

void BackToMenu::back() {
    startSequence(goBack());
}

sf::Sequence BackToMenu::goBack() {
    // Without an animator, the wait and the load still follow.
    if (sf::anim::Animator* t = transition.get())
        t->setTrigger("fade");
    co_await pausableWait(world().time(), kFadeSeconds);
    world().loadScene(0);
}

SF_BEHAVIOUR(BackToMenu, "Fades out and returns to the start-up scene",
             SF_FIELD(transition, "screen fade; trigger \"fade\""),
             SF_OP(back, "fade, 0.5 s, then the start-up scene"));

} // namespace game

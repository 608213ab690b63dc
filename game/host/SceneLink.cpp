/*
 * Requests another scene through open(), reached from a control's click or from a sequence that
 * the first frame starts when `delay` is not negative.
 */
#include "host/SceneLink.hpp"

namespace game {

void SceneLink::onFirstFrame() {
    if (delay >= 0) startSequence(openLater());
}

sf::Sequence SceneLink::openLater() {
    // Counts game time, so the delay stands still while the time scale is 0.
    co_await sf::wait(delay);
    open();
}

void SceneLink::open() {
    // A name wins over the index; a negative index falls back to 0.
    if (!scene.empty())
        world().loadScene(scene);
    else
        world().loadScene(sceneIndex < 0 ? 0 : sceneIndex);
}

SF_BEHAVIOUR(SceneLink, "Opens another scene on a click, or by itself after a delay",
             SF_FIELD(scene, "scene to open by name; empty: the scene at sceneIndex of the scene list"),
             SF_FIELD(sceneIndex, "scene-list position used when scene is empty (0: the start-up scene)"),
             SF_FIELD(delay, "game seconds after the first frame before it opens the scene by itself; < 0: never"),
             SF_OP(open, "opens the scene at the end of this frame"));

} // namespace game

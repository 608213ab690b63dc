#pragma once
// SceneLink: opens another scene, on a control's click (its operation `open`) or by itself a
// while after its first frame. Used by the placeholder start-up scene and "End screen".
#include <sf/core/world.hpp>

#include <string>

namespace game {

class SceneLink final : public sf::Behaviour {
public:
    /// Scene to open by name; empty: the scene at `sceneIndex` of the scene list.
    std::string scene;
    /// Position in the scene list used when `scene` is empty (0: the start-up scene), >= 0.
    int sceneIndex = 0;
    /// Game seconds after the first frame at which the scene opens by itself; below 0: only on
    /// `open`.
    float delay = -1;

    void onFirstFrame() override;
    /// Requests the scene (loaded at the end of this frame; a scene that does not load leaves
    /// this one running, with the error in the log).
    void open();

private:
    sf::Sequence openLater();
};

} // namespace game

/*
 * Registers one render overlay that looks up the current battle each frame and draws it through a
 * cached view. The lambda owns the cache through a shared pointer, so the view lasts as long as
 * the overlay.
 */
#include "host/MassBattleDrawing.hpp"

#include "battle/MassBattleController.hpp"
#include "simulation/mass/MassBattleView.hpp"

#include <sf/core/world.hpp>
#include <sf/render/scene/render_system.hpp>

#include <algorithm>
#include <memory>

namespace game {

namespace {

struct Drawing {
    const mass::MassBattle* battle = nullptr;
    std::unique_ptr<mass::MassBattleView> view;
};

} // namespace

void installMassBattleDrawing(sf::World& world, sf::render::RenderSystem& render) {
    auto state = std::make_shared<Drawing>();
    sf::World* w = &world;
    render.addOverlay([w, state](sf::render::Renderer& renderer, sf::Vec2 drawable) {
        const MassBattleController* controller = w->findComponent<MassBattleController>();
        const mass::MassBattle* battle = controller ? controller->battle() : nullptr;
        // The stored pointer is only compared, never dereferenced. Any change, including to null,
        // drops the old view first.
        if (battle != state->battle) {
            state->view.reset();
            state->battle = battle;
            if (battle) {
                state->view = std::make_unique<mass::MassBattleView>(renderer, *battle);
                // The world's RenderSystem draws the battlefield scene itself, its ground included.
                state->view->setDrawGround(false);
            }
        }
        // A height of 0 counts as 1, which keeps the aspect division finite.
        if (battle && state->view)
            state->view->draw(*battle, renderer.camera(), drawable.x / std::max(drawable.y, 1.0f),
                              std::max(drawable.y, 1.0f));
    });
}

} // namespace game

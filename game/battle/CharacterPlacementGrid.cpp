// The player's placement grid: cell geometry, the border posts on the ground, the grid panel of
// cell buttons, the grid toggle, and the pointer position on the battlefield.
#include "battle/CharacterPlacement.hpp"

#include "battle/CharacterPlacementDetail.hpp"

#include <sf/log.hpp>
#include <sf/render/scene/camera.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace game {

namespace {

// Converts between grid cells, ground points and the pointer, and builds two views of the same
// square: posts on the ground and buttons in the panel. A tap on a cell button becomes a ground
// point through a downward ray and goes on to placeUnit or eraseUnit, which find the button again
// through positionToGridIndex to switch its icon. That icon's active flag then decides whether the
// next tap buys or erases. gridSize, gridCenter and levelData must be set before the border and
// the panel are built.
constexpr std::string_view kGroundTag = "Battle ground";
constexpr std::string_view kGridLabel = "Grid Layout";
constexpr std::string_view kDefaultLabel = "Default 3D Layout";

/// Round half to even, as the grid's arithmetic asks (the default rounding mode of the FPU).
float roundHalfEven(float v) {
    return std::nearbyint(v);
}

/// Snaps one horizontal coordinate to the nearest odd number, the cell centres' lines.
float snapToCellCentre(float v) {
    // Odd numbers are 2n + 1, so n is what gets rounded: 4.2 gives n = 1.6, rounded to 2, hence 5.
    // Even inputs are ties and go to the even n: 2 gives 1, but 4 gives 5.
    return 2.0f * roundHalfEven((v - 1.0f) * 0.5f) + 1.0f;
}

} // namespace

bool CharacterPlacement::withinGrid(sf::Vec3 position) const {
    if (!levelData || !levelData->grid)
        return true;
    const float gs = static_cast<float>(gridSize);
    // With gs = 10 around 0 the square spans -10 to 10, while the outermost cell centres lie at -9
    // and 9.
    return position.x >= gridCenter.x - gs && position.x <= gridCenter.x + gs &&
           position.z >= gridCenter.z - gs && position.z <= gridCenter.z + gs;
}

// The index is not checked against gs * gs; a larger one yields a point beyond the square, which
// withinGrid rejects on placement. A miss returns the origin, which callers cannot tell from real
// ground there.
sf::Vec3 CharacterPlacement::gridIndexToPosition(int index) {
    const int gs = gridSize;
    if (gs <= 0)
        return {0, 0, 0};
    // Row-major split: with gs = 10, index 23 gives r = 2 and c = 3, so around (0, 0) the probe
    // goes down at x = -5, z = -3.
    const int r = index / gs;
    const int c = index - r * gs;
    const sf::Vec3 probe{gridCenter.x + static_cast<float>(1 - gs + 2 * r),
                         gridCenter.y + detail::kProbeHeight,
                         gridCenter.z + static_cast<float>(1 - gs + 2 * c)};
    const auto hit = detail::probeDown(world(), probe);
    return hit ? hit->point : sf::Vec3{0, 0, 0};
}

// Inverse of gridIndexToPosition for points that round to a cell centre. With gs = 10 around 0,
// (-5, -3) gives c = |3 - 9| / 2 = 3 and r = |5 - 9| * 10 / 2 = 20, together 23.
int CharacterPlacement::positionToGridIndex(sf::Vec3 position) const {
    const float gs = static_cast<float>(gridSize);
    const float a = roundHalfEven(position.x);
    const float b = roundHalfEven(position.z);
    const int c = static_cast<int>(std::fabs(gridCenter.z - b + (1.0f - gs)) * 0.5f);
    // This r already includes the factor gs, so it is added to c as it is. A point one unit off
    // the centre along x would shift the index by gs / 2, into another column, so positions must
    // be snapped first.
    const int r = static_cast<int>(std::fabs(gridCenter.x - a + (1.0f - gs)) * gs * 0.5f);
    return c + r;
}

void CharacterPlacement::createBorder() {
    sf::Object& root = world().createObject("3D grid Border");
    root.transform().setPosition(gridCenter);
    border = root;
    const int gs = gridSize;
    if (gs < 0)
        return;
    const sf::render::Shader shader = sf::render::Shader::find(detail::kFadeShader);
    // Posts stand on the cell corners, hence gs + 1 positions per side; interior ones are skipped.
    // For gs = 10 that makes 40 posts when every probe finds ground.
    for (int i = 0; i <= gs; ++i) {     // rows along z
        for (int j = 0; j <= gs; ++j) { // columns along x
            const bool edgeRow = i == 0 || i == gs;
            const bool edgeColumn = j == 0 || j == gs;
            if (!edgeRow && !edgeColumn)
                continue;
            const sf::Vec3 probe{gridCenter.x - static_cast<float>(gs) + 2.0f * static_cast<float>(j),
                                 gridCenter.y + detail::kProbeHeight,
                                 gridCenter.z - static_cast<float>(gs) + 2.0f * static_cast<float>(i)};
            const auto hit = detail::probeDown(world(), probe);
            if (!hit)
                continue; // no ground there: that post is left out
            // A primitive cube carries no collider, so the posts never stop placement rays.
            sf::Object& post = world().createPrimitiveCube("Border post");
            post.setParent(&root, false);
            post.transform().setPosition(hit->point);
            sf::render::MeshRenderer& r = sf::render::MeshRenderer::of(post);
            r.material.shader = shader;
            r.material.color = levelData->borderColor;
            if (edgeRow && edgeColumn)
                post.transform().setLocalScale({0.4f, 0.4f, 0.4f}); // corner
            else if (edgeRow)
                post.transform().setLocalScale({0.7f, 0.2f, 0.1f}); // long along x
            else
                post.transform().setLocalScale({0.1f, 0.2f, 0.7f}); // long along z
        }
    }
}

void CharacterPlacement::initializeGrid() {
    sf::Object* panel = gridPanel.get();
    const int gs = gridSize;
    if (!panel || gs <= 0)
        return;
    if (auto* layout = panel->getComponent<sf::ui::GridLayout>()) {
        const float g = static_cast<float>(gs);
        // Cell sizes add up to 1000 per side whatever gs is; gs = 10 gives cells of 100 with gaps
        // of about 4.95 and 4.73.
        layout->cellSize = {1000.0f / g, 1000.0f / g};
        layout->spacing = {2.6f / (g * 1.05f) * 20.0f, 2.6f / (g * 1.1f) * 20.0f};
    }
    const sf::Ref<CharacterPlacement> self(this);
    for (int i = 0; i < gs * gs; ++i) {
        sf::Object* cell = world().clone(gridCell);
        if (!cell) {
            sf::log::error("CharacterPlacement on '{}': no grid cell template: the grid panel stays empty",
                           object().path());
            break;
        }
        cell->setParent(panel, false);
        // A hidden icon means an empty cell to gridClick, so every cell must start this way.
        if (sf::Object* icon = cell->child(0))
            icon->setActive(false);
        cell->setName(std::to_string(i));
        if (auto* b = cell->getComponent<sf::ui::Button>()) {
            const sf::ObjectRef cellRef(cell);
            // The listener holds references instead of raw pointers, so a click that comes after
            // the controller or the cell is gone does nothing.
            b->addClickListener([self, cellRef] {
                CharacterPlacement* c = self.get();
                sf::Object* o = cellRef.get();
                if (!c || !o)
                    return;
                int index = 0;
                const std::string& name = o->name();
                const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
                // The whole name must be a number; a renamed cell is ignored instead of acting on
                // a partly parsed index.
                if (error != std::errc() || end != name.data() + name.size())
                    return;
                c->gridClick(index, cellRef);
                detail::play(c->click);
            });
        }
    }
    // setCellIcon looks cells up by child position, so the arrow must not sit in front of them;
    // index gs * gs is the first place after the cells.
    if (sf::Object* arrow = gridArrow.get())
        arrow->setSiblingIndex(gs * gs);
}

void CharacterPlacement::gridClick(int clickedIndex, sf::ObjectRef cell) {
    const sf::Vec3 p = gridIndexToPosition(clickedIndex);
    const sf::Object* c = cell.get();
    const sf::Object* icon = c ? c->child(0) : nullptr;
    // activeSelf reads the icon's own flag, so a hidden parent does not make an occupied cell look
    // empty. The true arguments skip the pointer-over-interface test, which a tap on a button
    // would otherwise fail.
    if (icon && icon->activeSelf())
        eraseUnit(p, false, true);
    else
        placeUnit(p, true);
}

void CharacterPlacement::showGrid() {
    if (mobile) {
        showHideLeftPanel();
        return;
    }
    if (sf::ui::Text* t = gridButtonText.get())
        t->text = std::string(t->text == kGridLabel ? kDefaultLabel : kGridLabel);
    // The label and this flag are flipped independently, so they stay in step only if the scene
    // starts them matching.
    detail::setBool(grid, "show", !detail::getBool(grid, "show"));
}

sf::Vec3 CharacterPlacement::getPosition() {
    sf::Object* preview = currentDemoCharacter.get();
    std::optional<sf::physics::SceneRayHit> hit;
    if (sf::render::Camera* camera = sf::render::Camera::main(world())) {
        const auto ray = camera->screenPointToRay(pointerScreen());
        // The nearest solid collider counts, whatever it is; if something else stands in front of
        // the ground, the tag test below refuses the point.
        hit = sf::physics::raycast(world(), ray.origin, ray.direction, sf::physics::kUnlimitedDistance,
                                   sf::physics::kAllLayers, false);
    }
    sf::ui::UiSystem* ui = world().system<sf::ui::UiSystem>();
    // Tested at the same screen point as the ray, so the gamepad cursor over a widget blocks
    // aiming just as the mouse does.
    const bool overUi = ui && ui->raycast(pointerScreen()) != nullptr;
    if (!hit || !hit->object || overUi || !hit->object->compareTag(kGroundTag)) {
        if (preview && preview->activeSelf())
            preview->setActive(false);
        return {0, 0, 0};
    }
    // Undoes the hiding above once the pointer is back on the ground.
    if (preview && !preview->activeSelf())
        preview->setActive(true);

    const std::string& key = levelData->snappingKey;
    const bool snapping = !key.empty() && input().key(key);
    const sf::Vec3 p = hit->point;
    if (!snapping && !levelData->grid)
        return p;
    return snapToCells(p);
}

sf::Vec3 CharacterPlacement::snapToCells(sf::Vec3 point) {
    // Snaps to absolute odd coordinates, not relative to gridCenter, so it meets the cell centres
    // only while gridCenter has even x and z. The y terms cancel out.
    return {snapToCellCentre(point.x), 2.0f * ((point.y - 1.0f) * 0.5f) + 1.0f, snapToCellCentre(point.z)};
}

} // namespace game

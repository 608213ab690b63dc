// Buying, placing and erasing soldiers; the placement preview and the tiles; freezing soldiers
// for the placement phase and waking them for the battle.
//
// Coin accounting: coins start at the level's playerCoins; a placement subtracts the selected
// troop's cost (only when it is covered, so coins never fall below 0); an erasure adds the cost of
// the erased soldier's troop, found by the soldier's name ("Spearman(Clone)" -> "Spearman").
#include "battle/CharacterPlacement.hpp"

#include "battle/BattleRecorder.hpp"
#include "battle/CharacterPlacementDetail.hpp"
#include "simulation/soldiers/SoldierSwitch.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/log.hpp>
#include <sf/render/scene/camera.hpp>

#include <algorithm>
#include <string_view>

namespace game {

namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";
constexpr std::string_view kEnemyTag = "Enemy";
/// The tile under the preview covers one grid cell (2 x 2), flat.
constexpr sf::Vec3 kTileScale{2.0f, 0.1f, 2.0f};

} // namespace

const Troop* CharacterPlacement::selectedTroop() const {
    if (selected < 0 || selected >= static_cast<int>(troops.size()))
        return nullptr;
    return &troops[static_cast<std::size_t>(selected)];
}

void CharacterPlacement::destroyPreview() {
    if (sf::Object* preview = currentDemoCharacter.get())
        world().destroy(preview->ref());
    currentDemoCharacter = nullptr;
}

sf::Object* CharacterPlacement::unitsInRange(sf::Vec3 position) {
    const float range = levelData ? levelData->checkRange : 0.0f;
    const sf::Object* preview = currentDemoCharacter.get();
    for (Unit* unit : world().findComponents<Unit>()) {
        sf::Object& o = unit->object();
        // A soldier being erased (or an old preview) is gone at the end of this frame: it neither
        // blocks a placement nor pays a second refund.
        if (&o == preview || o.destroyRequested())
            continue;
        if (glm::distance(o.transform().position(), position) < range)
            return &o;
    }
    return nullptr;
}

bool CharacterPlacement::canPlace(sf::Vec3 position, bool placingGridCell) {
    if (unitsInRange(position))
        return false;
    const Troop* troop = selectedTroop();
    if (!troop || troop->troopCosts > coins)
        return false;
    if (!withinGrid(position))
        return false;
    if (placingGridCell)
        return true;
    if (sf::ui::isPointerOverUI(world()))
        return false;
    const sf::render::Camera* camera = sf::render::Camera::main(world());
    if (!camera)
        return false;
    return glm::distance(camera->transform().position(), position) <=
           static_cast<float>(levelData->placeRange);
}

void CharacterPlacement::placeUnit(sf::Vec3 position, bool placingGridCell) {
    // Soldiers placed after the start would stay frozen for the whole battle.
    if (!running_ || battleBegun_)
        return;
    if (!canPlace(position, placingGridCell))
        return;
    const Troop& troop = *selectedTroop();
    sf::Object* soldier = world().clone(troop.deployableTroops, position, sf::Quat{1, 0, 0, 0});
    if (!soldier) {
        sf::log::error("CharacterPlacement: troop {} has no soldier template", selected);
        return;
    }
    disableUnit(soldier->ref());
    updateRotation(soldier->ref());
    placedUnits.push_back(soldier->ref());
    if (BattleRecorder* recorder = getComponent<BattleRecorder>())
        recorder->placed(*soldier, selected, rotation);
    coins -= troop.troopCosts;
    showCoins();
    if (levelData->grid)
        setCellIcon(position, true, &troop);
    updateStartButton();
}

void CharacterPlacement::eraseUnit(sf::Vec3 position, bool clearing, bool erasingGridCell) {
    if (!running_ || battleBegun_)
        return;
    sf::Object* soldier = unitsInRange(position);
    if (!soldier)
        return;
    if (soldier->name().size() <= kCloneSuffix.size())
        return; // not a placed clone
    if (soldier->compareTag(kEnemyTag))
        return; // enemies are never erased
    if (sf::ui::isPointerOverUI(world()) && !clearing && !erasingGridCell)
        return;
    eraseSoldier(*soldier, clearing);
}

void CharacterPlacement::eraseSoldier(sf::Object& soldier, bool clearing) {
    if (!clearing) {
        const auto it = std::find(placedUnits.begin(), placedUnits.end(), soldier.ref());
        if (it != placedUnits.end())
            placedUnits.erase(it);
    }
    // The soldier's own cell, so that the icons always show where soldiers stand (the erase
    // position of the pointer may lie in a neighbouring cell or off the square).
    const sf::Vec3 cell = soldier.transform().position();
    world().destroy(soldier.ref()); // at the end of the frame; the name stays readable
    if (!troops.empty()) {
        coins += troops[static_cast<std::size_t>(unitIndex(soldier))].troopCosts;
        showCoins();
    }
    if (levelData->grid)
        setCellIcon(cell, false, nullptr);
    if (!clearing)
        updateStartButton();
}

int CharacterPlacement::unitIndex(const sf::Object& unit) const {
    const std::string& name = unit.name();
    if (name.size() < kCloneSuffix.size())
        return 0;
    const std::string_view base(name.data(), name.size() - kCloneSuffix.size());
    for (std::size_t i = 0; i < troops.size(); ++i)
        if (troops[i].deployableTroops && troops[i].deployableTroops.name() == base)
            return static_cast<int>(i);
    return 0;
}

void CharacterPlacement::setCellIcon(sf::Vec3 cellPosition, bool shown, const Troop* troop) {
    sf::Object* panel = gridPanel.get();
    const int index = positionToGridIndex(cellPosition);
    // Only the cells: the panel's last child is the arrow, and a position off the square names
    // no cell.
    if (!panel || index < 0 || index >= gridSize * gridSize || !withinGrid(cellPosition))
        return;
    sf::Object* cell = panel->child(static_cast<std::size_t>(index));
    sf::Object* icon = cell ? cell->child(0) : nullptr;
    if (!icon)
        return;
    icon->setActive(shown);
    if (shown && troop) {
        if (auto* image = icon->getComponent<sf::ui::Image>())
            image->picture = detail::toPicture(troop->buttonImage);
    }
}

void CharacterPlacement::clear() {
    // Each placed soldier itself (what stands at its position may be someone else, first in
    // host order: an enemy nearby would keep the soldier on the field, frozen, unpaid and out of
    // the list).
    for (std::size_t i = 0; i < placedUnits.size(); ++i)
        if (sf::Object* soldier = placedUnits[i].get(); soldier && !soldier->destroyRequested())
            eraseSoldier(*soldier, true);
    placedUnits.clear();
    updateStartButton();
    detail::trigger(cameraAnimator, "shake");
}

void CharacterPlacement::erasingMode() {
    erasing = !erasing;
    if (!erasing) {
        changeDemo();
        detail::setColor(eraseButton, eraseStartColor);
    } else {
        destroyPreview();
        if (levelData)
            currentDemoCharacter = newTile(levelData->removeColor);
        detail::setColor(eraseButton, levelData ? levelData->eraseButtonColor : sf::Color{});
    }
}

void CharacterPlacement::changeDemo() {
    destroyPreview();
    const Troop* troop = selectedTroop();
    if (!running_ || battleBegun_ || !troop)
        return;
    sf::Object* preview = world().clone(troop->deployableTroops);
    if (!preview)
        return;
    preview->setName("demo");
    preview->setTag("Untagged"); // counts for neither army
    currentDemoCharacter = preview;
    disableUnit(preview->ref());
    const sf::render::Shader shader = sf::render::Shader::find(detail::kFadeShader);
    for (sf::render::MeshRenderer* r : detail::renderersOf(*preview)) {
        r->material.shader = shader;
        sf::Color& c = r->material.color;
        c.a = (c.r + c.g + c.b) / 3.0f * levelData->demoCharacterAlpha;
    }
    if (sf::Object* tile = newTile(levelData->tileColor))
        tile->setParent(preview, false);
    updateRotation(preview->ref());
}

sf::Object* CharacterPlacement::newTile(sf::Color color) {
    sf::Object* tile = world().clone(indicator);
    if (!tile)
        return nullptr;
    tile->transform().setLocalScale(kTileScale);
    const sf::render::Shader shader = sf::render::Shader::find(detail::kFadeShader);
    for (sf::render::MeshRenderer* r : detail::renderersOf(*tile)) {
        r->material.shader = shader;
        r->material.color = color;
    }
    if (erasing) {
        if (sf::Object* first = tile->child(0))
            world().destroyNow(first->ref());
    }
    return tile;
}

void CharacterPlacement::updateRotation(sf::ObjectRef unit) {
    sf::Object* o = unit.get();
    if (!o)
        return;
    const sf::Vec3 e = o->transform().localEulerAngles();
    o->transform().setLocalEulerAngles({e.x, static_cast<float>(rotation), e.z});
}

void CharacterPlacement::disableUnit(sf::ObjectRef unit) {
    if (sf::Object* o = unit.get())
        ::game::disableUnit(*o, levelData && levelData->spreadUnits);
}

void CharacterPlacement::enableUnit(sf::ObjectRef unit) {
    if (sf::Object* o = unit.get())
        ::game::enableUnit(*o);
}

} // namespace game

/*
 * Turns the soldier objects of a scene into rows of a MassBattle. battleSoldiers picks and orders
 * the objects, and buildCampaignRows then works in stages: it rasterises the ground, sorts the
 * soldiers into troops with troopOf, derives the battle's settings from the scene, and adds the
 * soldiers one by one. The scene is read and not changed, so a failure at an early stage leaves
 * the battle as it was. Order matters throughout, because a soldier's place in the list decides
 * its row.
 */
#include "simulation/rows/CampaignRows.hpp"

#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/Unit.hpp"
#include "simulation/soldiers/WalkArea.hpp"

#include <sf/core/world.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/capsule_collider.hpp>

#include <algorithm>
#include <cmath>

namespace game::rows {

namespace {

using game::mass::Army;
using game::mass::kNoRow;
using game::mass::Row;
using game::mass::TroopStats;

/// Seconds of one attack animation cycle: the archer's shot loop and the melee strike loop
/// (content/anim: ArcherShoot, SoldierAttack).
constexpr float kArcherCycle = 1.2f;
constexpr float kMeleeCycle = 0.7f;
constexpr float kDegrees = 57.29577951308232f;

// Compares the numbers exactly and leaves the name out, so soldiers named differently but with
// equal values share a troop, which keeps the name of the first one met.
bool sameTroop(const TroopStats& a, const TroopStats& b) {
    return a.lives == b.lives && a.damage == b.damage && a.reach == b.reach && a.speed == b.speed &&
           a.radius == b.radius && a.height == b.height && a.hitRadius == b.hitRadius &&
           a.archer == b.archer && a.attackCycle == b.attackCycle;
}

// Yaw is measured from +z towards +x: a forward of (1, 0, 0) gives atan2(1, 0), 90 degrees. A
// forward pointing straight up or down has no heading and gives 0.
float yawOf(const sf::Object& o) {
    const sf::Vec3 f = o.transform().forward();
    if (f.x * f.x + f.z * f.z < 1e-12f)
        return 0;
    return std::atan2(f.x, f.z) * kDegrees;
}

/// The archer's release point in its own axes (x right, y up, z forward): its arrowSpawner's.
std::optional<sf::Vec3> spawnerOffset(const sf::Object& archer) {
    const Archer* a = archer.getComponent<Archer>();
    const sf::Object* spawner = a ? a->arrowSpawner.get() : nullptr;
    if (!spawner)
        return std::nullopt;
    const sf::Vec3 d = spawner->transform().position() - archer.transform().position();
    // The inverse rotation takes the world offset into the archer's axes. Scale is not divided
    // out, so the result stays in world metres.
    return glm::inverse(archer.transform().rotation()) * d;
}

} // namespace

std::vector<sf::Object*> battleSoldiers(sf::World& world) {
    std::vector<sf::Object*> out;
    for (std::string_view tag : {kPlayerTag, kEnemyTag})
        for (sf::Object* o : world.findAllWithTag(tag)) {
            const Unit* u = o->getComponent<Unit>();
            if (u && !u->dead && !o->destroyRequested())
                out.push_back(o);
        }
    // The tag queries list one army after the other; sorting by serial merges both into a single
    // creation order.
    std::sort(out.begin(), out.end(),
              [](const sf::Object* a, const sf::Object* b) { return a->serial() < b->serial(); });
    return out;
}

TroopStats troopOf(const sf::Object& soldier) {
    TroopStats t;
    t.name = soldier.name();
    if (const Unit* u = soldier.getComponent<Unit>()) {
        t.lives = u->lives;
        t.damage = u->damage;
    }
    if (const sf::nav::NavAgent* a = soldier.getComponent<sf::nav::NavAgent>()) {
        t.reach = a->stoppingDistance;
        t.speed = a->speed;
        t.radius = a->radius;
        t.height = a->height;
    }
    // Read after the navigation agent on purpose: when both parts exist, the collider's height
    // replaces the agent's.
    if (const auto* c = soldier.getComponent<sf::physics::CapsuleCollider>()) {
        t.hitRadius = c->radius;
        t.height = c->height;
    }
    t.archer = soldier.getComponent<Archer>() != nullptr;
    t.attackCycle = t.archer ? kArcherCycle : kMeleeCycle;
    return t;
}

std::optional<CampaignRows> buildCampaignRows(sf::World& world, const std::vector<sf::Object*>& soldiers,
                                              const CampaignRowsOptions& options, std::string& error) {
    const sf::nav::NavSystem* nav = world.system<sf::nav::NavSystem>();
    const sf::nav::NavMesh* mesh = nav ? nav->mesh() : nullptr;
    if (!mesh) {
        error = "the battle scene has no baked navigation mesh to build the rows' ground from";
        return std::nullopt;
    }
    auto field = game::mass::MassField::fromNavMesh(*mesh, kCellSize, error);
    if (!field)
        return std::nullopt;

    // Troops, and each soldier's troop.
    std::vector<TroopStats> troops;
    std::vector<int> troopOfSoldier;
    bool spread = false;
    std::optional<sf::Vec3> spawn;
    for (const sf::Object* o : soldiers) {
        TroopStats t = troopOf(*o);
        auto it =
            std::find_if(troops.begin(), troops.end(), [&](const TroopStats& k) { return sameTroop(k, t); });
        if (it == troops.end()) {
            // Checked just before a new troop is stored, so the 257th distinct set fails while
            // further soldiers of known troops are still accepted.
            if (troops.size() >= 256) {
                error = "the battle's soldiers have more than 256 different sets of values";
                return std::nullopt;
            }
            troops.push_back(t);
            it = troops.end() - 1;
        }
        troopOfSoldier.push_back(int(it - troops.begin()));
        const Unit* u = o->getComponent<Unit>();
        if (o->compareTag(kPlayerTag) && !t.archer && u && u->spread)
            spread = true;
        // One release point serves the whole battle: that of the first archer with a spawner.
        // Archers without one are passed over until then.
        if (t.archer && !spawn)
            spawn = spawnerOffset(*o);
    }

    game::mass::MassConfig config;
    config.seed = options.seed;
    config.threads = options.threads;
    config.fixedStep = world.time().fixedDeltaTime;
    config.spreadPlayer = spread;
    if (spawn)
        config.arrowSpawn = *spawn;
    if (const WalkArea* area = world.findComponent<WalkArea>()) {
        config.walkCenter = area->center;
        config.walkSize = area->area;
        config.wander = area->area.x > 0 && area->area.z > 0;
    } else {
        config.wander = false;
    }

    CampaignRows rows;
    // The troops are moved in the order they were found, so the indices in troopOfSoldier stay
    // valid.
    rows.battle = std::make_unique<game::mass::MassBattle>(std::move(*field), std::move(troops), config);
    game::mass::MassBattle& b = *rows.battle;
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        sf::Object* o = soldiers[i];
        const Army army = o->compareTag(kPlayerTag) ? Army::Player : Army::Enemy;
        const sf::Vec3 p = o->transform().position();
        const float yaw = yawOf(*o);
        // Where it stands, else the nearest walkable point in rings of one cell.
        Row row = b.add(army, troopOfSoldier[i], p.x, p.z, yaw);
        // 6 m over 0.25 m cells gives 24 rings. Ring 1 tries 8 points at 0.25 m, ring 24 tries 192
        // at 6 m; points on a ring stay about 0.2 m apart, less than a cell, and the search stops
        // at the first point accepted.
        const int rings = int(kNudgeMetres / kCellSize);
        for (int ring = 1; ring <= rings && row == kNoRow; ++ring) {
            const int steps = 8 * ring;
            for (int k = 0; k < steps && row == kNoRow; ++k) {
                const float a = 6.2831853f * float(k) / float(steps);
                const float r = kCellSize * float(ring);
                row = b.add(army, troopOfSoldier[i], p.x + r * std::cos(a), p.z + r * std::sin(a), yaw);
            }
        }
        // Nothing is pushed to objects for a soldier left out, which keeps the index in objects in
        // step with the row numbers.
        if (row == kNoRow) {
            rows.leftOut.push_back(o->ref());
            continue;
        }
        rows.objects.push_back(o->ref());
    }
    return rows;
}

} // namespace game::rows

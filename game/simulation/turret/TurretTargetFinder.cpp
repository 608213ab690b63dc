/*
 * Searches the tagged objects for the closest one in the late update and writes it into the
 * turret's target field, which TurretRotation reads in its own frame update. The write also
 * happens when nothing was found, so a target set elsewhere is replaced, by null if need be.
 */
#include "simulation/turret/TurretTargetFinder.hpp"

namespace game {

void TurretTargetFinder::onFirstFrame() {
    // An authored reference wins; the lookup on this object is the fallback.
    if (!turret)
        turret = getComponent<TurretRotation>();
}

sf::Object* TurretTargetFinder::nearest(sf::Vec3 from) {
    sf::Object* best = nullptr;
    float bestDistance2 = 0;
    for (sf::Object* o : world().findAllWithTag(targetTag)) {
        const sf::Vec3 d = o->transform().position() - from;
        const float d2 = glm::dot(d, d);
        // Compares squares to avoid a root: with range 10, a squared distance of exactly 100 still
        // counts.
        if (range > 0 && d2 > range * range)
            continue;
        if (!best || d2 < bestDistance2) { // strict: ties keep the earlier-created soldier
            best = o;
            bestDistance2 = d2;
        }
    }
    return best;
}

void TurretTargetFinder::onLateFrame() {
    TurretRotation* t = turret.get();
    if (!t)
        return;
    // Distances start at the yaw joint, the same point the yaw error is measured from.
    const sf::Object* base = t->yAxisRotation.rotatedTransform.get();
    const sf::Vec3 from = base ? base->transform().position() : t->transform().position();
    t->target = nearest(from);
}

SF_BEHAVIOUR(TurretTargetFinder, "Aims a turret at the nearest soldier with a tag, every frame",
             SF_FIELD(turret, "the turret to aim; empty: the TurretRotation on this object"),
             SF_FIELD(targetTag, "tag of the soldiers to aim at"),
             SF_FIELD(range, "world units; only soldiers this close count; 0: any distance"));

} // namespace game

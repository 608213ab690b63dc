/*
 * Switches a soldier's parts off for the placement phase and on again for the battle. disableUnit
 * and enableUnit go through the same parts, skip those the soldier lacks, and share two helpers
 * for colliders and animators. Nothing is remembered between the calls: waking switches the parts
 * on whatever their state was before freezing.
 */
#include "simulation/soldiers/SoldierSwitch.hpp"

#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/object.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/collider.hpp>
#include <sf/render/scene/particle_emitter.hpp>

namespace game {

namespace {

constexpr std::string_view kStart = "Start";

void setColliders(sf::Object& soldier, bool on) {
    for (sf::physics::Collider* c : soldier.getComponents<sf::physics::Collider>())
        c->setEnabled(on);
}

void setStart(sf::Object& soldier, bool value) {
    for (sf::anim::Animator* a : soldier.getComponentsInChildren<sf::anim::Animator>())
        a->setBool(kStart, value);
}

} // namespace

void disableUnit(sf::Object& soldier, bool spreadUnits) {
    if (auto* agent = soldier.getComponent<sf::nav::NavAgent>())
        agent->setEnabled(false);
    if (auto* unit = soldier.getComponent<Unit>()) {
        // Written here only: enableUnit leaves `spread` alone, so the rule chosen at freezing is
        // the one the soldier fights by.
        unit->spread = spreadUnits;
        unit->setEnabled(false);
    }
    setColliders(soldier, false);
    if (auto* archer = soldier.getComponent<Archer>())
        archer->setEnabled(false);
    if (sf::Object* health = soldier.findChild("Health"))
        health->setActive(false);
    for (sf::render::ParticleEmitter* p : soldier.getComponentsInChildren<sf::render::ParticleEmitter>())
        p->object().setActive(false);
    setStart(soldier, false);
}

void enableUnit(sf::Object& soldier) {
    if (auto* agent = soldier.getComponent<sf::nav::NavAgent>())
        agent->setEnabled(true);
    if (auto* unit = soldier.getComponent<Unit>())
        unit->setEnabled(true);
    setColliders(soldier, true);
    if (auto* source = soldier.getComponent<sf::audio::AudioSource>())
        source->play();
    if (auto* archer = soldier.getComponent<Archer>())
        archer->setEnabled(true);
    if (sf::Object* health = soldier.findChild("Health"))
        health->setActive(true);
    // The argument true includes inactive objects. disableUnit has hidden the emitters' objects,
    // so a search of active parts alone would miss them and the effects would stay hidden.
    for (sf::render::ParticleEmitter* p : soldier.getComponentsInChildren<sf::render::ParticleEmitter>(true))
        p->object().setActive(true);
    setStart(soldier, true);
}

} // namespace game

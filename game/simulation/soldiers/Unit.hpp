#pragma once
// Unit: the behaviour of every soldier of both armies (objects tagged "Knight" or "Enemy").
//
// Switched off while troops are placed (disableUnit); from the battle start on, every fixed step:
// the health bar follows the lives, a soldier without a target searches one (nearest rule, or the
// spread rule for the player's melee soldiers of a spreading level), a soldier whose lives fell
// below 1 starts dying (a ragdoll at once, the object destroyed at the end of the fixed step or
// of the frame, see SoldierSystem's DeathTiming; it keeps fighting until then), dust shows while it moves, it
// chases its target with its navigation agent and takes damage x step time from the target's lives while the
// target is within its reach (the agent's stopping distance), dealt at the end of the step. Without a target
// it wanders in the scene's WalkArea. A target stays the target until its object is destroyed.
//
// Target searches go through the world's SoldierSystem (register it: see SoldierSystem.hpp).
#include <sf/anim/scene/animator.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/world.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/render/scene/particle_emitter.hpp>

#include "simulation/soldiers/BattleStats.hpp"

#include <string>

namespace game {

class HealthBar;
class SoldierSystem;
class WalkArea;

class Unit final : public sf::Behaviour {
  public:
    // --- Authored on the template.
    /// Current hit points; the template's value is the starting value. Lowered by opposing
    /// soldiers at the end of each fixed step in which they hit it (SoldierSystem::hit); below 1
    /// the soldier dies (noticed in its next step). >= 1 to start alive.
    float lives = 0;
    /// Lives taken from the current target per second of game time while it is within reach.
    float damage = 0;
    /// Tag of the army this soldier fights: "Enemy" on the player's templates, "Knight" on the enemy's.
    std::string attackTag;
    /// Cloned at the soldier's position and rotation, with no parent, when it dies.
    sf::TemplateRef ragdoll;
    /// Played while attacking.
    sf::audio::ClipPtr attackAudio;
    /// Played while moving.
    sf::audio::ClipPtr runAudio;

    // --- Set at run time (not authored).
    /// The opposing soldier being fought; reads empty when none was chosen or its object was
    /// destroyed. Read by other soldiers' spread rule and by Archer.
    sf::ObjectRef currentTarget;
    /// Choose targets by the spread rule. disableUnit copies the level's spreadUnits into it; the
    /// first active frame clears it for archers and enemies.
    bool spread = false;

    // --- Run-time state, set on the first active frame (authored values are overwritten).
    sf::Ref<sf::nav::NavAgent> agent;       ///< the soldier's own navigation agent
    sf::ObjectRef health;                   ///< child "Health": hidden until first damaged
    sf::ObjectRef healthbar;                ///< "Health"/"Healthbar": carries the bar (max = startLives)
    float startLives = 0;                   ///< lives on the first active frame
    float defaultStoppingDistance = 0;      ///< the agent's stopping distance then: the reach, metres
    sf::Ref<sf::anim::Animator> animator;   ///< drives the bool "Attacking"
    sf::Ref<sf::audio::AudioSource> source; ///< attack / run clips
    sf::Vec3 randomTarget{0, 0, 0};         ///< wandering destination; zero: none
    sf::Ref<WalkArea> area;                 ///< the scene's walk area; may be empty
    sf::Ref<sf::render::ParticleEmitter> dustEffect; ///< on child "dust"; may be empty
    /// Spread rule: how many non-archer allies may already fight one enemy before this soldier
    /// looks elsewhere. 1 on the first active frame; only ever grows afterwards.
    int maxAlliesPerEnemy = 1;
    /// Dying has begun.
    bool dead = false;

    void onCreate() override;
    void onFirstFrame() override;
    void onFixedStep() override;
    void onDestroy() override;

    /// Chooses a target by the nearest or the spread rule (through the SoldierSystem); null when
    /// none qualifies. Also raises maxAlliesPerEnemy as the spread rule requires.
    sf::Object* findCurrentTarget();
    /// Spread rule: true when fewer than maxAlliesPerEnemy non-archer soldiers of this soldier's
    /// army have `target` as their current target.
    bool canAttack(const sf::Object& target) const;
    /// One wandering step.
    void walkRandomly();
    /// A random ground point inside `walkArea` (drawn from the simulation's random stream), or the
    /// zero vector when the downward probe hits nothing.
    sf::Vec3 getRandomPosition(const WalkArea& walkArea);
    /// Starts dying: sets `dead`, clones the ragdoll, and has the soldier destroyed at the end of
    /// this fixed step or frame (SoldierSystem::deathTiming).
    void die();

    /// Whether the animation controller's "Attacking" is set.
    bool attacking() const;

    /// The soldier is a view of a row of the battle simulation (game/simulation/rows/RowBattle):
    /// the rows decide, this behaviour's own fixed step does nothing and the row battle writes
    /// the fields above (lives, currentTarget, maxAlliesPerEnemy, dead).
    void setRowView(bool on) { rowView_ = on; }
    bool rowView() const { return rowView_; }

  private:
    friend class SoldierSystem;
    void walkRandomly(bool fighting);
    void setAttacking(bool value);
    void playClip(const sf::audio::ClipPtr& clip);
    Unit* targetUnit();

    SoldierSystem* system_ = nullptr;
    bool rowView_ = false;
    /// Lives this soldier loses at the end of the current fixed step (SoldierSystem::hit).
    float pendingDamage_ = 0;
    bool hitThisStep_ = false; ///< listed in the system's hits of this step
    /// Statistics only: this soldier's id, and the hardest hit it took in this step and by whom.
    StatsId statsId_ = kNoStats;
    StatsId stepBestAttacker_ = kNoStats;
    float stepBestHit_ = 0;
    sf::Ref<HealthBar> bar_;
    sf::ObjectRef targetUnitOf_; ///< the object targetUnit_ belongs to
    sf::Ref<Unit> targetUnit_;
};

} // namespace game

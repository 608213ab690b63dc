#pragma once
// Freezing and waking a soldier around the placement phase. The battle controller calls them on
// every placed soldier and on its preview, EnemyArmy on every spawned enemy:
//
//   game::disableUnit(soldier, levelData.spreadUnits);  // right after cloning
//   game::enableUnit(soldier);                          // at the battle start
//
// A frozen soldier stands still and takes part in nothing (its Unit, agent, collider and archer
// are off; rays pass through it) but still counts for its army in the tag queries.
namespace sf {
class Object;
}

namespace game {

/// Switches off the soldier's navigation agent; sets its Unit's `spread` to `spreadUnits` and
/// switches the Unit off; switches off its colliders (those on the soldier's own object) and its
/// Archer; hides its child "Health"; hides the object of every particle effect among its active
/// parts; sets the bool "Start" to false on every animation controller among its active parts.
/// Parts the soldier lacks are skipped.
void disableUnit(sf::Object& soldier, bool spreadUnits);

/// The reverse: switches on agent, Unit and colliders; starts its audio source playing; switches
/// on its Archer; shows "Health"; shows the objects of the particle effects below it again; sets
/// "Start" to true on every animation controller among its active parts.
void enableUnit(sf::Object& soldier);

} // namespace game

/*
 * Builds one replay in three steps: purchases are noted as they happen, the battle start turns
 * those still on the field into the replay's placement and writes the file, and the battle end
 * adds digest and winner to that file. The start must come first, since the end does nothing
 * without it, and a recorder takes one battle only because its started flag is not cleared.
 */
#include "battle/BattleRecorder.hpp"

#include "battle/BattleDigest.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/ReplaySession.hpp"
#include "campaign/CampaignProgress.hpp"
#include "replay/ReplayFolder.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/log.hpp>
#include <sf/store/preferences.hpp>

#include <algorithm>

namespace game {

void BattleRecorder::placed(const sf::Object& soldier, int troop, int rotation) {
    const EnemyArmy* army = world().findComponent<EnemyArmy>();
    const sf::Vec3 p = soldier.transform().position();
    replay::Placement e;
    e.troop = troop;
    e.x = p.x;
    e.y = p.y;
    e.z = p.z;
    e.rotation = rotation;
    // Enemies spawned before this purchase: with 3 already there, the soldier is stored with after
    // = 3. Without an enemy army it is 0.
    e.after = army ? int(army->spawnedEnemies.size()) : 0;
    bought_.push_back({soldier.ref(), e});
}

void BattleRecorder::battleStarted() {
    const CharacterPlacement* cp = object().getComponent<CharacterPlacement>();
    if (!cp || started_)
        return;
    started_ = true;
    const sf::store::Preferences* store = StoreAccess::of(world());
    replay_ = {};
    replay_.version = replay::gameVersion();
    replay_.level = store ? store->getInt(kCurrentLevelKey) : 0;
    replay_.seed = world().random().seed();
    const SoldierSystem* soldiers = world().system<SoldierSystem>();
    replay_.rows = soldiers && soldiers->simulation == BattleSimulation::Rows;
    replay_.recorded = replay::utcNow();
    // The soldiers on the field, in the controller's order (erased ones are gone from it).
    for (const sf::ObjectRef& unit : cp->placedUnits) {
        // Purchases are matched by object reference, so the note of an erased soldier is dropped,
        // and a unit that was never noted is left out of the placement.
        const auto it =
            std::find_if(bought_.begin(), bought_.end(), [&](const Bought& b) { return b.soldier == unit; });
        if (it != bought_.end())
            replay_.placement.push_back(it->placement);
    }
    bought_.clear();
    observer_ = sf::Ref<BattleObserver>(&BattleObserver::create(world()));
    // Set before the file is attempted, so the last battle is kept even when there is no store
    // path or the write fails.
    ReplaySession::setLastBattle(replay_);
    if (!store || store->path().empty())
        return;
    replay::ReplayFolder folder(store->path().parent_path());
    std::string error;
    if (auto written = folder.add(replay_, error))
        file_ = *written;
    else
        sf::log::error("replay: the battle's replay file was not written: {}", error);
}

void BattleRecorder::battleEnded() {
    // A filled digest marks the battle as ended, so a second call cannot overwrite the first
    // result.
    if (!started_ || !replay_.digest.empty())
        return;
    BattleObserver* o = observer_.get();
    replay_.digest = replay::digestText(o ? o->digestNow() : survivorsDigest(world()));
    // The player's tag alone decides: if neither army has objects left, the enemy is the winner.
    replay_.winner = world().countWithTag("Knight") == 0 ? "enemy" : "player";
    ReplaySession::setLastBattle(replay_);
    if (file_.empty())
        return;
    // The file lies in a subfolder of the data folder, so two steps up give the folder that
    // battleStarted passed to ReplayFolder.
    replay::ReplayFolder folder(file_.parent_path().parent_path());
    std::string error;
    if (!folder.update(file_, replay_, error))
        sf::log::error("replay: the battle's result was not written: {}", error);
}

SF_BEHAVIOUR(BattleRecorder, "Keeps the replay file of every battle the player starts");

} // namespace game

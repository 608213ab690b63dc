/*
 * Switches a world over to a recorded battle and back again. watch() gives the world a scratch
 * copy of the preferences, sets the replay's level, seed and kind of simulation, and loads the
 * level's scene. stop() brings back the store and the simulation choice. All of this rests on one
 * static state shared by every world in the process, so the stored world pointer and a running
 * number decide whose watch a call is about.
 */
#include "battle/ReplaySession.hpp"

#include "campaign/CampaignProgress.hpp"
#include "campaign/LevelData.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/core/world.hpp>
#include <sf/log.hpp>
#include <sf/store/preferences.hpp>

#include <optional>

namespace game {

namespace {

struct State {
    const sf::World* world = nullptr;
    std::optional<replay::Replay> watching;
    std::uint64_t number = 0;
    std::optional<replay::Replay> last;
    /// The world's simulation choice before the watch (restored by stop).
    BattleSimulation simulation = BattleSimulation::PerSoldier;
};

State& state() {
    static State s;
    return s;
}

} // namespace

// The level and the store are checked before anything is changed, so these two failures leave the
// world and any running watch as they were.
sf::Status ReplaySession::watch(sf::World& world, const replay::Replay& replay, bool now) {
    const LevelData* catalogue = loadLevelData(world.assets());
    const EnemyArmyLevel* record = catalogue ? catalogue->level(replay.level) : nullptr;
    if (!record)
        return sf::Status::fail("the replay's level " + std::to_string(replay.level) +
                                " is not in the catalogue");
    StoreAccess* access = world.system<StoreAccess>();
    if (!access)
        return sf::Status::fail("the world has no preference store to watch a battle with");
    // A copy of the player's entries (the settings the battle scene reads), the replay's level.
    // (Watched from a watched battle: the scratch store's entries, the same copy.)
    const auto entries = access->store().entries();
    sf::store::Preferences& scratch = access->useScratchStore();
    for (const auto& [key, value] : entries) {
        // Each entry keeps its type. Whatever is neither int nor float is taken as a string, and
        // std::get would throw on another type, so a new kind of entry needs its own branch.
        if (const int* i = std::get_if<int>(&value))
            scratch.setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            scratch.setFloat(key, *f);
        else
            scratch.setString(key, std::get<std::string>(value));
    }
    // Written after the copy, which would otherwise put the player's own current level back over
    // it.
    scratch.setInt(kCurrentLevelKey, replay.level);
    world.random().setSeed(replay.seed);

    State& s = state();
    if (SoldierSystem* soldiers = world.system<SoldierSystem>()) {
        // Saved only when no watch is running here. From within a watch the current value is the
        // earlier replay's, and stop() would then restore that instead of the player's choice. The
        // test has to come before s.watching is set below.
        if (!watching(world))
            s.simulation = soldiers->simulation;
        soldiers->simulation = replay.rows ? BattleSimulation::Rows : BattleSimulation::PerSoldier;
    }
    s.world = &world;
    s.watching = replay;
    // Raised before the load, which may destroy the director of an earlier watch. If watch 1 gives
    // way to watch 2, that director calls stop() with 1, which no longer matches, and the new
    // watch survives.
    ++s.number;
    s.last = replay;
    if (replay.version != replay::gameVersion())
        sf::log::warn("replay: recorded by version {}, this is version {}: the battle may not end as it did",
                      replay.version, replay::gameVersion());
    if (now) {
        sf::Status loaded = world.loadSceneNow(record->scene);
        // A failed load undoes the switch at once, as no director would be there to do it.
        if (!loaded)
            stop(world, s.number);
        return loaded;
    }
    world.loadScene(record->scene);
    return sf::Status::ok();
}

const replay::Replay* ReplaySession::watching(const sf::World& world) {
    const State& s = state();
    // Points into the shared state: stop() ends it and the next watch() changes what it shows, so
    // a caller that needs the replay for longer must copy it.
    return s.world == &world && s.watching ? &*s.watching : nullptr;
}

std::uint64_t ReplaySession::watchNumber() {
    return state().number;
}

void ReplaySession::stop(sf::World& world, std::uint64_t number) {
    State& s = state();
    if (s.world != &world || s.number != number)
        return;
    if (StoreAccess* access = world.system<StoreAccess>())
        access->restore();
    if (SoldierSystem* soldiers = world.system<SoldierSystem>())
        soldiers->simulation = s.simulation;
    s.world = nullptr;
    // The last battle is kept, so lastBattle() can still offer this replay after the watch has
    // ended.
    s.watching.reset();
}

void ReplaySession::setLastBattle(const replay::Replay& replay) {
    state().last = replay;
}

const replay::Replay* ReplaySession::lastBattle() {
    const State& s = state();
    return s.last ? &*s.last : nullptr;
}

} // namespace game

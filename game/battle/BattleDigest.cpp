/*
 * Hashes the living soldiers of both tags into one number and finds the first observed fixed step
 * in which either tag has none left. The observer stores hash and step count once, and later steps
 * return early, so digestNow keeps giving that value; before then it hashes the world afresh on
 * each call.
 */
#include "battle/BattleDigest.hpp"

#include "simulation/soldiers/Unit.hpp"

#include <cstring>
#include <string_view>

namespace game {

namespace {

void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 0x100000001b3ull;
    }
}

// Mixes the exact bit pattern, so 0.0 and -0.0 count as different.
void mixFloat(std::uint64_t& h, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mix(h, &bits, sizeof bits);
}

bool alive(const sf::Object& o) {
    const Unit* u = o.getComponent<Unit>();
    return u && !u->dead;
}

} // namespace

std::uint64_t survivorsDigest(sf::World& w) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::string_view tag : {"Knight", "Enemy"}) {
        for (sf::Object* o : w.findAllWithTag(tag)) {
            if (!alive(*o))
                continue;
            mix(h, o->name().data(), o->name().size());
            const sf::Vec3 p = o->transform().position();
            mixFloat(h, p.x);
            mixFloat(h, p.y);
            mixFloat(h, p.z);
            const Unit* u = o->getComponent<Unit>();
            mixFloat(h, u ? u->lives : -1.0f);
        }
        // Closes a tag's group, even an empty one, so the same soldiers under the other tag form a
        // different byte sequence.
        mix(h, "|", 1);
    }
    return h;
}

void BattleObserver::onFixedStep() {
    if (decided)
        return;
    auto anyAlive = [&](std::string_view tag) {
        for (sf::Object* o : world().findAllWithTag(tag))
            if (alive(*o))
                return true;
        return false;
    };
    // A tag without objects counts as beaten, so an observer made before both armies exist would
    // decide on its first step.
    if (anyAlive("Knight") && anyAlive("Enemy"))
        return;
    decided = true;
    decidedStep = world().time().fixedStepCount - startStep;
    digest = survivorsDigest(world());
}

BattleObserver& BattleObserver::create(sf::World& world) {
    BattleObserver& o = world.createObject("Battle Observer").addComponent<BattleObserver>();
    o.startStep = world.time().fixedStepCount;
    return o;
}

std::uint64_t BattleObserver::digestNow() {
    return decided ? digest : survivorsDigest(world());
}

} // namespace game

#include "simulation/mass/MassBattle.hpp"

#include "simulation/targeting/FastTargetSelection.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace game::mass {

namespace {

constexpr std::uint32_t kFar = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kNoCell = std::numeric_limits<std::uint32_t>::max();
/// Wandering: stopping distance and the distance within which a new point is drawn, metres.
constexpr float kWanderStop = 2.0f;
constexpr float kWanderArrival = 3.0f;
/// A chaser steps this far into its reach so that rounding cannot leave it just outside.
constexpr float kReachInset = 0.02f;
/// Half the length of an arrow's shaft and its radius, metres (the arrow template's capsule).
constexpr float kArrowHalfLength = 0.4f;
constexpr float kArrowRadius = 0.04f;
/// The cycle phase at which an archer releases its arrow.
constexpr float kReleasePhase = 0.95f;
/// Side of a distance field's cell, metres (a multiple of the field's cells near this).
constexpr float kDistanceCell = 2.0f;
/// Rows per task of the parallel loops.
constexpr std::size_t kGrain = 512;

constexpr float kDegrees = 57.29577951308232f;

inline float dist3(sf::Vec3 a, sf::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// Rotates (x, z) of a vector by yaw degrees about +y (0 keeps +z, 90 turns +z to +x).
inline sf::Vec3 turnY(sf::Vec3 v, float yawDegrees) {
    const float r = yawDegrees / kDegrees;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

inline float yawOf(float dx, float dz, float otherwise) {
    if (dx * dx + dz * dz < 1e-12f)
        return otherwise;
    return std::atan2(dx, dz) * kDegrees;
}

inline std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// A number in [0, 1) from (seed, row, step, k): the same whatever thread asks.
inline float random01(std::uint64_t seed, std::uint64_t row, std::uint64_t step, std::uint64_t k) {
    const std::uint64_t h = splitmix(seed ^ splitmix(row * 0x100000001B3ull ^ splitmix(step * 4 + k)));
    return float(h >> 40) * (1.0f / 16777216.0f);
}

void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 0x100000001b3ull;
    }
}
template <class T> void mixValue(std::uint64_t& h, const T& v) {
    mix(h, &v, sizeof v);
}

} // namespace

struct MassBattle::Impl {
    game::targeting::FastTargetSelection selection;
    std::unique_ptr<tbb::task_arena> arena;

    // Uniform grid of the living soldiers, rebuilt each step: rows by cell in row order.
    float gox = 0, goz = 0, gcs = 1, ginv = 1;
    int gnx = 1, gnz = 1;
    std::vector<std::uint32_t> cellStart; ///< gnx * gnz + 1
    std::vector<Row> cellRows;
    std::vector<std::uint32_t> rowCell; ///< by row; kNoCell for fallen soldiers

    // The distance fields' own grid: blocks of dk x dk field cells (about kDistanceCell metres),
    // walkable when at least half their field cells are.
    int dk = 1, dnx = 1, dnz = 1;
    float dcs = 1, dinv = 1;
    std::vector<std::uint8_t> dwalk;
    std::vector<std::uint32_t> distance[2]; ///< by distance cell, towards the enemies of army i
    std::vector<std::uint32_t> queue[15];

    std::vector<Row> seekers, found;
    std::vector<std::uint8_t> moved;      ///< by row: the selection's index still needs the move
    std::vector<std::uint32_t> bandStart; ///< first cell of each band of the grid's fill

    template <class F> void parallelRows(std::size_t n, const F& f) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, kGrain),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              for (std::size_t i = r.begin(); i != r.end(); ++i)
                                  f(i);
                          });
    }
    std::int32_t distanceCell(const MassField& f, float x, float z) const {
        const float fx = (x - f.origin().x) * dinv, fz = (z - f.origin().y) * dinv;
        if (!(fx >= 0) || !(fz >= 0) || fx >= float(dnx) || fz >= float(dnz))
            return -1;
        return std::int32_t(fz) * dnx + std::int32_t(fx);
    }
    sf::Vec2 distanceCentre(const MassField& f, std::int32_t c) const {
        return {f.origin().x + (float(c % dnx) + 0.5f) * dcs, f.origin().y + (float(c / dnx) + 0.5f) * dcs};
    }
    std::uint32_t gridCell(float x, float z) const {
        const int cx = std::clamp(int(std::floor((x - gox) * ginv)), 0, gnx - 1);
        const int cz = std::clamp(int(std::floor((z - goz) * ginv)), 0, gnz - 1);
        return std::uint32_t(cz * gnx + cx);
    }
};

MassBattle::MassBattle(MassField field, std::vector<TroopStats> troops, const MassConfig& config)
    : field_(std::move(field)), troops_(std::move(troops)), config_(config), impl_(std::make_unique<Impl>()) {
    config_.fieldRefreshSteps = std::max(1, config_.fieldRefreshSteps);
    config_.lineRefreshSteps = std::max(1, config_.lineRefreshSteps);
    impl_->arena = config_.threads > 0 ? std::make_unique<tbb::task_arena>(config_.threads)
                                       : std::make_unique<tbb::task_arena>();
    float maxRadius = 0.25f;
    for (const TroopStats& t : troops_)
        maxRadius = std::max({maxRadius, t.radius, t.hitRadius + kArrowRadius + kArrowHalfLength * 0.5f});
    Impl& m = *impl_;
    m.gcs = std::max(2.0f * maxRadius, 1.0f);
    m.ginv = 1.0f / m.gcs;
    m.gox = field_.origin().x;
    m.goz = field_.origin().y;
    const sf::Vec2 hi = field_.extentMax();
    m.gnx = std::max(1, int(std::ceil((hi.x - m.gox) * m.ginv)));
    m.gnz = std::max(1, int(std::ceil((hi.y - m.goz) * m.ginv)));
    m.cellStart.assign(std::size_t(m.gnx) * std::size_t(m.gnz) + 1, 0);
    m.dk = std::max(1, int(std::lround(kDistanceCell / field_.cellSize())));
    m.dcs = field_.cellSize() * float(m.dk);
    m.dinv = 1.0f / m.dcs;
    m.dnx = (field_.cellsX() + m.dk - 1) / m.dk;
    m.dnz = (field_.cellsZ() + m.dk - 1) / m.dk;
    m.dwalk.assign(std::size_t(m.dnx) * std::size_t(m.dnz), 0);
    for (int z = 0; z < m.dnz; ++z)
        for (int x = 0; x < m.dnx; ++x) {
            int walkable = 0, all = 0;
            for (int fz = z * m.dk; fz < std::min(field_.cellsZ(), (z + 1) * m.dk); ++fz)
                for (int fx = x * m.dk; fx < std::min(field_.cellsX(), (x + 1) * m.dk); ++fx) {
                    ++all;
                    walkable += field_.walkableCell(fz * field_.cellsX() + fx) ? 1 : 0;
                }
            m.dwalk[std::size_t(z * m.dnx + x)] = 2 * walkable >= all ? 1 : 0;
        }
    if (config_.walkSize.x <= 0 || config_.walkSize.z <= 0) {
        const sf::Vec2 lo = field_.origin();
        config_.walkCenter = {(lo.x + hi.x) * 0.5f, 0, (lo.y + hi.y) * 0.5f};
        config_.walkSize = {hi.x - lo.x, 0, hi.y - lo.y};
    }
}

MassBattle::~MassBattle() = default;

Row MassBattle::add(Army army, int troop, float x, float z, float yawDegrees) {
    if (troop < 0 || std::size_t(troop) >= troops_.size() || size() >= kMaxSoldiers)
        return kNoRow;
    const std::int32_t cell = field_.cellAt(x, z);
    if (!field_.walkableCell(cell))
        return kNoRow;
    const TroopStats& t = troops_[std::size_t(troop)];
    const sf::Vec3 p{x, field_.heightOfCell(cell), z};
    game::targeting::SoldierDef def;
    def.army = army == Army::Player ? game::targeting::Army::Knight : game::targeting::Army::Enemy;
    def.archer = t.archer;
    def.position = p;
    def.hostOrder = size();
    const game::targeting::SoldierId id = impl_->selection.add(def);
    if (id != size())
        return kNoRow; // refused (a position beyond the selection's limits)
    const Row row = Row(size());
    position_.push_back(p);
    nextPosition_.push_back(p);
    velocity_.push_back({0, 0, 0});
    wanderTarget_.push_back({0, 0, 0});
    yaw_.push_back(yawDegrees);
    lives_.push_back(t.lives);
    phase_.push_back(0);
    shotCooldown_.push_back(0);
    target_.push_back(kNoRow);
    hitTarget_.push_back(kNoRow);
    troop_.push_back(std::uint8_t(troop));
    direct_.push_back(1);
    fired_.push_back(0);
    army_.push_back(army);
    state_.push_back(State::Idle);
    nextState_.push_back(State::Idle);
    impl_->rowCell.push_back(kNoCell);
    ++alive_[std::size_t(army)];
    return row;
}

void MassBattle::setLives(Row row, float lives) {
    if (row < size() && state_[row] != State::Fallen)
        lives_[row] = lives;
}

void MassBattle::step() {
    impl_->arena->execute([&] {
        const std::uint64_t period = std::uint64_t(config_.fieldRefreshSteps);
        if (steps_ % period == 0)
            rebuildDistanceField(0);
        if (steps_ % period == period / 2)
            rebuildDistanceField(1);
        rebuildSoldierGrid();
        chooseTargets();
        moveAndFight();
        applyDamage();
        applyDeaths();
        position_.swap(nextPosition_);
        state_.swap(nextState_);
        stepArrows();
    });
    ++steps_;
}

void MassBattle::rebuildSoldierGrid() {
    Impl& m = *impl_;
    const std::size_t n = size();
    const std::size_t cells = m.cellStart.size() - 1;
    std::fill(m.cellStart.begin(), m.cellStart.end(), 0u);
    // Counts per cell (shifted by one) with atomic increments: the sums do not depend on order.
    m.parallelRows(n, [&](std::size_t i) {
        const std::uint32_t c =
            state_[i] == State::Fallen ? kNoCell : m.gridCell(position_[i].x, position_[i].z);
        m.rowCell[i] = c;
        if (c != kNoCell)
            std::atomic_ref<std::uint32_t>(m.cellStart[c + 1]).fetch_add(1, std::memory_order_relaxed);
    });
    for (std::size_t c = 1; c <= cells; ++c)
        m.cellStart[c] += m.cellStart[c - 1];
    const std::size_t living = m.cellStart[cells];
    m.cellRows.resize(living);
    // Fill: the cells split into bands of about equal rows; each band scans every row in row order
    // and places its own, so every cell lists its rows in row order as a serial fill would. One
    // band per thread (one band on one thread: the plain counting sort).
    const std::size_t bands =
        std::clamp<std::size_t>(std::size_t(tbb::this_task_arena::max_concurrency()), 1, 1 + living / 4096);
    m.bandStart.assign(bands + 1, std::uint32_t(cells));
    m.bandStart[0] = 0;
    for (std::size_t b = 1, c = 0; b < bands; ++b) {
        const std::size_t want = living * b / bands;
        while (c < cells && m.cellStart[c] < want)
            ++c;
        m.bandStart[b] = std::uint32_t(c);
    }
    tbb::parallel_for(std::size_t(0), bands, [&](std::size_t b) {
        const std::uint32_t lo = m.bandStart[b], hi = m.bandStart[b + 1];
        if (lo >= hi)
            return;
        // cellStart[c] serves as the cursor of cell c: it ends as the start of c + 1, hence the
        // copy of the band's starts taken first.
        std::vector<std::uint32_t> cursor(m.cellStart.begin() + lo, m.cellStart.begin() + hi);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t c = m.rowCell[i];
            if (c >= lo && c < hi)
                m.cellRows[cursor[c - lo]++] = Row(i);
        }
    });
}

void MassBattle::rebuildDistanceField(int army) {
    Impl& m = *impl_;
    const int nx = m.dnx, nz = m.dnz;
    auto walkable = [&](std::int32_t c) { return m.dwalk[std::size_t(c)] != 0; };
    std::vector<std::uint32_t>& d = m.distance[army];
    d.assign(std::size_t(nx) * std::size_t(nz), kFar);
    for (auto& q : m.queue)
        q.clear();
    const Army enemy = army == 0 ? Army::Enemy : Army::Player;
    // The cells holding living enemies, marked in parallel (every writer stores the same 0), then
    // queued in cell order: the distances below are the unique shortest ones whatever the order.
    m.parallelRows(size(), [&](std::size_t i) {
        if (army_[i] != enemy || state_[i] == State::Fallen)
            return;
        const std::int32_t c = m.distanceCell(field_, position_[i].x, position_[i].z);
        if (c >= 0 && walkable(c))
            std::atomic_ref<std::uint32_t>(d[std::size_t(c)]).store(0, std::memory_order_relaxed);
    });
    for (std::size_t c = 0; c < d.size(); ++c)
        if (d[c] == 0)
            m.queue[0].push_back(std::uint32_t(c));
    // Dial's algorithm: edge costs 10 and 14 are below the 15 buckets, so bucket (k mod 15) holds
    // exactly the cells at distance k while k is being settled.
    std::size_t pending = m.queue[0].size();
    for (std::uint32_t k = 0; pending > 0; ++k) {
        std::vector<std::uint32_t>& bucket = m.queue[k % 15];
        for (std::size_t qi = 0; qi < bucket.size(); ++qi) {
            const std::uint32_t c = bucket[qi];
            --pending;
            if (d[c] != k)
                continue; // settled earlier at a smaller distance
            const int cx = int(c % std::uint32_t(nx)), cz = int(c / std::uint32_t(nx));
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dz == 0)
                        continue;
                    const int x = cx + dx, z = cz + dz;
                    if (x < 0 || z < 0 || x >= nx || z >= nz)
                        continue;
                    const std::int32_t nc = z * nx + x;
                    if (!walkable(nc))
                        continue;
                    if (dx != 0 && dz != 0 && (!walkable(cz * nx + x) || !walkable(z * nx + cx)))
                        continue; // no cutting corners of obstacles
                    const std::uint32_t nd = k + (dx != 0 && dz != 0 ? 14u : 10u);
                    if (nd < d[std::size_t(nc)]) {
                        d[std::size_t(nc)] = nd;
                        m.queue[nd % 15].push_back(std::uint32_t(nc));
                        ++pending;
                    }
                }
        }
        bucket.clear();
    }
}

void MassBattle::chooseTargets() {
    Impl& m = *impl_;
    m.seekers.clear();
    for (std::size_t i = 0; i < size(); ++i) {
        if (state_[i] == State::Fallen || target_[i] != kNoRow)
            continue;
        const std::size_t opp = army_[i] == Army::Player ? 1 : 0;
        if (alive_[opp] > 0)
            m.seekers.push_back(Row(i));
    }
    if (m.seekers.empty())
        return;
    // The selection answers from the positions it holds: bring every living soldier's in. In
    // parallel, then serially only for the few whose index cell (or bounds) changed: the same
    // state as a serial setPosition for every row.
    m.moved.resize(size());
    m.parallelRows(size(), [&](std::size_t i) {
        m.moved[i] =
            state_[i] != State::Fallen && m.selection.moveShared(game::targeting::SoldierId(i), position_[i]);
    });
    for (std::size_t i = 0; i < size(); ++i)
        if (m.moved[i])
            m.selection.finishMove(game::targeting::SoldierId(i));
    m.selection.prepareShared();
    auto spreads = [&](Row r) {
        return config_.spreadPlayer && army_[r] == Army::Player && !troops_[troop_[r]].archer;
    };
    m.found.resize(m.seekers.size());
    // Nearest-rule searches read positions only (never the counts that claims change), so they
    // run in parallel; the spread rule's claims run in row order after them.
    m.parallelRows(m.seekers.size(), [&](std::size_t k) {
        const Row r = m.seekers[k];
        m.found[k] = spreads(r) ? kNoRow : Row(m.selection.findNearestShared(r));
    });
    for (std::size_t k = 0; k < m.seekers.size(); ++k) {
        const Row r = m.seekers[k];
        Row t = m.found[k];
        if (spreads(r))
            t = Row(m.selection.findSpread(r));
        if (t == kNoRow || t == Row(game::targeting::kNoSoldier))
            continue;
        m.selection.setTarget(r, t);
        target_[r] = t;
        // Walked at straight until the row's next turn of the line test (at most
        // lineRefreshSteps steps): testing every new target at once made the first step of a
        // battle, when every soldier takes one, several times the cost of the others.
        direct_[r] = 1;
    }
}

void MassBattle::moveAndFight() {
    Impl& m = *impl_;
    const float dt = config_.fixedStep;
    const std::uint64_t lineEvery = std::uint64_t(config_.lineRefreshSteps);
    const int dnx = m.dnx;
    m.parallelRows(size(), [&](std::size_t i) {
        const sf::Vec3 p = position_[i];
        hitTarget_[i] = kNoRow;
        fired_[i] = 0;
        if (state_[i] == State::Fallen) {
            nextPosition_[i] = p;
            nextState_[i] = State::Fallen;
            phase_[i] += dt;
            return;
        }
        const TroopStats& t = troops_[troop_[i]];
        float yaw = yaw_[i];
        float mx = 0, mz = 0; // the step's own move, metres
        bool attacking = false;
        const Row tr = target_[i];
        if (tr != kNoRow) {
            const sf::Vec3 q = position_[tr];
            const float d = dist3(p, q);
            if (d <= t.reach + kReachSlack) {
                attacking = true;
                yaw = yawOf(q.x - p.x, q.z - p.z, yaw);
                hitTarget_[i] = tr;
            } else {
                if ((i + steps_) % lineEvery == 0)
                    direct_[i] = field_.lineClear({p.x, p.z}, {q.x, q.z}) ? 1 : 0;
                float dx = q.x - p.x, dz = q.z - p.z;
                if (!direct_[i]) {
                    // Down the army's distance field, around whatever blocks the straight line.
                    const std::vector<std::uint32_t>& df = m.distance[army_[i] == Army::Player ? 0 : 1];
                    const std::int32_t c = m.distanceCell(field_, p.x, p.z);
                    // A soldier in a mostly blocked cell (kFar) still takes the best neighbour.
                    if (c >= 0 && !df.empty() && df[std::size_t(c)] != 0) {
                        const int cx = c % dnx, cz = c / dnx;
                        std::uint32_t best = df[std::size_t(c)];
                        std::int32_t bestCell = -1;
                        for (int oz = -1; oz <= 1; ++oz)
                            for (int ox = -1; ox <= 1; ++ox) {
                                if (ox == 0 && oz == 0)
                                    continue;
                                const int x = cx + ox, z = cz + oz;
                                if (x < 0 || z < 0 || x >= dnx || z >= m.dnz)
                                    continue;
                                const std::int32_t nc = z * dnx + x;
                                if (ox != 0 && oz != 0 &&
                                    (!m.dwalk[std::size_t(cz * dnx + x)] ||
                                     !m.dwalk[std::size_t(z * dnx + cx)]))
                                    continue;
                                if (df[std::size_t(nc)] < best) {
                                    best = df[std::size_t(nc)];
                                    bestCell = nc;
                                }
                            }
                        if (bestCell >= 0) {
                            const sf::Vec2 to = m.distanceCentre(field_, bestCell);
                            dx = to.x - p.x;
                            dz = to.y - p.z;
                        }
                    }
                }
                const float len = std::sqrt(dx * dx + dz * dz);
                if (len > 1e-6f) {
                    const float stepLen = std::min(t.speed * dt, d - t.reach + kReachInset);
                    mx = dx / len * stepLen;
                    mz = dz / len * stepLen;
                }
            }
        } else if (config_.wander && alive_[army_[i] == Army::Player ? 1 : 0] == 0) {
            // Wandering in the walk area.
            sf::Vec3 w = wanderTarget_[i];
            const bool none = w.x == 0 && w.y == 0 && w.z == 0;
            if (none || dist3(p, w) < kWanderArrival) {
                const float rx = (random01(config_.seed, i, steps_, 0) - 0.5f) * config_.walkSize.x;
                const float rz = (random01(config_.seed, i, steps_, 1) - 0.5f) * config_.walkSize.z;
                const float x = config_.walkCenter.x + rx, z = config_.walkCenter.z + rz;
                const std::int32_t c = field_.cellAt(x, z);
                w = field_.walkableCell(c) ? sf::Vec3{x, field_.heightOfCell(c), z} : sf::Vec3{0, 0, 0};
                wanderTarget_[i] = w;
            }
            if (!(w.x == 0 && w.y == 0 && w.z == 0)) {
                const float dx = w.x - p.x, dz = w.z - p.z;
                const float len = std::sqrt(dx * dx + dz * dz);
                const float d = dist3(p, w);
                if (d > kWanderStop && len > 1e-6f) {
                    const float stepLen = std::min(t.speed * dt, d - kWanderStop);
                    mx = dx / len * stepLen;
                    mz = dz / len * stepLen;
                }
            }
        }
        // Local avoidance: half the overlap with every living neighbour, from start-of-step positions.
        float px = 0, pz = 0;
        const std::uint32_t own = m.rowCell[i];
        const int gcx = int(own % std::uint32_t(m.gnx)), gcz = int(own / std::uint32_t(m.gnx));
        for (int z = std::max(0, gcz - 1); z <= std::min(m.gnz - 1, gcz + 1); ++z)
            for (int x = std::max(0, gcx - 1); x <= std::min(m.gnx - 1, gcx + 1); ++x) {
                const std::size_t c = std::size_t(z * m.gnx + x);
                for (std::uint32_t k = m.cellStart[c]; k < m.cellStart[c + 1]; ++k) {
                    const Row j = m.cellRows[k];
                    if (j == i)
                        continue;
                    const sf::Vec3 o = position_[j];
                    const float rr = t.radius + troops_[troop_[j]].radius;
                    const float dx = p.x - o.x, dz = p.z - o.z;
                    const float d2 = dx * dx + dz * dz;
                    if (d2 >= rr * rr)
                        continue;
                    if (d2 > 1e-12f) {
                        const float d = std::sqrt(d2);
                        const float s = (rr - d) * 0.5f / d;
                        px += dx * s;
                        pz += dz * s;
                    } else {
                        // Same spot: apart along a direction both rows agree on.
                        const Row lo = std::min(Row(i), j), hi = std::max(Row(i), j);
                        const float a = random01(config_.seed, lo, hi, 2) * 6.2831853f;
                        const float sgn = Row(i) == lo ? 1.0f : -1.0f;
                        px += std::cos(a) * rr * 0.5f * sgn;
                        pz += std::sin(a) * rr * 0.5f * sgn;
                    }
                }
            }
        const float pushMax = t.speed * dt;
        const float pl2 = px * px + pz * pz;
        if (pl2 > pushMax * pushMax) {
            const float s = pushMax / std::sqrt(pl2);
            px *= s;
            pz *= s;
        }
        const float dx = mx + px, dz = mz + pz;
        sf::Vec3 np = p;
        std::int32_t cell = field_.cellAt(p.x + dx, p.z + dz);
        if (field_.walkableCell(cell)) {
            np.x = p.x + dx;
            np.z = p.z + dz;
        } else if (field_.walkableCell(cell = field_.cellAt(p.x + dx, p.z))) {
            np.x = p.x + dx;
        } else if (field_.walkableCell(cell = field_.cellAt(p.x, p.z + dz))) {
            np.z = p.z + dz;
        } else {
            cell = field_.cellAt(p.x, p.z);
        }
        np.y = field_.walkableCell(cell) ? field_.heightOfCell(cell) : p.y;
        nextPosition_[i] = np;
        velocity_[i] = (np - p) / dt;
        if (!attacking && (mx != 0 || mz != 0))
            yaw = yawOf(mx, mz, yaw);
        yaw_[i] = yaw;
        const State s = attacking ? State::Attacking : (mx != 0 || mz != 0) ? State::Moving : State::Idle;
        phase_[i] = s == state_[i] ? phase_[i] + dt : 0.0f;
        nextState_[i] = s;
        shotCooldown_[i] = std::max(0.0f, shotCooldown_[i] - dt);
        if (attacking && t.archer && shotCooldown_[i] <= 0 && t.attackCycle > 0 &&
            std::fmod(phase_[i] / t.attackCycle, 1.0f) >= kReleasePhase) {
            fired_[i] = 1;
            shotCooldown_[i] = kShotPause;
        }
    });
}

void MassBattle::applyDamage() {
    // In row order, so the sum over a target's attackers never depends on the threads.
    const float dt = config_.fixedStep;
    for (std::size_t i = 0; i < size(); ++i)
        if (hitTarget_[i] != kNoRow)
            lives_[hitTarget_[i]] -= troops_[troop_[i]].damage * dt;
    // Arrows leave at the release, from the archer's start-of-step position, with the launch force
    // of the archer behaviour applied for one step: (0, 12 d + 45 dy, 55 d) in the archer's axes.
    for (std::size_t i = 0; i < size(); ++i) {
        if (!fired_[i])
            continue;
        const sf::Vec3 p = position_[i];
        const sf::Vec3 q = position_[target_[i]];
        const float d = dist3(p, q);
        const sf::Vec3 local{0.0f, 12.0f * d + 45.0f * (q.y - p.y), 55.0f * d};
        const sf::Vec3 v = turnY(local, yaw_[i]) * (config_.fixedStep / config_.arrowMass);
        const float vl = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        arrowPos_.push_back(p + turnY(config_.arrowSpawn, yaw_[i]));
        arrowVel_.push_back(v);
        arrowDir_.push_back(vl > 1e-6f ? v / vl : turnY({0, 0, 1}, yaw_[i]));
        arrowOffset_.push_back({0, 0, 0});
        arrowLocalDir_.push_back({0, 0, 0});
        arrowState_.push_back(ArrowState::Flying);
        arrowStuck_.push_back(kNoRow);
        arrowAge_.push_back(-config_.fixedStep); // the step's arrow ages first at the next step
        arrowArmy_.push_back(army_[i]);
        arrowOwner_.push_back(Row(i));
        arrowJustStuck_.push_back(0);
        ++arrowsFired_;
    }
}

void MassBattle::applyDeaths() {
    Impl& m = *impl_;
    bool any = false;
    for (std::size_t i = 0; i < size(); ++i) {
        if (state_[i] == State::Fallen || !(lives_[i] < 1))
            continue;
        nextState_[i] = State::Fallen;
        state_[i] = State::Fallen; // the swap below keeps nextState_
        phase_[i] = 0;
        nextPosition_[i] = position_[i];
        velocity_[i] = {0, 0, 0};
        target_[i] = kNoRow;
        --alive_[std::size_t(army_[i])];
        m.selection.remove(game::targeting::SoldierId(i));
        any = true;
    }
    if (!any)
        return;
    m.parallelRows(size(), [&](std::size_t i) {
        if (target_[i] != kNoRow && nextState_[target_[i]] == State::Fallen)
            target_[i] = kNoRow;
    });
}

void MassBattle::stepArrows() {
    Impl& m = *impl_;
    const float dt = config_.fixedStep;
    const std::size_t n = arrowPos_.size();
    std::vector<std::uint8_t> gone(n, 0);
    m.parallelRows(n, [&](std::size_t a) {
        arrowJustStuck_[a] = 0;
        arrowAge_[a] += dt;
        if (arrowAge_[a] >= config_.arrowLifetime) {
            gone[a] = 1;
            return;
        }
        if (arrowState_[a] == ArrowState::Stuck) {
            const Row s = arrowStuck_[a];
            if (state_[s] == State::Fallen) {
                gone[a] = 1; // goes with the soldier
                return;
            }
            arrowPos_[a] = position_[s] + turnY(arrowOffset_[a], yaw_[s]);
            arrowDir_[a] = turnY(arrowLocalDir_[a], yaw_[s]);
            return;
        }
        if (arrowAge_[a] <= 0)
            return; // released this step
        sf::Vec3 v = arrowVel_[a];
        v.y += config_.gravity * dt;
        const sf::Vec3 p = arrowPos_[a] + v * dt;
        arrowVel_[a] = v;
        arrowPos_[a] = p;
        const float vl = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (vl > 1e-6f)
            arrowDir_[a] = v / vl;
        const sf::Vec3 tip = p + arrowDir_[a] * kArrowHalfLength;
        // The first opposing soldier it touches: of those whose body holds the tip or the centre,
        // the nearest to the tip, then the lowest row.
        const std::uint32_t own = m.gridCell(p.x, p.z);
        const int gcx = int(own % std::uint32_t(m.gnx)), gcz = int(own / std::uint32_t(m.gnx));
        Row hit = kNoRow;
        float hitDist = 0;
        for (int z = std::max(0, gcz - 1); z <= std::min(m.gnz - 1, gcz + 1); ++z)
            for (int x = std::max(0, gcx - 1); x <= std::min(m.gnx - 1, gcx + 1); ++x) {
                const std::size_t c = std::size_t(z * m.gnx + x);
                for (std::uint32_t k = m.cellStart[c]; k < m.cellStart[c + 1]; ++k) {
                    const Row j = m.cellRows[k];
                    if (army_[j] == arrowArmy_[a] || state_[j] == State::Fallen)
                        continue;
                    const TroopStats& t = troops_[troop_[j]];
                    const sf::Vec3 o = position_[j];
                    const float r = t.hitRadius + kArrowRadius;
                    auto inside = [&](sf::Vec3 pt, float& dd) {
                        const float y = std::clamp(pt.y, o.y + t.hitRadius, o.y + t.height - t.hitRadius);
                        const float ex = pt.x - o.x, ey = pt.y - y, ez = pt.z - o.z;
                        dd = ex * ex + ey * ey + ez * ez;
                        return dd <= r * r;
                    };
                    float dTip = 0, dMid = 0;
                    const bool a1 = inside(tip, dTip), a2 = inside(p, dMid);
                    if (!a1 && !a2)
                        continue;
                    const float dd = a1 ? dTip : dMid + r * r;
                    if (hit == kNoRow || dd < hitDist || (dd == hitDist && j < hit)) {
                        hit = j;
                        hitDist = dd;
                    }
                }
            }
        if (hit != kNoRow) {
            arrowState_[a] = ArrowState::Stuck;
            arrowJustStuck_[a] = 1;
            arrowStuck_[a] = hit;
            arrowVel_[a] = {0, 0, 0};
            arrowOffset_[a] = turnY(p - position_[hit], -yaw_[hit]);
            arrowLocalDir_[a] = turnY(arrowDir_[a], -yaw_[hit]);
            return;
        }
        const std::int32_t cell = field_.cellAt(tip.x, tip.z);
        const float ground = cell >= 0 ? field_.heightOfCell(cell) : 0.0f;
        if (tip.y <= ground)
            gone[a] = 1; // landed
    });
    std::size_t w = 0;
    for (std::size_t a = 0; a < n; ++a) {
        if (gone[a])
            continue;
        if (w != a) {
            arrowPos_[w] = arrowPos_[a];
            arrowDir_[w] = arrowDir_[a];
            arrowVel_[w] = arrowVel_[a];
            arrowOffset_[w] = arrowOffset_[a];
            arrowLocalDir_[w] = arrowLocalDir_[a];
            arrowState_[w] = arrowState_[a];
            arrowStuck_[w] = arrowStuck_[a];
            arrowAge_[w] = arrowAge_[a];
            arrowArmy_[w] = arrowArmy_[a];
            arrowOwner_[w] = arrowOwner_[a];
            arrowJustStuck_[w] = arrowJustStuck_[a];
        }
        ++w;
    }
    arrowPos_.resize(w);
    arrowDir_.resize(w);
    arrowVel_.resize(w);
    arrowOffset_.resize(w);
    arrowLocalDir_.resize(w);
    arrowState_.resize(w);
    arrowStuck_.resize(w);
    arrowAge_.resize(w);
    arrowArmy_.resize(w);
    arrowOwner_.resize(w);
    arrowJustStuck_.resize(w);
}

ArrowView MassBattle::arrows() const {
    return {arrowPos_, arrowDir_,  arrowVel_,   arrowState_,    arrowStuck_,
            arrowAge_, arrowArmy_, arrowOwner_, arrowJustStuck_};
}

int MassBattle::maxAlliesPerEnemy(Row row) const {
    return row < size() ? impl_->selection.maxAlliesPerEnemy(game::targeting::SoldierId(row)) : 1;
}

std::uint64_t MassBattle::digest() const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size(); ++i) {
        mixValue(h, army_[i]);
        mixValue(h, troop_[i]);
        mixValue(h, state_[i]);
        mixValue(h, position_[i].x);
        mixValue(h, position_[i].y);
        mixValue(h, position_[i].z);
        mixValue(h, lives_[i]);
    }
    mix(h, "|", 1);
    for (std::size_t a = 0; a < arrowPos_.size(); ++a) {
        mixValue(h, arrowState_[a]);
        mixValue(h, arrowPos_[a].x);
        mixValue(h, arrowPos_[a].y);
        mixValue(h, arrowPos_[a].z);
    }
    return h;
}

std::size_t MassBattle::memoryBytes() const {
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    std::size_t b = bytes(position_) + bytes(nextPosition_) + bytes(velocity_) + bytes(wanderTarget_) +
                    bytes(yaw_) + bytes(lives_) + bytes(phase_) + bytes(shotCooldown_) + bytes(target_) +
                    bytes(hitTarget_) + bytes(troop_) + bytes(direct_) + bytes(fired_) + bytes(army_) +
                    bytes(state_) + bytes(nextState_);
    b += bytes(arrowPos_) + bytes(arrowDir_) + bytes(arrowVel_) + bytes(arrowOffset_) +
         bytes(arrowLocalDir_) + bytes(arrowState_) + bytes(arrowStuck_) + bytes(arrowAge_) +
         bytes(arrowArmy_) + bytes(arrowOwner_) + bytes(arrowJustStuck_);
    const Impl& m = *impl_;
    b += bytes(m.cellStart) + bytes(m.cellRows) + bytes(m.rowCell) + bytes(m.seekers) + bytes(m.found) +
         bytes(m.moved) + bytes(m.bandStart);
    // The target selection: soldier records, host-order keys, both armies' grids, attacker counts.
    b += m.selection.memoryBytes();
    return b;
}

std::size_t MassBattle::fieldBytes() const {
    const Impl& m = *impl_;
    std::size_t b = field_.memoryBytes();
    for (const auto& d : m.distance)
        b += d.capacity() * sizeof(std::uint32_t);
    b += m.dwalk.capacity();
    return b;
}

float MassBattle::distanceCellSize() const {
    return impl_->dcs;
}

std::span<const std::uint32_t> MassBattle::distanceField(Army towardsEnemiesOf) const {
    return impl_->distance[towardsEnemiesOf == Army::Player ? 0 : 1];
}

} // namespace game::mass

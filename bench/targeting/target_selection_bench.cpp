// Cost of target selection per fixed step of a battle, fast against plain, N soldiers a side.
//
// Armies in facing formations on a 2 m lattice (exact distance ties), 20 % archers. Each step:
// every soldier moves a little (setPosition for all), 0.5 % of each army dies and is replaced at
// the back, 7 % of the soldiers lose their target, and every soldier without a target searches
// in host order, its choice set before the next one searches. "spread" levels let the player's
// melee soldiers use the spread rule; "nearest" levels use the nearest rule for everyone.
// BattleStart: the first step of a battle, every soldier searching.
//
// The plain implementation's battle start at 4,000 a side would take minutes (quadratic in the
// number of searchers times the army), so its steady-state runs begin from the fast
// implementation's opening choices, copied over (both make the same choices; see the tests).
// Prints a fast/plain table at the end.
#include "simulation/targeting/FastTargetSelection.hpp"
#include "simulation/targeting/PlainTargetSelection.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game::targeting {
namespace {

constexpr double kSpacing = 2.0;   // metres between neighbours in a formation
constexpr float kStepMove = 0.05f; // metres per fixed step (2.5 m/s at 0.02 s)

struct Battle {
    std::unique_ptr<TargetSelection> sel;
    int perSide = 0;
    bool spreadLevel = false;
    std::vector<SoldierId> alive; // host order (ids ascending: automatic keys)
    std::vector<bool> spreads;    // by id
    std::uint64_t seed = 42;
    long searches = 0;
    int step = 0;
    double moveSeconds = 0, searchSeconds = 0; // phases of the steps so far

    // splitmix64: cheap, so the harness adds little to the measured step
    std::uint64_t rng() {
        std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(rng() >> 11) * 0x1.0p-53; }

    Vec3 formationPoint(Army army, int rank, int file) const {
        const int files = int(std::ceil(std::sqrt(double(perSide) * 2)));
        const double side = army == Army::Knight ? 1 : -1;
        return Vec3{float(side * (10 + rank * kSpacing)), 0, float((file - files / 2) * kSpacing)};
    }

    void spawn(Army army, int index) {
        const int files = int(std::ceil(std::sqrt(double(perSide) * 2)));
        const bool archer = index % 5 == 4;
        const SoldierId id = sel->add(
            {.army = army, .archer = archer, .position = formationPoint(army, index / files, index % files)});
        alive.push_back(id);
        if (spreads.size() <= id)
            spreads.resize(id + 1, false);
        spreads[id] = spreadLevel && army == Army::Knight && !archer;
    }

    Rule ruleOf(SoldierId id) const { return spreads[id] ? Rule::Spread : Rule::Nearest; }

    void searchAll() {
        for (SoldierId id : alive) {
            if (sel->target(id) != kNoSoldier)
                continue;
            sel->acquireTarget(id, ruleOf(id));
            ++searches;
        }
    }

    static double now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void fixedStep() {
        ++step;
        const double t0 = now();
        // Movement: a slow sway of the whole formation plus a jitter, both armies.
        const float sway = kStepMove * std::sin(float(step) * 0.05f);
        for (SoldierId id : alive) {
            Vec3 p = sel->position(id);
            p.x += sway + float(uniform() - 0.5) * kStepMove;
            p.z += float(uniform() - 0.5) * kStepMove;
            sel->setPosition(id, p);
        }
        const double t1 = now();
        moveSeconds += t1 - t0;
        // Deaths, replaced at the back of their formation (new soldiers come last in host order).
        const int deaths = std::max(1, perSide / 200);
        for (int d = 0; d < 2 * deaths; ++d) {
            const std::size_t at = std::size_t(rng() % alive.size());
            const Army army = sel->army(alive[at]);
            sel->remove(alive[at]);
            alive.erase(alive.begin() + std::ptrdiff_t(at));
            spawn(army, int(rng() % std::uint64_t(perSide)));
        }
        for (SoldierId id : alive)
            if (uniform() < 0.07)
                sel->clearTarget(id);
        const double t2 = now();
        searchAll();
        searchSeconds += now() - t2;
    }
};

std::unique_ptr<Battle> makeBattle(bool fast, int perSide, bool spreadLevel, bool openWithFast) {
    auto b = std::make_unique<Battle>();
    b->perSide = perSide;
    b->spreadLevel = spreadLevel;
    if (fast)
        b->sel = std::make_unique<FastTargetSelection>();
    else
        b->sel = std::make_unique<PlainTargetSelection>();
    for (int i = 0; i < perSide; ++i)
        b->spawn(Army::Knight, i);
    for (int i = 0; i < perSide; ++i)
        b->spawn(Army::Enemy, i);
    if (!openWithFast)
        return b;
    if (fast) {
        b->searchAll();
    } else {
        // Same soldiers in a fast selection, its opening choices copied over.
        auto shadow = makeBattle(true, perSide, spreadLevel, true);
        for (SoldierId id : b->alive) {
            b->sel->setTarget(id, shadow->sel->target(id));
            b->sel->setMaxAlliesPerEnemy(id, shadow->sel->maxAlliesPerEnemy(id));
        }
    }
    b->searches = 0;
    return b;
}

void BM_Step(benchmark::State& state, bool fast, int perSide, bool spreadLevel) {
    auto b = makeBattle(fast, perSide, spreadLevel, true);
    for (auto _ : state)
        b->fixedStep();
    state.counters["searches/step"] = double(b->searches) / double(state.iterations());
    state.counters["move ms"] = b->moveSeconds * 1e3 / double(state.iterations());
    state.counters["search ms"] = b->searchSeconds * 1e3 / double(state.iterations());
    state.counters["us/search"] = benchmark::Counter(
        double(b->searches) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BattleStart(benchmark::State& state, bool fast, int perSide, bool spreadLevel) {
    auto b = makeBattle(fast, perSide, spreadLevel, false);
    for (auto _ : state) {
        state.PauseTiming();
        for (SoldierId id : b->alive) {
            b->sel->clearTarget(id);
            b->sel->setMaxAlliesPerEnemy(id, 1);
        }
        state.ResumeTiming();
        b->searchAll();
    }
}

// Collects each run's time per iteration and prints fast/plain side by side at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                ms_[r.run_name.function_name] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\n%-34s %12s %12s %10s\n", "case", "fast ms", "plain ms", "plain/fast");
        for (const auto& [name, fastMs] : ms_) {
            const auto slash = name.find("/fast/");
            if (slash == std::string::npos)
                continue;
            std::string plainName = name;
            plainName.replace(slash, 6, "/plain/");
            const auto plain = ms_.find(plainName);
            if (plain == ms_.end())
                std::printf("%-34s %12.4f %12s %10s\n", name.c_str(), fastMs, "-", "-");
            else
                std::printf("%-34s %12.4f %12.3f %10.1f\n", name.c_str(), fastMs, plain->second,
                            plain->second / fastMs);
        }
    }

  private:
    std::map<std::string, double> ms_; // milliseconds per iteration
};

} // namespace
} // namespace game::targeting

int main(int argc, char** argv) {
    using namespace game::targeting;
    for (int n : {100, 1000, 2000, 4000}) {
        for (bool spread : {false, true}) {
            const std::string level = spread ? "spread" : "nearest";
            for (bool fast : {true, false}) {
                const std::string impl = fast ? "fast" : "plain";
                auto* step = benchmark::RegisterBenchmark(
                    ("Step/" + impl + "/" + level + "/" + std::to_string(n)).c_str(), BM_Step, fast, n,
                    spread);
                step->Unit(benchmark::kMillisecond);
                if (!fast && n >= 2000)
                    step->Iterations(n >= 4000 ? 10 : 20);
                // The plain battle start is minutes at 4,000 a side.
                if (fast || n <= 1000) {
                    auto* start = benchmark::RegisterBenchmark(
                        ("BattleStart/" + impl + "/" + level + "/" + std::to_string(n)).c_str(),
                        BM_BattleStart, fast, n, spread);
                    start->Unit(benchmark::kMillisecond);
                    if (!fast && n >= 1000)
                        start->Iterations(1);
                }
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

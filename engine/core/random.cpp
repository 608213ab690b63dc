/*
 * Produces repeatable pseudo-random numbers with a PCG generator; every draw goes through nextU32,
 * so equal seeds and calls give equal results.
 */
#include <sf/core/random.hpp>

namespace sf {

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += seed ^ 0x853c49e6748fea9bull;
    nextU32();
}

std::uint32_t Random::nextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + inc_;
    auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = std::uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // 64 bits, since the span can exceed int. For a span of 10 the limit is 4294967290, and the
    // six draws above it are repeated.
    auto span = std::uint64_t(std::int64_t(maxExclusive) - std::int64_t(minInclusive));
    // Rejection sampling: no modulo bias.
    std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % span);
    std::uint64_t x;
    do {
        x = nextU32();
    } while (x >= limit);
    return int(std::int64_t(minInclusive) + std::int64_t(x % span));
}

float Random::value() {
    // 24 bits fit a float exactly, so 1 is never reached.
    return float(nextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float minInclusive, float maxInclusive) {
    float t = float(nextU32() >> 8) * (1.0f / 16777215.0f); // [0, 1] inclusive
    return minInclusive + (maxInclusive - minInclusive) * t;
}

} // namespace sf

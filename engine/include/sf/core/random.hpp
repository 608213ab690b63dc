#pragma once
// A seeded deterministic random generator (PCG32). One per world; the same seed gives the same
// sequence on every machine.
#include <cstdint>

namespace sf {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5EED5EEDull) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    /// The seed last given (the sequence has moved on since).
    std::uint64_t seed() const { return seed_; }
    std::uint32_t nextU32();
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    /// Float in [0, 1).
    float value();

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
    std::uint64_t seed_ = 0;
};

} // namespace sf

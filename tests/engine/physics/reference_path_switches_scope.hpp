#pragma once
// Sets the physics worlds' reference-path switches (fast paths or the library's plain ones) for the
// worlds made while it lives, for tests that compare the two.
#include "reference_path_switches.hpp"

namespace sf::physics::test {

class SwitchesScope {
  public:
    explicit SwitchesScope(detail::ReferencePathSwitches o) : saved_(detail::referencePathSwitches()) {
        detail::referencePathSwitches() = o;
    }
    ~SwitchesScope() { detail::referencePathSwitches() = saved_; }
    SwitchesScope(const SwitchesScope&) = delete;
    SwitchesScope& operator=(const SwitchesScope&) = delete;

  private:
    detail::ReferencePathSwitches saved_;
};

} // namespace sf::physics::test

#pragma once
// Sets the physics worlds' stepping options (fast paths or the library's plain ones) for the
// worlds made while it lives, for tests that compare the two.
#include "step_options.hpp"

namespace sf::physics::test {

class OptionsScope {
  public:
    explicit OptionsScope(detail::StepOptions o) : saved_(detail::stepOptions()) {
        detail::stepOptions() = o;
    }
    ~OptionsScope() { detail::stepOptions() = saved_; }
    OptionsScope(const OptionsScope&) = delete;
    OptionsScope& operator=(const OptionsScope&) = delete;

  private:
    detail::StepOptions saved_;
};

} // namespace sf::physics::test

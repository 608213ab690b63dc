#pragma once
// Small behaviours used by the physics component tests.
#include <sf/core/core.hpp>

#include <string>
#include <vector>

namespace sf::physics::test {

/// Writes down the name of every object whose trigger contact it receives.
class ContactLog final : public Behaviour {
  public:
    std::vector<std::string> touched;
    void onTriggerContact(Object& other) override { touched.push_back(other.name()); }
};

/// An arrow: sticks into the first "Enemy" it touches, vanishes on "Battle ground".
class StickyArrow final : public Behaviour {
  public:
    bool stuck = false;
    int contacts = 0;
    void onTriggerContact(Object& other) override;
};

/// In its onCreate (before the later objects of its scene come alive), switches off the collider
/// of `switchOff`, then casts rays straight down from 100 units above each of `probes` and notes
/// the name of the object each one hits ("" for none).
class CreationProbe final : public Behaviour {
  public:
    std::vector<Vec3> probes;
    ObjectRef switchOff;
    std::vector<std::string> hits;
    void onCreate() override;
};

} // namespace sf::physics::test

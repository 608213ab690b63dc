#pragma once
// SpinnerDots: draws a turning loading indicator with the user interface, which lays elements
// out without rotation. The object's own local rotation about z (turned by SplashScreen) sets
// where its children, small dots, sit on a circle: child i at angle + i * 360 / n degrees, the
// first one the brightest and the others fading behind it like a tail.
#include <sf/core/world.hpp>

namespace game {

class SpinnerDots final : public sf::Behaviour {
  public:
    /// Distance of the dots' centres from the object's centre, canvas units.
    float radius = 40;
    /// Alpha of the last dot of the tail (the first has 1), 0..1.
    float tailAlpha = 0.15f;

    /// Angle of the object's local rotation about its z axis, degrees in [0, 360).
    float angle() const;

    void onLateFrame() override;
};

} // namespace game

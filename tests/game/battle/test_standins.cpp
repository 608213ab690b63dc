// Stand-ins for behaviours other modules build later, declared under their content names so that
// the fixture scenes can carry them.
#include <sf/core/core.hpp>

namespace battletest {

/// The touch camera joystick of the phone layout: only its presence matters to the battle.
class CamJoystick final : public sf::Behaviour {};

} // namespace battletest

using battletest::CamJoystick;
SF_BEHAVIOUR(CamJoystick, "test stand-in: the touch camera joystick of the phone layout");

#pragma once
// ChangeTurretMaterial: a marker behaviour kept on turret templates; it has no fields and does
// nothing.
#include <sf/core/world.hpp>

namespace game {

class ChangeTurretMaterial final : public sf::Behaviour {};

} // namespace game

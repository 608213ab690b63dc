#pragma once
// The battle user interface shared by every battlefield, and the controller fields that bind it.
#include "scene_json.hpp"

namespace scenegen {

struct Theme;

/// The fields of the scene's CharacterPlacement: every reference of the controller bound to the
/// parts of the scene built by battleCanvas and battlefield, the rank pictures, the templates and
/// the troop list in roster order.
Json battleControllerFields();
/// The fields of the PauseMenu beside the controller: its panel, its button, the controller.
Json pauseMenuFields();

/// The canvas "Battle UI": left troop panel (buttons, statistics and map tabs), top bar (caption,
/// coins, speed), placement buttons (start, erase, clear, grid toggle), placement hint, battle
/// indicator panel, grid panel, end panel, rank panel and the full-screen fade, last so it is
/// drawn over everything.
Json battleCanvas(const Theme& theme);

/// Colours of the user interface (dark translucent panels, light text, the player's blue accent).
namespace ui {
inline constexpr Color kPanel{0.06f, 0.08f, 0.11f, 0.78f};
inline constexpr Color kPanelSolid{0.07f, 0.09f, 0.13f, 0.94f};
inline constexpr Color kButton{0.16f, 0.19f, 0.25f, 0.92f};
inline constexpr Color kText{0.93f, 0.95f, 0.97f, 1};
inline constexpr Color kDimText{0.70f, 0.75f, 0.82f, 1};
inline constexpr Color kAccent{0.184f, 0.435f, 0.871f, 1};
inline constexpr Color kEnemy{0.851f, 0.325f, 0.169f, 1};
inline constexpr Color kGold{0.95f, 0.78f, 0.3f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
} // namespace ui

} // namespace scenegen

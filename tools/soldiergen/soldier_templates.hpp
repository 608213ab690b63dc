#pragma once
// The soldier templates of both armies, built from primitives (ART.md): the ten soldiers of the
// troop roster (game::troopRoster(), five types per army, two army colours), their ragdolls and the
// arrow. Each soldier carries its Unit with the roster's values, a navigation agent (speed,
// stopping distance = reach, radius), a kinematic capsule on the soldier layer, an audio source,
// an animation controller (Soldier or Archer), the health bar "Health"/"Healthbar", the "dust"
// effect and, for archers, the Archer parts. Limb paths follow content/anim/README.md.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace soldiergen {

struct TemplateFile {
    std::string name; ///< template name: content/templates/<name>.json
    nlohmann::ordered_json json;
};

/// The arrow template's name.
inline constexpr const char* kArrowTemplate = "Arrow";
/// The ragdoll template of a soldier template: "<soldier> Ragdoll".
std::string ragdollName(const std::string& soldierTemplate);

/// Every template this generator owns, in a fixed order.
std::vector<TemplateFile> generateTemplates();
/// The file text of one template (2-space JSON, one trailing newline).
std::string templateText(const TemplateFile& t);

} // namespace soldiergen

#pragma once
// Internal to the core: builds content files into dormant objects (see World::loadSceneNow,
// AssetRegistry::loadTemplate). Not for game code.
#include <sf/core/json.hpp>
#include <sf/core/status.hpp>

#include <string>
#include <vector>

namespace sf {
class World;
class Object;
class LoadContext;
namespace detail {
Status buildScene(World& world, const Json& scene, const std::string& file, std::vector<Object*>& created);
Status buildTemplate(World& templateWorld, const Json& j, const std::string& file, const std::string& name,
                     Object*& root, std::vector<Object*>& created);
bool resolveFixups(LoadContext& ctx, const std::vector<Object*>& roots);
} // namespace detail
} // namespace sf

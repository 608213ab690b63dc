/*
 * Looks up an animation controller's parameters and states by name, and gives the properties
 * animated by its clips common slots. The lookups return the index of the first match, or -1.
 */
#include <sf/anim/anim_controller.hpp>

#include <fmt/format.h>

namespace sf::anim {

const char* toString(AnimParamType t) {
    switch (t) {
    case AnimParamType::Bool:
        return "bool";
    case AnimParamType::Trigger:
        return "trigger";
    case AnimParamType::Float:
        return "float";
    case AnimParamType::Int:
        return "int";
    }
    return "?";
}

int AnimController::findParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n)
            return int(i);
    return -1;
}

int AnimController::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n)
            return int(i);
    return -1;
}

// Gives each distinct pair of path and property one slot, so a state's trackBindings[i] is the
// slot of its clip's tracks[i]. If clip A keys Body position and Arm rotation, and clip B keys Arm
// rotation and Leg position, A gets 0, 1 and B gets 1, 2.
std::string AnimController::buildBindings() {
    bindings.clear();
    for (AnimStateDef& s : states) {
        s.trackBindings.clear();
        if (!s.clip)
            continue;
        for (const AnimTrack& t : s.clip->tracks) {
            size_t b = 0;
            while (b < bindings.size() && !(bindings[b].path == t.path && bindings[b].property == t.property))
                ++b;
            if (b == bindings.size()) {
                bindings.push_back({t.path, t.property, t.kind, t.components});
            } else if (bindings[b].components != t.components) {
                // Returning here leaves the lists partly filled, so a controller with a non-empty
                // result must not be used.
                return fmt::format(
                    "state '{}': clip '{}' keys '{}' of '{}' with {} values, another clip with {}", s.name,
                    s.clip->name, t.property, t.path, t.components, bindings[b].components);
            }
            s.trackBindings.push_back(uint16_t(b));
        }
    }
    return {};
}

} // namespace sf::anim

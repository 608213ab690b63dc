#pragma once
// Reading clips and controllers from JSON. Every error names the file, the field (as a path
// like "states[2].speed") and what was expected:
//   "content/anim/Soldier.controller.json: transitions[0].to: unknown state 'Wlak', expected one
//    of: Idle, Walk, Attack"
//
// Clip file (content/anim/<Name>.clip.json):
//   { "length": 1.0,                  // seconds, > 0; default: the last key's time (1 if 0)
//     "wrap": "loop",                 // "loop" or "clamp" (default)
//     "tracks": [
//       { "path": "Body/ArmR",        // default "" (the animated object itself)
//         "property": "rotation",     // see anim_clip.hpp
//         "interp": "linear",         // "linear" (default) or "step"
//         "keys": [ {"t": 0, "v": [30, 0, 0]}, {"t": 0.5, "v": [-30, 0, 0]} ] } ] }
//   "v" is a number or an array of 1-4 numbers, the same size in every key of the track.
//
// Controller file (content/anim/<Name>.controller.json):
//   { "parameters": [ {"name": "Start", "type": "bool", "default": false},
//                     {"name": "fade", "type": "trigger"},
//                     {"name": "speed", "type": "float", "default": 1} ],
//     "defaultState": "Idle",         // default: the first state
//     "states": [ {"name": "Idle", "clip": "SoldierIdle", "speed": 1, "speedParameter": "speed"} ],
//     "transitions": [
//       { "from": "Idle",             // a state name, or "*" for any state
//         "to": "Walk",
//         "conditions": [ {"param": "Start", "is": true}, {"param": "fade"},
//                         {"param": "speed", "greater": 0.5} ],   // "less", "equals", "notEquals"
//         "exitTime": 0.9,            // optional, normalized time
//         "duration": 0.1,            // seconds, default 0
//         "offset": 0,                // normalized start time in the destination, default 0
//         "canTransitionToSelf": false } ] }
//   A state's "clip" is a clip name (resolved by the caller's resolver) or an inline clip object.
//   A transition needs at least one condition or an exit time.
// Unknown fields are errors, so that a misspelt field is not silently ignored.
#include <sf/anim/anim_controller.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sf::anim {

template <class T> struct AnimLoad {
    std::shared_ptr<const T> value;
    std::string error; ///< Empty on success.
    explicit operator bool() const { return value != nullptr; }
};

/// Finds a clip by name for a controller; returns the clip or an error text.
using ClipResolver = std::function<AnimLoad<AnimClip>(const std::string& name)>;

/// Parses clip JSON text; `file` names the source in errors, `name` names the clip.
AnimLoad<AnimClip> parseClip(std::string_view text, std::string_view file, std::string name);
/// Reads "<file>"; the clip is named after the file name up to its first dot.
AnimLoad<AnimClip> loadClipFile(const std::filesystem::path& file);

AnimLoad<AnimController> parseController(std::string_view text, std::string_view file, std::string name,
                                         const ClipResolver& clips);
AnimLoad<AnimController> loadControllerFile(const std::filesystem::path& file, const ClipResolver& clips);

/// Resolves a clip name to "<folder>/<name>.clip.json", loading each at most once per resolver.
ClipResolver clipFolder(std::filesystem::path folder);

} // namespace sf::anim

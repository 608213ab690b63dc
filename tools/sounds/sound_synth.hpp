#pragma once
// The game's sound effects, made by simple synthesis so that no recorded asset is needed.
// Deterministic: the same build writes byte-identical files (own noise generator, no clock).
#include <sf/audio/audio_clip.hpp>

#include <string>
#include <vector>

namespace sounds {

/// Output rate of every effect: enough for these sounds and half the size of 44.1 kHz.
inline constexpr int kRate = 22050;

struct Effect {
    std::string name; ///< file stem under content/sounds/
    bool loop;        ///< authored to repeat seamlessly
    std::string doc;  ///< what it is for
};

/// Every effect the game uses, in a fixed order.
const std::vector<Effect>& effects();
/// Synthesises one effect by name (an empty clip for an unknown name).
sf::audio::AudioClip make(const std::string& name);

} // namespace sounds

#pragma once
// Frame and fixed-step timing of a World. Game time is real time × the global time scale.
#include <cstdint>

namespace sf {

struct Time {
    /// Game seconds of the current frame (real seconds x time scale, at most
    /// kMaxFixedStepsPerFrame x fixedDeltaTime); inside onFixedStep it is fixedDeltaTime.
    float deltaTime = 0;
    /// Game seconds per fixed step (0.02).
    float fixedDeltaTime = 0.02f;
    /// Global time scale (0 stops game time: no fixed steps, waits stand still). Set with
    /// World::setTimeScale; a change takes effect from the next frame.
    float timeScale = 1;
    /// Game seconds since the world started, at the start of this frame; inside a fixed step,
    /// the time of that step.
    double time = 0;
    /// Real seconds of this frame, unscaled.
    float unscaledDeltaTime = 0;
    /// Real seconds since the world started (sum of frame times).
    double realtime = 0;
    /// Frames started so far (1 in the first frame).
    std::uint64_t frameCount = 0;
    /// Fixed steps run so far, and in this frame.
    std::uint64_t fixedStepCount = 0;
    int fixedStepsThisFrame = 0;
    /// True while fixed-step hooks and systems run.
    bool inFixedStep = false;
};

/// At most this many fixed steps run in one frame, and a frame advances game time by at most
/// this many fixed steps' worth (0.16 s): a longer frame's time is dropped from game time and
/// fixed steps alike (the game falls behind real time instead of spiralling on a slow frame, and
/// timed waits never run ahead of the fixed-step simulation).
inline constexpr int kMaxFixedStepsPerFrame = 8;
/// Tolerance of step and wait comparisons, in seconds, so that float-sum drift (30 frames of 1/30 s)
/// never loses or gains a step.
inline constexpr double kTimeEpsilon = 1e-7;

} // namespace sf

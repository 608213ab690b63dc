#pragma once
// The whole program behind main(): options, then the windowed run, or the headless run when asked
// for or when no window can be opened.
#include <iosfwd>
#include <string>
#include <vector>

namespace game::app {

/// Returns the exit status: 0 done, 1 the run failed (a scene that does not load, a screenshot
/// that cannot be written), kUsageError (2) a bad command line, reported in one line on `err`.
/// `extraScenes`: scenes outside the scene list that this program plays (Options::extraScenes).
int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        const std::vector<std::string>& extraScenes = {});

} // namespace game::app

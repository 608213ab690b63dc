#pragma once
// The whole program behind main(): options, then the windowed run, or the headless run when asked
// for or when no window can be opened.
#include <iosfwd>

namespace game::app {

/// Returns the exit status: 0 done, 1 the run failed (a scene that does not load, a screenshot
/// that cannot be written), kUsageError (2) a bad command line, reported in one line on `err`.
int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace game::app

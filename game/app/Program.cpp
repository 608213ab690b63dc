/*
 * Drives the program from command line to exit status. It parses the options, answers --help and
 * --version without building a world, sets the thread limit, and then tries the windowed run with
 * the headless run as fallback.
 */
#include "app/Program.hpp"

#include "app/App.hpp"
#include "app/WindowRun.hpp"

#include <tbb/global_control.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game::app {

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        const std::vector<std::string>& extraScenes) {
    Options options;
    options.extraScenes = extraScenes;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        err << "sixfronts: " << error << " (sixfronts --help lists the options)\n";
        return kUsageError;
    }
    // With both --help and --version given, only the help is printed.
    if (options.help) {
        out << usage();
        return 0;
    }
    if (options.version) {
        out << "sixfronts " << version() << "\n";
        return 0;
    }
    // Every parallel loop of the process (the mass battle's step) uses at most this many threads.
    std::unique_ptr<tbb::global_control> threads;
    // The limit holds while this object lives, so it is declared outside the condition and covers
    // both kinds of run.
    if (options.threads > 0)
        threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                        std::size_t(options.threads));
    if (!options.headless) {
        int code = runWindowed(options, out, err);
        // Only kNoWindow falls through to the headless run; other codes, failures included, are
        // final.
        if (code != kNoWindow)
            return code;
        err << "sixfronts: no window can be opened here, running headless\n";
    }
    return runHeadless(options, out, err);
}

} // namespace game::app

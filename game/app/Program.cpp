#include "Program.hpp"

#include "App.hpp"
#include "WindowRun.hpp"

#include <ostream>
#include <string>

namespace app {

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        err << "sixfronts: " << error << " (sixfronts --help lists the options)\n";
        return kUsageError;
    }
    if (options.help) {
        out << usage();
        return 0;
    }
    if (!options.headless) {
        int code = runWindowed(options, out, err);
        if (code != kNoWindow)
            return code;
        err << "sixfronts: no window can be opened here, running headless\n";
    }
    return runHeadless(options, out, err);
}

} // namespace app

// sixfronts: the game. --headless runs a scene without a window and prints what happened.
#include "app.hpp"
#include "window_run.hpp"

#include <iostream>

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::parseOptions(argc, argv, options, error)) {
        std::cerr << "sixfronts: " << error << "\n" << app::usage();
        return 2;
    }
    if (options.help) {
        std::cout << app::usage();
        return 0;
    }
    if (!options.headless) {
        int code = app::runWindowed(options, std::cout, std::cerr);
        if (code != app::kNoWindow) return code;
        std::cerr << "sixfronts: no window can be opened here, running headless\n";
    }
    return app::runHeadless(options, std::cout, std::cerr);
}

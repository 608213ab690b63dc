// sixfronts: the game. --headless runs a scene without a window and prints what happened.
#include "app.hpp"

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
        // The windowed path is added with the window module; until then run headless.
        std::cerr << "sixfronts: no window support in this build, running headless\n";
    }
    return app::runHeadless(options, std::cout, std::cerr);
}

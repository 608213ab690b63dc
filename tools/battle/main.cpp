// sixfronts-battle: one battle through the real scene, controller and soldiers, headless; prints
// one JSON line (see battle_runner.hpp and --help).
#include "battle_runner.hpp"

#include <sf/log.hpp>

#include <iostream>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << battlerun::usage();
            return 0;
        }
    battlerun::Options options;
    std::string error;
    if (!battlerun::parseOptions(argc, argv, options, error)) {
        std::cerr << "sixfronts-battle: " << error << "\n";
        return 2;
    }
    // The game's log lines (warnings and errors) still go to stderr; stdout holds the JSON only.
    if (options.mode == battlerun::Mode::Describe) {
        const std::string out = battlerun::describeLevel(options, error);
        if (out.empty()) {
            std::cerr << "sixfronts-battle: " << error << "\n";
            return 1;
        }
        std::cout << out << "\n";
        return 0;
    }
    const auto result = battlerun::runBattle(options, error);
    if (!result) {
        std::cerr << "sixfronts-battle: " << error << "\n";
        return 1;
    }
    std::cout << battlerun::formatResult(*result) << "\n";
    return 0;
}

// sixfronts-battle: one battle through the real scene, controller and soldiers, headless; prints
// one JSON line (see battle_runner.hpp and --help).
#include "battle_runner.hpp"
#include "campaign/Campaign.hpp"
#include "mass_runner.hpp"

#include <sf/log.hpp>

#include <iostream>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << battlerun::usage();
            return 0;
        } else if (std::string(argv[i]) == "--version") {
            std::cout << "sixfronts-battle " << SF_VERSION << "\n";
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
    if (options.mass > 0 || !options.customFile.empty()) {
        battlerun::CustomBattle battle;
        if (!options.customFile.empty()) {
            if (!battlerun::readCustomBattle(options.customFile, battle, error)) {
                std::cerr << "sixfronts-battle: " << error << "\n";
                return 2;
            }
        } else {
            // The level's battlefield (Plains unless --level names another campaign's).
            battle =
                battlerun::massBattle(options.mass, std::string(game::battlefieldScene(options.level / 18)));
        }
        battlerun::MassRunOptions mo;
        mo.seed = options.seed;
        mo.maxSeconds = options.maxSeconds;
        mo.threads = options.threads;
        const auto mass = battlerun::runMassBattle(battle, mo, error);
        if (!mass) {
            std::cerr << "sixfronts-battle: " << error << "\n";
            return 1;
        }
        std::cout << battlerun::formatMassResult(*mass) << "\n";
        return 0;
    }
    bool badInput = false;
    const auto result = battlerun::runBattle(options, error, &badInput);
    if (!result) {
        std::cerr << "sixfronts-battle: " << error << "\n";
        return badInput ? 2 : 1;
    }
    std::cout << battlerun::formatResult(*result) << "\n";
    return 0;
}

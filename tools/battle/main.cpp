// sixfronts-battle: one battle through the real scene, controller and soldiers, headless; prints
// one JSON line (see battle_runner.hpp and --help).
#include "battle_runner.hpp"
#include "campaign/Campaign.hpp"
#include "mass_runner.hpp"

#include <sf/log.hpp>

#include <fmt/format.h>

#include <iostream>

// Answers help and version requests first, then parses the options and takes one of three paths:
// describe a level, play a mass battle, or play a scene battle. The first path that applies
// returns, so describe mode wins over a mass battle, and a mass battle over a scene battle.
// Reports go to stdout and errors to stderr, and scripts can rely on the exit code: 0 for success,
// 1 for a run or recording that failed, 2 for bad input, 3 for a replay whose digest differs.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << battle::usage();
            return 0;
        } else if (std::string(argv[i]) == "--version") {
            std::cout << "sixfronts-battle " << SF_VERSION << "\n";
            return 0;
        }
    battle::Options options;
    std::string error;
    if (!battle::parseOptions(argc, argv, options, error)) {
        std::cerr << "sixfronts-battle: " << error << "\n";
        return 2;
    }
    // The game's log lines (warnings and errors) still go to stderr; stdout holds the JSON only.
    if (options.mode == battle::Mode::Describe) {
        const std::string out = battle::describeLevel(options, error);
        if (out.empty()) {
            std::cerr << "sixfronts-battle: " << error << "\n";
            return 1;
        }
        std::cout << out << "\n";
        return 0;
    }
    // A custom file wins over a soldier count when both are set. Without a file the battlefield
    // comes from integer division of the level: levels 0 to 17 give index 0, and level 107 gives
    // 5.
    if (options.mass > 0 || !options.customFile.empty()) {
        battle::CustomBattle battle;
        if (!options.customFile.empty()) {
            if (!battle::readCustomBattle(options.customFile, battle, error)) {
                std::cerr << "sixfronts-battle: " << error << "\n";
                return 2;
            }
        } else {
            // The level's battlefield (Plains unless --level names another campaign's).
            battle =
                battle::massBattle(options.mass, std::string(game::battlefieldScene(options.level / 18)));
        }
        battle::MassRunOptions mo;
        mo.seed = options.seed;
        mo.maxSeconds = options.maxSeconds;
        mo.threads = options.threads;
        mo.screenshot = options.screenshot;
        mo.screenshotSeconds = options.screenshotSeconds;
        mo.screenshotClose = options.screenshotClose;
        const auto mass = battle::runMassBattle(battle, mo, error);
        if (!mass) {
            std::cerr << "sixfronts-battle: " << error << "\n";
            return 1;
        }
        std::cout << battle::formatMassResult(*mass) << "\n";
        return 0;
    }
    bool badInput = false;
    const auto result = battle::runBattle(options, error, &badInput);
    if (!result) {
        std::cerr << "sixfronts-battle: " << error << "\n";
        return badInput ? 2 : 1;
    }
    std::cout << battle::formatResult(*result) << "\n";
    // The report is already on stdout by now, so a failed recording still leaves the JSON line
    // there and shows only in stderr and the exit code.
    if (!options.recordFile.empty() &&
        !battle::writeReplay(options.recordFile, options, *result, SF_VERSION, error)) {
        std::cerr << "sixfronts-battle: " << error << "\n";
        return 1;
    }
    if (!options.replayFile.empty()) {
        // Digests are compared as text, so this must match the recorded form digit for digit: 16
        // lower-case hex digits, zero-padded, with 0xab written as 00000000000000ab.
        const std::string digest = fmt::format("{:016x}", result->digest);
        if (options.replayDigest.empty()) {
            std::cerr << "sixfronts-battle: the replay " << options.replayFile
                      << " holds no result (its battle was not finished): nothing to compare with\n";
        } else if (digest != options.replayDigest) {
            if (options.replayVersion != SF_VERSION)
                std::cerr << "sixfronts-battle: the replay " << options.replayFile
                          << " was recorded by version " << options.replayVersion << "; this is version "
                          << SF_VERSION << " and its battle no longer ends the same (digest " << digest
                          << ", recorded " << options.replayDigest << ")\n";
            else
                std::cerr << "sixfronts-battle: the replay " << options.replayFile
                          << " did not end as recorded (digest " << digest << ", recorded "
                          << options.replayDigest << ")\n";
            // Both mismatch messages end here: the recorded version changes the wording, not the
            // exit code.
            return 3;
        }
    }
    return 0;
}

// Command lines of the game and of the battle runner, and the runner's placement files. The input
// is split at NUL bytes into arguments. An argument "@P" stands for a placement file holding the
// input's last part ("@@P" for "@" and that file's name, as --army takes it), so placement files
// and the options around them are fuzzed together.
// Seeds: tests/fuzz/seeds/command_line (command lines of the guides and tests) and the placement
// files under tests/e2e.
#include "fuzz_support.hpp"

#include "app/App.hpp"
#include "battle_runner.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    parts.push_back(current);
    const std::string placementFile = (fuzz::scratch() / "placement.json").string();
    const std::string atPlacementFile = "@" + placementFile; // --army @FILE
    fuzz::writeFile(placementFile, parts.back());

    std::vector<const char*> argv{"fuzz"};
    const std::size_t arguments = parts.size() > 1 ? parts.size() - 1 : 1;
    for (std::size_t i = 0; i < arguments; ++i)
        argv.push_back(parts[i] == "@P"    ? placementFile.c_str()
                       : parts[i] == "@@P" ? atPlacementFile.c_str()
                                           : parts[i].c_str());
    if (argv.size() > 64)
        return 0;
    const int argc = int(argv.size());

    battle::Options battle;
    std::string error;
    if (!battle::parseOptions(argc, argv.data(), battle, error))
        fuzz::require(!error.empty(), "a refused battle command line says why");

    game::app::Options game;
    error.clear();
    if (!game::app::parseOptions(argc, argv.data(), game, error))
        fuzz::require(!error.empty(), "a refused game command line says why");
    return 0;
}

// Replay files (game::replay::parseReplay) from arbitrary bytes: a replay within the format's
// limits or a refusal with a message, never a crash. A replay that is read must come back the same
// through the writer and the parser again (the file the game writes is one it reads).
// Seeds: tests/fuzz/seeds/replay.
#include "replay/ReplayFile.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::replay::Replay r;
    std::string error;
    if (!game::replay::parseReplay(text, r, error)) {
        if (error.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const std::string written = game::replay::formatReplay(r);
    game::replay::Replay again;
    if (!game::replay::parseReplay(written, again, error))
        std::abort();
    if (game::replay::formatReplay(again) != written)
        std::abort();
    return 0;
}

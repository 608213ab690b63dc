// Writes the level catalogue and prints one line per level (army, value, coins) for tuning.
//   sf_make_levels [file]     (default: <content>/data/Level data.json)
#include "level_catalogue.hpp"

#include "campaign/TroopRoster.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

// The levels are generated once, and both the printed table and the file come from that same
// vector, so they agree. The table is out before the file is opened, so it appears even when
// writing fails and the exit code is 1.
int main(int argc, char** argv) {
    const std::filesystem::path file =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(SF_CONTENT_DIR) / "data" / "Level data.json";
    const std::vector<levelgen::GeneratedLevel> levels = levelgen::generateLevels();
    std::printf("level scene      grid shape  sword spear archer knight rider  value coins\n");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const levelgen::GeneratedLevel& l = levels[i];
        // The shape is a string_view, which need not end in a null, so its length goes in as the
        // precision.
        std::printf("%5zu %-10s %4d %-6.*s %5d %5d %6d %6d %5d %6d %5d\n", i, l.scene.c_str(), l.gridSize,
                    static_cast<int>(l.shape.size()), l.shape.data(), l.counts[0], l.counts[1], l.counts[2],
                    l.counts[3], l.counts[4], l.enemyValue, l.playerCoins);
    }
    // Binary mode keeps the "\n" line ends on Windows; opening empties an existing file and
    // creates no missing folder.
    std::ofstream out(file, std::ios::binary);
    out << levelgen::catalogueJson(levels);
    // Closing flushes the buffer, so the one check below catches a failed open, write or flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("wrote %s\n", file.c_str());
    return 0;
}

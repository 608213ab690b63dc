// Writes the game's sound effects as 16-bit mono WAV files.
//   sf_make_sounds [folder]     (default: <content>/sounds)
#include "sound_synth.hpp"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR) / "sounds";
    // A file that cannot be written is counted and skipped, so the remaining effects are still
    // written. The count only decides the exit code: 0 when each write succeeded, 1 otherwise.
    int failures = 0;
    for (const sounds::Effect& e : sounds::effects()) {
        // Clips are made one at a time inside the loop.
        sf::audio::AudioClip clip = sounds::make(e.name);
        std::filesystem::path file = dir / (e.name + ".wav");
        if (!sf::audio::writeWav16(file, clip)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            ++failures;
            continue;
        }
        std::printf("%-14s %5.2f s  %s\n", e.name.c_str(), clip.length(), e.doc.c_str());
    }
    return failures ? 1 : 0;
}

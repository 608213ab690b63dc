// Writes the soldier, ragdoll and arrow templates.
//   sf_make_soldiers [folder]     (default: <content>/templates)
#include "soldier_templates.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR) / "templates";
    std::filesystem::create_directories(dir);
    int failures = 0;
    // A file that cannot be written doesn't stop the run: the loop reports it, counts it and goes
    // on to the next template.
    for (const soldiergen::TemplateFile& t : soldiergen::generateTemplates()) {
        const std::filesystem::path file = dir / (t.name + ".json");
        std::ofstream out(file, std::ios::binary);
        out << soldiergen::templateText(t);
        // Closing before the test flushes the buffer, so a full disk shows up in the stream state
        // as well as a failed open.
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            ++failures;
            continue;
        }
        std::printf("wrote %s\n", file.c_str());
    }
    // One failed file is enough for a non-zero exit code, which lets a build step notice it.
    return failures ? 1 : 0;
}

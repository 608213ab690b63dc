// sf_make_menu: writes the front-end scenes (Startup, Menu, End screen) and the six country
// emblems into the content folder: the first argument, else the build's content folder.
#include "flags.hpp"
#include "front_scenes.hpp"

#include <sf/render/image.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

// Builds the three scenes in memory before opening a file, then writes the scenes and after them
// the emblems. The first failed write is reported on stderr and ends the run with exit code 1;
// files written earlier stay on disk.
int main(int argc, char** argv) {
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR);
    std::string error;
    const std::pair<const char*, sf::Json> scenes[] = {
        {menugen::kStartupScene, menugen::startupScene()},
        {menugen::kMenuScene, menugen::menuScene()},
        {menugen::kEndScene, menugen::endScene()},
    };
    for (const auto& [name, json] : scenes) {
        // The scene name becomes the file name unchanged, spaces included: "End screen" goes to
        // scenes/End screen.json.
        const auto file = root / "scenes" / (std::string(name) + ".json");
        if (!menugen::writeJson(file, json, &error)) {
            std::fprintf(stderr, "sf_make_menu: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.string().c_str());
    }
    for (const auto& flag : menugen::makeFlags()) {
        const auto file = root / "pictures" / (flag.name + ".png");
        // Taking the folder from the finished path also covers an emblem name that contains a
        // sub-folder.
        std::filesystem::create_directories(file.parent_path());
        if (!sf::render::writePng(file, flag.image, true, &error)) {
            std::fprintf(stderr, "sf_make_menu: %s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.string().c_str());
    }
    return 0;
}

// sf_make_ui_pictures [content folder]: writes the user-interface pictures to
// <content>/pictures/ui/<name>.png (default: the build's content folder).
#include "ui_pictures.hpp"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR);
    const std::filesystem::path dir = root / "pictures" / "ui";
    // Creates missing parent folders too and accepts an existing one; a failure throws.
    std::filesystem::create_directories(dir);
    for (const auto& p : uipictures::makeAll()) {
        std::string error;
        const auto file = dir / (p.name + ".png");
        // The first failed write ends the run with exit code 1. Pictures written before it stay on
        // disk, and the later ones are not attempted.
        if (!sf::render::writePng(file, p.image, false, &error)) {
            std::cerr << "sf_make_ui_pictures: " << file.string() << ": " << error << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    return 0;
}

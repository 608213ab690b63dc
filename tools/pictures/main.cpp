// sf_make_pictures [content folder]: writes the generated pictures of the battle scenes (rank
// insignia, button icons, drawn troop portraits) as PNG files under <content>/pictures/ (default:
// the build's content folder). Rendered portraits of the soldier templates, where they can be
// made, are written over the drawn ones by sf_render_portraits.
#include "pictures.hpp"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: sf_make_pictures [content folder]\n";
        return 2;
    }
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR);
    for (const auto& p : pictures::allDrawn()) {
        const auto file = root / "pictures" / (p.name + ".png");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::string error;
        if (!sf::render::writePng(file, p.image, false, &error)) {
            std::cerr << "sf_make_pictures: " << file.string() << ": " << error << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    return 0;
}

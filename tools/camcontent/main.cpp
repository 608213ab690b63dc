// sf_make_camcontent [content folder]: writes the camera-and-controls templates,
// content/templates/Phone Controls.json and content/templates/Turret.json. Default folder: the
// build's content folder. The battlefields take the rest through camcontent::addCameraControls.
#include "camcontent.hpp"
#include "scene_json.hpp"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: sf_make_camcontent [content folder]\n";
        return 2;
    }
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR);
    bool ok = true;
    auto write = [&](const std::string& name, const sf::Json& j) {
        const std::filesystem::path file = root / "templates" / (name + ".json");
        std::string error;
        if (!scenegen::writeFile(file, j, &error)) {
            std::cerr << "sf_make_camcontent: " << error << "\n";
            ok = false;
        } else {
            std::cout << file.string() << "\n";
        }
    };
    write(camcontent::kPhoneControlsTemplate, camcontent::phoneControlsTemplate());
    write(camcontent::kTurret, camcontent::turretTemplate());
    return ok ? 0 : 1;
}

// sf_make_scenes [content folder]: writes the battlefields (content/scenes/<Plains|Snowfield|
// Hills|Desert|Hedgerows|Steppe>.json, with the camera controls of tools/camcontent) and the
// battle's templates (Troop Button, Grid Cell, Indicator), and adds the battlefields to the scene
// list content/scenes.json (other entries are kept; the start-up scene stays first). Default
// folder: the build's content folder.
#include "composed_battlefield.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: sf_make_scenes [content folder]\n";
        return 2;
    }
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR);
    bool ok = true;
    auto write = [&](const std::filesystem::path& file, const sf::Json& j) {
        std::string error;
        if (!scenegen::writeFile(file, j, &error)) {
            std::cerr << "sf_make_scenes: " << error << "\n";
            ok = false;
        } else {
            std::cout << file.string() << "\n";
        }
    };
    for (const scenegen::Theme& t : scenegen::themes()) {
        sf::Json scene;
        std::string error;
        if (!scenegen::composedBattlefield(t, scene, &error)) {
            std::cerr << "sf_make_scenes: " << error << "\n";
            return 1;
        }
        write(root / "scenes" / (t.scene + ".json"), scene);
    }
    for (const auto& t : scenegen::battleTemplates())
        write(root / "templates" / (t.name + ".json"), t.entry);

    sf::Json existing;
    if (std::ifstream in(root / "scenes.json"); in)
        existing = sf::Json::parse(in, nullptr, false);
    if (existing.is_discarded()) {
        std::cerr << "sf_make_scenes: " << (root / "scenes.json").string()
                  << " is not JSON; it is left as it is\n";
        return 1;
    }
    write(root / "scenes.json", scenegen::sceneList(existing));
    return ok ? 0 : 1;
}

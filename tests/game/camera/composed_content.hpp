#pragma once
// A content folder for the battlefield tests: the real content (templates, animation controllers,
// catalogue, pictures, sounds linked from the build's content folder) with the committed
// battlefield scenes after camcontent::addCameraControls, as the scene generator will write them
// once it calls that step (a committed scene that already has the step's layout switch is taken
// as it is). A temporary preference store beside it.
#include "camcontent.hpp"
#include "scene_json.hpp"

#include <sf/core/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cameratest {

/// The six battlefields in campaign order.
inline const std::vector<std::string>& battlefields() {
    static const std::vector<std::string> names{"Plains", "Snowfield", "Hills",
                                                "Desert", "Hedgerows", "Steppe"};
    return names;
}

inline sf::Json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    sf::Json j = sf::Json::parse(in, nullptr, false);
    if (j.is_discarded())
        ADD_FAILURE() << "not JSON: " << file;
    return j;
}

class ComposedContent {
  public:
    explicit ComposedContent(const std::vector<std::string>& scenes = battlefields()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sf-camera-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern;
        const std::filesystem::path real = SF_CONTENT_DIR;
        std::filesystem::create_directories(root() / "scenes");
        std::filesystem::create_directories(data());
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            if (name == "scenes" || name == "scenes.json")
                continue;
            std::filesystem::create_directory_symlink(entry.path(), root() / name);
        }
        sf::Json list = sf::Json::array();
        for (const std::string& s : scenes) {
            sf::Json scene = readJson(real / "scenes" / (s + ".json"));
            std::string error;
            // Once the scene generator applies the step itself, the committed scene is used as is.
            if (!hasLayout(scene) && !camcontent::addCameraControls(scene, &error))
                ADD_FAILURE() << s << ": " << error;
            if (!scenegen::writeFile(root() / "scenes" / (s + ".json"), scene, &error))
                ADD_FAILURE() << error;
            list.push_back(s);
        }
        std::string error;
        if (!scenegen::writeFile(root() / "scenes.json", sf::Json{{"scenes", list}}, &error))
            ADD_FAILURE() << error;
    }
    ~ComposedContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ComposedContent(const ComposedContent&) = delete;
    ComposedContent& operator=(const ComposedContent&) = delete;

    std::filesystem::path root() const { return dir_ / "content"; }
    std::filesystem::path data() const { return dir_ / "data"; }

  private:
    static bool hasLayout(const sf::Json& scene) {
        for (const sf::Json& o : scene.value("objects", sf::Json::array()))
            if (o.is_object() && o.value("name", std::string()) == camcontent::kLayout)
                return true;
        return false;
    }
    std::filesystem::path dir_;
};

} // namespace cameratest

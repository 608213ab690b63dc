#pragma once
// A content folder written into a temporary directory for one test: scenes, pictures and mesh
// files made on the spot, removed afterwards.
#include "support/temp_dir.hpp"

#include <sf/render/image.hpp>
#include <sf/render/mesh.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sf::render::test {

class TempContent {
  public:
    TempContent() : dir_("sf-render-content") {
        std::filesystem::create_directories(root() / "scenes");
        std::filesystem::create_directories(root() / "pictures");
        std::filesystem::create_directories(root() / "meshes");
    }

    const std::filesystem::path& root() const { return dir_.path(); }

    void write(const std::string& relative, const std::string& text) const { dir_.write(relative, text); }
    /// scenes/<name>.json with the given objects array, and a scene list naming it.
    void scene(const std::string& name, const std::string& objects) const {
        write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
        write("scenes.json", "{\"scenes\": [\"" + name + "\"]}");
    }
    void picture(const std::string& name, const Image& image) const {
        ASSERT_TRUE(writePng(root() / "pictures" / (name + ".png"), image, false));
    }
    void mesh(const std::string& name, const MeshData& mesh) const {
        ASSERT_TRUE(writeMeshFile(root() / "meshes" / (name + ".mesh.json"), mesh));
    }

  private:
    sf::test::TempDir dir_;
};

} // namespace sf::render::test

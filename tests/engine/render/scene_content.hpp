#pragma once
// A content folder written into a temporary directory for one test: scenes, pictures and mesh
// files made on the spot, removed afterwards.
#include <sf/render/image.hpp>
#include <sf/render/mesh.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace sf::render::test {

class TempContent {
public:
    TempContent() {
        root_ = std::filesystem::temp_directory_path() /
                ("sf-render-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "pictures");
        std::filesystem::create_directories(root_ / "meshes");
    }
    ~TempContent() { std::filesystem::remove_all(root_); }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& root() const { return root_; }

    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / relative) << text;
    }
    /// scenes/<name>.json with the given objects array, and a scene list naming it.
    void scene(const std::string& name, const std::string& objects) const {
        write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
        write("scenes.json", "{\"scenes\": [\"" + name + "\"]}");
    }
    void picture(const std::string& name, const Image& image) const {
        ASSERT_TRUE(writePng(root_ / "pictures" / (name + ".png"), image, false));
    }
    void mesh(const std::string& name, const MeshData& mesh) const {
        ASSERT_TRUE(writeMeshFile(root_ / "meshes" / (name + ".mesh.json"), mesh));
    }

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path root_;
};

} // namespace sf::render::test

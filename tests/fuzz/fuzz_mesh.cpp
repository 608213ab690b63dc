// Mesh files (meshes/*.mesh.json) from arbitrary text: a valid mesh or an error naming the file.
// Seeds: content/meshes.
#include "fuzz_support.hpp"

#include <sf/render/mesh.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    sf::render::MeshFileResult r = sf::render::parseMeshJson(text, "fuzz.mesh.json");
    if (r.ok)
        fuzz::require(r.mesh.validate().empty(), "a mesh that loads is valid");
    else
        fuzz::require(r.error.find("fuzz.mesh.json") != std::string::npos, "the error names the file");
    return 0;
}

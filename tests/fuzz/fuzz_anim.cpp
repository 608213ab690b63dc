// Animation clips and controllers from arbitrary text. The first byte picks which; a controller's
// named clips resolve to the shipped clips folder. Seeds: content/anim.
#include "fuzz_support.hpp"

#include <sf/anim/anim_loader.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool controller = data[0] & 1;
    const std::string_view text = fuzz::asText(data + 1, size - 1);
    if (controller) {
        static const sf::anim::ClipResolver clips =
            sf::anim::clipFolder(std::filesystem::path(SF_CONTENT_DIR) / "anim");
        auto r = sf::anim::parseController(text, "fuzz.controller.json", "fuzz", clips);
        fuzz::require(r.value || !r.error.empty(), "a failure says why");
    } else {
        auto r = sf::anim::parseClip(text, "fuzz.clip.json", "fuzz");
        fuzz::require(r.value || !r.error.empty(), "a failure says why");
    }
    return 0;
}

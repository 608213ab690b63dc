/*
 * Holds the fixed table of built-in shaders and turns a shader name into its index there; the
 * table is built on first use and is const, so an index stays valid.
 */
#include <sf/render/shaders.hpp>

namespace sf::render {

const std::vector<ShaderInfo>& builtinShaders() {
    static const std::vector<ShaderInfo> shaders = {
        {"Lit", true, false, true},
        {"Lit/Transparent", true, true, false},
        {"Unlit/Color", false, false, true},
        {"Unlit/UnlitAlphaWithFade", false, true, false},
        {"Lit/Soldier", true, false, true, true},
    };
    return shaders;
}

// The match is exact and case-sensitive; an unknown name gives -1, so test the result before
// indexing.
int builtinShaderIndex(std::string_view name) {
    const auto& s = builtinShaders();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].name == name)
            return int(i);
    return -1;
}

} // namespace sf::render

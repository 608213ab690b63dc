#pragma once
// The built-in shaders, by name. Plain data, so content can be checked for shader names headless;
// the Renderer compiles the programs behind them.
#include <string>
#include <string_view>
#include <vector>

namespace sf::render {

struct ShaderInfo {
    std::string name;
    bool lit = false;         ///< lit by the sun and the ambient colour, receives shadows
    bool translucent = false; ///< drawn after the opaque parts, back to front, blended by the colour's alpha
    bool castsShadows = false;
};

/// "Lit" (sun, shadows, ambient, fog), "Lit/Transparent" (the same, blended by alpha, casts no
/// shadow), "Unlit/Color" (the colour and picture as they are, with fog) and
/// "Unlit/UnlitAlphaWithFade" (unlit, blended by the colour's alpha, no shadow). In this order.
const std::vector<ShaderInfo>& builtinShaders();
/// Index into builtinShaders(), -1 when unknown.
int builtinShaderIndex(std::string_view name);

} // namespace sf::render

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
    /// Rigid limbs posed in the vertex stage from the instance colour's alpha ("Lit/Soldier").
    bool posed = false;
};

/// "Lit" (sun, shadows, ambient, fog), "Lit/Transparent" (the same, blended by alpha, casts no
/// shadow), "Unlit/Color" (the colour and picture as they are, with fog) and
/// "Unlit/UnlitAlphaWithFade" (unlit, blended by the colour's alpha, no shadow) and "Lit/Soldier"
/// (lit like "Lit"; a mesh's vertex colour alpha says how much the instance colour tints that
/// vertex, 1 for clothes, 0 for skin and steel; uv.x = style * 10 + limb and uv.y = the limb's
/// pivot height pose rigid limbs from the instance colour's alpha: see Renderer). In this order.
const std::vector<ShaderInfo>& builtinShaders();
/// Index into builtinShaders(), -1 when unknown.
int builtinShaderIndex(std::string_view name);

} // namespace sf::render

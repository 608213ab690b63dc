#pragma once
// GLSL of the built-in shaders. Written for OpenGL 3.3 core and kept within what OpenGL ES 3.0
// offers (no geometry shaders, no buffer textures), so a phone build needs only the version line.
//
// Colours are authored in display (sRGB-like) values; lit shaders light in linear space
// (gamma 2) and convert back, so an ambient colour of (v, v, v) alone darkens a colour by v.
namespace sf::render::glsl {

// Vertex layout shared by every mesh: 0 position, 1 normal, 2 uv, 3 vertex colour; per instance
// 4..7 the world matrix columns, 8 the colour.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Normal matrix of a rotation-and-scale matrix without an inverse: each column divided by its
    // squared length is the inverse transpose's column.
    vec3 c0 = iModel[0].xyz, c1 = iModel[1].xyz, c2 = iModel[2].xyz;
    vNormal = c0 * (aNormal.x / max(dot(c0, c0), 1e-12)) + c1 * (aNormal.y / max(dot(c1, c1), 1e-12))
            + c2 * (aNormal.z / max(dot(c2, c2), 1e-12));
    vUv = aUv;
    vColor = aColor * iColor;
    gl_Position = uViewProj * w;
}
)";

// "Lit/Soldier": rigid limbs posed in the vertex stage, so a whole army of one troop is one
// instanced draw of one merged mesh that still walks and fights. Per vertex: uv.x = style * 10 +
// limb (limb 0 does not move; 1 left leg, 2 right leg, 3 left arm, 4 right arm), uv.y = the
// limb's pivot height in metres (it turns about the model's x axis through (y = pivot, z = 0)).
// Per instance: colour alpha = the pose: 0 standing, 1 + p walking at phase p of the stride,
// 2 + p attacking at phase p of the attack cycle, 3 lying. Styles: 0 strikes with the right arm
// (sword), 1 lowers a spear, 2 draws a bow with both arms.
inline constexpr const char* kSoldierPose = R"(
float limbAngle(float limb, float style, float pose) {
    float p = fract(pose);
    if (pose >= 1.0 && pose < 2.0) {
        float s = sin(6.2831853 * p);
        if (limb == 1.0) return 0.55 * s;
        if (limb == 2.0) return -0.55 * s;
        if (limb == 3.0) return -0.4 * s;
        return 0.4 * s;
    }
    if (pose >= 2.0 && pose < 3.0) {
        if (style < 0.5) {
            if (limb == 4.0) return p < 0.6 ? mix(0.3, 2.6, p / 0.6) : mix(2.6, 0.3, (p - 0.6) / 0.4);
            if (limb == 3.0) return 0.6;
            return 0.0;
        }
        if (style < 1.5) {
            if (limb == 4.0) return 1.35 * sin(3.1415927 * p);
            if (limb == 3.0) return 0.5;
            return 0.0;
        }
        float draw = smoothstep(0.0, 0.25, p) * (1.0 - smoothstep(0.95, 1.0, p));
        if (limb == 3.0) return 1.5 * draw;
        if (limb == 4.0) return 1.45 * draw;
        return 0.0;
    }
    if (pose >= 3.0 && limb >= 3.0) return 2.8; // lying on the back, arms over the head
    return 0.0;
}
void posed(inout vec3 p, inout vec3 n, vec2 uv, float pose) {
    float code = floor(uv.x + 0.5);
    float limb = mod(code, 10.0);
    if (limb < 0.5 || pose < 0.5) return;
    float a = limbAngle(limb, floor(code / 10.0), pose);
    float c = cos(a), s = sin(a);
    float y = p.y - uv.y, z = p.z;
    p.y = uv.y + y * c + z * s;
    p.z = z * c - y * s;
    n = vec3(n.x, n.y * c + n.z * s, n.z * c - n.y * s);
}
)";

// The "Lit/Soldier" vertex stage (kSoldierPose goes before it): the army colour tints a vertex by
// its colour's alpha, so heads, skin and steel keep their own colours.
inline constexpr const char* kSoldierVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = aPos;
    vec3 nm = aNormal;
    posed(p, nm, aUv, iColor.a);
    vec4 w = iModel * vec4(p, 1.0);
    vWorld = w.xyz;
    vec3 c0 = iModel[0].xyz, c1 = iModel[1].xyz, c2 = iModel[2].xyz;
    vNormal = c0 * (nm.x / max(dot(c0, c0), 1e-12)) + c1 * (nm.y / max(dot(c1, c1), 1e-12))
            + c2 * (nm.z / max(dot(c2, c2), 1e-12));
    vUv = vec2(0.5);
    vColor = vec4(mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a), 1.0);
    gl_Position = uViewProj * w;
}
)";

// Shadow casters of "Lit/Soldier" (kSoldierPose goes before it): posed the same way.
inline constexpr const char* kSoldierShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uLightVP;
void main() {
    vec3 p = aPos;
    vec3 n = vec3(0.0, 1.0, 0.0);
    posed(p, n, aUv, iColor.a);
    gl_Position = uLightVP * (iModel * vec4(p, 1.0));
}
)";

// Linear fog by distance from the camera, not by view depth. With start 10, end 50 and strongest
// blend 0.8, a point 30 metres away gets 20 / 40 * 0.8 = 0.4 of the fog colour. The 1e-3 floor
// avoids a division by zero when start and end coincide. uCamPos is declared here and also used by
// the lit fragment, which would not compile without this block.
inline constexpr const char* kFogCommon = R"(
uniform vec3 uCamPos;
uniform vec4 uFogColor;
uniform vec4 uFogParams; // start, end, strongest blend, on (0/1)
vec3 applyFog(vec3 c, vec3 worldPos) {
    if (uFogParams.w < 0.5) return c;
    float d = length(worldPos - uCamPos);
    float f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0) * uFogParams.z;
    return mix(c, uFogColor.rgb, f);
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2DArrayShadow uShadowMap;
uniform vec3 uLightDir;     // direction the light travels
uniform vec3 uLightColor;   // (colour * intensity) squared: linear
uniform vec3 uAmbient;      // ambient colour squared: linear
uniform vec3 uCamFwd;
uniform int uCascadeCount;  // 0: no shadows
uniform mat4 uCascadeVP[4];
uniform vec4 uSplits;       // far end of each cascade, metres along the camera's forward
uniform vec4 uTexelSize;    // metres per shadow texel of each cascade
uniform vec4 uDepthBias;    // depth bias of each cascade in its 0..1 depth units
uniform vec4 uShadowParams; // distance, strength, unused, normal bias (texels)
uniform float uShadowInvRes;
uniform int uSoftShadows;
uniform int uFlat;          // 1: one normal per face from the screen-space slope of the surface

float shadowTap(int layer, vec3 p) {
    return texture(uShadowMap, vec4(p.xy, float(layer), p.z));
}

float sunVisibility(vec3 n, float ndl) {
    if (uCascadeCount == 0) return 1.0;
    float depth = dot(vWorld - uCamPos, uCamFwd);
    if (depth >= uShadowParams.x) return 1.0;
    int layer = uCascadeCount - 1;
    for (int i = 0; i < 4; ++i) {
        if (i < uCascadeCount && depth < uSplits[i]) { layer = i; break; }
    }
    float texel = uTexelSize[layer];
    // Push the lookup off the surface, more where the sun grazes it.
    vec3 p = vWorld + n * (uShadowParams.w * texel * (1.0 + 2.0 * (1.0 - ndl)));
    vec4 lc = uCascadeVP[layer] * vec4(p, 1.0);
    vec3 s = lc.xyz / lc.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    s.z -= uDepthBias[layer];
    float lit;
    if (uSoftShadows != 0) {
        float o = 0.75 * uShadowInvRes;
        lit = 0.25 * (shadowTap(layer, s + vec3(-o, -o, 0.0)) + shadowTap(layer, s + vec3(o, -o, 0.0))
                    + shadowTap(layer, s + vec3(-o, o, 0.0)) + shadowTap(layer, s + vec3(o, o, 0.0)));
    } else {
        lit = shadowTap(layer, s);
    }
    // Fade out over the last tenth of the shadow distance instead of ending at a hard line.
    float fade = clamp((uShadowParams.x - depth) / (0.1 * uShadowParams.x), 0.0, 1.0);
    return mix(1.0, mix(1.0, lit, uShadowParams.y), fade);
}

void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if (uFlat != 0) {
        vec3 f = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        n = dot(f, uCamPos - vWorld) < 0.0 ? -f : f; // the face we see faces us
    }
    float ndl = max(dot(n, -uLightDir), 0.0);
    float vis = ndl > 0.0 ? sunVisibility(n, ndl) : 1.0;
    // Light adds up in linear space. Gamma 2 (square, square root) stands in for 2.2: close to
    // the eye and much cheaper per pixel on a software rasteriser. uAmbient and uLightColor come
    // in linear already.
    vec3 albedo = base.rgb * base.rgb;
    // Soft sky ambient: a little brighter on surfaces facing up than on those facing down.
    float sky = 0.8 + 0.2 * n.y;
    vec3 c = sqrt(albedo * (uAmbient * sky + uLightColor * (ndl * vis)));
    fragColor = vec4(applyFog(c, vWorld), base.a);
}
)";

// Texture times vertex colour, with no conversion to linear space because nothing is lit. vNormal
// is unused but matches the output of kMeshVertex; fog still applies.
inline constexpr const char* kUnlitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    fragColor = vec4(applyFog(c.rgb, vWorld), c.a);
}
)";

// Reads position and world matrix from the same locations, 0 and 4, as kMeshVertex, so both passes
// can share one vertex layout. Keep the two in step.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * (iModel * vec4(aPos, 1.0)); }
)";

// Depth only: no colour output, the cheapest fragment stage there is.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Particles: one quad (corner in -0.5..0.5) per particle, facing the camera.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vLocal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 w = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iPosSize.w;
    vLocal = aCorner * 2.0;
    vColor = iColor;
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Draws a round, soft-edged dot. vLocal runs from -1 to 1 across the quad, so alpha is full up to
// radius 0.35, half at 0.675 and zero from 1 outwards, which discards the corners. Additive
// particles have their colour multiplied by alpha here and skip fog; the others leave colour
// unmultiplied.
inline constexpr const char* kParticleFragment = R"(
in vec2 vLocal;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform int uAdditive;
void main() {
    float r = length(vLocal);
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    if (a <= 0.002) discard;
    vec3 c = uAdditive != 0 ? vColor.rgb * a : applyFog(vColor.rgb, vWorld);
    fragColor = vec4(c, a);
}
)";

// Maps pixels with the origin at the top left and y pointing down to clip space, where y points
// up. On a 1280 by 720 screen, (640, 180) becomes (0, 0.5). Both parts of uScreen must be
// non-zero.
inline constexpr const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Texture tinted by the vertex colour, alpha included; neither light nor fog touches the canvas.
inline constexpr const char* kCanvasFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

} // namespace sf::render::glsl

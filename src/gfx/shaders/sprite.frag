#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_control_flow_attributes : require
// Sprites from the atlas, with the 16-bit repaint of the console's own, a dissolve and a blue tint.

layout(location = 0) in vec2 vUV;
layout(location = 1) in vec2 vPos;
layout(location = 2) in float vAlpha;  // below 1: dissolves; above 1: tints blue
layout(location = 3) in vec2 vBase;    // the tile's place in uRaw; x above 2048: never repainted
layout(location = 0) out vec4 oColor;

layout(set = 2, binding = 0) uniform sampler2D uAtlas;
layout(set = 2, binding = 1) uniform sampler2D uRaw;  // all sprites at 1:1, so that rules see across tile borders
layout(set = 3, binding = 0, std140) uniform FragUniforms {
    float uAtlasScale;
    float uClipX;
    float uSpriteFx;
    vec4 uSteady;  // the colour that flashing pixels count as; w: whether any do
};

#include "levels.glsl"
#include "sprite/neighbours.glsl"
#include "sprite/repaint.glsl"

void main() {
    if (vPos.x < uClipX) discard;
    vec4 colour = texelFetch(uAtlas, ivec2(floor(vUV * uAtlasScale)), 0);

    bool repaints = all(bvec2(uSpriteFx > 0.5, vBase.x <= 2048.0));
    if (repaints) {
        gatherNeighbours(colour);
        repaints = !fillChecker(colour);
    }
    if (colour.a < 0.5) discard;
    if (vAlpha < 0.999 && vAlpha <= threshold4x4(vPos)) discard;
    if (repaints) colour = vec4(repaint(colour.rgb), 1.0);
    if (flashing(colour)) colour.a = 1.0;
    if (vAlpha > 1.001) {
        vec3 blue = colour.rgb * vec3(0.3, 0.65, 1.0) + vec3(0.0, 0.12, 0.3);
        colour.rgb = mix(colour.rgb, blue, clamp(vAlpha - 1.0, 0.0, 1.0));
    }
    oColor = colour;
}

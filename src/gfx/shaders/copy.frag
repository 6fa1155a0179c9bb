#version 450
#extension GL_GOOGLE_include_directive : require
// Draws a finished picture over another, through an iris, a wipe or a dissolve.

#include "levels.glsl"

layout(location = 0) in vec2 vUV;
layout(location = 0) out vec4 oColor;

layout(set = 2, binding = 0) uniform sampler2D uTex;
layout(set = 3, binding = 0, std140) uniform FragUniforms {
    float uSpan;      // horizontal stretch about the centre
    float uWipe;      // nothing is drawn right of this; 1 or more: no wipe
    float uDissolve;  // share of pixels left out; 1 or more: no dissolve
    float uPx;        // target pixels per dissolve cell
    vec4 uIris;       // centre, radius (negative: no iris), x scale that keeps it round
};

const vec3 kWipeRim = vec3(1.0, 0.97, 0.8);

void main() {
    bool iris = uIris.z >= 0.0;
    bool insideIris = length((vUV - uIris.xy) * vec2(uIris.w, 1.0)) < uIris.z;
    bool dissolved = all(bvec2(uDissolve < 1.0, threshold4x4(gl_FragCoord.xy / max(uPx, 1.0)) < uDissolve));
    bool leftOut = any(bvec2(vUV.x > uWipe, dissolved));
    if (iris ? insideIris : leftOut) discard;

    float u = (vUV.x - 0.5) * uSpan + 0.5;
    vec3 colour = u < 0.0 || u > 1.0 ? vec3(0.0) : textureLod(uTex, vec2(u, vUV.y), 0.0).rgb;
    float rim = float(uWipe < 1.0) * clamp(1.0 - (uWipe - vUV.x) * 160.0, 0.0, 1.0) * 0.85;
    oColor = vec4(mix(colour, kWipeRim, rim) * float(!iris), 1.0);
}

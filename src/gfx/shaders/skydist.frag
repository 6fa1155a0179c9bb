#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_control_flow_attributes : require
// For every canvas pixel, the distance to the nearest wide stretch of blue sky, so that the composite can fade
// the scenery out towards it.

layout(location = 0) in vec2 vUV;
layout(location = 0) out vec4 oColor;

layout(set = 2, binding = 0) uniform sampler2D uCanvas;
layout(set = 2, binding = 1) uniform sampler2D uCanvasHi;
layout(set = 3, binding = 0, std140) uniform FragUniforms {
    float uHiScale;
    vec2 uCanvasSize;
};

#include "canvas_texels.glsl"

const float kNoSky = 99.0;
const float kDiagonal = 0.70710678;
const vec2 kDirections[8] = vec2[8](vec2(1.0, 0.0), vec2(kDiagonal), vec2(0.0, 1.0), vec2(-kDiagonal, kDiagonal),
                                    vec2(-1.0, 0.0), vec2(-kDiagonal), vec2(0.0, -1.0), vec2(kDiagonal, -kDiagonal));

bool matches(vec2 point, vec3 colour) {
    return all(lessThanEqual(abs(fineTexel(point).rgb - colour), vec3(0.01)));
}

// Solid, blue and flat for three pixels each way.
bool isSky(vec2 point) {
    int flags = flagsOf(canvasTexel(point));
    if (!has(flags, kPainted) || has(flags, kBackdrop)) return false;
    vec3 colour = fineTexel(point).rgb;
    if (colour.b <= 0.5 || colour.b <= colour.r + 0.3 || colour.b <= colour.g + 0.2) return false;
    return matches(point + vec2(3.0, 0.0), colour) && matches(point - vec2(3.0, 0.0), colour) &&
           matches(point + vec2(0.0, 3.0), colour) && matches(point - vec2(0.0, 3.0), colour);
}

bool skyStretches(vec2 from, vec2 direction, float radius) {
    [[dont_unroll]] for (int probe = 0; probe < 4; ++probe)
        if (!isSky(from + direction * (radius + 16.0 * float(probe)))) return false;
    return true;
}

float skyDistance(vec2 from) {
    [[dont_unroll]] for (int ring = 0; ring < 4; ++ring) {
        float radius = 4.0 + 6.0 * float(ring);
        [[dont_unroll]] for (int direction = 0; direction < 8; ++direction)
            if (skyStretches(from, kDirections[direction], radius)) return radius;
    }
    return kNoSky;
}

void main() {
    oColor = vec4(skyDistance(floor(vUV * uCanvasSize) + 0.5) / 255.0, 0.0, 0.0, 1.0);
}

#pragma parameter BLUR "Softness" 0.6 0.0 1.5 0.05
#pragma parameter BLEED "Colour bleed" 0.5 0.0 1.0 0.05
#pragma parameter LINES "Scanlines" 0.2 0.0 1.0 0.05
// A composite video cable: colour is blurred more than brightness.

#if defined(VERTEX)
#include "vertex.inc"
#elif defined(FRAGMENT)
#include "fragment.inc"

uniform vec2 TextureSize;
uniform vec2 InputSize;
#ifdef PARAMETER_UNIFORM
uniform float BLUR;
uniform float BLEED;
uniform float LINES;
#else
#define BLUR 0.6
#define BLEED 0.5
#define LINES 0.2
#endif

// Written row by row, so they multiply from the right.
const mat3 kToYiq = mat3(0.299, 0.587, 0.114, 0.596, -0.274, -0.322, 0.211, -0.523, 0.312);
const mat3 kToRgb = mat3(1.0, 0.956, 0.621, 1.0, -0.272, -0.647, 1.0, -1.106, 1.703);

void main() {
    vec2 uv = vTex * InputSize / TextureSize;
    vec3 spread = vec3(2.0, vec2(2.0 + 6.0 * BLEED));
    vec3 sum = vec3(0.0);
    vec3 total = vec3(0.0);
    for (int i = -3; i <= 3; ++i) {
        vec3 weight = exp(-float(i * i) / spread);
        sum += colourAt(uv + vec2(float(i) * BLUR / TextureSize.x, 0.0)) * kToYiq * weight;
        total += weight;
    }
    float offCentre = fract(uv.y * TextureSize.y) - 0.5;
    vec3 colour = (sum / total) * kToRgb * (1.0 - LINES * 4.0 * offCentre * offCentre);
    FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
#endif

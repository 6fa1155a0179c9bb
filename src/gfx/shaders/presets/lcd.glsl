#pragma parameter GAP "Gap darkness" 0.45 0.0 1.0 0.05
#pragma parameter GAPW "Gap width" 0.12 0.02 0.4 0.02
// A liquid-crystal panel with dark gaps between its cells.

#if defined(VERTEX)
#include "vertex.inc"
#elif defined(FRAGMENT)
#include "fragment.inc"

uniform vec2 TextureSize;
uniform vec2 InputSize;
uniform vec2 OutputSize;
#ifdef PARAMETER_UNIFORM
uniform float GAP;
uniform float GAPW;
#else
#define GAP 0.45
#define GAPW 0.12
#endif

void main() {
    vec2 uv = vTex * InputSize / TextureSize;
    vec2 inCell = fract(uv * TextureSize);
    vec2 gap = GAPW + 1.5 * TextureSize / OutputSize;
    vec2 lit = smoothstep(vec2(0.0), gap, inCell) * smoothstep(vec2(0.0), gap, 1.0 - inCell);
    FragColor = vec4(colourAt(uv) * mix(1.0 - GAP, 1.0, lit.x * lit.y), 1.0);
}
#endif

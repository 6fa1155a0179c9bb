#pragma parameter SCANLINE "Scanline strength" 0.55 0.0 1.0 0.05
#pragma parameter MASK "Mask strength" 0.25 0.0 1.0 0.05
#pragma parameter GLOW "Glow" 0.15 0.0 0.6 0.05
// A flat picture tube with an aperture grille.

#if defined(VERTEX)
#include "vertex.inc"
#elif defined(FRAGMENT)
#include "fragment.inc"
#include "crt.inc"

uniform vec2 TextureSize;
uniform vec2 InputSize;
uniform vec2 OutputSize;
#ifdef PARAMETER_UNIFORM
uniform float SCANLINE;
uniform float MASK;
uniform float GLOW;
#else
#define SCANLINE 0.55
#define MASK 0.25
#define GLOW 0.15
#endif

void main() {
    vec2 uv = vTex * InputSize / TextureSize;
    vec2 dx = vec2(1.0 / TextureSize.x, 0.0);
    vec2 dy = vec2(0.0, 1.0 / TextureSize.y);
    vec3 around = lightAt(uv - dx) + lightAt(uv + dx) + lightAt(uv - dy) + lightAt(uv + dy);

    vec3 light = lightAt(uv);
    light *= mix(1.0, 1.25 * beam(light, uv.y * TextureSize.y, 0.28), SCANLINE);
    light *= phosphor(floor(vTex.x * OutputSize.x), MASK) * (1.0 + 0.6 * MASK);
    FragColor = fromLight(light + around * 0.25 * GLOW);
}
#endif

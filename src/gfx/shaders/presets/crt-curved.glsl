#pragma parameter CURVE "Curvature" 0.08 0.0 0.25 0.01
#pragma parameter SCANLINE "Scanline strength" 0.5 0.0 1.0 0.05
#pragma parameter MASK "Mask strength" 0.3 0.0 1.0 0.05
#pragma parameter VIGNETTE "Vignette" 0.35 0.0 1.0 0.05
// A curved picture tube with a shadow mask.

#if defined(VERTEX)
#include "vertex.inc"
#elif defined(FRAGMENT)
#include "fragment.inc"
#include "crt.inc"

uniform vec2 TextureSize;
uniform vec2 InputSize;
uniform vec2 OutputSize;
#ifdef PARAMETER_UNIFORM
uniform float CURVE;
uniform float SCANLINE;
uniform float MASK;
uniform float VIGNETTE;
#else
#define CURVE 0.08
#define SCANLINE 0.5
#define MASK 0.3
#define VIGNETTE 0.35
#endif

void main() {
    float aspect = InputSize.x / InputSize.y;
    vec2 centred = 2.0 * vTex - 1.0;
    centred *= 1.0 + CURVE * vec2(centred.y * centred.y / aspect, centred.x * centred.x * aspect) * 0.5;
    vec2 onTube = centred * 0.5 + 0.5;
    vec2 rim = 0.004 * vec2(1.0, aspect);
    vec2 inside = smoothstep(vec2(0.0), rim, onTube) * smoothstep(vec2(0.0), rim, 1.0 - onTube);  // 0 off the tube

    vec2 uv = onTube * InputSize / TextureSize;
    vec3 light = lightAt(uv);
    light *= mix(1.0, 1.2 * beam(light, uv.y * TextureSize.y, 0.3), SCANLINE);
    vec2 pixel = floor(vTex * OutputSize);
    light *= phosphor(pixel.x + mod(floor(pixel.y / 2.0), 2.0) * 1.5, MASK) * (1.0 + 0.7 * MASK);
    light *= 1.0 - VIGNETTE * dot(0.7 * centred, 0.7 * centred);
    FragColor = fromLight(light * inside.x * inside.y);
}
#endif

// Crisp pixels at any scale: each output pixel is the area-weighted mean of the texels under it.

#if defined(VERTEX)
#include "vertex.inc"
#elif defined(FRAGMENT)
#include "fragment.inc"
#include "../levels.glsl"

uniform float VornDrive;
uniform vec2 OutputSize;
uniform float AreaOld;

// The footprint from..to covers up to three texels an axis; two filtered samples an axis weigh all of them.
vec3 shrunk(vec2 from, vec2 to, vec2 size) {
    vec2 first = floor(from);
    vec2 onFirst = max(min(to, first + 1.0) - from, 0.0);
    vec2 halfOnSecond = 0.5 * max(min(to, first + 2.0) - max(from, first + 1.0), 0.0);
    vec2 onThird = max(to - max(from, first + 2.0), 0.0);
    vec2 weightA = onFirst + halfOnSecond;
    vec2 weightB = halfOnSecond + onThird;
    vec2 a = (first + 0.5 + halfOnSecond / max(weightA, 1e-6)) / size;
    vec2 b = (first + 1.5 + onThird / max(weightB, 1e-6)) / size;
    vec3 upper = colourAt(a) * weightA.x + colourAt(vec2(b.x, a.y)) * weightB.x;
    vec3 lower = colourAt(vec2(a.x, b.y)) * weightA.x + colourAt(b) * weightB.x;
    return upper * weightA.y + lower * weightB.y;
}

vec3 areaColour() {
    vec2 size = vec2(textureSize(Texture, 0));
    vec2 footprint = size / max(OutputSize, 1.0);
    vec2 from = vTex * size - 0.5 * footprint;
    vec2 to = vTex * size + 0.5 * footprint;
    float widest = max(footprint.x, footprint.y);
    if (widest <= 1.0) return colourAt((floor(to) - 0.5 + clamp((to - floor(to)) / footprint, 0.0, 1.0)) / size);
    if (widest > 2.0) return colourAt(vTex);
    return shrunk(from, to, size) / (footprint.x * footprint.y);
}

void main() {
    bool plain = AreaOld >= 0.5;
    vec3 colour = mix(areaColour(), colourAt(vTex), bvec3(plain));
    // In the 16-bit art filtering noise goes back to its level, while a real mix at an edge stays.
    float tolerance = step(0.5, VornDrive) * mix(3.5 / 255.0, 1.0, plain);
    vec3 snapped = snapToLevels(colour);
    FragColor = vec4(mix(colour, snapped, lessThanEqual(abs(snapped - colour), vec3(tolerance))), 1.0);
}
#endif

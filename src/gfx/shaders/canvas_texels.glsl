// Reading the wide canvas, whose alpha is its flag byte. Needs uCanvas, uCanvasHi, uCanvasSize and uHiScale.

#include "../../render/canvas_flags.h"

bool insideCanvas(vec2 position) {
    return all(greaterThanEqual(position, vec2(0.0))) && all(lessThan(position, uCanvasSize));
}

vec4 canvasTexel(vec2 position) {
    return insideCanvas(position) ? texelFetch(uCanvas, ivec2(position), 0) : vec4(0.0);
}

// The art pack's double-resolution texel, or the canvas's own at scale 1.
vec4 fineTexel(vec2 position) {
    return texelFetch(uCanvasHi, ivec2(clamp(floor(position * uHiScale), vec2(0.0), uCanvasSize * uHiScale - 1.0)), 0);
}

int flagsOf(vec4 texel) {
    return int(texel.a * 255.0 + 0.5);
}

bool has(int flags, int bit) {
#ifdef COMPOSITE_OLD
    return mod(floor(float(flags) / float(bit)), 2.0) > 0.5;
#else
    return (flags & bit) != 0;
#endif
}

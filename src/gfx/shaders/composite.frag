#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_control_flow_attributes : require
// Puts one built picture together: canvas, scenery, weather, sprites, shadows and colour work, with smooth motion
// and stereo. COMPOSITE_OLD gives the same picture without the shortcuts.

layout(location = 0) in vec2 vUV;
layout(location = 0) out vec4 oColor;

#include "levels.glsl"
#include "composite/uniforms.glsl"
#include "canvas_texels.glsl"
#include "composite/canvas.glsl"
#include "composite/backdrop.glsl"
#include "composite/weather.glsl"
#include "composite/colour.glsl"

const int kPlain = 0;
const int kRedCyan = 2;
const float kWaterBand = 8.0;  // rows below the surface that do not wave
const float kShadowLight = 0.64;
// At an odd width and an odd scale some pixel centres lie on the edges of texels. This decides for the right one
// everywhere, where rounding would leave ragged columns.
const vec2 kTieBreak = vec2(1.0 / 4096.0, 0.0);

// The canvas pixel seen at p, once stereo and waves have moved it within its own plane.
CanvasPixel visiblePixel(vec2 p, float parallax, float wave) {
    CanvasPixel pixel = canvasPixel(p);
    float depth = stereoDepth(pixel.flags);
    if (parallax != 0.0 && depth != 0.0) {
        vec2 moved = p - vec2(parallax * depth, 0.0);
        CanvasPixel other = canvasPixel(moved);
        if (stereoDepth(other.flags) == depth) {
            pixel = other;
            p = moved;
        }
    }
    if (wave != 0.0 && onFarPlane(pixel.flags)) {
        CanvasPixel other = canvasPixel(p + vec2(wave, 0.0));
        if (onFarPlane(other.flags)) pixel = other;
    }
    return pixel;
}

bool showsScenery(int flags) {
    if (uBdN <= 0 || (isPoolWater(flags) && !has(flags, kSecondBackdrop))) return false;
    return !has(flags, kPainted) || has(flags, kBackdrop);
}

void paintScenery(inout Shade shade, vec2 p, int flags, float parallax, float wave) {
    vec3 own = shade.colour;
    bool solid = has(flags, kPainted);
    bool alternate = solid && has(flags, kSecondBackdrop);
    bool wet = p.y >= uWaterY + (solid && !alternate ? kWaterBand : 0.0);
    shade.blend = backdrop(p - vec2(0.5 * parallax - wave, 0.0), own, alternate, wet);
    shade.colour = mixed(shade.blend);

    if (!alternate && sixteenBit() && fadesIntoSky(p)) recolour(shade, uFill);
    vec4 drop = weather(p - vec2(0.3 * parallax, 0.0));
    if (drop.a > 0.5) recolour(shade, drop.rgb);
    if (solid && hasItemBits(flags)) recolour(shade, mix(shade.colour, own, 0.42));
}

// Sprites and items keep their own light: they are tinted, but not graded, lit or darkened.
Shade shadeActor(Shade shade, vec2 p) {
    if (sixteenBit() && brightest(shade.colour) >= 0.02) shade.colour = tint(shade.colour, p);
    return shade;
}

Shade shadePoint(vec2 p, float eye) {
    float wave = p.y >= uWaterY + kWaterBand ? waveOffset(floor(p.y)) : 0.0;
    float parallax = 2.5 * uStrength * eye;
    CanvasPixel pixel = visiblePixel(p, parallax, wave);
    vec4 fine = fineTexelOf(pixel);
    int flags = has(pixel.flags, kPainted) && isCut(fine) ? 0 : pixel.flags;
    Shade shade = Shade(has(flags, kPainted) ? fine.rgb : uFill, Blend(vec3(0.0), vec3(0.0), 0.0));

    vec2 spritePoint = p + vec2(0.6 * parallax, 0.0);
    bool spriteNear = nearSprite(spritePoint);
    if (spriteNear && !has(flags, kInFront)) {
        vec4 sprite = spriteAt(spritePoint);
        if (sprite.a > 0.5) return shadeActor(Shade(sprite.rgb, shade.blend), p);
    }

    bool behind = isBehind(flags);
    if (behind) {
        if (showsScenery(flags)) paintScenery(shade, p, flags, parallax, wave);
        if (uFx != kPlain && !isPoolWater(flags) && inShadow(p, spritePoint, spriteNear))
            recolour(shade, shade.colour * kShadowLight);
    } else if (has(flags, kNoShadow) && has(flags, kSecondBackdrop)) {
        return shade;  // a fixed pixel
    } else if (hasItemBits(flags)) {
        return shadeActor(shade, p);
    }
    if (!sixteenBit()) return shade;

    if (behind)
        gradeBackground(shade);
    else
        shade.colour = grade(tint(shade.colour * (darkest(shade.colour) < kWhite ? uField : 1.0), p));
    lightUp(shade, p, behind);
    vignette(shade, p);
    return shade;
}

// How an output pixel divides between two canvas texels along one axis.
struct Split {
    float firstShift;
    float secondShift;
    float weight;  // of the second
};

Split splitAlong(vec2 axis, vec2 position, bool moving) {
    float centre = dot(position, axis);
    float reach = dot(halfPixel, axis);
    float last = floor((centre + reach) * uHiScale);
    if (!moving || floor((centre - reach) * uHiScale) == last) return Split(0.0, 0.0, 0.0);

    float toEdge = last / uHiScale - centre;
    Split split = Split(0.5 * (toEdge - reach), 0.5 * (toEdge + reach), (reach - toEdge) / (2.0 * reach));
    vec2 first = position + axis * split.firstShift;
    vec2 second = position + axis * split.secondShift;
    if (canvasTexel(first) == canvasTexel(second) && fineTexel(first) == fineTexel(second)) split.weight = 0.0;
    return split;
}

// A pixel is one to four samples: the two eyes of red-cyan stereo, or else the parts into which moving canvas edges
// divide it, weighted by area so that scrolling is smooth at any scale. They share one loop because every call of
// shadePoint is another copy of it for the driver to compile.
void main() {
    vec2 p = uView.xy + vUV * uView.zw;
    halfPixel = 0.5 * vec2(uPhase.y, abs(dFdy(p.y)));

    bool redCyan = uFx == kRedCyan;
    bool blends = !redCyan && uPhase.z > 0.5 && halfPixel.x > 0.0;
    vec2 position = canvasPosition(p);
    Split x = splitAlong(vec2(1.0, 0.0), position, blends && lineShift(p) != 0.0);
    Split y = splitAlong(vec2(0.0, 1.0), position, blends && uDy != 0.0);
    int columns = redCyan || x.weight > 0.0 ? 2 : 1;
    int samples = y.weight > 0.0 ? 2 * columns : columns;

    vec3 sum = vec3(0.0);
    [[dont_unroll]] for (int i = 0; i < samples; ++i) {
        bvec2 second = bvec2(columns == 2 && (i & 1) != 0, i >= columns);
        sampleShift = mix(vec2(x.firstShift, y.firstShift), vec2(x.secondShift, y.secondShift), second);
        Shade shade = shadePoint(p + kTieBreak, redCyan ? float(2 * i - 1) : uEye);
        if (redCyan) {
            sum += second.x ? vec3(0.0, shade.colour.gb) : vec3(dot(shade.colour, kLumaWeights), 0.0, 0.0);
        } else {
            vec2 weights = mix(1.0 - vec2(x.weight, y.weight), vec2(x.weight, y.weight), second);
            bool snaps = sixteenBit() && shade.blend.weight <= 0.0;
            sum += (snaps ? snapToLevels(shade.colour) : shade.colour) * weights.x * weights.y;
        }
    }
    oColor = vec4(sum, 1.0);
}

// The scenery: parallax layers painted back to front.

// Layer flags (uBdMove.z).
const int kClampRows = 1;
const int kWrapRows = 2;
const int kHoldLastRow = 4;
const int kHiddenAbove = 8;
const int kSways = 16;
const int kDarkens = 32;
const int kFollowsWater = 256;
const int kShowsWater = 512;
const int kSkyHoles = 1024;
const int kSeaRows = 2048;

// Layer kinds (uBdMove.w).
const int kAlways = 0;
const int kWhereDry = 1;
const int kWhereWet = 2;
const int kWherePlain = 3;
const int kWhereAlternate = 4;

const float kMaxParallaxY = 24.0;
const float kNoSky = 99.0;

vec2 halfPixel;  // half an output pixel, in game pixels

// An output pixel that straddles two scenery texels. The sides are kept apart so that each can be snapped to the
// colour levels before they are mixed.
struct Blend {
    vec3 left;
    vec3 right;
    float weight;
};

// The two colours of a dithered sky, while nothing has covered it.
struct Sky {
    bool seen;
    vec3 a;
    vec3 b;
};

struct Layer {
    int top;
    int width;
    int height;
    float y;
    vec2 parallax;
    int flags;
    int kind;
};

Layer layerAt(int index) {
    vec4 place = uBdLayer[index];
    vec4 move = uBdMove[index];
    return Layer(int(place.x), int(place.y), int(place.z), place.w, move.xy, int(move.z), int(move.w));
}

int wrapInto(int value, int size) {
    return value >= 0 ? value % size : size - 1 - (-1 - value) % size;
}

float waveOffset(float row) {
    return floor(1.5 * sin(row * 0.35 + uPhase.x) + 0.5);
}

vec3 mixed(Blend blend) {
    return blend.left == blend.right ? blend.left : mix(blend.left, blend.right, blend.weight);
}

void cover(inout Blend blend, vec3 colour) {
    blend.left = colour;
    blend.right = colour;
}

int resolveRow(Layer layer, int row) {
    if (has(layer.flags, kClampRows)) return clamp(row, 0, layer.height - 1);
    if (has(layer.flags, kWrapRows)) return wrapInto(row, layer.height);
    return has(layer.flags, kHoldLastRow) ? min(row, layer.height - 1) : row;
}

bool hasRow(Layer layer, int row) {
    return row >= 0 && row < layer.height;
}

vec4 layerTexel(Layer layer, int column, int row) {
    if (!hasRow(layer, row)) return vec4(0.0);
    return texelFetch(uBackdrop, ivec2(wrapInto(column, layer.width), layer.top + row), 0);
}

// A sea row is a two-colour dither. It is pinned to the screen, because a moving dither shimmers.
bool seaTexel(Layer layer, int row, vec2 p, out vec4 texel) {
    texel = vec4(0.0);
    if (!has(layer.flags, kSeaRows)) return false;
    vec4 even = layerTexel(layer, 0, row);
    vec4 odd = layerTexel(layer, 1, row);
    texel = isOdd(p) != ((row & 1) != 0) ? odd : even;
    return even != odd;
}

// Sky colours painted into a drifting layer let the still sky show through, for the same reason.
bool covers(Layer layer, vec4 texel, Sky sky) {
    bool hole = has(layer.flags, kSkyHoles) && sky.seen && sky.a != sky.b && (texel.rgb == sky.a || texel.rgb == sky.b);
    return texel.a > 0.5 && !hole;
}

// What the other half of a backdrop pair shows at p.
vec3 waterColour(vec2 p, int ownKind, vec3 fallback) {
    [[dont_unroll]] for (int i = 0; i < uBdN; ++i) {
        Layer layer = layerAt(i);
        if (layer.kind == kAlways || layer.kind == ownKind || !has(layer.flags, kClampRows)) continue;
        vec2 scroll = uBdCam * layer.parallax;
        int row = resolveRow(layer, int(floor(p.y - layer.y - clamp(scroll.y, -kMaxParallaxY, kMaxParallaxY))));
        vec4 texel;
        if (!seaTexel(layer, row, p, texel)) texel = layerTexel(layer, int(floor(p.x + scroll.x)), row);
        return texel.rgb;
    }
    return fallback;
}

bool layerShows(Layer layer, vec2 p, bool alternate, bool wet) {
    if (has(layer.flags, kHiddenAbove) && p.y < uBdVertical) return false;
    return layer.kind != (wet ? kWhereDry : kWhereWet) && layer.kind != (alternate ? kWherePlain : kWhereAlternate);
}

float layerY(Layer layer, vec2 p, float drift) {
    float scroll = uBdCam.y * layer.parallax.y;
    if (!has(layer.flags, kWrapRows)) scroll = clamp(scroll, -kMaxParallaxY, kMaxParallaxY);
    float y = p.y - layer.y - scroll - drift;
    if (has(layer.flags, kFollowsWater) && uWaterY < 4096.0) y -= max(0.0, uWaterY + 56.0 - layer.y);
    return y;
}

// A zigzag four columns wide that repeats every eight rows.
bool onBolt(Layer layer, int column, int row) {
    int x = wrapInto(int(floor(float(column) - uBolt.x)), layer.width);
    float y = float(row) - uBolt.y;
    if (x >= 4 || y < 0.0 || y >= uBolt.z) return false;
    int stage = int(y) & 7;
    if (stage < 6) return x == 3 - stage / 2;
    return stage == 6 ? x == 1 || x == 2 : x >= 2;
}

// Blends the two texels of a moving layer that the output pixel straddles; false when it lies on one.
bool blendStep(Layer layer, vec2 at, bvec2 moving, inout Blend blend, inout Sky sky) {
    if (uPhase.w <= 0.5 || has(layer.flags, kDarkens) || has(layer.flags, kShowsWater)) return false;
    vec2 edge = floor(at + halfPixel);
    bvec2 straddles = notEqual(floor(at - halfPixel), edge);
    bool acrossX = moving.x && straddles.x;
    if (!acrossX && !(moving.y && straddles.y && !has(layer.flags, kSways))) return false;

    ivec2 second = ivec2(acrossX ? vec2(edge.x, floor(at.y)) : vec2(floor(at.x), edge.y));
    ivec2 first = second - (acrossX ? ivec2(1, 0) : ivec2(0, 1));
    vec4 firstTexel = layerTexel(layer, first.x, resolveRow(layer, first.y));
    vec4 secondTexel = layerTexel(layer, second.x, resolveRow(layer, second.y));
    bool firstCovers = covers(layer, firstTexel, sky);
    bool secondCovers = covers(layer, secondTexel, sky);

    cover(blend, mixed(blend));
    if (firstCovers) blend.left = firstTexel.rgb;
    if (secondCovers) blend.right = secondTexel.rgb;
    if (firstCovers || secondCovers) sky.seen = false;
    vec2 weights = (at + halfPixel - edge) / (2.0 * halfPixel);
    blend.weight = acrossX ? weights.x : weights.y;
    return true;
}

void paintLayer(int index, Layer layer, vec2 p, inout Blend blend, inout Sky sky) {
    vec4 drift = uBdDrift[index];
    float y = layerY(layer, p, drift.y);
    int row = resolveRow(layer, int(floor(y)));
    bool carriesBolt = float(index) == uBolt.w;
#ifndef COMPOSITE_OLD
    if (!hasRow(layer, row) && !carriesBolt) return;
#endif
    float x = p.x + uBdCam.x * layer.parallax.x - drift.x + (has(layer.flags, kSways) ? waveOffset(floor(y)) : 0.0);
    int column = int(floor(x));
    if (carriesBolt && onBolt(layer, column, row)) {
        cover(blend, vec3(1.0, 1.0, 0.0));
        sky.seen = false;
        return;
    }
    if (!hasRow(layer, row)) return;

    vec4 texel;
    if (!seaTexel(layer, row, p, texel)) {
        if (blendStep(layer, vec2(x, y), greaterThan(drift.zw, vec2(0.5)), blend, sky)) return;
        texel = layerTexel(layer, column, row);
    }
    if (!covers(layer, texel, sky)) return;

    sky.seen = false;
    if (has(layer.flags, kShowsWater)) {
        cover(blend, waterColour(p, layer.kind, texel.rgb));
    } else if (has(layer.flags, kDarkens)) {
        float factor = 0.4 + 0.3 * dot(texel.rgb, vec3(0.5, 0.4, 0.1)) / 0.6;
        blend.left = snapToLevels(blend.left * factor);
        blend.right = snapToLevels(blend.right * factor);
    } else {
        cover(blend, texel.rgb);
        bool still = layer.parallax == vec2(0.0) && drift.z < 0.5 && blend.weight <= 0.0;
        if (still && has(layer.flags, kClampRows)) sky = Sky(true, texel.rgb, layerTexel(layer, column + 1, row).rgb);
    }
}

// The scenery at p over `under`. The weight is 0 unless two different colours are left to mix.
Blend backdrop(vec2 p, vec3 under, bool alternate, bool wet) {
    Blend blend = Blend(under, under, 0.0);
    Sky sky = Sky(false, vec3(0.0), vec3(0.0));
    [[dont_unroll]] for (int i = 0; i < uBdN; ++i) {
        Layer layer = layerAt(i);
        if (layerShows(layer, p, alternate, wet)) paintLayer(i, layer, p, blend, sky);
    }
    if (blend.left == blend.right) blend.weight = 0.0;
    return blend;
}

// Dark scenery dithers away to the fill colour where the picture's own blue sky is near.
bool fadesIntoSky(vec2 p) {
    if (uSkyOn < 0.5 || uFill.b > max(uFill.r, uFill.g) + 0.15 || dot(uFill, vec3(0.3, 0.59, 0.11)) > 0.35)
        return false;
    ivec2 texel = ivec2(clamp(canvasPosition(p), vec2(0.0), uCanvasSize - 1.0));
    float toSky = floor(255.0 * texelFetch(uSky, texel, 0).r + 0.5);
    return toSky < kNoSky && clamp((toSky - 4.0) / 18.0, 0.0, 1.0) < threshold2x2(p);
}

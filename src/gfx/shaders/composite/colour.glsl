// The colour work of the 16-bit art: tints, time-of-day grading, lights and the vignette. Each keeps its result on
// the eight levels.

const float kWhite = 0.92;  // colours this bright in every channel are neither dimmed nor tinted

// One sample on its way out. While `blend` has a weight, the colour is a mix of two scenery texels.
struct Shade {
    vec3 colour;
    Blend blend;
};

void recolour(inout Shade shade, vec3 colour) {
    shade.colour = colour;
    shade.blend.weight = 0.0;
}

vec3 grade(vec3 colour) {
    return uGradeMul.w < 0.5 ? colour : snapToLevels(colour * uGradeMul.rgb + uGradeAdd.rgb);
}

void gradeBackground(inout Shade shade) {
    Blend blend = shade.blend;
    if (blend.weight > 0.0)
        shade.colour = mix(grade(snapToLevels(blend.left)), grade(snapToLevels(blend.right)), blend.weight);
    else
        shade.colour = grade(snapToLevels(shade.colour));
}

// A change of tint crosses over by ordered dither.
vec3 tint(vec3 colour, vec2 p) {
    vec4 wanted = threshold4x4(p) < uTintMix ? uTintB : uTint;
    return snapToLevels(darkest(colour) < kWhite ? mix(colour, wanted.rgb, wanted.w) : colour);
}

// Four rings of brightness; over the background the outer half of each is dithered.
float lightSteps(int light, vec2 subPixel, bool behind) {
    vec4 area = uLight[light];
    float strength = uLightStep[light].w;
    float onPlayfield = uLightTile[light].x;
    if (area.z <= 0.0 || strength <= 0.0 || (!behind && onPlayfield <= 0.0)) return 0.0;
    float reach = length(((subPixel + 0.5) / uHiScale - area.xy) / area.zw);
    if (reach >= 1.0) return 0.0;

    float ring = 4.0 * (1.0 - reach);
    float steps = floor(ring) + (behind && isOdd(subPixel) && fract(ring) < 0.5 ? 0.0 : 1.0);
    steps = max(0.0, steps - (4.0 - strength));
    return behind ? steps : floor(steps * onPlayfield);
}

void lightUp(inout Shade shade, vec2 p, bool behind) {
    vec2 subPixel = floor(p * uHiScale);
    vec3 sum = vec3(0.25);
    for (int light = 0; light < 2; ++light) sum += uLightStep[light].xyz * lightSteps(light, subPixel, behind);
    ivec3 added = ivec3(floor(sum));
    if (added != ivec3(0)) recolour(shade, levelColour(min(levelIndex(shade.colour) + added, 7)));
}

vec3 ditherToLevels(vec3 colour, float threshold) {
    vec3 value = colour * 255.0;
    ivec3 nearest = levelIndex(colour);
    ivec3 lower = clamp(nearest - ivec3(lessThan(value, levelValues(nearest))), 0, 6);
    vec3 low = levelValues(lower);
    vec3 high = levelValues(lower + 1);
    return mix(low, high, greaterThan((value - low) / (high - low), vec3(threshold))) / 255.0;
}

// Darkens the side areas towards the edges of the view.
void vignette(inout Shade shade, vec2 p) {
    float depth = p.x < 0.0 ? -p.x : p.x - 256.0;
    float width = p.x < 0.0 ? -uView.x : uView.x + uView.z - 256.0;
    if (uVignette <= 0.0 || depth <= 0.0 || width <= 0.0) return;
    vec3 dimmed = shade.colour * (1.0 - uVignette * min(depth / width, 1.0));
    recolour(shade, ditherToLevels(dimmed, threshold2x2(p * uHiScale)));
}

// The eight colour levels of the 16-bit art and the ordered-dither patterns, shared by every program.

const float kLevels[8] = float[8](0.0, 52.0, 87.0, 116.0, 144.0, 172.0, 206.0, 255.0);
const float kDither4[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                     3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

// Index 0..7 of the nearest level per channel. A tie goes to the lower level, whatever the GPU's rounding.
ivec3 levelIndex(vec3 colour) {
    vec3 x = colour * 255.0 - 0.001;
    return ivec3(step(26.0, x) + step(69.5, x) + step(101.5, x) + step(130.0, x) + step(158.0, x) + step(189.0, x) +
                 step(230.5, x));
}

// The levels of three indexes, out of 255.
vec3 levelValues(ivec3 index) {
    return vec3(kLevels[index.r], kLevels[index.g], kLevels[index.b]);
}

vec3 levelColour(ivec3 index) {
    return levelValues(index) / 255.0;
}

vec3 snapToLevels(vec3 colour) {
    return levelColour(levelIndex(colour));
}

// Side areas have negative x and % is undefined there, so parities and dither cells are taken with masks.
bool isOdd(vec2 point) {
    ivec2 cell = ivec2(floor(point));
    return ((cell.x + cell.y) & 1) != 0;
}

float threshold4x4(vec2 point) {
    ivec2 cell = ivec2(floor(point)) & 3;
    return (kDither4[cell.y * 4 + cell.x] + 0.5) / 16.0;
}

float threshold2x2(vec2 point) {
    ivec2 cell = ivec2(floor(point)) & 1;
    if (cell.x == 0) return cell.y == 0 ? 0.125 : 0.625;
    return cell.y == 0 ? 0.875 : 0.375;
}

float darkest(vec3 colour) {
    return min(colour.r, min(colour.g, colour.b));
}

float brightest(vec3 colour) {
    return max(colour.r, max(colour.g, colour.b));
}

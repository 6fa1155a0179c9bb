// The eight colour levels of the 16-bit art and the ordered-dither patterns, shared by every program.

// The tables are packed into words, because some drivers compile an indexed array into a branch for every entry.
// From the lowest byte: 0, 52, 87, 116; 144, 172, 206, 255.
const uvec2 kLevels = uvec2(0x74573400u, 0xFFCEAC90u);
// From the lowest digit, row by row: 0 8 2 10, 12 4 14 6; 3 11 1 9, 15 7 13 5.
const uvec2 kDither4 = uvec2(0x6E4CA280u, 0x5D7F91B3u);
const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

// Index 0..7 of the nearest level per channel. A tie goes to the lower level, whatever the GPU's rounding.
ivec3 levelIndex(vec3 colour) {
    vec3 x = colour * 255.0 - 0.001;
    return ivec3(step(26.0, x) + step(69.5, x) + step(101.5, x) + step(130.0, x) + step(158.0, x) + step(189.0, x) +
                 step(230.5, x));
}

// The levels of three indexes, out of 255.
vec3 levelValues(ivec3 index) {
    uvec3 upper = uvec3(index >> 2);
    return vec3(((1u - upper) * kLevels.x + upper * kLevels.y) >> (8 * (index & 3)) & 0xFFu);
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
    uint rows = cell.y < 2 ? kDither4.x : kDither4.y;
    return (float(rows >> (16 * (cell.y & 1) + 4 * cell.x) & 0xFu) + 0.5) / 16.0;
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

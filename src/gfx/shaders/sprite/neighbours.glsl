// The surroundings of one sprite pixel, as the repaint rules see them: flashing pixels count as the steady colour,
// so that a rule's choice does not flicker, while results are made from the stored colours.

const ivec2 kUp = ivec2(0, -1);
const ivec2 kDown = ivec2(0, 1);
const ivec2 kLeft = ivec2(-1, 0);
const ivec2 kRight = ivec2(1, 0);
const ivec2 kEdges[4] = ivec2[4](kUp, kDown, kLeft, kRight);

ivec2 inTile;  // the pixel's offset in its 8x8 tile
ivec2 place;   // its position in uRaw
vec4 pixel, up, down, left, right, upLeft, upRight, downLeft, downRight;

bool flashing(vec4 colour) {
    return uSteady.w > 0.5 && colour.a > 0.5 && colour.a < 0.999;
}

vec4 steadied(vec4 colour) {
    return flashing(colour) ? vec4(uSteady.rgb, 1.0) : colour;
}

bool insidePicture(ivec2 offset) {
    ivec2 at = place + offset;
    return all(greaterThanEqual(at, ivec2(0))) && all(lessThan(at, textureSize(uRaw, 0)));
}

vec4 storedAt(ivec2 offset) {
    return insidePicture(offset) ? texelFetch(uRaw, place + offset, 0) : vec4(0.0);
}

ivec3 storedLevels(ivec2 offset) {
    return levelIndex(storedAt(offset).rgb);
}

vec4 neighbour(ivec2 offset) {
    return steadied(storedAt(offset));
}

void gatherNeighbours(vec4 stored) {
    inTile = ivec2(floor(vUV)) & 7;
    place = ivec2(floor(vBase + 0.5)) + inTile;
    pixel = steadied(stored);
    up = neighbour(kUp);
    down = neighbour(kDown);
    left = neighbour(kLeft);
    right = neighbour(kRight);
    upLeft = neighbour(kUp + kLeft);
    upRight = neighbour(kUp + kRight);
    downLeft = neighbour(kDown + kLeft);
    downRight = neighbour(kDown + kRight);
}

bool present(vec4 colour) {
    return colour.a > 0.5;
}

bool dark(ivec3 levels) {
    return all(lessThanEqual(levels, ivec3(1)));
}

bool outline(vec4 colour) {
    return present(colour) && dark(levelIndex(colour.rgb));
}

// Present and no outline.
bool body(vec4 colour) {
    return present(colour) && !dark(levelIndex(colour.rgb));
}

bool same(vec4 a, vec4 b) {
    return present(a) && present(b) && all(lessThan(abs(a.rgb - b.rgb), vec3(0.01)));
}

// The same colour as the pixel being painted.
bool own(vec4 colour) {
    return same(colour, pixel);
}

// Out of 255.
float luma(vec4 colour) {
    return dot(levelValues(levelIndex(colour.rgb)), kLumaWeights);
}

int count(bool a, bool b, bool c, bool d) {
    return int(a) + int(b) + int(c) + int(d);
}

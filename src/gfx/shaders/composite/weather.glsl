// Weather over the scenery. Each function gives a colour with alpha 1, or nothing with alpha 0.

const int kEmbers = 1;
const int kBubbles = 2;
const int kFlakes = 3;
const int kBand = 4;

const vec4 kClear = vec4(0.0);
const float kColumnWidth = 24.0;
const float kParticlePeriod = 230.0;

float hash(float a, float b) {
    return fract(sin(127.1 * a + 311.7 * b) * 43758.546875);
}

bool evenBeat(float beat) {
    return (int(floor(beat)) & 1) == 0;
}

vec4 band(vec2 p, float scrolledX) {
    float y = p.y + floor(1.5 * sin(scrolledX * 0.11 + uTime * 0.05) + 0.5);
    if (y < 120.0 || (y < 124.0 && !isOdd(p))) return kClear;
    return vec4(y < 148.0 || (y < 152.0 && !isOdd(p)) ? uWxA : uWxB, 1.0);
}

vec4 ember(ivec2 cell, float y, vec3 random) {
    if (cell.x > 1 || cell.y > 1 || y < 40.0 + 40.0 * random.y) return kClear;
    return vec4(evenBeat(uTime / 6.0 + 10.0 * random.x) ? uWxA : uWxB, 1.0);
}

vec4 bubble(ivec2 cell) {
    if (cell == ivec2(1)) return vec4(uWxB, 1.0);
    bool onSide = cell.x == 0 || cell.x == 3;
    bool onCap = cell.y == 0 || cell.y == 3;
    return onSide != onCap ? vec4(uWxA, 1.0) : kClear;
}

vec4 flake(ivec2 cell, vec3 random) {
    if (cell.y == 1 && cell.x <= 2) return vec4(uWxA, 1.0);
    int tip = evenBeat(uTime / 20.0 + 7.0 * random.x) ? 1 : 0;
    return cell.y == 0 && cell.x >= tip && cell.x <= tip + 1 ? vec4(uWxB, 1.0) : kClear;
}

// At most one particle in each column, placed by the column's number alone.
vec4 particle(vec2 p, float scrolledX) {
    float column = floor(scrolledX / kColumnWidth);
    vec3 random = vec3(hash(column, 1.0), hash(column, 2.0), hash(column, 3.0));
    if (random.x > uWxDensity) return kClear;

    bool falls = uWx == kFlakes;
    float velocity = (falls ? 0.25 : -0.45) * (0.7 + 0.6 * random.z);
    float y = mod(p.y + 24.0 - (kParticlePeriod * random.y + uTime * velocity), kParticlePeriod);
    float sway = floor((falls ? 4.0 : 2.0) * sin(0.04 * uTime + 40.0 * random.x + 0.05 * y) + 0.5);
    float x = scrolledX - (kColumnWidth * column + 4.0 + floor(14.0 * random.z) + sway);

    ivec2 cell = ivec2(floor(vec2(x, y)));
    if (any(lessThan(cell, ivec2(0))) || any(greaterThan(cell, ivec2(3)))) return kClear;
    if (uWx == kEmbers) return ember(cell, p.y, random);
    return uWx == kBubbles ? bubble(cell) : flake(cell, random);
}

vec4 weather(vec2 p) {
    if (uWx == 0 || (uWx == kBubbles && p.y < uWaterY)) return kClear;
    float scrolledX = p.x + 0.8 * uBdCam.x;
    return uWx == kBand ? band(p, scrolledX) : particle(p, scrolledX);
}

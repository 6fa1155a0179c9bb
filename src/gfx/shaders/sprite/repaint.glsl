// The 16-bit repaint of the console's sprites: checkerboards become flat tones, stairs are softened, and areas get
// a warm light from above and a cool shade below. All arithmetic is on level indexes.

const float kBrightLuma = 200.0;
const ivec3 kOrange = ivec3(7, 5, 0);

ivec3 midTone(ivec3 a, ivec3 b) {
    return (a + b + 1) / 2;
}

ivec3 warm(ivec3 m) {
    ivec2 raised = min(m.rg + 1, 7);
    if (all(lessThan(m, ivec3(7))))
        return ivec3(m.r > 0 || m.gb == ivec2(0) ? raised.r : 0, m.g > 0 || m.rb == ivec2(0) ? raised.g : 0, m.b);
    return m.rg == ivec2(7) ? ivec3(7, 7, min(m.b + 1, 7)) : ivec3(raised, m.b);
}

ivec3 cool(ivec3 m) {
    if (dark(m)) return m;
    return ivec3(max(m.rg - 1, 0), m.b > max(m.r, m.g) ? m.b - 1 : m.b);
}

// A checkerboard of outline and holes stands for a half tone: fill it with the nearest body colour, darkened.
bool fillChecker(inout vec4 colour) {
    if (body(pixel)) return false;
    bool board = present(pixel)
        ? count(present(up), present(down), present(left), present(right)) == 0 &&
          count(outline(upLeft), outline(upRight), outline(downLeft), outline(downRight)) >= 3
        : count(outline(up), outline(down), outline(left), outline(right)) == 4 &&
          count(present(upLeft), present(upRight), present(downLeft), present(downRight)) <= 1;
    if (!board) return false;
    [[dont_unroll]] for (int ring = 1; ring <= 2; ++ring)
        [[dont_unroll]] for (int y = -ring; y <= ring; ++y)
            [[dont_unroll]] for (int x = -ring; x <= ring; ++x)
                if (body(neighbour(ivec2(x, y)))) {
                    colour = vec4(levelColour(storedLevels(ivec2(x, y)) / 2), 1.0);
                    return true;
                }
    return false;
}

int ownCorners() {
    return count(own(upLeft), own(upRight), own(downLeft), own(downRight));
}

bool isCheckerPixel() {
    return same(up, down) && same(up, left) && same(up, right) && !own(up) && (outline(pixel) || outline(up)) &&
           ownCorners() == 4;
}

// Finds the edge neighbour of a similar tone that wraps around this pixel like a stair step.
bool findStairStep(out ivec2 towards) {
    towards = ivec2(0);
    if (outline(pixel) || ownCorners() == 0) return false;
    int borders = count(!body(up), !body(down), !body(left), !body(right));
    for (int edge = 0; edge < 4; ++edge) {
        towards = kEdges[edge];
        vec4 other = neighbour(towards);
        if (!body(other) || own(other)) continue;
        int alike = count(same(up, other), same(down, other), same(left, other), same(right, other));
        if (alike >= 2 && alike + borders >= 3 && abs(luma(other) - luma(pixel)) <= 90.0) return true;
    }
    return false;
}

// Outlines inside a sprite take on some of the colour beside them; the silhouette stays as drawn.
vec3 repaintOutline(vec3 stored) {
    if (count(present(up), present(down), present(left), present(right)) < 4 ||
        count(present(upLeft), present(upRight), present(downLeft), present(downRight)) < 4)
        return stored;

    const ivec2 kInward[4] = ivec2[4](kDown, kRight, kUp, kLeft);
    ivec3 levels = levelIndex(stored);
    for (int i = 0; i < 4; ++i) {
        ivec2 v = kInward[i];
        bool thickEdge = body(neighbour(v)) && outline(neighbour(-v)) && outline(neighbour(v.yx)) &&
                         outline(neighbour(-v.yx)) && !body(neighbour(-2 * v));
        if (thickEdge)
            return levelColour(i < 2 ? midTone(levels, storedLevels(v)) : (2 * levels + storedLevels(v) + 1) / 3);
    }
    for (int i = 0; i < 2; ++i) {
        ivec2 v = i == 0 ? kLeft : kUp;
        vec4 side = neighbour(v);
        bool crease = body(side) && same(side, neighbour(-v)) && outline(neighbour(v.yx)) && outline(neighbour(-v.yx));
        if (crease && luma(side) < kBrightLuma && !dark(levelIndex(side.rgb) / 2))
            return levelColour(storedLevels(v) / 2);
    }
    return stored;
}

bool inOwnBlock() {
    return (own(down) && ((own(right) && own(downRight)) || (own(left) && own(downLeft)))) ||
           (own(up) && ((own(right) && own(upRight)) || (own(left) && own(upLeft))));
}

bool meetsOtherColour(ivec2 direction) {
    [[dont_unroll]] for (int steps = 1; steps <= 16; ++steps) {
        vec4 other = neighbour(direction * steps);
        if (!own(other)) return present(other);
    }
    return false;
}

// A bright area is shaded along its bottom and right edge, and only when other colours enclose it.
bool isShadedBrightEdge() {
    bool bottom = present(down) && !own(down) && own(up) && own(neighbour(2 * kUp));
    bool side = present(right) && !own(right) && own(left) && own(neighbour(2 * kLeft));
    if (!bottom && !side) return false;
    for (int edge = 0; edge < 4; ++edge)
        if (!meetsOtherColour(kEdges[edge])) return false;
    return true;
}

// Small patches of orange are faces and hands, which shading would muddy.
bool isLargeOrange() {
    int oranges = 0;
    int whites = 0;
    [[dont_unroll]] for (int i = 0; i < 64; ++i) {
        vec4 other = neighbour(ivec2(i & 7, i >> 3) - inTile);
        if (own(other)) ++oranges;
        else if (present(other) && levelIndex(other.rgb) == ivec3(7)) ++whites;
    }
    return oranges >= 28 || whites >= 16;
}

vec3 shadeArea(vec3 stored) {
    ivec3 levels = levelIndex(stored);
    if (!own(up)) {
        bool runsLeft = !insidePicture(kLeft) || (own(left) && !own(upLeft));
        bool runsRight = !insidePicture(kRight) || (own(right) && !own(upRight));
        bool highlight = !body(up) && runsLeft && runsRight && own(down) && own(neighbour(2 * kDown));
        return levelColour(highlight ? warm(warm(levels)) : warm(levels));
    }
    bool deep = own(neighbour(2 * kUp));
    if (!own(down)) {
        bool corner = outline(down) && (outline(left) || outline(right));
        bool darker = corner || (deep && own(neighbour(3 * kUp)));
        return levelColour(darker ? cool(cool(levels)) : cool(levels));
    }
    bool nearBottom = insidePicture(2 * kDown) && !own(neighbour(2 * kDown));
    if (deep && nearBottom && (same(down, downLeft) || same(down, downRight))) return levelColour(cool(levels));
    return stored;
}

// The first rule that applies decides.
vec3 repaint(vec3 stored) {
    ivec3 levels = levelIndex(stored);
    ivec2 stair;
    if (isCheckerPixel()) return levelColour(midTone(levels, storedLevels(kUp)));
    if (findStairStep(stair)) return levelColour(midTone(levels, storedLevels(stair)));
    if (outline(pixel)) return repaintOutline(stored);
    if (!inOwnBlock()) return stored;
    if (luma(pixel) >= kBrightLuma) return isShadedBrightEdge() ? levelColour(max(levels - 1, 0)) : stored;
    if (levelIndex(pixel.rgb) == kOrange && !isLargeOrange()) return stored;
    return shadeArea(stored);
}

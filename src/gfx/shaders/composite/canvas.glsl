// The canvas and the sprite layer, seen from game coordinates part-way through a frame's motion.

vec2 sampleShift = vec2(0.0);  // moves the canvas for one sample of a pixel that straddles two texels

float lineShift(vec2 p) {
    int row = clamp(int(floor(p.y + uOrigin.y)), 0, 223);
    return uLineDx[row >> 2][row & 3];
}

vec2 canvasPosition(vec2 p) {
    return p + vec2(lineShift(p), uDy) * uLag + uOrigin + sampleShift;
}

struct CanvasPixel {
    vec2 position;
    vec4 texel;
    int flags;
};

CanvasPixel canvasPixel(vec2 p) {
    vec2 position = canvasPosition(p);
    vec4 texel = canvasTexel(position);
    return CanvasPixel(position, texel, flagsOf(texel));
}

vec4 fineTexelOf(CanvasPixel pixel) {
#ifndef COMPOSITE_OLD
    if (uHiScale < 1.5 && insideCanvas(pixel.position)) return pixel.texel;
#endif
    return fineTexel(pixel.position);
}

// Double-resolution art may cut a corner off a solid pixel.
bool isCut(vec4 fine) {
    return uHiScale > 1.5 && fine.a < 0.5;
}

bool onFarPlane(int flags) {
    return has(flags, kBackdrop) || has(flags, kSeenThrough);
}

bool isBehind(int flags) {
    return !has(flags, kPainted) || onFarPlane(flags);
}

bool isPoolWater(int flags) {
    return has(flags, kPainted) && has(flags, kBackdrop) && has(flags, kSeenThrough);
}

bool hasItemBits(int flags) {
    return has(flags, kNoShadow) && has(flags, kCastsShadow);
}

float stereoDepth(int flags) {
    if (isBehind(flags)) return 1.0;
    return has(flags, kInFront) ? -0.3 : 0.0;
}

bool castsShadow(vec2 p) {
    CanvasPixel pixel = canvasPixel(p);
    if (isBehind(pixel.flags) || (has(pixel.flags, kNoShadow) && !has(pixel.flags, kCastsShadow))) return false;
    return !isCut(fineTexelOf(pixel));
}

vec4 spriteAt(vec2 p) {
    return textureLod(uSprites, (p - uView.xy) / uView.zw, 0.0);
}

// Whether a sprite or its shadow can reach this point at all.
bool nearSprite(vec2 p) {
#ifdef COMPOSITE_OLD
    return true;
#else
    ivec2 cell = min(ivec2(clamp(p - uView.xy, vec2(0.0), uView.zw) / 16.0), ivec2(42, 11));
    int word = 3 * cell.y + (cell.x >> 4);
    return (int(uSprCells[word >> 2][word & 3]) & (1 << (cell.x & 15))) != 0;
#endif
}

// `spritePoint` is p as the sprite layer sees it. Below a sprite's feet the shadow also closes the gap to the ground.
bool inShadow(vec2 p, vec2 spritePoint, bool spriteNear) {
    vec2 offset = vec2(3.0 * uStrength);
    if (castsShadow(p - offset)) return true;
    if (!spriteNear && uShadowOld < 0.5) return false;
    if (spriteAt(spritePoint - offset).a >= 0.5) return true;
    bool underFeet = max(spriteAt(spritePoint - vec2(0.0, 1.0)).a, spriteAt(spritePoint - vec2(0.0, 2.0)).a) >= 0.5;
    return underFeet && (castsShadow(p + vec2(0.0, 1.0)) || castsShadow(p + vec2(0.0, 2.0)));
}

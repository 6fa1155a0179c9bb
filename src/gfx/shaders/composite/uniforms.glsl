// What the scene pass hands to the composite. Positions are game coordinates: 0..255 by 0..191 is the game's own
// picture, and the side areas lie left and right of it.

const int kMaxLayers = 20;

layout(set = 2, binding = 0) uniform sampler2D uCanvas;
layout(set = 2, binding = 1) uniform sampler2D uSprites;
layout(set = 2, binding = 2) uniform sampler2D uCanvasHi;
layout(set = 2, binding = 3) uniform sampler2D uBackdrop;  // the scenery layers, one below the other
layout(set = 2, binding = 4) uniform sampler2D uSky;

layout(set = 3, binding = 0, std140) uniform FragUniforms {
    float uHiScale;             // texels of uCanvasHi per canvas pixel
    int uBdN;                   // scenery layers in use
    vec4 uBdLayer[kMaxLayers];  // first row in uBackdrop, width, height, y of row 0
    vec4 uBdDrift[kMaxLayers];  // drift x, y; whether to blend steps across x, across y
    float uTime;                // game frames
    vec4 uPhase;                // wave phase; width of an output pixel; blend canvas edges; blend scenery edges
    vec4 uWaterTint;            // not read
    vec4 uTint;                 // colour and weight
    vec4 uTintB;
    float uTintMix;             // share of uTintB
    vec4 uGradeMul;             // w: grading is on
    vec4 uGradeAdd;
    float uVornDrive;           // the 16-bit art is shown
    float uField;               // brightness of the playfield
    vec4 uBolt;                 // column, row and length of the lightning; its layer, or -1
    float uWaterY;
    int uWx;                    // weather kind
    float uWxDensity;
    vec3 uWxA;
    vec3 uWxB;
    vec4 uBdMove[kMaxLayers];   // parallax x, y; flags; kind
    vec2 uBdCam;
    float uBdVertical;
    vec4 uView;                 // x, y, width, height
    vec2 uOrigin;               // game to canvas coordinates
    vec2 uCanvasSize;
    float uLag;                 // how much of the last frame's motion is still to come
    vec4 uLineDx[56];           // that motion for each of the 224 canvas rows
    float uDy;
    vec3 uFill;
    int uFx;                    // 0: plain; otherwise shadows; 2: red-cyan stereo too
    float uStrength;
    float uShadowOld;
    vec4 uSprCells[9];          // a bit for each 16x16 cell near a sprite: three 16-bit words a row
    float uEye;                 // -1 left, 0 none, 1 right
    vec2 uPx;                   // not read
    float uSkyOn;
    vec4 uLight[2];             // centre, radii
    vec4 uLightStep[2];         // levels added per step; strength 0..4
    vec4 uLightTile[2];         // x: share that reaches the playfield
    float uVignette;
};

bool sixteenBit() {
    return uVornDrive > 0.5;
}

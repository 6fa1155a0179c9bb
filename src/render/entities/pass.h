// What the entity layer's phases share during one picture, and the phases themselves.
#pragma once

#include <optional>

#include "base/strings.h"
#include "base/switch.h"
#include "core/machine.h"
#include "render/entities/entities.h"

namespace render {

inline const base::Switch kEntityDebug{"VO_ENT_DEBUG"};
inline const base::Switch kGhostsGoOn{"VO_GHOST_GO_ON"};
inline const base::Switch kOldArm{"VO_OCTO_ARM_OLD"};

/// The object types that are treated in a way of their own.
namespace object_type {
inline constexpr u8 kArmBall = 0x24;
inline constexpr u8 kPuff = 0x2B;
inline constexpr u8 kHopperInAir = 0x37;
inline constexpr u8 kFlame = 0x3D;
inline constexpr u8 kStorm = 0x40;
inline constexpr u8 kBolt = 0x41;
}  // namespace object_type

constexpr bool is_weather(u8 type) { return type == object_type::kStorm || type == object_type::kBolt; }
inline bool is_arm_ball(u8 type) { return type == object_type::kArmBall && !kOldArm.present(); }

/// The pictures that a fade in or a dissolve takes.
inline constexpr int kFadePictures = 12;
/// The game makes and drops objects within this many pixels of its screen's edges.
inline constexpr int kEdgeWidth = 8;

/// -1 at the game's left edge or beyond, 1 at its right edge or beyond, else 0.
constexpr int edge_at(int x) { return (x >= kGameWidth - kEdgeWidth) - (x < kEdgeWidth); }

/// One record of the copied table.
struct GameObject {
    explicit GameObject(std::span<const u8, ram::entity::kSize> record);

    u8 type, flags;
    u16 layout;
    int page_x, page_y;
    int x, y;        ///< game coordinates
    Point fraction;  ///< of a pixel, beyond them
    int angle;

    bool offscreen() const { return page_x != 0 || page_y != 0; }
    /// The game still draws an object whose top has only just left the screen.
    bool just_above() const { return page_x == 0 && page_y == -1 && y >= -24 && y < kGameHeight; }
    Point point() const { return {static_cast<float>(x), static_cast<float>(y)}; }
};

/// What the sprites of one object have in common.
struct Appearance {
    float alpha = 1;
    std::optional<float> alpha_x;  ///< none: each sprite's own x
    u32 object_id = 0;
    u16 trace_index = 0;
};

inline constexpr int kArmBalls = 8;

/// The octopus's arm during one picture.
struct ArmPlan {
    struct Root {
        int screen, kind;
        Point point;  ///< game coordinates
    };

    SmallList<ArmBall, kObjectSlots> last_balls;  ///< the game's, as the previous picture showed them
    SmallList<int, kArmBalls> slots;              ///< of the game's balls now

    std::optional<Root> root;  ///< of an arm that is drawn here before the game has one on its screen
    bool held = false;         ///< the game has its arm already, but `root`'s still stands in for it
    float blend = 0;           ///< how much of the game's pose the held arm has taken on

    SmallList<u32, kObjectSlots> vanished;  ///< the balls that the game dropped in this picture
    bool replaced = false;                  ///< it turned one into another object
};

struct EntityPass {
    EntityState& state;
    const tss::Machine& machine;
    const WideTracker& tracker;
    Frame& out;
    std::vector<WingRecord>& records;
    float view_right_edge;

    SpriteMode mode;
    bool room_mode = false;  ///< there is only rock beside the game's screen
    ArmPlan arm;

    const std::size_t game_sprites = out.sprites.size();  ///< those after them are added
    int next_order = tss::kSpriteCount;

    Point camera() const { return {static_cast<float>(out.cam_x), static_cast<float>(out.cam_y)}; }

    /// Whether an object at this game position is near enough to the level's part of the canvas to be seen.
    bool in_view(int x, int y) const;
    /// The same for one sprite.
    bool shows(const Sprite& sprite) const;
    /// Whether the level is solid at a place. Where that is not known, it is beside a room and nowhere else.
    bool solid_at(float x, float y) const;
    /// Whether the game hides every one of these pieces.
    template <class List>
    bool all_unseen(const List& pieces) const {
        return std::ranges::all_of(pieces, [this](const auto& piece) { return state.unseen_tiles.test(piece.cell); });
    }

    void add_sprite(Sprite sprite, const Appearance& look);
    /// The record's number, or 0 when no wing trace is written.
    u16 add_record(const WingRecord& record);

    /// A line of the debug log, whose pattern gives the whole line, the picture's number first.
    BASE_PRINTF(2) void event(const char* pattern, ...) const;
};

/// The sprite of a piece whose object is at a game position with fractions.
Sprite sprite_at(const Piece& piece, Point point);
Sprite sprite_at(Sprite piece, Point point);

void track_objects(EntityPass& pass);

/// Makes a ghost of an object that has vanished, if the player would miss it.
bool leave_ghost(EntityPass& pass, int slot);
/// Works out from a track's trail how its ghost goes on. False when the motion was not regular enough.
bool find_way_on(const EntityPass& pass, const SlotTrack& track, Ghost& ghost);
void update_ghosts(EntityPass& pass);

/// Before `track_objects`, and after it.
void plan_arm(EntityPass& pass);
void finish_arm(EntityPass& pass);

}  // namespace render

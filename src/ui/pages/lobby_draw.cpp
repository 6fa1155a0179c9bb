// The drawing of the arena lobby.
#include <algorithm>

#include "text/lang.h"
#include "ui/pages/lobby.h"
#include "ui/pages/page.h"

namespace ui {
namespace {

using lang::Id;

// The bright colour fills a box's border and header band and writes READY; the dark one fills the
// inside.
struct SeatColours {
    u32 bright;
    u32 dark;
};

// Indexed by seat, not by device, so a player's colour comes from the seat taken.
constexpr std::array<SeatColours, kSeats> kSeatColours{
    {{0xFF5555FF, 0x550000FF}, {0x55AAFFFF, 0x002A55FF}, {0x55FF55FF, 0x005500FF}, {0xFFFF55FF, 0x555500FF}}};

/// Each row's label, and the English key of its icon.
constexpr std::array<std::pair<Id, std::string_view>, Lobby::kRowCount> kRows{{
    {Id::COMPUTERS, "COMPUTERS"},
    {Id::CPU_LEVEL, "CPU LEVEL"},
    {Id::MODE, "MODE"},
    {Id::ENEMIES, "ENEMIES"},
    {Id::STAGE, "STAGE"},
    {Id::TEAMS, "TEAMS"},
    {Id::BEST_TO, "BEST TO"},
    {Id::START, "START"},
    {Id::BACK, "BACK"},
}};

// Device 0 is the keyboard; any other number goes into the pad text as it is, so device 2 is pad
// 2.
std::string device_name(int device) {
    return device == kKeyboardDevice ? lang::tr(Id::KEYS) : lang::format_n(Id::PAD_N, device);
}

// The text that tells an occupant which key gives up the seat.
std::string leave_hint(const std::string& names) { return lang::format(Id::OUT_KEY, {{"key", names}}); }

// One width for all the boxes, measured over the texts that any of them may come to show, so that
// they keep their size when players join or leave. The cap leaves 46 units free: 18 for the gaps
// between the boxes, 24 for the panel around them and 4 for the window's margin. In a window 640
// wide at scale 2 it is floor((640 - 92) / 4 / 2) * 2 = 136. The least width of 64 units wins over
// the cap.
float seat_width(const Lobby& lobby, float window_width, float s) {
    Lines texts{lang::tr(Id::KEYS), lang::tr(Id::READY), lang::tr(Id::PRESS), lang::tr(Id::CPU),
                leave_hint(lang::tr(Id::BACK))};
    // The inputs that are present add their own names, since these can be longer than the fixed
    // texts.
    for (const LobbyInput& input : lobby.inputs)
        texts.insert(texts.end(),
                     {lang::format_n(Id::PAD_N, input.number), leave_hint(input.leave_names), input.join_names});
    float wanted = 0;
    for (const std::string& text : texts) wanted = std::max(wanted, ink_width(text, s) + 6 * s);
    return std::max(64 * s, std::min(wanted, std::floor((window_width - 46 * s) / kSeats / s) * s));
}

// The names are gathered from all inputs, so the footer covers each device that could be used.
std::string help_text(const Lobby& lobby) {
    const auto names = [&](std::string LobbyInput::*kind) { return join_names(lobby.inputs, kind); };
    return lang::format(Id::ARENA_KEYS_JOIN,
                        {{"keys", names(&LobbyInput::join_names)}, {"back", names(&LobbyInput::leave_names)}}) +
           "  " + lang::format(Id::ARENA_KEYS_GO, {{"keys", names(&LobbyInput::go_names)}}) + "  " +
           lang::tr(Id::KEYS_BACK);
}

/// A line in a seat's box, `line` units below its top. Wide glyphs need the upper lines further apart. A line drawn
/// smaller keeps its middle where the full-size line's is, to the half pixel.
void draw_column_text(const Page& page, const Rect& box, int line, u32 colour, std::string_view text) {
    // The lines at 18, 30 and 42 become 16, 29 and 42, which widens both gaps from 12 units to 13.
    // A computer's single line at 26 stays.
    if (lang::current_is_cjk()) line = line == 18 ? 16 : line == 30 ? 29 : line;
    const float room = box.w - 6 * page.s;
    // The text shrinks first; what is still too wide at that scale is cut. The centring below must
    // measure the cut text.
    const float scale = fitting_scale(text, room, page.s);
    const std::string shown = shortened(text, room, scale);
    draw_label(page.surface, std::round(box.x + (box.w - ink_width(shown, scale)) / 2),
               box.y + line * page.s + centring_drop(page.s, scale), colour, shown, scale);
}

/// A free seat invites the unseated devices in turn.
void draw_invitation(const Page& page, const Rect& box, const Lobby& lobby) {
    std::vector<const LobbyInput*> unseated;
    for (const LobbyInput& input : lobby.inputs)
        if (lobby.seat_of(input.number) < 0) unseated.push_back(&input);
    // The empty check also guards the remainder below against a division by zero.
    if (unseated.empty() || !blink_on(lobby.frames)) return;
    // The turn passes every 60 draws, the period of the blink, whose last 20 draws are dark. The
    // change from one device to the next is thus never seen within a lit phase: with two unseated,
    // draws 0 to 39 show the first and 60 to 99 the second.
    const LobbyInput& invited = *unseated[static_cast<std::size_t>(lobby.frames / 60) % unseated.size()];
    draw_column_text(page, box, 18, colour::kWhite, lang::tr(Id::PRESS));
    draw_column_text(page, box, 30, colour::kYellow, invited.join_names);
    // With a single input there is no doubt which device is meant.
    if (lobby.inputs.size() > 1) draw_column_text(page, box, 42, colour::kGrey, device_name(invited.number));
}

// Only for a seat held by a device, as `device_name` takes the seat's number unchecked.
void draw_occupant(const Page& page, const Rect& box, const Lobby& lobby, int seat) {
    draw_column_text(page, box, 18, colour::kWhite, device_name(lobby.seats[seat]));
    draw_column_text(page, box, 30, kSeatColours[seat].bright, lang::tr(Id::READY));
    // The first seat shows no hint for leaving.
    if (seat == 0) return;
    // A seat can hold a device that is not among the inputs; the hint then falls back to the
    // general word for BACK, which `seat_width` has measured too.
    const auto input = std::ranges::find(lobby.inputs, lobby.seats[seat], &LobbyInput::number);
    draw_column_text(page, box, 42, colour::kGrey,
                     leave_hint(input == lobby.inputs.end() ? lang::tr(Id::BACK) : input->leave_names));
}

// The border is what the inset second fill leaves of the first, so the fills must keep this order,
// with the text last.
void draw_seat(const Page& page, const Rect& box, const Lobby& lobby, int seat) {
    const float s = page.s;
    const SeatKind kind = lobby.seat_kinds()[seat];
    const SeatColours colours =
        kind == SeatKind::Human
            ? kSeatColours[seat]
            : SeatColours{kind == SeatKind::Computer ? colour::kGrey : colour::kDarkGrey, colour::kBlack};
    page.surface.fill(box, colours.bright);
    page.surface.fill(box.inset(s), colours.dark);
    page.surface.fill({box.x + s, box.y + s, box.w - 2 * s, 11 * s}, colours.bright);

    std::string header = player_label(seat);
    // Without teams `side_of` has no meaning, so it is not asked.
    if (lobby.teams != 0) header += lobby.side_of(seat) == 0 ? " A" : " B";
    draw_centred(page.surface, box.x, box.w, 0, box.y + 3 * s, colour::kBlack, header, s);

    switch (kind) {
        case SeatKind::Empty: draw_invitation(page, box, lobby); break;
        case SeatKind::Human: draw_occupant(page, box, lobby, seat); break;
        case SeatKind::Computer: draw_column_text(page, box, 26, colour::kGrey, lang::tr(Id::CPU)); break;
    }
}

Row row_of(const Lobby& lobby, int index, const IconTable& icons) {
    const auto& [label, icon_key] = kRows[index];
    // The mode row covers lives and time limits alike; its icon follows the one in force.
    const bool by_lives = index == Lobby::kMode && lobby.time_minutes == 0;
    Row row{.label = lang::tr(label),
            .icon = icon(icons, by_lives ? kIconLives : icon_for_label(icon_key)),
            .selected = index == lobby.row};
    // START and BACK leave the value unset, which `draw_row` treats differently from an empty
    // text: no room is kept for it and no arrows are drawn.
    if (index < Lobby::kStart) row.value = lobby.value_text(index);
    return row;
}

}  // namespace

// The count goes up once per draw, outside `draw_page`, which runs again for each scale tried.
// Measuring and drawing so see the same phase of the blink.
float Lobby::draw(const Surface& surface) {
    ++frames;
    const float scale = fit_scale(surface, [&](float s) { draw_page(surface, s); });
    draw_page(surface, scale);
    return scale;
}

void Lobby::draw_page(const Surface& surface, float s) const {
    const bool cjk = lang::current_is_cjk();
    const int pitch = cjk ? 14 : 12;
    Rect seat_box{0, 0, seat_width(*this, surface.width, s), (cjk ? 54 : 52) * s};
    // The 18 units are the three gaps of 6 between four boxes.
    const float seats_width = kSeats * seat_box.w + 18 * s;
    const float width = std::min(seats_width + 24 * s, surface.width - 4 * s);
    const Lines hints = wrap_footer(help_text(*this), width - 12 * s, s);

    // The 63 units are 31 above the boxes, 12 between them and the rows, and 20 for the gaps
    // around START and BACK and the lower edge. With a pitch of 12 the panel is 63 + 52 + 9 * 12 =
    // 223 units high, plus the footer.
    Page page(surface, s, width, 63 * s + seat_box.h + int{kRowCount} * pitch * s + footer_height(hints, s));
    page.pitch = pitch;
    page.cursor_on = blink_on(frames);
    page.draw_frame(colour::kBlack, lang::tr(Id::MODE_ARENA), hints);

    seat_box.y = page.box.y + 31 * s;
    for (int seat = 0; seat < kSeats; ++seat) {
        // Each box is snapped by itself, so that its one-unit border stays on the grid.
        seat_box.x = snap(page.box.x + (width - seats_width) / 2 + seat * (seat_box.w + 6 * s), s);
        draw_seat(page, seat_box, *this, seat);
    }
    for (int index = 0; index < kRowCount; ++index)
        page.draw_form_row(seat_box.bottom() + 12 * s, index, kStart, row_of(*this, index, surface.icons));
}

}  // namespace ui

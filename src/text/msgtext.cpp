/*
 * Overwrites a message's letters in the ROM with blanks while a translation is up, and prepares
 * glyphs to draw over the window instead. `on_open` picks the message, `on_window` notes where its
 * text area lies, and `keep` checks both against the machine, re-blanks the image and decides
 * whether to draw. After a jump in time `keep` works the message and its window out again from RAM
 * and the name table. `render_state` hands the result to the drawing side, or the calling thread's
 * snapshot if one is set.
 */
#include "text/msgtext.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "core/machine.h"
#include "core/ram_map.h"
#include "text/glyphs.h"
#include "text/name_table_view.h"

namespace msgtext {
namespace {

const base::Switch kMsgtextDebug{"VO_MSGTEXT_DEBUG"};

thread_local const RenderState* thread_snapshot = nullptr;

// The priority bit is part of the comparison, so a blank tile without it does not count as window.
constexpr u16 kWindowCell = tss::tile::kPriority | text::kBlankTile;

// Messages are numbered from 1, and 0 means none, so `number` must have passed `is_message`.
const text::ScriptText& entry_of(const State& state, int number) { return state.script->messages[number - 1]; }

bool is_message(const State& state, int number) {
    // Without a script `originals` is empty, and then no number is a message.
    return base::within(number, 1, static_cast<int>(state.originals.size()));
}

/// Blanks message `number` (none for 0) and puts the one before it back. Blanking again repairs a replaced image.
void blank_only(State& state, tss::Machine& machine, int number) {
    // At most one message is blank at a time. Going from 3 to 5 copies 3 back first and then
    // blanks 5, so `blanked` alone is enough to undo the change.
    if (state.blanked != 0 && state.blanked != number)
        std::ranges::copy(state.originals[state.blanked - 1], &machine.rom[entry_of(state, state.blanked).offset]);
    if (number != 0)
        std::fill_n(&machine.rom[entry_of(state, number).offset], state.originals[number - 1].size(), text::kBlankTile);
    state.blanked = number;
}

/// The stored letters on their own cells: what the game would have typed had the message not been blanked.
void place_stored(ByteSpan stored, int columns, std::vector<Placement>& glyphs) {
    // A letter's offset is its position in the stored text. With 20 columns, cell 25 goes to row
    // 1, column 5.
    for (std::size_t cell = 0; cell < stored.size(); ++cell)
        if (stored[cell] != text::kBlankTile)
            glyphs.push_back({static_cast<u16>(cell), static_cast<u8>(cell / columns), static_cast<u8>(cell % columns),
                              0, kExtraTile | stored[cell]});
}

/// The translation, on every second row where there is room: accents and wide glyphs are taller than a cell. Its
/// glyphs appear evenly over the time that the game takes to type the stored letters.
void place_translation(const text::ScriptText& entry, ByteSpan stored, std::vector<Placement>& glyphs) {
    const std::vector<text::CellLine> lines = text::script_lines(entry, stored);
    const int count = static_cast<int>(lines.size());
    // Three lines in five rows need 2 * 3 - 1 = 5, so they fit with gaps on rows 0, 2 and 4. Four
    // lines would need seven, so they stand close together on rows 0 to 3.
    const int pitch = 2 * count - 1 <= entry.rows ? 2 : 1;
    int row = (entry.rows - (pitch * (count - 1) + 1)) / 2;
    for (const text::CellLine& line : lines) {
        for (const text::CellGlyph& glyph : line.glyphs)
            glyphs.push_back({0, static_cast<u8>(row), static_cast<u8>(glyph.column), 0, glyph.code});
        row += pitch;
    }

    // Trailing blanks are not counted, or the translation would still be appearing after the last
    // stored letter.
    std::size_t typed = stored.size();
    while (typed > 1 && stored[typed - 1] == text::kBlankTile) --typed;
    // With 40 typed cells and 20 glyphs, glyph 5 gets offset 10 and the last one 38. Every offset
    // is below `typed`. The loop covers the whole vector, so it must hold nothing but this
    // translation.
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i].offset = static_cast<u16>(i * typed / glyphs.size());
}

void place_glyphs(State& state) {
    const text::ScriptText& entry = entry_of(state, state.shown);
    RenderState& picture = state.picture;
    picture.start = static_cast<u16>(entry.offset);  // the first two banks never move
    picture.columns = entry.columns;
    picture.rows = entry.rows;
    state.glyphs.clear();
    // Remembered so that `keep` can tell when the glyphs belong to another language.
    state.language = lang::current();
    // Reached when the language turns to English with a message still up: the cells typed so far
    // are blanks, so the stored letters are drawn in their place.
    if (state.language == lang::kEnglish) {
        place_stored(state.originals[state.shown - 1], entry.columns, state.glyphs);
    } else {
        place_translation(entry, state.originals[state.shown - 1], state.glyphs);
    }
}

void show(State& state, int number, std::optional<u16> window) {
    state.shown = number;
    state.window = window;
    // Drawing stays off until `keep` has seen a window for the new message.
    state.picture.drawing = false;
    state.glyphs.clear();
    if (number != 0) place_glyphs(state);
}

bool corners_blank(const text::NameTableView& cells, int column, int row, const text::ScriptText& entry) {
    const int right = column + entry.columns - 1, bottom = row + entry.rows - 1;
    return cells.at(column, row) == kWindowCell && cells.at(right, row) == kWindowCell &&
           cells.at(column, bottom) == kWindowCell && cells.at(right, bottom) == kWindowCell;
}

/// The address of the text area in the middle of an empty window, if the name table holds one.
std::optional<u16> find_empty_window(const text::NameTableView& cells, const text::ScriptText& entry) {
    const auto blank = [&](int column, int row) { return cells.at(column, row) == kWindowCell; };
    const auto all_blank = [&](int left, int top, int width, int height) {
        for (int cell = 0; cell < width * height; ++cell)
            if (!blank(left + cell % width, top + cell / width)) return false;
        return true;
    };
    for (int row = 0; row < tss::kNameTableRows; ++row) {
        for (int column = 0; column < tss::kNameTableColumns; ++column) {
            // Only a top left corner goes on: a blank cell whose neighbours to the left and above
            // are not blank.
            if (!blank(column, row) || blank(column - 1, row) || blank(column, row - 1)) continue;
            int width = 1, height = 1;
            while (blank(column + width, row)) ++width;
            while (blank(column, row + height)) ++height;
            // The area must be blank throughout, so a window that already holds letters fails. One
            // 24 cells wide around a text of 20 puts the text 2 cells in.
            if (width >= entry.columns && height >= entry.rows && all_blank(column, row, width, height))
                return cells.address(column + (width - entry.columns) / 2, row + (height - entry.rows) / 2);
        }
    }
    return std::nullopt;
}

/// After a jump in time the hooks have not seen what is on screen. A message whose window holds letters was typed
/// untranslated, and is left to finish that way.
void rediscover(State& state, const tss::Machine& machine) {
    const int number = machine.ram_at(ram::kMessageNumber);
    std::optional<u16> window;
    if (is_message(state, number)) {
        const text::ScriptText& entry = entry_of(state, number);
        // How far the game's pointer has moved into this message. If it points outside the
        // message, the number in RAM is left over from an earlier one.
        const int typed = machine.ram_word(ram::kMessagePointer) - static_cast<int>(entry.offset);
        if (base::within(typed, 0, entry.columns * entry.rows + 1))
            window = find_empty_window(text::NameTableView{machine.vdp}, entry);
    }
    // Without an empty window nothing is shown, and `keep` then puts the stored letters back.
    show(state, window ? number : 0, window);
}

bool window_closed(const State& state, const tss::Machine& machine) {
    // A window is only ever set along with a shown message, so `entry_of` below gets a valid
    // number.
    if (!state.window) return false;
    // Takes the offset within a 0x800-byte table, at two bytes a cell. Address 0x3A8A leaves
    // 0x28A, which is cell 325: column 5, row 10 in a table 32 cells wide.
    const int cell = *state.window % 0x800 / 2;
    return !corners_blank(text::NameTableView{machine.vdp}, cell % tss::kNameTableColumns,
                          cell / tss::kNameTableColumns, entry_of(state, state.shown));
}

}  // namespace

void install(State& state, std::string_view image_sha1, ByteSpan image) {
    // Everything starts afresh except `suspended`, which outlasts a change of image.
    state = {.script = text::find_script(image_sha1), .suspended = state.suspended};
    if (!state.script) return;
    for (const text::ScriptText& entry : state.script->messages) {
        const ByteSpan stored = image.subspan(entry.offset, std::size_t{entry.columns} * entry.rows);
        state.originals.emplace_back(stored.begin(), stored.end());
    }
}

bool enabled(const State& state) { return state.script && !state.suspended && lang::current() != lang::kEnglish; }

void on_open(State& state, tss::Machine& machine, int number) {
    // Must come before `blank_only`, which takes its number from `shown`. Any number that is not
    // to be translated becomes 0, and that also puts the previous message back.
    show(state, enabled(state) && is_message(state, number) ? number : 0, std::nullopt);
    blank_only(state, machine, state.shown);
    if (kMsgtextDebug.present())
        base::trace("msgtext: frame %u: message %d, %zu glyphs\n", static_cast<unsigned>(machine.frame), number,
                    state.glyphs.size());
}

void on_window(State& state, u16 vdp_address) {
    // The first address after a message opens is the one that counts; later ones are ignored until
    // `show` clears it.
    if (state.shown != 0 && !state.window) state.window = static_cast<u16>(vdp_address % tss::kVramSize);
}

void keep(State& state, tss::Machine& machine) {
    if (!state.script || state.suspended) return;
    // The same frame or the next one is normal running; anything else is a jump. The return above
    // leaves `frame` as it was, so a resume after several suspended frames also counts as one.
    if (machine.frame != state.frame && machine.frame != state.frame + 1) {
        rediscover(state, machine);
    } else if (window_closed(state, machine)) {
        show(state, 0, std::nullopt);
    }
    state.frame = machine.frame;

    // Follows the checks above, as they may have dropped the message or found another.
    if (state.shown != 0 && state.language != lang::current()) place_glyphs(state);
    // Runs at each call, so an image replaced since the last one is blanked again. In English it
    // puts the letters back even while a message is shown.
    blank_only(state, machine, enabled(state) ? state.shown : 0);
    state.picture.drawing = state.window.has_value();
    state.picture.window = state.window.value_or(0);
}

void reset(State& state, tss::Machine& machine) {
    show(state, 0, std::nullopt);
    blank_only(state, machine, 0);
}

void suspend(State& state, tss::Machine& machine, bool suspended) {
    state.suspended = suspended;
    // Resuming only clears the flag; the next `keep` picks up whatever is on screen.
    if (suspended) reset(state, machine);
}

RenderState render_state(const State* live) {
    if (thread_snapshot) return *thread_snapshot;
    if (!live) return {};
    RenderState state = live->picture;
    // Points into the live state, so the result is good only until those glyphs change. A picture
    // that must last needs its own copy of them.
    state.placements = &live->glyphs;
    return state;
}

void set_thread_snapshot(const RenderState* snapshot) { thread_snapshot = snapshot; }

const u8* extra_tile_rows(char32_t code) {
    constexpr char32_t kFirst = kExtraTile | 171, kLast = kExtraTile | 255;
    constexpr char32_t kFirstFontTile = kExtraTile | text::kBlankTile;
    constexpr char32_t kFontTiles = 64;
    if (code < kFirst || code > kLast) return nullptr;
    // Unsigned, so a code below the first font tile wraps to a huge number and fails the same test
    // as one past the 64 tiles. Both get letter 0, the space; `kFirstFontTile` + 33 gets "A".
    const char32_t letter = code - kFirstFontTile;
    return text::current_letters()[letter < kFontTiles ? letter : 0].data();
}

}  // namespace msgtext

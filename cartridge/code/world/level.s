; Starting a level. Everything comes from its header and the per-level tables, so any layout and any look may
; stand in any slot.

.include "game.inc"

.equ FIRST_LEFTWARD_LIST, 7
.equ CLOTHES_ENTRY, 20
.equ FLASH_COLOURS, 0x10DA

; HL = the current level's word of the table at HL.
routine level_word
	ld a, (level)
	jp table_word

; A = the current level's byte of the table at HL.
routine level_byte
	ld a, (level)
	ld e, a
	ld d, 0
	add hl, de
	ld a, (hl)
	ret

; Loads the level with the display off.
routine load_level
	call screen_off
	call forget_last_level
	call load_look
	call read_header
	call draw_first_screen
	call choose_scrolling
	call place_hero
	ld hl, LEVEL_OBJECTS
	call level_word
	ld (object_table), hl
	ret

; Puts the level's picture back on the display, with its song.
entry show_level
	ld hl, names_copy
	ld de, VDP_NAMES
	ld bc, names_copy_end - names_copy
	call send_long
	ld a, 1
	ld (level_shown), a
	call play_level_song
	jp screen_on

routine play_level_song
	ld hl, LEVEL_SONGS
	call level_byte
	ld hl, boss_song_on
	bit 0, (hl)
	jr z, 1f
	ld a, SONG_BOSS
1:	ld (queued_song), a
	ret

forget_last_level:
	ld hl, power
	ld bc, scroll_flags + 1 - power
	call clear_bytes
	ld hl, level_variables
	ld bc, level_variables_end - level_variables
	call clear_bytes
	ld hl, names_copy
	ld bc, names_copy_end - names_copy
	call clear_bytes
	ld hl, room_fading
	ld bc, removed_blocks_end - room_fading
	call clear_bytes
	xor a
	ld (block_request), a
	jp clear_entities

; Tiles, colours and the liquid's animator.
routine load_look
	ld hl, LEVEL_TILESET_LOADERS
	call level_word
	call jump_hl
	map_bank PALETTE_BANK
	ld hl, LEVEL_SPRITE_LOADERS
	call level_word
	call jump_hl
	map_bank PALETTE_BANK
	ld hl, LEVEL_PALETTES
	call level_word
	push hl
	pop ix
	ld de, VDP_PALETTE
	ld b, 32
	rst SEND_BYTES
	ld a, (ix + 0)
	ld (backdrop_colour), a
	ld a, (ix + CLOTHES_ENTRY)
	ld (clothes_colour), a
	ld hl, LEVEL_ANIMATORS
	call level_word
	ld (liquid_animator), hl
	jp restore_game_bank

routine load_tileset
	map_bank TILESET_BANK
	ld hl, LEVEL_TILES
	call level_word
	ld de, VDP_LEVEL_TILES
	call unpack_tiles
	ld hl, LEVEL_LOOKS
	call level_word
	jp run_list

; Runs in the interrupt. The hero's clothes flash while the cane or the powder works.
routine send_clothes_colour
	ld hl, clothes_colour
	ld a, (power)
	dec a
	cp POWER_POWDER
	jr nc, 1f
	ld a, (frame_count)
	rrca
	rrca
	and 3
	add a, FLASH_COLOURS & 0xFF
	ld l, a
	ld h, FLASH_COLOURS >> 8
1:	ld de, VDP_PALETTE + CLOTHES_ENTRY
	ld b, 1
	jp send_bytes

read_header:
	ld hl, LEVEL_HEADERS
	call level_word
	ex de, hl
	ld b, (header_places_end - header_places) / 2
1:	ld hl, header_places - 2
	ld a, (header_places_end - header_places) / 2 + 1
	sub b
	rst TABLE_WORD
	ld a, (de)
	ld (hl), a
	inc de
	djnz 1b
	ld hl, screen_column		; the header counts it from 1
	dec (hl)
	ret

header_places:
	.word layout_bank, row_lists, row_lists + 1, column_lists, column_lists + 1, screen_column, screen_row
	.word last_column, row_limit, level_flags, block_table, block_table + 1
header_places_end:

draw_first_screen:
	ld hl, VDP_NAMES
	ld (names_column), hl
	ld (names_row), hl
	ld a, (screen_column)
	call unpack_along_row
	ld de, names_copy
	xor a
1:	push af
	call expand_row
	pop af
	inc a
	cp VIEW_HEIGHT / 8
	jr c, 1b
	jp restore_game_bank

; The header's flags tell the four sorts of level apart: a shaft, a castle, a leftward stage and a rightward one.
choose_scrolling:
	ld a, MODE_MASK_LEFT
	ld (video_mode), a
	ld hl, load_screen_objects
	ld (object_loader), hl
	ld hl, do_nothing
	ld (flag_watcher), hl
	ld a, (screen_row)
	ld (object_request), a
	ld a, (level_flags)
	ld (scroll_flags), a
	bit OPEN_DOWN, a
	jr nz, set_up_shaft
	bit FLAG_VERTICAL, a
	jr nz, set_up_castle
	ld hl, watch_dive
	ld (flag_watcher), hl
	bit OPEN_LEFT, a
	ret z
	ld a, FIRST_LEFTWARD_LIST
	ld (object_request), a
	ret

set_up_castle:
	ld a, 1
	ld (in_rooms), a
	ld a, (row_limit)
	ld (room_index), a
	ld hl, load_room_objects
	ld (object_loader), hl
	ret

; The header's start row only says where the top screen is listed; the way down counts from 0.
set_up_shaft:
	ld a, MODE_FULL_WIDTH
	ld (video_mode), a
	ld hl, watch_shaft
	ld (flag_watcher), hl
	xor a
	ld (screen_row), a
	ld a, 1 << REQUEST_PENDING | 1
	ld (object_request), a
	call prepare_row_below
	jp copy_line

; At its foot the shaft turns right, along row 0.
routine watch_shaft
	ld a, (scroll_flags)
	cp 1 << FLAG_VERTICAL
	ret nz
	ld a, 1 << OPEN_RIGHT
	ld (scroll_flags), a
	xor a
	ld (screen_row), a
	ld a, MODE_MASK_LEFT
	ld (video_mode), a
	ret

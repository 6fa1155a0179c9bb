; Moving the view, one axis at a time and less than a tile a frame.
;
; The name table holds the 32 columns from the first whole one on the left, and the 25 rows from the top one.
; screen_column with place_x, and screen_row with place_y, say where in the level those two lie.

.include "game.inc"

.equ SCREEN_TILES_X, 32
.equ SCREEN_TILES_Y, 24
.equ TILE_FRACTION, 0x07	; of a position's high byte

; Applies this frame's speed and builds the line of scenery that comes into view, if any.
routine scroll_view
	ld de, (scroll_speed_x)
	ld a, d
	or e
	jp z, scroll_vertically
	ld hl, (scroll_x)
	ld b, h
	add hl, de
	ld (scroll_x), hl
	ld c, h
	call within_tile
	ld (scroll_fine_x), hl
	ld a, b
	xor c
	and ~TILE_FRACTION & 0xFF
	jr z, look_ahead
	bit 7, d
	jr z, step_left

step_right:
	call tile_column
	or a
	jr nz, 1f
	ld a, 1
	call request_objects
	call unpack_next_screen
	xor a
	ld (next_screen_ready), a
1:	call first_names_column
	sub 2
	ld c, a
	call tile_column
	call build_column
	call tile_column
	inc a
	and SCREEN_TILES_X - 1
	call set_tile_column
	ret nz
	ld hl, screen_column
	inc (hl)
	ld a, (last_column)
	cp (hl)
	ret nz
	ld hl, scroll_flags
	res OPEN_RIGHT, (hl)
	ret

; A frame that builds no column has time to unpack the screen that the next column will need.
look_ahead:
	call tile_column
	or a
	ret nz
	ld a, (scroll_flags)
	and 1 << OPEN_RIGHT | 1 << FLAG_VERTICAL
	cp 1 << OPEN_RIGHT
	ret nz
unpack_next_screen:
	ld a, (next_screen_ready)
	or a
	ret nz
	ld a, (screen_column)
	inc a
	ld (next_screen_ready), a
	jp unpack_along_row

step_left:
	call tile_column
	or a
	jr nz, 1f
	dec a
	call request_objects
	ld hl, screen_column
	dec (hl)
	ld a, (hl)
	call unpack_along_row
	ld a, SCREEN_TILES_X
1:	dec a
	call set_tile_column
	call first_names_column
	ld c, a
	call tile_column
	call build_column
	call tile_column
	ld hl, screen_column
	or (hl)
	ret nz
	ld hl, scroll_flags
	res OPEN_LEFT, (hl)
	ret

scroll_vertically:
	ld de, (scroll_speed_y)
	ld a, d
	or e
	ret z
	ld hl, (scroll_y)
	ld b, h
	add hl, de
	ld a, h
	cp NAMES_HEIGHT
	jr c, 2f
	bit 7, d
	jr nz, 1f
	add a, 2 * (256 - NAMES_HEIGHT)
1:	sub 256 - NAMES_HEIGHT
	ld h, a
2:	ld (scroll_y), hl
	call within_tile
	ld (scroll_fine_y), hl
	ld a, (scroll_pixel_y)
	ld c, a
	xor b
	and ~TILE_FRACTION & 0xFF
	ret z
	ld a, c
	call names_row_at
	ld (names_row), hl
	bit 7, d
	jr nz, step_up

step_down:
	call tile_row
	inc a
	cp SCREEN_TILES_Y
	jr z, 1f
	call set_tile_row
	jr build_bottom_row
1:	xor a
	call set_tile_row
	ld hl, screen_row
	inc (hl)
	ld a, (in_rooms)
	or a
	jr nz, close_way_down
	ld a, (row_limit)
	cp (hl)
	jr z, close_way_down
	ld a, 1
	call request_objects

; Unpacks the screen below the view, which stands at a screen's top, and builds its first row.
routine prepare_row_below
	xor a
	ld (next_screen_ready), a
	ld a, (screen_row)
	inc a
	call unpack_along_column
build_bottom_row:
	ld a, (scroll_pixel_y)
	sub NAMES_HEIGHT - VIEW_HEIGHT
	jr nc, 1f
	add a, NAMES_HEIGHT
1:	call names_row_at
	call tile_row
	jp build_row

close_way_down:
	ld hl, scroll_flags
	res OPEN_DOWN, (hl)
	ret

step_up:
	call tile_row
	or a
	jr nz, 1f
	dec a
	call request_objects
	ld hl, screen_row
	dec (hl)
	ld a, (hl)
	call unpack_along_column
	ld a, SCREEN_TILES_Y
1:	dec a
	call set_tile_row
	ld hl, (names_row)
	jp build_row

; Moves the list number on by A and asks for that list.
routine request_objects
	ld hl, object_request
	add a, (hl)
	or 1 << REQUEST_PENDING
	ld (hl), a
	ret

; Keeps of the position in HL what lies within a tile.
within_tile:
	ld a, h
	and TILE_FRACTION
	ld h, a
	ret

; A = twice the name table's column that is the view's first whole one.
routine first_names_column
	ld a, (scroll_pixel_x)
	and ~TILE_FRACTION & 0xFF
	neg
	rrca
	rrca
	ret

; HL = the video address of the name table's row that holds its pixel line A.
routine names_row_at
	and ~TILE_FRACTION & 0xFF
	ld l, a
	ld h, VDP_NAMES >> 11
	add hl, hl
	add hl, hl
	add hl, hl
	ret

; These two return A and keep the other registers.
routine tile_column
	ld a, (place_x)
	rla
	ld a, (place_x + 1)
	rla
	ret

routine tile_row
	ld a, (place_y)
	rla
	ld a, (place_y + 1)
	rla
	ret

; These two keep A and set Z by it.
routine set_tile_column
	ld b, a
	add a, a
	ld (names_column), a
	call split_place
	ld (block_half_x), a
	ld (place_x), hl
	jr 1f
set_tile_row:
	ld b, a
	call split_place
	ld (block_half_y), a
	ld (place_y), hl
1:	ld a, b
	or a
	ret

; Of tile B of a screen: HL = its place, A = its half of its block.
split_place:
	ld h, b
	ld l, 0
	srl h
	rr l
	ld a, b
	and 1
	ret

; Runs in the interrupt.
routine send_scroll
	ld a, (video_mode)
	ld e, a
	ld d, VDP_MODE >> 8
	rst SET_VDP
	ld a, (scroll_pixel_x)
	ld e, a
	ld d, VDP_SCROLL_X >> 8
	rst SET_VDP
	ld a, (scroll_pixel_y)
	ld e, a
	inc d
	jp set_vdp

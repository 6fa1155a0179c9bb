; The view follows the hero in whichever direction is open.

.include "game.inc"

.equ RIGHTWARD_MARK, 104	; he is kept at this x, so that more lies before him than behind
.equ LEFTWARD_MARK, 144
.equ DOWNWARD_MARK, 0x50
.equ CATCH_UP, 4		; pixels a frame
.equ TILE_WIDTH, 0x800
.equ LAST_TILE_ROW, 23

routine follow_hero
	ld a, (in_rooms)
	or a
	ret nz
	ld a, (level_flags)
	bit OPEN_LEFT, a
	jr nz, follow_left
	ld a, (scroll_flags)
	bit OPEN_DOWN, a
	jr nz, follow_down

; The way closes when the last column has been built; the view then still moves to the end of that tile.
	ld hl, (hero + FINE_X)
	ld de, RIGHTWARD_MARK << 8
	call distance_to_cover
	ret c
	ld a, (scroll_flags)
	bit OPEN_RIGHT, a
	ld de, (scroll_fine_x)
	call z, at_most
	call negate
	ld (scroll_speed_x), hl
	ret

follow_left:
	ld a, (scroll_flags)
	bit OPEN_LEFT, a
	ret z
	ld hl, LEFTWARD_MARK << 8
	ld de, (hero + FINE_X)
	call distance_to_cover
	ret c
	ld a, (screen_column)
	ld b, a
	call tile_column
	dec a
	or b
	ld de, (scroll_fine_x)
	call z, within_last_tile
	ld (scroll_speed_x), hl
	ret

follow_down:
	bit 7, (ix + SPEED_Y + 1)
	ret nz
	ld a, (ix + POS_Y)
	call take_falling_speed
	call tile_row
	cp LAST_TILE_ROW
	ret nz
	ld a, (row_limit)
	ld hl, screen_row
	dec a
	cp (hl)
	ret nz
	ld hl, (scroll_speed_y)
	ld de, (scroll_fine_y)
	call within_last_tile
	ld (scroll_speed_y), hl
	ret

	fixed 040FD
; A = his y. The host may move the mark here, and add to the speed at the return.
entry take_falling_speed
	cp DOWNWARD_MARK
	ret c
	ld a, (hero + PAGE_Y)
	or a
	ret nz
	ld hl, (hero + SPEED_Y)
	ld (scroll_speed_y), hl
entry falling_speed_taken
	ret

	floating
; HL = HL - DE, but no more than the view can move in a frame. Carry is set if it is negative.
distance_to_cover:
	or a
	sbc hl, de
	ret c
	ld de, CATCH_UP << 8

; HL = the smaller of HL and DE. Clears carry.
routine at_most
	or a
	sbc hl, de
	jr c, 1f
	ld hl, 0
1:	add hl, de
	or a
	ret

; Limits the speed HL to what is left of a tile of which DE has been covered.
within_last_tile:
	push hl
	ld hl, TILE_WIDTH
	or a
	sbc hl, de
	pop de
	jr at_most

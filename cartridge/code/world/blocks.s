; Looking at the scenery, and changing its blocks.

.include "game.inc"

.equ BLOCK_REQUESTED, 0x80
.equ BLOCK_KEEP_LADDER, 0xE2	; and the next, its top
.equ BLOCK_CASTLE_LADDER, 0x52
.equ ROOM_COLUMNS, 8
.equ ROOM_ROWS, 6
.equ ROOM_LIST_LIMIT, 15

; The cell under the view's point (E, D): A = its CELL_KIND, with M set if it is solid and Z if it is air; HL = its
; attribute byte. Above and below the view there is air. Keeps BC and DE.
routine cell_at
	ld a, d
	cp VIEW_HEIGHT
	jr nc, outside_view
	ld a, (scroll_pixel_y)
	add a, d
	jr c, 1f
	cp NAMES_HEIGHT
	jr c, 2f
1:	sub NAMES_HEIGHT
2:	and 0xF8
	ld l, a
	ld h, names_copy >> 11
	add hl, hl
	add hl, hl
	add hl, hl
	ld a, (scroll_pixel_x)
	neg
	add a, e
	rrca
	rrca
	and NAMES_ROW_BYTES - 2
	or l
	inc a
	ld l, a
	ld a, (hl)
	and CELL_KIND
	ret
outside_view:
	ld hl, cell_of_air + 1
	xor a
	ret

cell_of_air:
	.word 0

; Z if the point (E, D) lies on a ladder. Only castles have any, and there the view is the screen last unpacked.
; Keeps BC and DE.
routine ladder_at
	ld a, (in_rooms)
	dec a
	ret nz
	ld a, d
	cp VIEW_HEIGHT
	jr c, 1f
	or a
	ret
1:	call block_position
	ld l, a
	ld h, screen_blocks >> 8
	ld a, (hl)
	cp BLOCK_CASTLE_LADDER
	ret z
	and ~1 & 0xFF
	cp BLOCK_KEEP_LADDER
	ret

; A = 16 times the block row of a room's point (E, D), plus its block column.
block_position:
	ld a, e
	rrca
	rrca
	rrca
	rrca
	xor d
	and 0x0F
	xor d
	ret

; A = how far the view's line D lies below the top of its cell.
routine depth_in_cell
	ld a, (scroll_pixel_y)
	add a, d
	and 7
	ret

; Finds the block under the point (E, D) so that it can be changed: DE = its top-left corner on the view, HL = its
; top-left cell. Carry is set if it cannot be changed now: another change waits, or it is partly out of the view.
routine claim_block
	ld a, (block_request)
	add a, a
	ret c
	ld a, (scroll_pixel_x)
	neg
	add a, e
	and 15
	ld l, a
	ld a, e
	sub l
	ret c
	cp 256 - 8
	ccf
	ret c
	ld e, a
	ld a, (scroll_pixel_y)
	add a, d
	and 15
	ld l, a
	ld a, d
	sub l
	ret c
	ld d, a
	call cell_at
	dec l
	ret

; Asks for the claimed block at HL to become the four words at BC.
routine change_block
	ld (block_target), hl
	ld (block_source), bc
	ld a, BLOCK_REQUESTED
	ld (block_request), a
	ret

; Asks for the claimed block at HL to become the level's block 0. Keeps DE.
routine empty_block
	push hl
	map_bank BLOCK_BANK
	xor a
	call block_words
	ld b, h
	ld c, l
	pop hl
	call change_block
	jp restore_game_bank

; Empties the claimed block at HL, whose corner is DE, for good: a castle's room remembers it. Keeps DE.
routine remove_block
	call empty_block
	ld a, (screen_row)
	ld b, a
	ld a, (screen_column)
	ld c, a
	call room_list
	ret nc
	ld a, (hl)
	cp ROOM_LIST_LIMIT
	ret nc
	inc (hl)
	scf
	rla
	add a, l
	ld l, a
	ld (hl), 1
	inc l
	call block_position
	ld (hl), a
	ret

; Takes out of screen_blocks what has been removed from the room in row B and column C.
routine clear_removed_blocks
	call room_list
	ret nc
	ld a, (hl)
	or a
	ret z
	ld b, a
	ld d, screen_blocks >> 8
	xor a
1:	inc l
	inc l
	ld e, (hl)
	ld (de), a
	djnz 1b
	ret

; HL = the list of the room in row B and column C, with carry set if there is one. Keeps DE.
room_list:
	ld a, (in_rooms)
	or a
	ret z
	ld a, c
	cp ROOM_COLUMNS
	ret nc
	rrca
	rrca
	rrca
	ld l, a
	ld a, b
	cp ROOM_ROWS
	ret nc
	add a, removed_blocks >> 8
	ld h, a
	scf
	ret

; Runs in the interrupt. A request is left standing for one frame, so that the host can see it.
routine serve_block_request
	ld a, (block_request)
	or a
	ret z
	ld hl, block_request_seen
	xor (hl)
	ld (hl), a
	ret nz
	ld (block_request), a
	map_bank BLOCK_BANK
	ld hl, (block_source)
	ld de, (block_target)
	call put_block_half
	ld a, e
	add a, NAMES_ROW_BYTES		; a block starts on an even row, so there is no carry
	ld e, a

; Two words from HL go to the copy at DE and to the name table. Keeps DE.
put_block_half:
	push de
	push hl
	push de
	ld bc, 4
	ldir
	pop de
	pop hl
	ld a, d
	sub (names_copy - VDP_NAMES) >> 8
	ld d, a
	ld b, 4
	rst SEND_BYTES
	pop de
	ret

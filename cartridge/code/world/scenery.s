; From packed screens to lines of tile words, and from there to the name table and its copy in RAM.

.include "game.inc"

.equ COLUMN_CELLS, VIEW_HEIGHT / 8
.equ BLOCKS_ACROSS, 16
.equ BLOCKS_DOWN, 12
.equ COPY_OFFSET, (names_copy - VDP_NAMES) >> 8

; Unpacks screen A of the current row.
routine unpack_along_row
	ld c, a
	ld a, (screen_row)
	ld b, a
	ld hl, (row_lists)
	ld d, b
	ld e, c
	jr unpack_screen

; Unpacks screen A of the current column.
routine unpack_along_column
	ld b, a
	ld a, (screen_column)
	ld c, a
	ld hl, (column_lists)
	ld d, c
	ld e, b

; Unpacks entry E of list D of the table at HL into screen_blocks. It is the screen in row B and column C.
unpack_screen:
	push bc
	ld a, (layout_bank)
	ld (SLOT_2_BANK), a
	ld a, d
	rst TABLE_WORD
	ld a, e
	rst TABLE_WORD
	ld de, screen_blocks
next_run:
	ld a, (hl)
	inc hl
	or a
	jr z, unpacked
	jp m, literal_run
	ld b, a
	ld a, (hl)
	inc hl
entry repeat_block
	ld (de), a
	inc e
	djnz repeat_block
	jr next_run
literal_run:
	and 0x7F
	jr z, next_run
	ld c, a
	ld b, 0
	ldir
	jr next_run
unpacked:
	pop bc
	call clear_removed_blocks
	jp restore_game_bank

; HL = the four tile words of block A, with BLOCK_BANK mapped. Keeps BC and DE.
routine block_words
	ld hl, (block_table)
	or a
	jp p, table_word
	inc h
	jp table_word

; Builds tile column A of screen_blocks, bound for the name table's column C / 2.
routine build_column
	ld b, a
	ld a, c
	and NAMES_ROW_BYTES - 2
	ld hl, (names_row)
	or l
	ld l, a
	ld (line_target), hl
	ld a, LINE_COLUMN
	ld (line_pending), a
	map_bank BLOCK_BANK
	ld de, column_buffer
	ld h, screen_blocks >> 8
	ld l, b
	srl l
1:	push hl
	ld a, (hl)
	call block_words
	bit 0, b
	jr z, 2f
	inc hl
	inc hl
2:	ld c, 0xFF			; so that LDI never borrows from B
	ldi
	ldi
	inc hl
	inc hl
	ldi
	ldi
	pop hl
	ld a, l
	add a, BLOCKS_ACROSS
	ld l, a
	cp BLOCKS_ACROSS * BLOCKS_DOWN
	jr c, 1b
	jp restore_game_bank

; Builds tile row A of screen_blocks, bound for the row at the video address HL.
routine build_row
	ld (line_target), hl
	ld de, row_buffer
	call expand_row
	ld a, LINE_ROW
	ld (line_pending), a
	jp restore_game_bank

; Writes the 32 words of tile row A of screen_blocks at DE and leaves DE after them and BLOCK_BANK mapped.
routine expand_row
	ld b, a
	and ~1 & 0xFF
	add a, a
	add a, a
	add a, a
	ld l, a
	ld h, screen_blocks >> 8
	map_bank BLOCK_BANK
1:	push hl
	ld a, (hl)
	call block_words
	bit 0, b
	jr z, 2f
	inc hl
	inc hl
	inc hl
	inc hl
2:	ld c, 0xFF
	ldi
	ldi
	ldi
	ldi
	pop hl
	inc l
	ld a, l
	and BLOCKS_ACROSS - 1
	jr nz, 1b
	ret

; Puts the waiting line into names_copy.
routine copy_line
	ld a, (line_pending)
	or a
	ret z
	ld de, (line_target)
	rra
	ld a, d
	jr nc, copy_row
	add a, COPY_OFFSET
	ld d, a
	ld hl, column_buffer
	ld bc, 2 * COLUMN_CELLS
1:	ldi
	ld a, (hl)
	ld (de), a
	cpi				; steps HL and counts BC down
	ret po
	ld a, e
	add a, NAMES_ROW_BYTES - 1
	ld e, a
	jr nc, 1b
	inc d
	ld a, d
	cp names_copy_end >> 8
	jr c, 1b
	ld d, names_copy >> 8
	jr 1b

; The row starts at the view's first whole column and wraps round.
copy_row:
	add a, COPY_OFFSET
	ld d, a
	push de
	call first_names_column
	push af
	or e
	ld e, a
	cpl
	and NAMES_ROW_BYTES - 1
	inc a
	ld c, a
	ld b, 0
	ld hl, row_buffer
	ldir
	pop af
	pop de
	or a
	ret z
	ld c, a
	ldir
	ret

; Runs in the interrupt: puts the waiting line into the name table.
routine draw_line
	ld hl, line_pending
	ld a, (hl)
	or a
	ret z
	ld (hl), 0
	ld de, (line_target)
	rra
	jr nc, draw_row
	ld hl, column_buffer
	ld bc, 2 * COLUMN_CELLS << 8 | PORT_VDP_DATA
1:	rst SET_VDP
	outi
	outi
	ret z
	call next_names_row
	jr 1b

draw_row:
	ld a, d
	add a, COPY_OFFSET
	ld h, a
	ld l, e
	ld b, NAMES_ROW_BYTES
	jp send_bytes

; Moves the video address DE one row down, wrapping at the name table's end. Uses A.
routine next_names_row
	ld a, e
	add a, NAMES_ROW_BYTES
	ld e, a
	ret nc
	inc d
	ld a, d
	cp VDP_NAMES_END >> 8
	ret c
	ld d, VDP_NAMES >> 8
	ret

; The text window. It is drawn into the name table alone, and what it covered is put back when it closes.

.include "game.inc"

.equ MESSAGES, 0x7F50 - 2
.equ TEXT_COLUMNS, 24
.equ TEXT_ROWS, 4
.equ TEXT_COLUMN, 4
.equ TEXT_ROW, 3
.equ MARGIN, 2			; a blank cell, in which accents find room, and the frame
.equ WINDOW_COLUMN, TEXT_COLUMN - MARGIN
.equ WINDOW_ROW, TEXT_ROW - MARGIN
.equ WINDOW_COLUMNS, TEXT_COLUMNS + 2 * MARGIN
.equ WINDOW_ROWS, TEXT_ROWS + 2 * MARGIN
.equ TILE_FRAME, TILE_FONT + '^' - ' '
.equ IN_FRONT, 0x10		; attribute: the cell hides sprites
.equ SKY_COLOUR, 0x30
.equ HURRIED_LETTERS, 4		; a frame, while a button is held

routine run_text_box
	ld a, STATE_TEXT
	call enter_state
	ld b, 2				; lets a waiting block change and song pass
	call wait_frames
	ld a, (backdrop_colour)
	cp SKY_COLOUR
	jr nz, 1f
	ld hl, 1
	ld (sky_behind_text), hl
1:	call show_text
	ld hl, 0
	ld (sky_behind_text), hl
	ld a, STATE_PLAY
	jp enter_state

; Shows message A on a still screen and waits until it has been read.
routine show_message
	ld (message_number), a
show_text:
	call find_message
	ld (text_pointer), hl
	ld iy, cover_cell
	call sweep_window
	call write_text
1:	call next_frame
	ld a, (pad_pressed)
	and PAD_BUTTONS
	jr z, 1b
	ld iy, uncover_cell
	call sweep_window
	jp next_frame

	fixed 07EF6
; The host may translate the message here, before its address is fetched.
routine find_message
	ld a, (message_number)
	ld hl, MESSAGES
	rst TABLE_WORD
	ret

	fixed 07F3F
; Writes the tile A, found at HL, to the cell whose address DE has just been sent.
routine put_letter
	out (PORT_VDP_DATA), a
	ld a, IN_FRONT
	out (PORT_VDP_DATA), a
	inc hl
	ld (text_pointer), hl
	ret

	floating
write_text:
	ld a, 1
	ld (text_writing), a
	ld b, TEXT_ROW
1:	ld c, TEXT_COLUMN
2:	call pace_letter
	call view_cell
	rst SET_VDP
	ld hl, (text_pointer)
	ld a, (hl)
	call put_letter
	inc c
	ld a, c
	cp TEXT_COLUMN + TEXT_COLUMNS
	jr c, 2b
	inc b
	ld a, b
	cp TEXT_ROW + TEXT_ROWS
	jr c, 1b
	xor a
	ld (text_writing), a
	ret

; Waits for the moment of the letter in column C. Keeps BC.
pace_letter:
	ld a, (pad_held)
	and PAD_BUTTONS
	jr z, 1f
	ld a, c
	and HURRIED_LETTERS - 1
	ret nz
1:	call begin_frame
	call wait_interrupt
	ld hl, (text_pointer)
	ld a, (hl)
	cp TILE_FONT
	ret z
	bit 0, c
	ret z
	play_effect SFX_TEXT
	ret

; Calls the routine at IY for every cell of the window, a row a frame, with DE = the cell's address and HL = its
; place in window_stash, which the routine steps.
sweep_window:
	ld hl, window_stash
	ld b, WINDOW_ROW
1:	call wait_interrupt
	ld c, WINDOW_COLUMN
	push hl
	call view_cell
	pop hl
	ld c, WINDOW_COLUMNS
2:	call jump_iy
	inc e
	inc e
	ld a, e
	and NAMES_ROW_BYTES - 1
	jr nz, 3f
	ld a, e
	sub NAMES_ROW_BYTES
	ld e, a
3:	dec c
	jr nz, 2b
	inc b
	ld a, b
	cp WINDOW_ROW + WINDOW_ROWS
	jr c, 1b
	ret

jump_iy:
	jp (iy)

entry cover_cell
	res 6, d			; a read address
	rst SET_VDP
	set 6, d
	in a, (PORT_VDP_DATA)
	ld (hl), a
	inc hl
	in a, (PORT_VDP_DATA)
	ld (hl), a
	inc hl
	rst SET_VDP
	call window_tile
	out (PORT_VDP_DATA), a
	ld a, IN_FRONT
	out (PORT_VDP_DATA), a
	ret

; A = the tile of the window's cell in row B, C columns from its right end.
window_tile:
	ld a, b
	sub WINDOW_ROW + 1
	cp WINDOW_ROWS - 2
	jr nc, 1f
	ld a, c
	sub 2
	cp WINDOW_COLUMNS - 2
1:	ld a, TILE_FONT
	ret c
	ld a, TILE_FRAME
	ret

entry uncover_cell
	rst SET_VDP
	ld a, (hl)
	out (PORT_VDP_DATA), a
	inc hl
	ld a, (hl)
	out (PORT_VDP_DATA), a
	inc hl
	ret

; DE = the video address of the view's cell in row B and column C. Keeps BC.
view_cell:
	ld de, 0
	ld a, (level_shown)
	or a
	jr z, 1f
	call first_names_column
	ld e, a
	ld a, (scroll_pixel_y)
	ld d, a
1:	ld a, b
	add a, a
	add a, a
	add a, a
	add a, d
	jr c, 2f
	cp NAMES_HEIGHT
	jr c, 3f
2:	sub NAMES_HEIGHT
3:	call names_row_at
	ld a, c
	add a, a
	add a, e
	and NAMES_ROW_BYTES - 1
	or l
	ld e, a
	ld d, h
	ret

; Filling video memory: load lists, packed tiles, numbers, and the change from one screen to another.

.include "game.inc"

.equ ATTENUATION_STEP, 0x20
.equ FIRST_CHANNEL_SILENT, 0x9F
.equ NO_HERO_TILES, 0xFF
.equ DIGIT_TILES, TILE_FONT + '0' - ' '

; Switches the display and the interrupt off for a load. The sound stands still meanwhile, so it is hushed.
routine screen_off
	call wait_interrupt
	di
	ld a, DISPLAY_OFF
	call set_display
	xor a
	ld (level_shown), a
	ld a, FIRST_CHANNEL_SILENT
1:	out (PORT_SOUND), a
	add a, ATTENUATION_STEP
	jr nc, 1b
	ld a, NO_HERO_TILES
	ld (hero_tiles_loaded), a
	ret

; Shows what has been loaded, with the entities as they stand.
entry screen_on
	map_bank GAME_BANK
	call build_sprites
	ld a, 1
	ld (frame_wait), a
	in a, (PORT_VDP_CONTROL)	; forgets the interrupts that fell due during the load
	ei
	call wait_interrupt
	ld de, VDP_BORDER		; the border takes the backdrop's colour again
	rst SET_VDP
	ld a, DISPLAY_ON
	call set_display
	xor a
	ld (pause_pressed), a
	jp begin_frame

; Darkens the picture at once and leaves the interrupt running, for a screen that is not to outlast its state. With
; the display off the screen shows the border, so the border is black until the next screen is shown.
entry darken_screen
	di				; the interrupt reads the control port, which would split the register write
	ld de, VDP_BORDER + BORDER_DARK
	rst SET_VDP
	ld a, DISPLAY_OFF
	call set_display
	ei
	ret

set_display:
	ld (display_setting), a
	ld e, a
	ld d, VDP_DISPLAY >> 8
	jp set_vdp

; Loads the still screen whose list is at HL and leaves it without entities. The display stays off.
routine load_screen
	push hl
	call screen_off
	ld de, VDP_MODE + MODE_FULL_WIDTH
	rst SET_VDP
	ld de, VDP_SCROLL_X
	rst SET_VDP
	ld de, VDP_SCROLL_Y
	rst SET_VDP
	call clear_entities
	call load_sprite_tiles
	pop hl
	jr run_list

; Runs the short list at HL between two pictures. It takes a frame.
routine show_overlay
	call wait_interrupt
	call run_list
	jp begin_frame

routine load_sprite_tiles
	ld hl, list_sprites

; Runs the load list at HL. An entry is a bank (0 ends), a source, a video address and a length (0 for packed tiles).
routine run_list
	ld a, (hl)
	or a
	jr z, restore_game_bank
	ld (SLOT_2_BANK), a
	inc hl
	ld c, (hl)
	inc hl
	ld b, (hl)
	inc hl
	push bc
	ld e, (hl)
	inc hl
	ld d, (hl)
	inc hl
	ld c, (hl)
	inc hl
	ld b, (hl)
	inc hl
	ex (sp), hl
	ld a, b
	or c
	push af
	call nz, send_long
	pop af
	call z, unpack_tiles
	pop hl
	jr run_list

routine restore_game_bank
	map_bank GAME_BANK
	ret

; Sends BC bytes, one or more, from HL to the video address DE.
routine send_long
	rst SET_VDP
	dec bc
	ld a, b
	ld b, c
	inc b
	inc a
	ld c, PORT_VDP_DATA
1:	otir
	dec a
	jr nz, 1b
	ret

; Unpacks four run-length streams from HL, one for each bit plane, to the tiles at the video address DE.
routine unpack_tiles
	ld b, 4
1:	push bc
	push de
	call unpack_plane
	pop de
	pop bc
	inc de
	djnz 1b
	ret

unpack_plane:
	ld c, PORT_VDP_CONTROL
next_run:
	ld a, (hl)
	inc hl
	or a
	ret z
	ld b, a
	res 7, b
	jp m, literal_run
	ld a, (hl)
	inc hl
1:	call put_plane_byte
	djnz 1b
	jr next_run
literal_run:
	ld a, (hl)
	inc hl
	call put_plane_byte
	djnz literal_run
	jr next_run

put_plane_byte:
	out (c), e
	out (c), d
	out (PORT_VDP_DATA), a
	inc de
	inc de
	inc de
	inc de
	ret

; Prints B bytes of BCD at the video address DE; HL points at the highest. Leading zeros are left blank.
routine print_number
	rst SET_VDP
	ld c, 0				; becomes non-zero with the first digit that counts
1:	ld a, (hl)
	rrca
	rrca
	rrca
	rrca
	call print_digit
	ld a, b
	dec a
	jr nz, 2f
	inc c
2:	ld a, (hl)
	call print_digit
	dec hl
	djnz 1b
	ret

; Prints the money at the video address DE in seven cells, as ten times what is kept: a nought follows the
; digits, unless there is no money at all, when one nought stands in the last cell.
routine print_money
	ld hl, money
	ld a, (hl)
	inc hl
	or (hl)
	inc hl
	or (hl)
	ld b, 3
	jr nz, 1f
	push de				; a blank first: the single nought ends where the others do
	rst SET_VDP
	xor a
	ld c, a
	call print_digit
	pop de
	inc de
	inc de
	jr print_number
1:	call print_number
	xor a
	ld c, a
	inc c
	jr print_digit

print_digit:
	and 0x0F
	ld e, a
	or c
	ld c, a
	ld a, TILE_FONT
	jr z, 1f
	ld a, e
	add a, DIGIT_TILES
1:	out (PORT_VDP_DATA), a
	xor a
	out (PORT_VDP_DATA), a
	ret

; The frame: its interrupt, waiting for it, and the pads.
;
; The game thinks while the picture is drawn and the interrupt sends the result. It then waits for the top of the
; next picture, so whoever looks at the RAM between two frames finds it at rest.

.include "game.inc"

.equ CROWDED_LINE, 140		; with less time to spare, a frame that also unpacks a screen would not fit
.equ HEAD_START_LINES, 45

entry frame_interrupt
	push af
	in a, (PORT_VDP_CONTROL)
	ld (vdp_status), a
	push bc
	push de
	push hl
	push ix
	ld a, (SLOT_2_BANK)
	push af
	ld a, (frame_wait)
	or a
	jr z, too_early
	call send_sprites
	call send_hero_tiles
	ld a, (level_shown)
	or a
	call nz, refresh_level
run_sound:
	ld hl, queued_song
	ld a, (hl)
	or a
	jr z, 1f
	ld (sound_request), a
	ld (hl), 0
1:	map_bank GAME_BANK
	call sound_update
	xor a
	ld (frame_wait), a
	pop af
	ld (SLOT_2_BANK), a
	pop ix
	pop hl
	pop de
	pop bc
	pop af
	ei
	ret

; The main program is still at work, so the picture stays as it is.
too_early:
	ld hl, late_frames
	inc (hl)
	jr run_sound

routine refresh_level
	call serve_block_request
	call draw_line
	call send_scroll
	call send_clothes_colour
	jp animate_liquids

; Returns just after the next interrupt, when video memory may be written. Uses A alone.
routine wait_interrupt
	ld a, 1
	ld (frame_wait), a
1:	ld a, (frame_wait)
	or a
	jr nz, 1b
	ret

; As next_frame, but after a crowded frame the next begins as soon as the interrupt is over, lest it run late.
routine next_play_frame
	ld hl, head_start
	in a, (PORT_SCAN_LINE)
	add a, (hl)
	ld (hl), 0
	cp CROWDED_LINE
	jr c, next_frame
	ld (hl), HEAD_START_LINES
	call wait_interrupt
	jr count_frame

; Ends this frame and begins the next. Uses A alone.
routine next_frame
	call wait_interrupt
; No routine of its own: the engine would try it afresh at every turn of this wait.
entry begin_frame
	in a, (PORT_SCAN_LINE)
	cp VIEW_HEIGHT
	jr nc, begin_frame
count_frame:
	push hl
	ld hl, frame_count
	inc (hl)
	call read_pads
	pop hl
	ret

; The second pad's buttons work too. Uses A and HL.
routine read_pads
	in a, (PORT_PAD_2)
	rlca
	rlca
	or ~PAD_BUTTONS & 0xFF
	ld l, a
	in a, (PORT_PAD)
	and l
	cpl
	and 0x3F
	ld l, a
	ld a, (pad_held)
	cpl
	and l
	ld h, a
	ld (pad_held), hl
	ret

; Lets B frames pass.
routine wait_frames
	call next_frame
	djnz wait_frames
	ret

; Waits up to BC frames for a button. Returns NZ if one was pressed.
routine wait_button
	call next_frame
	ld a, (pad_pressed)
	and PAD_BUTTONS
	ret nz
	dec bc
	ld a, b
	or c
	jr nz, wait_button
	ret

; Returns NZ once for each press of the pause button. Uses A and HL.
routine take_pause
	ld hl, pause_pressed
	ld a, (hl)
	or a
	ret z
	ld (hl), 0
	ret

; The title, and the start of a game.

.include "game.inc"

.equ PICTURE_COUNT, 6
.equ PICTURE_PERIOD, 32
.equ COLOUR_PERIOD, 3
.equ CYCLING_ENTRY, 3
.equ IDLE_FRAMES, 1200		; before the demo
.equ STARTING_LIVES, 3

routine run_title
	ld hl, 0			; no level lies behind the title, whatever the demo or the last game loaded
	ld (block_table), hl
	ld hl, screen_title
	call load_screen
	play_song SONG_TITLE
	ld a, STATE_TITLE
	call enter_state
	ld hl, PICTURE_PERIOD		; and no picture shown
	ld (title_timer), hl
	call screen_on
	ld hl, IDLE_FRAMES
1:	ld (screen_timer), hl
	ld a, (pad_held)
	and PAD_BUTTONS
	jr nz, start_game
	call wait_interrupt
	ld hl, title_timer
	dec (hl)
	call z, dress_title
	call begin_frame
	ld hl, (screen_timer)
	dec hl
	ld a, h
	or l
	jr nz, 1b
	call wait_interrupt		; the demo begins on a dark frame, not on the title's last picture
	call darken_screen
	call begin_frame
	ld a, STATE_DEMO
	ld (game_state), a
	ret

; The pictures appear one by one, and after them the lettering shimmers. HL = title_timer.
dress_title:
	ld a, (title_pictures_shown)
	cp PICTURE_COUNT
	jr z, 1f
	ld (hl), PICTURE_PERIOD
	inc hl
	inc (hl)
	ld hl, title_pictures
	rst TABLE_WORD
	jp run_list
1:	ld (hl), COLOUR_PERIOD
	ld hl, title_colour_step
	ld a, (hl)
	inc a
	and 3
	ld (hl), a
	ld e, a
	ld d, 0
	ld hl, title_colours
	add hl, de
	ld de, VDP_PALETTE + CYCLING_ENTRY
	ld b, 1
	jp send_bytes

routine start_game
	call darken_screen		; the map is loaded only some frames later
	ld hl, game_flags
	res DEMO_FLAG, (hl)
	ld hl, money
	ld bc, 3
	call clear_bytes
	ld hl, items_owned
	ld bc, ITEM_COUNT
	call clear_bytes
	ld a, 1
	ld (level), a
	ld a, STATE_MAP
	ld (game_state), a

; What a continue renews too.
routine renew_lives
	ld a, STARTING_LIVES
	ld (lives), a
	ld hl, score
	ld bc, 3
	jp clear_bytes

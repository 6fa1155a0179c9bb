; Between the levels: the map, a level won, a life lost, the offer to continue, and the ending.

.include "game.inc"

.equ MAP_FRAMES, 110
.equ CHEER_FRAMES, 100
.equ LEVEL_POINTS, 0x1000
.equ CONTINUE_FRAMES, 600
.equ GAME_OVER_PAUSE, 60
.equ ENDING_PAUSE, 240
.equ ENDING_FRAMES, 3600

; The host may choose another level in the first frames of this state, so the number is read only after them.
routine run_map
	ld b, 3
	call wait_frames
	ld a, (level)
	cp LAST_LEVEL + 1
	jr nc, show_ending
	ld hl, screen_map
	call load_screen
	ld hl, level_names - 2
	call level_word
	call run_list
	ld hl, map_marks - 2
	call level_word
	ex de, hl
	call show_hero_at
	play_song SONG_MAP
	ld a, STATE_MAP
	call enter_state
	call screen_on
	ld b, MAP_FRAMES
	ld hl, walking_pose
	call hold_pose
	ld a, STATE_PLAY
	ld (game_state), a
	ret

; Shows the hero in the pose at HL for B frames.
hold_pose:
	push bc
	push hl
	ld ix, hero
	call show_pose
	call build_sprites
	call next_frame
	pop hl
	pop bc
	djnz hold_pose
	ret

show_ending:
	ld hl, screen_ending
	call load_screen
	play_song SONG_ENDING
	ld a, STATE_MAP
	call enter_state
	call screen_on
	ld b, ENDING_PAUSE
	call wait_frames
	ld bc, ENDING_FRAMES
	call wait_button
1:	call next_frame			; a button still held would start the next game
	ld a, (pad_held)
	and PAD_BUTTONS
	jr nz, 1b
back_to_title:
	xor a
	ld (game_state), a
	ret

routine run_won
	ld a, STATE_WON
	call enter_state
	play_song SONG_WON
	ld de, LEVEL_POINTS
	call add_score
	ld hl, hero + FLAGS
	res HIDDEN, (hl)
	ld b, CHEER_FRAMES
	ld hl, jumping_pose
	call hold_pose
	call clear_entities
	call build_sprites
	call wipe_picture
	ld hl, level
	inc (hl)
	ld a, STATE_MAP
	ld (game_state), a
	ret

; Empties the name table from the view's top down, a row a frame.
wipe_picture:
	ld de, (names_row)
	ld b, NAMES_ROWS
1:	call wait_interrupt
	push bc
	rst SET_VDP
	ld hl, 0
	ld bc, NAMES_ROW_BYTES / 2 << 8 | PORT_VDP_DATA
2:	out (c), l
	out (c), h
	djnz 2b
	pop bc
	call next_names_row
	djnz 1b
	call restore_game_bank
	ld b, 12
	jp wait_frames

; The last life stays counted while the offer to continue stands.
routine run_lost
	ld a, STATE_LOST
	call enter_state
	call next_frame
	ld a, (lives)
	cp 2
	jr c, offer_to_continue
	sub 1
	daa
	ld (lives), a
restart_level:
	ld a, STATE_PLAY
	ld (game_state), a
	ret

offer_to_continue:
	ld hl, screen_game_over
	call load_screen
	play_song SONG_GAME_OVER
	call screen_on
	ld b, GAME_OVER_PAUSE
	call wait_frames
	ld hl, continue_offer
	call show_overlay
	ld bc, CONTINUE_FRAMES
	call wait_button
	jp z, back_to_title
	call renew_lives
	jr restart_level

; A level in play, and the demo, which is play with the pad worked by the game itself.

.include "game.inc"

.equ DEMO_LEVEL, 2
.equ DEMO_FRAMES, 900
.equ PLAYING, STATE_RUNNING | STATE_PLAY
.equ DEMO_PLAYING, STATE_RUNNING | STATE_DEMO

	fixed 00A8E
routine play_frame
	call watch_flags
	call load_objects
entry objects_loaded
	call update_entities
	call scroll_view
	call copy_line
	jp build_sprites

	floating
watch_flags:
	ld hl, (flag_watcher)
	jp (hl)

; Loads the level, or plays one frame of it.
routine run_play
	ld a, (game_state)
	cp PLAYING
	jr z, 1f
	call load_level
	call show_level
	ld a, STATE_PLAY
	jp enter_state
1:	call take_pause
	call nz, ask_for_items
	call play_frame
	jp next_play_frame

ask_for_items:
	ld a, (hero + STATE)
	cp HERO_AT_DOOR
	ret nc
	ld a, STATE_ITEMS

; Has play give way to the state A after this frame. Z if it will: the first to ask wins, and the demo never leaves.
routine leave_play
	ld hl, game_state
	ld b, a
	ld a, (hl)
	cp PLAYING
	ret nz
	ld (hl), b
	ret

; Has message A shown after this frame.
routine ask_for_message
	ld c, a
	ld a, STATE_TEXT
	call leave_play
	ret nz
	ld a, c
	ld (message_number), a
	ret

; Puts the level's entities aside and loads the still screen whose list is at HL.
routine visit_screen
	push hl
	ld hl, entities
	ld de, entity_stash
	call copy_entities
	pop hl
	jp load_screen

; Goes back from such a screen to the level as it was left.
routine resume_level
	call screen_off
	call load_look
	ld hl, entity_stash
	ld de, entities
	call copy_entities
	ld hl, (hero + LAYOUT)
	dec hl
	ld a, (hl)
	ld (hero_tiles_wanted), a
	call show_level
	ld a, STATE_PLAY
	jp enter_state

copy_entities:
	ld bc, ENTITY_COUNT * ENTITY_SIZE
	ldir
	ret

routine run_demo
	ld hl, game_flags
	set DEMO_FLAG, (hl)
	ld a, DEMO_LEVEL
	ld (level), a
	call load_level
	call show_level
	ld a, STATE_DEMO
	call enter_state
	ld hl, DEMO_FRAMES
1:	ld (screen_timer), hl
	ld a, (pad_held)
	and PAD_BUTTONS
	ld a, STATE_TITLE_CALLED	; a button breaks the demo off
	jr nz, 3f
	call work_pad
	call play_frame
	call next_frame
	ld a, (hero + STATE)
	cp HERO_DYING
	jr z, 2f
	ld hl, (screen_timer)
	dec hl
	ld a, h
	or l
	jr nz, 1b
2:	ld a, STATE_TITLE
3:	push af
	call wait_interrupt		; the title's states begin on a dark frame, not on the demo's last picture
	call darken_screen
	call begin_frame
	pop af
	ld (game_state), a
	ld hl, game_flags
	res DEMO_FLAG, (hl)
	ret

; Runs right, jumps at walls and gaps, and punches when a creature is near.
work_pad:
	ld hl, 1 << PAD_RIGHT | 1 << PAD_JUMP
	ld (pad_held), hl
	ld ix, hero
	ld bc, 20 << 8 | 30
	call cell_beside
	jp m, 1f
	ld bc, (HERO_HEIGHT + 4) << 8 | 14
	call cell_beside
	jp m, 2f
1:	ld hl, pad_pressed
	ld a, (hero_grounded)
	or a
	jr z, 2f
	set PAD_JUMP, (hl)
2:	ld iy, general_slots
	ld de, ENTITY_SIZE
	ld b, GENERAL_SLOT_COUNT
3:	ld a, (iy + KIND)
	or a
	jr z, 4f
	ld a, (iy + PAGE_X)
	or a
	jr nz, 4f
	ld a, (iy + POS_X)
	sub (ix + POS_X)
	sub 12
	cp 20
	jr nc, 4f
	ld hl, pad_pressed
	set PAD_PUNCH, (hl)
4:	add iy, de
	djnz 3b
	ret

; Power-on, the restarts and the loop that runs one state after another.

.include "game.inc"

	fixed 00000
entry reset
	di
	im 1
	ld sp, STACK_TOP
	jr power_on

	.org SET_VDP
routine set_vdp
	ld a, e
	out (PORT_VDP_CONTROL), a
	ld a, d
	out (PORT_VDP_CONTROL), a
	ret

	.org TABLE_WORD
routine table_word
	add a, a
	add a, l
	ld l, a
	jr nc, word_at_hl
	inc h
routine word_at_hl
	ld a, (hl)
	inc hl
	ld h, (hl)
	ld l, a
	ret

	.org JUMP_TABLE
routine jump_table
	rst TABLE_WORD
routine jump_hl
	jp (hl)

; For tables in which some entry has nothing to do.
routine do_nothing
	ret

	.org SEND_BYTES
routine send_bytes
	rst SET_VDP
	ld c, PORT_VDP_DATA
	otir
	ret

	.org 0x38
entry frame_vector
	jp frame_interrupt

	.org 0x66
entry pause_interrupt
	push af
	ld a, 1
	ld (pause_pressed), a
	pop af
	retn

power_on:
	ld hl, RAM_START
	ld de, RAM_START + 1
	ld bc, STACK_TOP - RAM_START - 1
	ld (hl), 0
	ldir
	map_bank GAME_BANK
	in a, (PORT_VDP_CONTROL)
	ld hl, first_registers
	ld bc, (first_registers_end - first_registers) << 8 | PORT_VDP_CONTROL
	otir
	ld a, ENTITY_COUNT
	ld (entity_count), a
	ld hl, entities
	ld (entity_table), hl
	call build_sprites
	ei
next_state:
	ld a, (game_state)
	and 0x0F
	ld hl, state_routines
	rst JUMP_TABLE
	jr next_state

first_registers:
	.word VDP_MODE + MODE_FULL_WIDTH, VDP_DISPLAY + DISPLAY_OFF
	.word 0x82FF, 0x83FF, 0x84FF		; name table at 0x3800
	.word 0x85FF, 0x86FF			; sprite list at 0x3F00, sprite tiles from 0x2000
	.word 0x8700, VDP_SCROLL_X, VDP_SCROLL_Y, 0x8AFF
first_registers_end:

state_routines:
	.word run_title, run_title, run_demo, run_map
	.word run_won, run_shop, run_lost, run_text_box
	.word run_room, run_interlude, run_play, run_items
	.word run_title, run_title, run_title, run_title

; Stores the state A as running.
routine enter_state
	or STATE_RUNNING
	ld (game_state), a
	ret

; HL = A times DE. Uses A and DE.
routine multiply
	ld hl, 0
1:	srl a
	jr nc, 2f
	add hl, de
2:	ret z
	ex de, hl
	add hl, hl
	ex de, hl
	jr 1b

; Zeroes BC bytes from HL; BC is 2 or more.
routine clear_bytes
	ld d, h
	ld e, l
	inc de
	dec bc
	ld (hl), 0
	ldir
	ret
